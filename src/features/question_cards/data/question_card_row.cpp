/*
 * Converts rows of the question_cards and question_card_entries tables between JSON objects and
 * the domain structs, and writes and reads the time text used in both directions. Most columns are
 * read through StrictJson, which throws on a missing or mistyped value; a few are read through
 * LenientJson, which supplies defaults. The two local helpers add the checks StrictJson lacks for
 * times and order numbers. timeText writes times and parseTime reads them, so the microseconds
 * QDateTime would cut off survive a write followed by a read.
 */
#include "features/question_cards/data/question_card_row.h"

#include "platform/json/iso_date_time.h"
#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"
#include "platform/json/strict_json.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

PreciseDateTime requiredTime(const QJsonObject &row, QStringView key)
{
    // An absent key and a JSON null both count as missing and get the missing-value error, which
    // is kept apart from the format error below.
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        throw RowFormatError(key.toString(), u"القيمة مفقودة"_s);
    // A number or flag is not converted to text: it yields nothing and so reaches the format
    // error.
    const std::optional<PreciseDateTime> time = value.isString() ? QuestionCardRow::parseTime(value.toString())
                                                                 : std::nullopt;
    if (!time)
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة تاريخًا بصيغة ISO-8601"_s);
    return *time;
}

int requiredOrder(const QJsonObject &row, QStringView key)
{
    // The column is read as a 64-bit integer and narrowed only after a range check, so 3000000000
    // throws instead of wrapping to a negative sort order.
    const qint64 value = StrictJson::integer(row, key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw RowFormatError(key.toString(), u"العدد خارج النطاق المسموح"_s);
    return int(value);
}

} // namespace

namespace QuestionCardRow {

QuestionCard cardFromRow(const QJsonObject &row)
{
    QuestionCard card;
    card.id = StrictJson::text(row, u"id");
    card.ownerId = StrictJson::text(row, u"owner_id");
    card.stage = StrictJson::text(row, u"stage");
    card.grade = StrictJson::text(row, u"grade");
    card.period = StrictJson::text(row, u"period");
    card.subject = StrictJson::text(row, u"subject");
    // From here through units the columns are read leniently, so a missing value gives a default
    // instead of an error; card_type falls back to the letter type.
    card.letter = LenientJson::text(row.value(u"letter"));
    card.cardType = LenientJson::text(row.value(u"card_type"), QuestionCardType::letter);
    card.targetValue = LenientJson::optionalText(row.value(u"target_value"));
    card.units = unitsFromValue(row.value(u"units"));
    card.isPublic = StrictJson::flag(row, u"is_public");
    card.title = StrictJson::text(row, u"title");
    // Both times go through requiredTime and keep their microseconds, so cardToRow can write them
    // back unchanged.
    card.createdAt = requiredTime(row, u"created_at");
    card.updatedAt = requiredTime(row, u"updated_at");
    return card;
}

QJsonObject cardToRow(const QuestionCard &card)
{
    QJsonObject row;
    row.insert(u"id"_s, card.id);
    row.insert(u"owner_id"_s, card.ownerId);
    row.insert(u"stage"_s, card.stage);
    row.insert(u"grade"_s, card.grade);
    row.insert(u"period"_s, card.period);
    row.insert(u"subject"_s, card.subject);
    row.insert(u"letter"_s, card.letter);
    row.insert(u"card_type"_s, card.cardType);
    row.insert(u"target_value"_s, card.targetValue ? QJsonValue(*card.targetValue) : QJsonValue(QJsonValue::Null));
    row.insert(u"units"_s, QJsonArray::fromStringList(card.units));
    row.insert(u"is_public"_s, card.isPublic);
    row.insert(u"title"_s, card.title);
    row.insert(u"created_at"_s, timeText(card.createdAt));
    row.insert(u"updated_at"_s, timeText(card.updatedAt));
    return row;
}

QuestionCardEntry entryFromRow(const QJsonObject &row)
{
    QuestionCardEntry entry;
    entry.id = StrictJson::text(row, u"id");
    entry.cardId = StrictJson::text(row, u"card_id");
    entry.questionId = StrictJson::text(row, u"question_id");
    entry.subject = StrictJson::text(row, u"subject");
    entry.answer = StrictJson::text(row, u"answer");
    entry.sortOrder = requiredOrder(row, u"sort_order");
    return entry;
}

QJsonObject entryToRow(const QuestionCardEntry &entry)
{
    QJsonObject row;
    row.insert(u"id"_s, entry.id);
    row.insert(u"card_id"_s, entry.cardId);
    row.insert(u"question_id"_s, entry.questionId);
    row.insert(u"subject"_s, entry.subject);
    row.insert(u"answer"_s, entry.answer);
    row.insert(u"sort_order"_s, entry.sortOrder);
    return row;
}

QStringList unitsFromValue(const QJsonValue &value)
{
    QStringList units;
    if (!value.isArray())
        return units;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isString() || element.isDouble() || element.isBool())
            units.append(LenientJson::text(element));
    }
    return units;
}

QString timeText(const PreciseDateTime &time)
{
    // The zone is dropped after converting to local time, and the format carries only
    // milliseconds, so the microseconds are appended by hand below.
    QString text = time.dateTime.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
    if (time.microsecond != 0)
        text += QString::number(time.microsecond).rightJustified(3, u'0');
    return text;
}

std::optional<PreciseDateTime> parseTime(QStringView text)
{
    const std::optional<QDateTime> parsed = IsoDateTime::parse(text);
    if (!parsed)
        return std::nullopt;
    // The parser keeps milliseconds; the fourth to sixth digits of the fraction are the microseconds.
    static const QRegularExpression fraction(uR"(\d{2}:\d{2}:\d{2}[.,]\d{3}(\d{1,3}))"_s);
    const QRegularExpressionMatch match = fraction.match(text.toString());
    // A short tail holds the leading digits, so it is padded on the right: ".1203" captures "3",
    // which becomes 300, and ".120347" gives 347. With no digits past the third, or no match at
    // all, the value is 0.
    const int microsecond = match.hasMatch() ? match.capturedView(1).toString().leftJustified(3, u'0').toInt() : 0;
    return PreciseDateTime{*parsed, microsecond};
}

} // namespace QuestionCardRow
