/*
 * Defines the store's virtual destructor and builds SecureStoreError's message around the detail,
 * which the error also keeps on its own.
 */
#include "platform/secure_store/secure_store.h"

#include "platform/secure_store/secure_store_error.h"

#include <utility>

using namespace Qt::StringLiterals;

SecureStore::~SecureStore() = default;

SecureStoreError::SecureStoreError(QString detail)
    : AppError(u"تعذر الوصول إلى مخزن بيانات الاعتماد الآمن في النظام (%1)"_s.arg(detail))
    , m_detail(std::move(detail))
{
}
