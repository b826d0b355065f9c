#pragma once

#include <QString>

// A day or a moment as a screen shows it, written by the screen's own pattern, set in a left-to-right isolate: in a
// right-to-left line, alone or after Arabic words, its parts keep their written order and the time stays after the
// day ("2026-12-17 08:27", never "08:27 17-12-2026"). A formatter's words for no date ("—", "غير محدد") are returned
// as they are. Every shown date goes through it, whatever its screen's pattern.
QString shownDate(const QString &written);
