/*
 * Pure helpers that turn a HoneycombProjectorState into what the projector shows: the clock text
 * and whether it is urgent, whether the question shows and which options do, the chip text, option
 * markers and the column count, whether the golden reward overlay shows, and the colour the theme
 * is seeded from. None of them keeps state; each reads only the state it is given, so they can be
 * called in any order and as often as a repaint needs.
 */
#include "features/games/projector/honeycomb_projector_display.h"

#include "features/games/projector/honeycomb_projector_state.h"
#include "theme/app_theme_id.h"
#include "theme/theme_color.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace HoneycombProjectorDisplay {

QString formattedTime(int remainingSeconds)
{
    // Negative time is clamped, so an overrun clock reads 00:00 rather than going below zero; e.g.
    // 125 seconds gives 02:05, -3 gives 00:00.
    const int seconds = std::max(remainingSeconds, 0);
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool timeIsUrgent(const HoneycombProjectorState &state)
{
    // Urgency needs a running clock: a paused clock at 5 seconds is not urgent, while a running
    // one at exactly 10 is.
    return state.timerRunning && state.remainingSeconds <= 10;
}

bool showsQuestion(const HoneycombProjectorState &state)
{
    // A question that is missing, empty or only spaces never shows, even with showQuestion set.
    return state.showQuestion && state.questionText && !state.questionText->trimmed().isEmpty();
}

QStringList shownOptions(const HoneycombProjectorState &state)
{
    QStringList options;
    if (!state.showOptions)
        return options;
    for (const QString &option : state.optionTexts) {
        // Blank or all-space options are dropped, so an option's place in the result can differ
        // from its place in optionTexts, and the result may be empty.
        if (!option.trimmed().isEmpty())
            options.append(option);
    }
    return options;
}

QString chipText(const HoneycombProjectorState &state)
{
    // A required letter wins over the cell label; when both are missing or blank the chip text is
    // empty.
    if (state.requiredLetter && !state.requiredLetter->trimmed().isEmpty())
        return u"الحرف "_s + *state.requiredLetter;
    if (state.cellLabel && !state.cellLabel->trimmed().isEmpty())
        return u"الخلية "_s + *state.cellLabel;
    return {};
}

QString optionMarker(int position)
{
    static const std::array<QString, 6> markers{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s, u"هـ"_s, u"و"_s};
    // Positions 0 to 5 get one of the six fixed markers; any other position falls back to a
    // 1-based number, e.g. 6 gives "7" and -1 gives "0".
    if (position >= 0 && position < int(markers.size()))
        return markers[std::size_t(position)];
    return QString::number(position + 1);
}

int optionColumns(int contentWidth, int optionCount)
{
    // Two columns need both a content width of at least 700 and two or more options; e.g. width
    // 800 with one option gives 1.
    return contentWidth >= 700 && optionCount >= 2 ? 2 : 1;
}

bool showsGoldenReward(const HoneycombProjectorState &state)
{
    return state.showGoldenRewardOverlay && state.activeTeam.has_value();
}

QColor themeSeed(const HoneycombProjectorState &state)
{
    // A parseable hex colour wins; otherwise the preset of the theme id is used, or the fallback
    // theme's preset when the id is not a known key.
    if (const std::optional<QColor> color = parseThemeColorHex(state.themeColorHex))
        return *color;
    return appThemePreset(appThemeIdFromKey(state.themeId).value_or(fallbackAppThemeId)).color;
}

} // namespace HoneycombProjectorDisplay
