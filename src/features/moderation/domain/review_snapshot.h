#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// A snapshot holds a question's content under the questions table's column names; the review shows three of them.
struct ReviewSnapshotContent {
    QString text;
    QStringList options; // the text of each option record, in order; entries that are not records are skipped
    QString correct; // as stored; the review shows it only when it is not blank
    friend bool operator==(const ReviewSnapshotContent &, const ReviewSnapshotContent &) = default;
};

// The text form of a snapshot value: a text as it is, a number as its digits, a flag as true/false, else empty.
QString snapshotValueText(const QJsonValue &value);

ReviewSnapshotContent reviewSnapshotContent(const QJsonObject &snapshot);
