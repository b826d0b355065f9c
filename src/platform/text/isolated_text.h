#pragma once

#include <QString>

// A left-to-right value (a path, an e-mail address, a number with its sign) set inside a sentence, wrapped in Unicode
// isolates so that an Arabic sentence around it cannot reorder its parts: "تم التصدير إلى " + isolateLeftToRight(path).
// The digits in a value that holds Arabic letters are isolated too ("أسئلتي_2026_12_15.xlsx" keeps its date in order).
// Messages built below the screens use it as the screens do, so it lives here rather than in the kit.
QString isolateLeftToRight(const QString &value);
