#pragma once

#include <QString>

// A left-to-right value (a path, an e-mail address, a number with its sign) set inside a sentence, wrapped in Unicode
// isolates so that an Arabic sentence around it cannot reorder its parts: "تم التصدير إلى " + isolateLeftToRight(path).
// Messages built below the screens use it as the screens do, so it lives here rather than in the kit.
QString isolateLeftToRight(const QString &value);
