/*
 * Wraps a preference's JSON text: fromObject() writes an object as compact UTF-8 JSON, and
 * object() parses the stored text again on every call.
 */
#include "platform/preferences/stored_json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <utility>

StoredJson::StoredJson(QString text)
    : m_text(std::move(text))
{
}

StoredJson StoredJson::fromObject(const QJsonObject &object)
{
    return StoredJson(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

std::optional<QJsonObject> StoredJson::object() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_text.toUtf8(), &error);
    // A parse error, or an array or a scalar at the top, yields nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
