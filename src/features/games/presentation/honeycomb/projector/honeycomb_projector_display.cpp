/*
 * Turns a projector state into the choices the window's widgets draw from: whether the question,
 * options and chip show, how many option columns fit, whether the golden chooser is open, and
 * which colour seeds the theme. Time formatting, urgency and option markers are handed to the
 * question display used elsewhere, so both screens agree on them.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"

#include "features/games/presentation/honeycomb/honeycomb_question_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "theme/app_theme_id.h"
#include "theme/theme_color.h"

using namespace Qt::StringLiterals;

namespace HoneycombProjectorDisplay {

QString formattedTime(int remainingSeconds)
{
    return HoneycombQuestionDisplay::formattedTime(remainingSeconds);
}

bool timeIsUrgent(const HoneycombProjectorState &state)
{
    return HoneycombQuestionDisplay::isUrgent(state.remainingSeconds, state.timerRunning);
}

bool showsQuestion(const HoneycombProjectorState &state)
{
    // A question made only of spaces counts as no question.
    return state.showQuestion && state.questionText && !state.questionText->trimmed().isEmpty();
}

QStringList shownOptions(const HoneycombProjectorState &state)
{
    QStringList options;
    if (!state.showOptions)
        return options;
    for (const QString &option : state.optionTexts) {
        // Blank options are dropped, and the rest keep their untrimmed text and order.
        if (!option.trimmed().isEmpty())
            options.append(option);
    }
    return options;
}

QString chipText(const HoneycombProjectorState &state)
{
    // The required letter wins over the cell label when both are set. Each is tested after
    // trimming but added untrimmed.
    if (state.requiredLetter && !state.requiredLetter->trimmed().isEmpty())
        return u"الحرف "_s + *state.requiredLetter;
    if (state.cellLabel && !state.cellLabel->trimmed().isEmpty())
        return u"الخلية "_s + *state.cellLabel;
    return {};
}

QString optionMarker(int position)
{
    return HoneycombQuestionDisplay::optionMarker(position);
}

int optionColumns(int contentWidth, int optionCount)
{
    // Both conditions must hold: a width of 699 with four options gives 1 column, and 800 with one
    // option also gives 1.
    return contentWidth >= 700 && optionCount >= 2 ? 2 : 1;
}

bool showsGoldenReward(const HoneycombProjectorState &state)
{
    return state.showGoldenRewardOverlay && state.activeTeam.has_value();
}

QColor themeSeed(const HoneycombProjectorState &state)
{
    // A colour that cannot be parsed falls through to the theme id, and an unknown id uses
    // fallbackAppThemeId.
    if (const std::optional<QColor> color = parseThemeColorHex(state.themeColorHex))
        return *color;
    return appThemePreset(appThemeIdFromKey(state.themeId).value_or(fallbackAppThemeId)).color;
}

} // namespace HoneycombProjectorDisplay
