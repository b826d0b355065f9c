#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A preference kept as one JSON text (a group of settings stored whole under one key). The text stays exactly as it
// was written, so a reader that must tell 60 from 60.0 parses text() itself; object() serves the others.
class StoredJson
{
public:
    StoredJson() = default;
    explicit StoredJson(QString text);
    static StoredJson fromObject(const QJsonObject &object);

    const QString &text() const { return m_text; }
    // Nothing when the text is not one JSON object.
    std::optional<QJsonObject> object() const;

    friend bool operator==(const StoredJson &, const StoredJson &) = default;

private:
    QString m_text;
};
