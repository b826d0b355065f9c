#pragma once

#include "features/questions/domain/question.h"

#include <QString>
#include <QStringList>

// What a card shows of a question and how a tapped option is judged. They read only the question's type, options
// and correct-answer text, accept any question however incomplete, and never fail.

// Multiple choice and true/false questions can show answer options; fill in the blank never does.
bool cardGameQuestionHasOptions(const Question &question);

// The trimmed, non-blank option texts in their stored order, duplicates kept. A true/false question without a usable
// option offers "True"/"False" when its answer is the English word, else "صح"/"خطأ".
QStringList cardGameVisibleOptions(const Question &question);

// A marked option with exactly the tapped text (both trimmed) is right; otherwise the tapped text must equal the
// correct-answer text, exactly or, for true/false, as the same true or false word. A blank tap is never right.
bool cardGameOptionIsCorrect(const Question &question, const QString &selected);

// The correct-answer text as stored (trimmed), else the first marked option's text, else "لا توجد إجابة محددة.".
QString cardGameCorrectAnswer(const Question &question);
