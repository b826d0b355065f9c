/*
 * Turns snapshot JSON values into display text. reviewSnapshotContent pulls the question text,
 * each option's text and the correct answer through snapshotValueText.
 */
#include "features/moderation/domain/review_snapshot.h"

#include <QJsonArray>
#include <QLocale>

#include <limits>

using namespace Qt::StringLiterals;

QString snapshotValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        // toInteger returns the fallback unless the double is whole and fits in qint64, so min()
        // marks a fraction. For example, 3.0 prints "3" and 2.5 prints "2.5" in shortest form.
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return QString::number(whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, arrays, objects and undefined values give empty text.
    default:
        return {};
    }
}

ReviewSnapshotContent reviewSnapshotContent(const QJsonObject &snapshot)
{
    ReviewSnapshotContent content;
    content.text = snapshotValueText(snapshot.value(u"text"));
    // A missing or non-array options value reads as an empty array, giving no options.
    const QJsonArray options = snapshot.value(u"options").toArray();
    for (const QJsonValue &option : options) {
        if (option.isObject())
            content.options.append(snapshotValueText(option.toObject().value(u"text")));
    }
    content.correct = snapshotValueText(snapshot.value(u"correct"));
    return content;
}
