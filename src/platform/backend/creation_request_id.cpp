#include "features/support/domain/creation_request_id.h"

#include <QUuid>

QString CreationRequestId::idFor(const QString &content)
{
    if (m_id.isEmpty() || content != m_content) {
        m_content = content;
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_id;
}

void CreationRequestId::confirm()
{
    m_content.clear();
    m_id.clear();
}
