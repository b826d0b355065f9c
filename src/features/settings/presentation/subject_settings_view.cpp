/*
 * Builds and redraws the subject section from the controller's state. A progress ring shows until
 * the first load succeeds, and an error card with a retry button replaces the content when a load
 * fails. Otherwise the summary card shows the chosen stage, grade and period, and the combo boxes
 * offer the filters. Each refresh rebuilds the chosen-subject boxes and the catalog tiles. Combo
 * activations, tile clicks, activate buttons and the save button call the controller, which emits
 * changed; that signal calls refresh(), which redraws everything from the new state.
 */
#include "features/settings/presentation/subject_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Children are removed later: a refresh may run inside a signal of one of them.
void clearLater(QWidget *area)
{
    // Only direct children are taken, because a box's labels and buttons are deleted together with
    // their box.
    const QList<QWidget *> children = area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Removing the child from the layout right away means later layout counts and indexes see
        // only the widgets of the new build.
        area->layout()->removeWidget(child);
        child->hide();
        child->deleteLater();
    }
}

QLabel *addInfoRow(QVBoxLayout *column, const QString &label, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *name = createPlainLabel(chromeFont(parent, AppType::body, QFont::Bold), tokens.textSecondary, parent);
    name->setText(label);
    name->setWordWrap(false);
    auto *value = createPlainLabel(chromeFont(parent, AppType::body), tokens.textPrimary, parent);
    // The value sits at the end of the line (alignments mirror in right-to-left).
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto *row = new QHBoxLayout;
    row->addWidget(name);
    // The stretch of 1 gives the value the rest of the row after the label.
    row->addWidget(value, 1);
    column->addLayout(row);
    return value;
}

QComboBox *addChoice(QVBoxLayout *column, const QString &label, QWidget *parent)
{
    auto *caption = createPlainLabel(chromeFont(parent, AppType::note, QFont::Bold),
                                     AppThemeTokens::fromPalette(parent->palette()).textSecondary, parent);
    caption->setText(label);
    auto *choice = new QComboBox(parent);
    choice->setMinimumHeight(40);
    choice->setFont(chromeFont(parent, AppType::body));
    column->addWidget(caption);
    column->addWidget(choice);
    return choice;
}

// Shows the texts on offer and the current choice (none when empty), without announcing anything.
void showChoices(QComboBox *choice, const QStringList &texts, const QString &current)
{
    // The combo's own signals stay quiet while its items and index are rewritten; only a user pick
    // emits activated and reaches the controller.
    const QSignalBlocker quiet(choice);
    QStringList shown;
    for (int i = 0; i < choice->count(); ++i)
        shown.append(choice->itemText(i));
    // The items are replaced only when the list differs, so an unchanged list keeps its items.
    if (shown != texts) {
        choice->clear();
        choice->addItems(texts);
    }
    // indexOf gives -1 for a text not on offer, which leaves nothing chosen: with texts {"A","B"},
    // "B" gives 1 and "C" gives -1.
    choice->setCurrentIndex(current.isEmpty() ? -1 : texts.indexOf(current));
}

// The green "active" badge.
AppBadge *createActiveBadge(QWidget *parent)
{
    auto *badge = new AppBadge(u"نشطة"_s, AppTint(&AppThemeTokens::success, 0.12),
                               AppTint(&AppThemeTokens::success, 0.4), &AppThemeTokens::success, parent);
    badge->setObjectName(u"activeBadge"_s);
    badge->setTextStyle(AppType::note, QFont::Bold);
    badge->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    badge->setSpacing(4);
    badge->setIcon(AppIcon::check);
    badge->setIconPainted(true);
    return badge;
}

} // namespace

SubjectSettingsView::SubjectSettingsView(SubjectSectionController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // From top to bottom: the ring, the slot where an error card appears, then the content.
    m_progress = createProgressIndicator(54, this);
    layout->addWidget(m_progress);
    m_errorSlot = new QVBoxLayout;
    layout->addLayout(m_errorSlot);

    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(16);
    layout->addWidget(m_content);

    QVBoxLayout *info = nullptr;
    QWidget *infoCard = createSettingsCard(&info);
    infoCard->setObjectName(u"subjectSummary"_s);
    // The card's title and rows are parented to this inner content widget, not to the card.
    QWidget *infoContent = info->parentWidget();
    info->addWidget(createCardTitle(u"حدود المادة في حسابك"_s, infoContent));
    m_stageValue = addInfoRow(info, u"المرحلة"_s, infoContent);
    m_gradeValue = addInfoRow(info, u"الصف"_s, infoContent);
    m_periodValue = addInfoRow(info, u"الفصل"_s, infoContent);
    contentLayout->addWidget(infoCard);

    QVBoxLayout *subjects = nullptr;
    QWidget *subjectsCard = createSettingsCard(&subjects);
    QWidget *subjectsContent = subjects->parentWidget();
    subjects->addWidget(createCardTitle(u"اختيار المادة"_s, subjectsContent));
    m_selectedHeading = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold),
                                         AppThemeTokens::fromPalette(palette()).textSecondary, subjectsContent);
    m_selectedHeading->setText(u"المواد المختارة"_s);
    subjects->addWidget(m_selectedHeading);
    m_selectedArea = new QWidget(subjectsContent);
    m_selectedArea->setObjectName(u"selectedSubjects"_s);
    auto *selectedLayout = new QVBoxLayout(m_selectedArea);
    selectedLayout->setContentsMargins(0, 0, 0, 0);
    selectedLayout->setSpacing(8);
    subjects->addWidget(m_selectedArea);
    m_stage = addChoice(subjects, u"المرحلة"_s, subjectsContent);
    m_grade = addChoice(subjects, u"الصف"_s, subjectsContent);
    m_period = addChoice(subjects, u"الفصل"_s, subjectsContent);
    m_subjectsArea = new QWidget(subjectsContent);
    m_subjectsArea->setObjectName(u"subjectsOnOffer"_s);
    auto *subjectsLayout = new QVBoxLayout(m_subjectsArea);
    subjectsLayout->setContentsMargins(0, 6, 0, 0);
    subjectsLayout->setSpacing(8);
    subjects->addWidget(m_subjectsArea);
    contentLayout->addWidget(subjectsCard);

    m_save = new AppPrimaryButton(u"حفظ إعدادات المادة"_s, AppIcon::save, m_content);
    m_save->setObjectName(u"saveSubjectsButton"_s);
    contentLayout->addWidget(m_save, 0, Qt::AlignTrailing);

    // itemText of the activated index is what the controller receives; its changed signal then
    // redraws the combos through showChoices.
    connect(m_stage, &QComboBox::activated, this,
            [this](int index) { m_controller.chooseStage(m_stage->itemText(index)); });
    connect(m_grade, &QComboBox::activated, this,
            [this](int index) { m_controller.chooseGrade(m_grade->itemText(index)); });
    connect(m_period, &QComboBox::activated, this,
            [this](int index) { m_controller.choosePeriod(m_period->itemText(index)); });
    // detach runs the save task without this slot waiting for it.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.save()); });
    connect(&m_controller, &SubjectSectionController::changed, this, &SubjectSettingsView::refresh);
    // Draws whatever state the controller already holds at construction.
    refresh();
}

QList<AppSelectionCard *> SubjectSettingsView::subjectTiles() const
{
    QList<AppSelectionCard *> tiles;
    for (int i = 0; i < m_subjectsArea->layout()->count(); ++i) {
        // Items that are not selection cards are skipped.
        if (auto *tile = qobject_cast<AppSelectionCard *>(m_subjectsArea->layout()->itemAt(i)->widget()))
            tiles.append(tile);
    }
    return tiles;
}

QList<QWidget *> SubjectSettingsView::selectedBoxes() const
{
    QList<QWidget *> boxes;
    for (int i = 0; i < m_selectedArea->layout()->count(); ++i) {
        // widget() is null for non-widget items such as spacings, so those are skipped.
        if (QWidget *box = m_selectedArea->layout()->itemAt(i)->widget())
            boxes.append(box);
    }
    return boxes;
}

QStringList SubjectSettingsView::summaryValues() const
{
    return {m_stageValue->text(), m_gradeValue->text(), m_periodValue->text()};
}

void SubjectSettingsView::refresh()
{
    // Read again after a save, the subjects stay as shown (and the page where it was) until the answer replaces them.
    const bool loading = m_controller.isLoading() && !m_controller.hasLoaded();
    const std::optional<QString> &error = m_controller.error();
    m_progress->setVisible(loading);
    // The error card is rebuilt on every refresh, so the old one is hidden and deleted first.
    if (m_errorCard) {
        m_errorCard->hide();
        m_errorCard->deleteLater();
        m_errorCard = nullptr;
    }
    // While the ring shows, no error card is built; a failure appears only once loading has
    // finished.
    if (!loading && error) {
        m_errorCard = new SettingsMessageCard(AppThemeTokens::fromPalette(palette()).danger, AppIcon::error,
                                              u"تعذر تحميل إعدادات المادة"_s, *error, u"إعادة المحاولة"_s, this);
        m_errorCard->setObjectName(u"subjectsError"_s);
        m_errorSlot->addWidget(m_errorCard);
        // The retry button starts a new load; the controller keeps only the result of the load
        // started last.
        connect(m_errorCard, &SettingsMessageCard::actionTriggered, this,
                [this] { detach(this, m_controller.load()); });
    }
    m_content->setVisible(!loading && !error);
    // Returning here leaves the previous values in the hidden widgets until content is shown
    // again.
    if (loading || error)
        return;

    const SubjectSelection &selection = m_controller.selection();
    m_stageValue->setText(selection.selectedStage);
    m_gradeValue->setText(selection.selectedGrade);
    m_periodValue->setText(selection.selectedPeriod);
    showChoices(m_stage, selection.stages, selection.selectedStage);
    showChoices(m_grade, selection.grades, selection.selectedGrade);
    showChoices(m_period, selection.periods, selection.selectedPeriod);
    rebuildSelected();
    rebuildSubjects();

    const bool saving = m_controller.isSaving();
    m_save->setText(saving ? u"جاري الحفظ..."_s : u"حفظ إعدادات المادة"_s);
    m_save->setLoading(saving);
    // The button is disabled during a save; the controller also ignores a save requested while one
    // is running.
    m_save->setEnabled(!saving);
}

void SubjectSettingsView::rebuildSelected()
{
    const SubjectSelection &selection = m_controller.selection();
    clearLater(m_selectedArea);
    // With no subject chosen, both the heading and its area are hidden.
    m_selectedHeading->setVisible(!selection.selectedSubjects.isEmpty());
    m_selectedArea->setVisible(!selection.selectedSubjects.isEmpty());
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    for (const QJsonObject &entry : selection.selectedSubjects) {
        auto *box = new AppSurface(AppRadius::tile, &AppThemeTokens::surfaceAlt, m_selectedArea);
        auto *subject = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, box);
        subject->setObjectName(u"subjectText"_s);
        subject->setText(SubjectSelection::textOf(entry, u"subject"));
        auto *place = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, box);
        place->setObjectName(u"placeText"_s);
        QStringList placeParts{SubjectSelection::textOf(entry, u"stage"), SubjectSelection::textOf(entry, u"grade"),
                               SubjectSelection::textOf(entry, u"period")};
        // Example: stage "A", grade "B", period "C" and no distinction give "A / B / C"; with a
        // distinction "D", they give "A / B / C / D".
        if (const QString distinction = selection.distinction(entry); !distinction.isEmpty())
            placeParts.append(distinction);
        place->setText(placeParts.join(u" / "_s));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(subject);
        texts->addWidget(place);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 10, 14, 10);
        row->addLayout(texts, 1);
        // Only a JSON true counts as active; a missing key or any other value gets an activate
        // button instead of the badge.
        if (entry.value(u"is_active"_s) == QJsonValue(true)) {
            row->addWidget(createActiveBadge(box), 0, Qt::AlignTop);
        } else {
            auto *activate = new AppSecondaryButton(u"تفعيل"_s, AppIcon::play, box);
            activate->setObjectName(u"activateButton"_s);
            row->addWidget(activate, 0, Qt::AlignTop);
            // The entry is captured by value, so the click activates the entry as it was when this
            // box was built.
            connect(activate, &QAbstractButton::clicked, this,
                    [this, entry] { detach(this, m_controller.activate(entry)); });
        }
        m_selectedArea->layout()->addWidget(box);
        // At once, not a turn later: a ticked tile is kept in place by what the box measures now.
        box->show();
    }
}

void SubjectSettingsView::rebuildSubjects()
{
    const SubjectSelection &selection = m_controller.selection();
    clearLater(m_subjectsArea);
    for (const QJsonObject &row : selection.subjects) {
        const bool chosen = selection.isSelected(row);
        auto *tile = new AppSelectionCard(SubjectSelection::textOf(row, u"subject"), selection.distinction(row),
                                          chosen ? AppIcon::checkCircle : AppIcon::radioEmpty, m_subjectsArea);
        tile->setSelected(chosen);
        // The index is read before the tile is added, so it is the tile's position: the third tile
        // gets 2, since clearLater already emptied the layout.
        const int index = m_subjectsArea->layout()->count();
        // Toggling emits changed, and the refresh replaces every tile. The finder therefore looks
        // up the new tile at the same index, and value() gives null if no tile is there.
        connect(tile, &QAbstractButton::clicked, this, [this, row, tile, index] {
            // A ticked subject adds its box above the tiles: the tile stays under the pointer all the same.
            keepInPlace(
                tile, [this, &row] { m_controller.toggleSubject(row); },
                [this, index] { return static_cast<QWidget *>(subjectTiles().value(index)); });
        });
        m_subjectsArea->layout()->addWidget(tile);
        // The tile is shown immediately, like the boxes, so it has a size before keepInPlace
        // measures it.
        tile->show();
    }
}
