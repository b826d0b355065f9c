/*
 * Honeycomb setup decisions built on top of GameSetupRules. Most functions pull the source or
 * question list out of an optional snapshot and hand it to the shared rules. The rest add what
 * only this game needs: a board type a source may impose, golden cells per play mode, extra start
 * checks on unused questions and letter answers, and the Arabic labels of the setup page.
 * normalizedForSource applies the shared source settings before the forced board type, so an
 * imposed board overrides the saved one. startRefusal runs the shared checks before its own, which
 * lets its own loop read the snapshot.
 */
#include "features/games/domain/honeycomb/honeycomb_setup_rules.h"

#include "features/games/domain/honeycomb/honeycomb_question_tools.h"
#include "features/games/domain/shared/game_setup_rules.h"
#include "platform/text/arabic_count.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Five forms passed to arabicCount with a noun by letterDistributionText: this one in the adjusted
// note, the next one in the plain note.
const ArabicWord shownWord{u"ظاهر"_s, u"ظاهران"_s, u"ظاهرين"_s, u"ظاهرة"_s, u"ظاهرًا"_s};
const ArabicWord shownUnrepeatedWord{u"ظاهر غير مكرر"_s, u"ظاهران غير مكررين"_s, u"ظاهرين غير مكررين"_s,
                                     u"ظاهرة غير مكررة"_s, u"ظاهرًا غير مكرر"_s};

} // namespace

namespace HoneycombSetupRules {

std::optional<HoneycombBoardType> forcedBoardType(const std::optional<GameQuestionSource> &source)
{
    // Without a source nothing is forced, and the names compare exactly. The default "none", any
    // other text or a name in another letter case all give no board.
    if (!source)
        return std::nullopt;
    const QString &name = source->forcedBoardType;
    if (name == u"numbers")
        return HoneycombBoardType::numbers;
    if (name == u"arabic_letters")
        return HoneycombBoardType::arabicLetters;
    if (name == u"english_letters")
        return HoneycombBoardType::englishLetters;
    if (name == u"mixed_letters")
        return HoneycombBoardType::mixedLetters;
    return std::nullopt;
}

HoneycombGameSettings normalizedForSource(HoneycombGameSettings settings, const GameQuestionSource &source)
{
    // Order matters: withSource sets the code and may clear the units, then a forced board
    // overwrites the saved board type. A source with no forced board leaves settings.boardType as
    // it was.
    settings = GameSetupRules::withSource(std::move(settings), source);
    if (const std::optional<HoneycombBoardType> forced = forcedBoardType(source))
        settings.boardType = *forced;
    return settings;
}

GameQuestionSource resolveSavedSource(const QList<GameQuestionSource> &sources, const QString &savedCode)
{
    return GameSetupRules::resolveSavedSource(sources, savedCode);
}

std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources,
                                                 const HoneycombGameSettings &settings,
                                                 const std::optional<HoneycombQuestionSourceSnapshot> &snapshot)
{
    // Only the snapshot's source is offered as the fallback, so a source missing from the list
    // still counts as selected while its snapshot is loaded.
    return GameSetupRules::selectedSource(sources, settings.questionSource,
                                          snapshot ? std::optional(snapshot->source) : std::nullopt);
}

QStringList keptUnits(const QStringList &selectedUnits, const QStringList &loadedUnits, bool lockUnits)
{
    return GameSetupRules::keptUnits(selectedUnits, loadedUnits, lockUnits);
}

QList<Question> filteredQuestions(const std::optional<HoneycombQuestionSourceSnapshot> &snapshot,
                                  const QStringList &selectedUnits)
{
    // Without a snapshot there is nothing to filter, and the list is empty.
    return snapshot ? GameSetupRules::filteredQuestions(snapshot->questions, selectedUnits) : QList<Question>();
}

QuestionCounts countQuestions(const QList<Question> &filtered, const QSet<QString> &usedIds)
{
    // used counts only filtered questions whose id is in usedIds, so it never exceeds total and
    // remaining() never goes below zero. For example, 12 filtered with 7 of them used gives 5.
    QuestionCounts counts;
    counts.total = int(filtered.size());
    for (const Question &question : filtered) {
        if (usedIds.contains(question.id))
            ++counts.used;
    }
    return counts;
}

QStringList toggledUnit(QStringList selectedUnits, const QString &unit)
{
    return GameSetupRules::toggledUnit(std::move(selectedUnits), unit);
}

HoneycombGameSettings withPlayMode(HoneycombGameSettings settings, HoneycombPlayMode mode)
{
    // Switching to individual sets golden cells to 0. A later team mode finds 0 and restores 2,
    // while a team mode that already has 3 keeps 3.
    settings.playMode = mode;
    if (mode == HoneycombPlayMode::individual)
        settings.goldenCellCount = 0;
    else if (settings.goldenCellCount == 0)
        settings.goldenCellCount = 2;
    return settings;
}

std::optional<QString> startRefusal(const std::optional<HoneycombQuestionSourceSnapshot> &snapshot,
                                    const HoneycombGameSettings &settings)
{
    const QList<Question> filtered = filteredQuestions(snapshot, settings.selectedUnits);
    // The shared checks come first: no snapshot, a subject-bound source with no active subject, or
    // an empty filter all refuse here. Past this point snapshot is set and filtered is non-empty.
    if (std::optional<QString> refusal = GameSetupRules::sourceStartRefusal(
            snapshot ? std::optional(snapshot->source) : std::nullopt, snapshot && snapshot->activeSubject,
            !filtered.isEmpty()))
        return refusal;
    // Questions already used in the current cycle are set aside. If every filtered question is
    // used, the start is refused rather than repeating them.
    QList<Question> unused;
    for (const Question &question : filtered) {
        if (!snapshot->usedQuestionIds.contains(question.id))
            unused.append(question);
    }
    if (unused.isEmpty())
        return u"كل الأسئلة المطابقة للوحدات المختارة مستخدمة في الدورة الحالية. اختر وحدات أخرى أو أكمل بقية المصدر حتى تبدأ الدورة التالية."_s;
    // A numbers board needs no letter answers, so only letter boards ask
    // HoneycombQuestionTools::prepare whether any unused question fits. An empty result refuses
    // the start.
    if (settings.boardType != HoneycombBoardType::numbers
        && HoneycombQuestionTools::prepare(unused, settings.boardType).isEmpty())
        return u"الأسئلة المتبقية في الدورة الحالية لا تحتوي إجابات مناسبة لنوع لوحة الحروف المختار."_s;
    return std::nullopt;
}

HoneycombRoundInputs firstRoundInputs(const HoneycombGameSettings &settings,
                                      const HoneycombQuestionSourceSnapshot &snapshot)
{
    HoneycombRoundInputs inputs;
    inputs.settings = settings;
    // questions takes only the filtered ones, while sourceQuestionIds takes every question of the
    // snapshot whatever its unit. usedQuestionIds is copied as it stands.
    inputs.questions = filteredQuestions(snapshot, settings.selectedUnits);
    inputs.roundNumber = 1;
    inputs.sourceCode = snapshot.source.code;
    for (const Question &question : snapshot.questions)
        inputs.sourceQuestionIds.insert(question.id);
    inputs.usedQuestionIds = snapshot.usedQuestionIds;
    return inputs;
}

QString timeLabel(int seconds)
{
    // Whole minutes from 60 up read as minutes and anything else as seconds. For example, 30 stays
    // 30 seconds, 90 stays 90 seconds since it is not whole minutes, and 120 becomes 2 minutes.
    if (seconds < 60 || seconds % 60 != 0)
        return arabicCount(seconds, ArabicNouns::second());
    return arabicCount(seconds / 60, ArabicNouns::minute());
}

QString boardSizeLabel(int size)
{
    // The cell count goes through arabicCount so the noun agrees with it. Size 5 puts 25 in the
    // parentheses.
    return QString::number(size) + u'×' + QString::number(size) + u"  ("_s
        + arabicCount(size * size, ArabicNouns::cell()) + u")"_s;
}

QString letterDistributionText(const HoneycombGameSettings &settings)
{
    // A numbers board shows no note. The adjusted note counts number cells as all cells minus the
    // visible letters, while the plain note uses numberCellCount(). For example, a 5×5 board with
    // 10 visible letters gives 25 − 10 = 15.
    if (settings.boardType == HoneycombBoardType::numbers)
        return {};
    const int visible = settings.visibleLetterCount();
    if (settings.letterDistributionAdjusted()) {
        return u"لمنع تكرار الحروف الظاهرة مع إبقاء حرف احتياطي للتبديل بعد الإجابة الخاطئة: "_s
            + arabicCount(visible, ArabicNouns::letter(), shownWord) + u" + "_s
            + arabicCount(settings.boardSize * settings.boardSize - visible, ArabicNouns::digit())
            + u" + حرف احتياطي واحد خارج اللوحة. الحروف المخفية خلف الأرقام يمكن أن تتكرر."_s;
    }
    return u"التوزيع لهذا الحجم: "_s + arabicCount(visible, ArabicNouns::letter(), shownUnrepeatedWord) + u" + "_s
        + arabicCount(settings.numberCellCount(), ArabicNouns::digit())
        + u"، مع حرف احتياطي خارج اللوحة لتبديل الحرف بعد الخطأ."_s;
}

QString countLine(const QuestionCounts &counts)
{
    // The total carries the question noun, while the remaining figure is a bare number from
    // remaining(), total minus used.
    return u"إجمالي المصدر وفق الاختيار: "_s + arabicCount(counts.total, ArabicNouns::question())
        + u" • المتبقي قبل إعادة الدورة: "_s + QString::number(counts.remaining());
}

} // namespace HoneycombSetupRules
