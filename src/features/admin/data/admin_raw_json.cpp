/*
 * Reads a procedure's raw answer with nlohmann's parser rather than Qt's, so each scalar of the
 * first record keeps its written form, then reads one key of that record as a whole decimal.
 */
#include "features/admin/data/admin_raw_json.h"

#include "platform/json/raw_json.h"

#include <nlohmann/json.hpp>

namespace AdminRawJson {

std::optional<QHash<QString, QString>> firstRecordTexts(const QByteArray &json)
{
    // With exceptions turned off, unreadable text parses to a discarded value; that value is not
    // an array, so the check below returns nothing instead of throwing.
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
    // A missing key and a value that does not read as a whole number both give 0.
    return found == texts.constEnd() ? 0 : RawJson::wholeNumberFromText(*found).value_or(0);
}

} // namespace AdminRawJson
