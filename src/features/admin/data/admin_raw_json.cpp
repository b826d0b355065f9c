#include "features/admin/data/admin_raw_json.h"

#include "platform/backend/backend_errors.h"
#include "platform/json/raw_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace AdminRawJson {

QJsonValue decode(const QByteArray &json)
{
    if (json.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrapped in a list because QJsonDocument reads no scalar at the top level.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw BackendError(200, QString(), u"The service answered with unreadable JSON"_s);
    return document.array().first();
}

std::optional<QHash<QString, QString>> firstRecordTexts(const QByteArray &json)
{
    const nlohmann::json answer = nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr,
                                                        false);
    if (!answer.is_array() || answer.empty() || !answer.front().is_object())
        return std::nullopt;
    QHash<QString, QString> texts;
    for (const auto &[key, value] : answer.front().items()) {
        QString text;
        if (value.is_string())
            text = QString::fromStdString(value.get<std::string>());
        else if (value.is_number() || value.is_boolean())
            text = QString::fromStdString(value.dump());
        else
            continue;
        texts.insert(QString::fromStdString(key), text);
    }
    return texts;
}

qint64 wholeDecimalOrZero(const QHash<QString, QString> &texts, const QString &key)
{
    const auto found = texts.constFind(key);
    return found == texts.constEnd() ? 0 : RawJson::wholeNumberFromText(*found).value_or(0);
}

} // namespace AdminRawJson
