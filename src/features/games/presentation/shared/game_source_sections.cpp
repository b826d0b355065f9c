/*
 * Builds the source and units section cards into the owning view, then updates them in place from
 * state structs. Source cards and unit chips are rebuilt only when the shown list of codes or
 * units changes, so a redraw that only moves a selection or a loading flag keeps the same widgets.
 * Presses go back through the Choices callbacks, connected with the owner as context so they end
 * with it.
 */
#include "features/games/presentation/shared/game_source_sections.h"

#include "features/games/presentation/shared/setup_widgets.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SetupWidgets;

namespace {

// Shown in the units section for a source that locks its units; noUnitsText is shown for one that
// offers none.
const QString lockedUnitsText = u"هذا المصدر مستقل عن الوحدات الدراسية، لذلك ستُستخدم جميع أسئلته المتاحة مباشرة."_s;
const QString noUnitsText = u"لا توجد وحدات متاحة في المصدر الحالي."_s;

} // namespace

GameSourceSections::GameSourceSections(QWidget *owner, Look look, Choices choices)
    : m_owner(owner)
    , m_look(std::move(look))
    , m_choices(std::move(choices))
{
}

QWidget *GameSourceSections::buildSourceSection(const QString &countLineName, QVBoxLayout *&body)
{
    // sectionCard fills body with the heading; the caller keeps adding to the same body after this
    // returns, so the game's own lines sit below the count row.
    QWidget *card = sectionCard(m_owner, u"1. مصدر الأسئلة"_s, m_look.sourceExplanation, body);
    card->setObjectName(u"sourceSection"_s);

    // Both notes are always built; showSources shows at most one of them and fills the active
    // subject's text.
    m_activeSubjectBox = primaryNote(m_owner, AppIcon::school, QString());
    m_activeSubjectBox->setObjectName(u"activeSubjectBox"_s);
    body->addWidget(m_activeSubjectBox);
    m_generalSourceBox = primaryNote(m_owner, AppIcon::globe, u"هذا مصدر عام مستقل عن المادة النشطة."_s);
    m_generalSourceBox->setObjectName(u"generalSourceBox"_s);
    body->addWidget(m_generalSourceBox);

    m_sourceGrid = new AppColumnGrid(threeSourcesFrom, 3, cardGap);
    m_sourceGrid->setObjectName(u"sourceGrid"_s);
    body->addWidget(m_sourceGrid);

    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(8);
    m_countRing = busyRing(18);
    countRow->addWidget(m_countRing);
    m_countIcon = new QLabel;
    // The quiz icon takes the theme's primary colour and is drawn again on each theme change.
    followTheme(m_owner, [icon = m_countIcon](const AppThemeTokens &tokens) {
        icon->setPixmap(makeAppIcon(AppIcon::quiz, tokens.primary).pixmap(20, 20));
    });
    countRow->addWidget(m_countIcon);
    m_countLine = plainText(m_owner, QString(), &AppThemeTokens::textPrimary, AppType::body, QFont::DemiBold);
    m_countLine->setObjectName(countLineName);
    countRow->addWidget(m_countLine, 1);
    body->addLayout(countRow);
    return card;
}

void GameSourceSections::showQuestionCount(bool loading, const QString &line)
{
    m_countRing->setVisible(loading);
    m_countIcon->setVisible(!loading);
    m_countLine->setText(line);
}

void GameSourceSections::rebuildSourceCards(const QList<GameQuestionSource> &sources)
{
    // The old cards are deleted outright, and m_shownSourceCodes is rebuilt alongside, so index i
    // in both lists always names the same source.
    qDeleteAll(m_sourceCards);
    m_sourceCards.clear();
    m_shownSourceCodes.clear();
    for (const GameQuestionSource &source : sources) {
        auto *sourceCard = new AppSelectionCard(source.nameAr.isEmpty() ? source.code : source.nameAr,
                                                source.description(), m_look.sourceIcon(source.code), m_sourceGrid);
        sourceCard->setObjectName(u"source:"_s + source.code);
        // The lambda holds its own copy of the source, so a press reports that source even after
        // the list is replaced.
        QObject::connect(sourceCard, &QAbstractButton::clicked, m_owner,
                         [choose = m_choices.chooseSource, source] { choose(source); });
        m_sourceGrid->addWidget(sourceCard);
        m_sourceCards.append(sourceCard);
        m_shownSourceCodes.append(source.code);
    }
}

void GameSourceSections::showSources(const SourcesState &state)
{
    using GameSetupRules::SourceNote;
    if (state.note == SourceNote::activeSubject)
        m_activeSubjectBox->setText(state.activeSubjectLine);
    m_activeSubjectBox->setVisible(state.note == SourceNote::activeSubject);
    m_generalSourceBox->setVisible(state.note == SourceNote::generalSource);

    // Only codes are compared, so a changed name or description under the same codes keeps the old
    // cards.
    QStringList codes;
    for (const GameQuestionSource &source : state.sources)
        codes.append(source.code);
    if (codes != m_shownSourceCodes)
        rebuildSourceCards(state.sources);
    if (m_look.hideEmptySourceGrid)
        m_sourceGrid->setVisible(!m_sourceCards.isEmpty());
    // Selection goes by code: with chosenCode empty or not among the cards, none is selected.
    // Every card is disabled while loading, which blocks presses until the load ends.
    for (qsizetype index = 0; index < m_sourceCards.size(); ++index) {
        m_sourceCards.at(index)->setSelected(m_shownSourceCodes.at(index) == state.chosenCode);
        m_sourceCards.at(index)->setEnabled(!state.loading);
    }
}

QWidget *GameSourceSections::buildUnitsSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(m_owner, u"2. الوحدات"_s, m_look.unitsExplanation, body);
    card->setObjectName(u"unitsSection"_s);

    m_unitsRing = busyRing(24);
    if (m_look.centredUnitsRing)
        body->addWidget(m_unitsRing, 0, Qt::AlignHCenter);
    else
        body->addWidget(m_unitsRing);
    m_unitsNote = plainText(m_owner, QString(), &AppThemeTokens::textSecondary);
    m_unitsNote->setObjectName(u"unitsNote"_s);
    body->addWidget(m_unitsNote);

    m_unitChips = new QWidget;
    m_unitFlow = new AppFlowLayout(8, 8, m_unitChips);
    // The all-units chip is made once and never rebuilt; unit chips follow it in the flow.
    m_allUnitsChip = choiceChip(u"الكل"_s, u"unit:*"_s, m_unitChips);
    QObject::connect(m_allUnitsChip, &QAbstractButton::clicked, m_owner,
                     [selectAll = m_choices.selectAllUnits] { selectAll(); });
    m_unitFlow->addWidget(m_allUnitsChip);
    body->addWidget(m_unitChips);
    return card;
}

void GameSourceSections::rebuildUnitChips(const QStringList &units)
{
    qDeleteAll(m_unitChipList);
    m_unitChipList.clear();
    // The list is stored before the loop so that chip i in m_unitChipList matches unit i in
    // m_shownUnits, which showUnits relies on.
    m_shownUnits = units;
    for (const QString &unit : std::as_const(m_shownUnits)) {
        auto *chip = choiceChip(unit, u"unit:"_s + unit, m_unitChips);
        QObject::connect(chip, &QAbstractButton::clicked, m_owner,
                         [toggle = m_choices.toggleUnit, unit] { toggle(unit); });
        m_unitFlow->addWidget(chip);
        m_unitChipList.append(chip);
    }
}

void GameSourceSections::showUnits(const UnitsState &state)
{
    // Loading wins over both other states, so only the ring shows even for a locked source.
    // Example: loading false, locked false, no units gives empty, so the note shows noUnitsText
    // and the chips hide.
    const bool locked = !state.loading && state.locked;
    const bool empty = !state.loading && !locked && state.units.isEmpty();
    m_unitsRing->setVisible(state.loading);
    m_unitsNote->setText(locked ? lockedUnitsText : noUnitsText);
    m_unitsNote->setVisible(locked || empty);
    m_unitChips->setVisible(!state.loading && !locked && !empty);
    if (state.units != m_shownUnits)
        rebuildUnitChips(state.units);
    // No chosen units means all of them, so the all-units chip is selected exactly when the chosen
    // list is empty.
    m_allUnitsChip->setSelected(state.chosen.isEmpty());
    for (qsizetype index = 0; index < m_unitChipList.size(); ++index)
        m_unitChipList.at(index)->setSelected(state.chosen.contains(m_shownUnits.at(index)));
}
