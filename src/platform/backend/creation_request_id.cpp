#include "platform/backend/creation_request_id.h"

#include <QUuid>

QString CreationRequestId::idFor(const QString &content, const std::function<QString()> &makeId)
{
    if (m_id.isEmpty() || content != m_content) {
        m_content = content;
        m_id = makeId ? makeId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_id;
}

void CreationRequestId::confirm()
{
    m_content.clear();
    m_id.clear();
}
