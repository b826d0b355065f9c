#pragma once

#include "features/questions/domain/question_type.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Question;

// How a round's question reads, on the teacher's panel and on the projector alike.
namespace HoneycombQuestionDisplay {

// Minutes and seconds, two digits each ("01:15"); a count below zero shows "00:00".
QString formattedTime(int remainingSeconds);
// The running clock's last ten seconds.
bool isUrgent(int remainingSeconds, bool timerRunning);
// أ ب ج د هـ و for the first six (position counted from 0), then the position counted from 1.
QString optionMarker(int position);
// "اختيار من متعدد", "صح أو خطأ" or "أكمل الفراغ".
QString typeLabel(QuestionType type);

// The options the teacher may uncover: the trimmed option texts, blank ones left out; a true/false question stored
// without options offers "صح" and "خطأ".
QStringList panelOptions(const Question &question);

struct Badge {
    QString text;
    bool accent = false;    // tinted with the primary colour; else neutral
    friend bool operator==(const Badge &, const Badge &) = default;
};

// The category when there is one, the type, the unit when there is one, then the required letter or else the cell.
QList<Badge> panelBadges(const Question &question, const QString &cellLabel,
                         const std::optional<QString> &requiredLetter);

} // namespace HoneycombQuestionDisplay
