#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

struct HoneycombProjectorState;

// What the projector window makes of a state, apart from any widget.
namespace HoneycombProjectorDisplay {

inline const QColor pageBackground{0xF6, 0xF7, 0xFB};
inline const QColor cardBorder{0xE3, 0xE6, 0xEF};
inline const QColor urgentTime{0xC6, 0x28, 0x28};
inline const QColor questionInk{0x1B, 0x1D, 0x29};
inline const QColor chipInk{0x69, 0x73, 0x86};

inline const QString windowTitle = QStringLiteral("خلية التحدي - شاشة العرض");

// Minutes and seconds, two digits each ("01:15"); a count below zero shows "00:00".
QString formattedTime(int remainingSeconds);
// The running countdown's last ten seconds.
bool timeIsUrgent(const HoneycombProjectorState &state);

// The question card shows only a question the teacher shows that has some text.
bool showsQuestion(const HoneycombProjectorState &state);
// The options uncovered, blank ones left out.
QStringList shownOptions(const HoneycombProjectorState &state);
// "الحرف X", else "الخلية L", else empty: no chip.
QString chipText(const HoneycombProjectorState &state);
// أ ب ج د هـ و for the first six (position counted from 0), then the position counted from 1.
QString optionMarker(int position);
// Two columns need a content 700 wide and two options.
int optionColumns(int contentWidth, int optionCount);

// The chooser shows only while it is open for a team.
bool showsGoldenReward(const HoneycombProjectorState &state);

// The main window's theme colour when the state carries a readable one, else its built-in theme's (purple for an
// unknown theme).
QColor themeSeed(const HoneycombProjectorState &state);

} // namespace HoneycombProjectorDisplay
