/*
 * Turns round values into the Arabic texts, colours and icons shown by the header, the side panel
 * and the round portal. Each function maps its arguments (play mode, stage, team, settings or game
 * state) straight to a result and keeps nothing between calls. Several build on others here:
 * fastestChip uses teamShortName, and the transfer texts use a full-name fallback. timerColor
 * defers to HoneycombQuestionDisplay::isUrgent, so the header's red matches the panel's urgent
 * moment.
 */
#include "features/games/presentation/honeycomb/honeycomb_game_texts.h"

#include "features/games/presentation/honeycomb/honeycomb_question_display.h"

using namespace Qt::StringLiterals;

namespace HoneycombGameTexts {

namespace {

QString fullNameOr(std::optional<HoneycombCellOwner> team)
{
    // The team's full name when one is known, otherwise a generic "other team" phrase; both
    // transfer texts rely on this.
    return team ? honeycombTeamName(*team) : u"الفريق الآخر"_s;
}

} // namespace

QString teamShortName(HoneycombCellOwner team)
{
    switch (team) {
    case HoneycombCellOwner::teamOne:
        return u"الأحمر"_s;
    case HoneycombCellOwner::teamTwo:
        return u"الأخضر"_s;
    case HoneycombCellOwner::individual:
        // The individual owner has no short name and returns an empty string. A caller that
        // prefixes it then shows the prefix alone.
        break;
    }
    return QString();
}

QString timerCaption(HoneycombPlayMode mode, bool running)
{
    const QString caption = mode == HoneycombPlayMode::individual ? u"وقت الجولة"_s : u"وقت الإجابة"_s;
    // The running suffix is appended only while the clock runs; the base caption depends only on
    // whether the mode is individual.
    return running ? caption + u" • يعمل"_s : caption;
}

QColor timerColor(int remainingSeconds, bool running, const QColor &primary)
{
    // Example: 10 s running gives red and 11 s gives primary. Any count while paused gives
    // primary.
    return HoneycombQuestionDisplay::isUrgent(remainingSeconds, running) ? QColor(0xC6, 0x28, 0x28) : primary;
}

QString boardChip(const HoneycombGameSettings &settings)
{
    const QString size = QString::number(settings.boardSize);
    // The one size number is used on both sides: boardSize 5 gives "5×5", then the separator and
    // the board type's label.
    return size + u"×"_s + size + u" • "_s + honeycombBoardTypeLabel(settings.boardType);
}

QString portalModeLine(const HoneycombGameSettings &settings)
{
    const QString size = QString::number(settings.boardSize);
    // The same parts as boardChip, but with the mode first, the size last and wider separators.
    return honeycombPlayModeLabel(settings.playMode) + u"  •  "_s + honeycombBoardTypeLabel(settings.boardType)
        + u"  •  "_s + size + u"×"_s + size;
}

QString fastestChip(std::optional<HoneycombCellOwner> activeTeam, HoneycombFastestStage stage)
{
    // An active team wins over the stage: whenever a team is answering, the chip names it.
    if (activeTeam)
        return u"يجيب الآن: "_s + teamShortName(*activeTeam);
    if (stage == HoneycombFastestStage::waitingForBuzz)
        return u"حدّد الأسرع"_s;
    if (stage == HoneycombFastestStage::goldenTeam)
        return u"حدّد مستفيد الذهبية"_s;
    // waitingForCell and every other stage without an active team end here.
    return u"جاهز للسؤال"_s;
}

AppIcon modeIcon(HoneycombPlayMode mode)
{
    switch (mode) {
    case HoneycombPlayMode::turns:
        return AppIcon::group;
    case HoneycombPlayMode::fastest:
        return AppIcon::bolt;
    case HoneycombPlayMode::individual:
        return AppIcon::personOutline;
    }
    // Reached only for a value outside the three listed modes.
    return AppIcon::none;
}

QString modeSummary(HoneycombPlayMode mode, const HoneycombGameState &state)
{
    // In individual mode a timeout is checked first, then whether the clock has started, and only
    // then is the before-start hint given.
    if (mode == HoneycombPlayMode::individual) {
        if (state.roundTimedOut)
            return u"انتهى وقت الجولة قبل اكتمال المسار."_s;
        if (state.roundClockStarted)
            return u"الوقت مستمر. الإجابة الصحيحة تملك الخلية، والخطأ أو التجاوز يغلقها بالأسود."_s;
        return u"اختر أول خلية لبدء وقت الجولة تلقائيًا. أكمل مسارًا أفقيًا أو رأسيًا قبل انتهاء الوقت."_s;
    }
    // The golden-target modes are checked before the play mode, so they win in both team modes.
    if (state.goldenTargetMode == HoneycombGoldenTargetMode::removeOpponent)
        return u"مكافأة ذهبية: اختر خلية مملوكة للمنافس. إذا كانت محمية بدرع فسينكسر الدرع فقط."_s;
    if (state.goldenTargetMode == HoneycombGoldenTargetMode::shieldOwnCell)
        return u"مكافأة ذهبية: اختر خلية من خلايا فريقك لوضع الدرع عليها."_s;
    if (mode == HoneycombPlayMode::turns)
        return u"اختر خلية، اعرض السؤال، ثم شغّل الوقت عندما يصبح الفريق جاهزًا للإجابة."_s;
    // Only the fastest mode reaches this point, since turns returned above; each stage has its own
    // hint.
    switch (state.fastestStage) {
    case HoneycombFastestStage::waitingForCell:
        return u"اختر خلية لعرض السؤال، ثم حدّد الفريق الأسرع."_s;
    case HoneycombFastestStage::waitingForBuzz:
        return u"السؤال ظاهر الآن. حدّد الفريق الأسرع."_s;
    case HoneycombFastestStage::firstAnswer:
        return u"الفريق الأسرع يجيب الآن. إذا أخطأ ينتقل حق الإجابة للفريق الآخر."_s;
    case HoneycombFastestStage::secondReady:
        return u"أكمل قراءة السؤال أو أعده للفريق الآخر، ثم ابدأ وقت إجابته."_s;
    case HoneycombFastestStage::secondAnswer:
        return u"الفريق الثاني يجيب الآن. إذا لم يجب صحيحًا يتغير السؤال وتبدأ منافسة الأسرع من جديد."_s;
    case HoneycombFastestStage::goldenTeam:
        return u"تم اكتشاف خلية ذهبية. حدّد الفريق المستفيد منها يدويًا."_s;
    }
    return QString();
}

QString transferTitle(std::optional<HoneycombCellOwner> teamWithTheRight)
{
    // Without a team, the title names the generic other team.
    return u"انتقل حق الإجابة إلى "_s + fullNameOr(teamWithTheRight);
}

QString transferLine(std::optional<HoneycombCellOwner> fastestTeam)
{
    return fullNameOr(fastestTeam)
        + u" لم يجب إجابة صحيحة. إذا ضغط قبل اكتمال السؤال، أكمل قراءة السؤال للفريق الآخر؛ وإلا أعد السؤال عند الحاجة، ثم اضغط «بدء الوقت»."_s;
}

} // namespace HoneycombGameTexts
