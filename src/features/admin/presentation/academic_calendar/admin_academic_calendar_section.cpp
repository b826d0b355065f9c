/*
 * Shows the academic calendar: a load-state stack holding a progress card, a failure page, or two
 * cards, one for the current term and one listing every term. The controller's changed() drives
 * render, which fills the cards only once loaded. The current-term box and the term rows are
 * rebuilt only when their data differs from what is shown. editTerm loops through the dialog, an
 * optional confirmation before ending the running term, and the save, reopening the dialog with
 * the typed input after a failed save.
 */
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_section.h"

#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"
#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/isolated_text.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

QString termTitle(const AdminAcademicTerm &term)
{
    // The year ("2043-2044") and the name each keep their own order; the mark keeps the line right to left.
    return QChar(0x200F) + isolated(term.academicYearLabel) + u" — "_s + isolated(term.termName);
}

QString termDates(const AdminAcademicTerm &term)
{
    // Each day goes through formatDate and then shownDate, and the two are joined by "إلى".
    return shownDate(AdminAcademicCalendar::formatDate(term.startsOn)) + u" إلى "_s
        + shownDate(AdminAcademicCalendar::formatDate(term.endsOn));
}

} // namespace

AdminAcademicCalendarSection::AdminAcademicCalendarSection(const AdminPagesServices &services, AdminMessages &messages,
                                                           std::function<QDate()> today, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_today(today ? std::move(today) : [now = services.now] { return now().date(); })
    , m_controller(services.backend)
{
    setObjectName(u"adminAcademicCalendarSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    m_body->setContent(buildContent());
    setAdminFailurePage(m_body);
    // A retry reloads; the page shown then follows the controller's changed().
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    m_layout->addWidget(m_body);
    m_layout->addStretch(1);
    connect(&m_controller, &AdminAcademicCalendarController::changed, this, &AdminAcademicCalendarSection::render);
    connect(&m_controller, &AdminAcademicCalendarController::message, &messages, &AdminMessages::show);
    // The first render shows the loading page, since the controller starts out loading.
    render();
    detach(this, m_controller.load());
}

QWidget *AdminAcademicCalendarSection::bodyView() const
{
    return m_body->currentPage();
}

void AdminAcademicCalendarSection::render()
{
    // follow chooses the page from the loading flag and the error, and the cards are refreshed
    // only when the content page is chosen.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText()) == AppLoadStateStack::State::loaded) {
        renderCurrentTerm();
        renderTerms();
    }
}

QWidget *AdminAcademicCalendarSection::buildContent()
{
    auto *content = new QWidget(m_body);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildCalendarCard(content));
    column->addWidget(buildTermsCard(content));
    return content;
}

QWidget *AdminAcademicCalendarSection::buildCalendarCard(QWidget *parent)
{
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_calendarLayout = new QVBoxLayout(content);
    m_calendarLayout->setContentsMargins(0, 0, 0, 0);
    m_calendarLayout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new AppIconTile(adminSectionIcon(AdminSection::academicCalendar), 44,
                                        &AppThemeTokens::primarySoft, &AppThemeTokens::primary, content));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(content, AppType::title, QFont::Bold, tokens.textPrimary, u"التقويم الدراسي المركزي"_s));
    titles->addWidget(label(content, AppType::note, QFont::Normal, tokens.textSecondary,
                            u"عند نهاية كل فصل تُفرغ مواد جميع الحسابات تلقائيًا"_s));
    titleRow->addLayout(titles, 1);
    m_calendarLayout->addLayout(titleRow);

    // A placeholder box; the first loaded render replaces it, since nothing has been shown yet.
    m_currentTermBox = buildCurrentTermBox(std::nullopt, content);
    m_calendarLayout->addWidget(m_currentTermBox);
    m_calendarLayout->addWidget(
        label(content, AppType::note, QFont::Normal, tokens.textMuted,
              u"يعمل التصفير على مستوى قاعدة البيانات كل ساعة، ويعاد التحقق أيضًا عند دخول المستخدم."_s));
    auto *card = new AppSectionCard(content, QMargins(18, 16, 18, 16), std::nullopt, parent);
    card->setObjectName(u"calendarCard"_s);
    return card;
}

// The box's colours follow whether a term is current, so it is made again only when the current term changes.
void AdminAcademicCalendarSection::renderCurrentTerm()
{
    const std::optional<AdminAcademicTerm> current = m_controller.currentTerm();
    // The outer optional is empty until the first render, so even a first "no current term"
    // rebuilds the box once.
    if (m_shownCurrent && *m_shownCurrent == current)
        return;
    m_shownCurrent = current;
    QWidget *parent = m_currentTermBox->parentWidget();
    // The index is kept so the new box lands where the old one was, between the title row and the
    // note.
    const int index = m_calendarLayout->indexOf(m_currentTermBox);
    delete m_currentTermBox;
    m_currentTermBox = buildCurrentTermBox(current, parent);
    m_calendarLayout->insertWidget(index, m_currentTermBox);
}

QWidget *AdminAcademicCalendarSection::buildCurrentTermBox(const std::optional<AdminAcademicTerm> &current,
                                                           QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // A current term gets the soft primary fill; no current term gets the plain alternate surface.
    QWidget *box = AdminConfigWidgets::themedBox(current ? &AppThemeTokens::primarySoft : &AppThemeTokens::surfaceAlt,
                                                 nullptr, AppRadius::tile, parent);
    box->setObjectName(u"currentTermBox"_s);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    boxLayout->setSpacing(4);
    if (current) {
        boxLayout->addWidget(AdminConfigWidgets::themedLabel(box, AppType::note, QFont::Bold, &AppThemeTokens::primary,
                                                             u"الفصل الحالي"_s));
        QLabel *name = label(box, AppType::label, QFont::Bold, tokens.textPrimary, termTitle(*current));
        name->setObjectName(u"currentTermName"_s);
        boxLayout->addWidget(name);
        QLabel *dates = label(box, AppType::body, QFont::Normal, tokens.textSecondary, termDates(*current));
        dates->setObjectName(u"currentTermDates"_s);
        boxLayout->addWidget(dates);
    } else {
        QLabel *none = label(box, AppType::body, QFont::Normal, tokens.textSecondary,
                             u"لا يوجد فصل دراسي نشط في تاريخ اليوم. أضف الفصول وتواريخها ليعتمد النظام عليها "
                             u"تلقائيًا."_s);
        none->setObjectName(u"noCurrentTerm"_s);
        boxLayout->addWidget(none);
    }
    return box;
}

QWidget *AdminAcademicCalendarSection::buildTermsCard(QWidget *parent)
{
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_termsLayout = new QVBoxLayout(content);
    m_termsLayout->setContentsMargins(0, 0, 0, 0);
    m_termsLayout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(label(content, AppType::title, QFont::Bold, tokens.textPrimary, u"الفصول الدراسية"_s), 1);
    m_addTerm = new AppPrimaryButton(u"إضافة فصل"_s, AppIcon::add, content);
    m_addTerm->setObjectName(u"addTermButton"_s);
    // A new term passes no term, which opens the dialog with new-term defaults.
    connect(m_addTerm, &QAbstractButton::clicked, this, [this] { detach(this, editTerm(std::nullopt)); });
    header->addWidget(m_addTerm);
    m_termsLayout->addLayout(header);

    auto *card = new AppSectionCard(content, QMargins(18, 16, 18, 16), std::nullopt, parent);
    card->setObjectName(u"termsCard"_s);
    return card;
}

// The rows are made again only for another list of terms; a save that starts or ends only turns their buttons on or
// off, so the button whose click opened the dialog is never deleted by it.
void AdminAcademicCalendarSection::renderTerms()
{
    // During a save, the add button and every edit button are switched off without rebuilding the
    // rows.
    const bool enabled = !m_controller.isSaving();
    m_addTerm->setEnabled(enabled);
    const QList<AdminAcademicTerm> &terms = m_controller.terms();
    // The lists are compared by value, so a reload with the same terms keeps the existing rows.
    if (m_shownTerms != terms) {
        m_shownTerms = terms;
        qDeleteAll(m_termRows);
        m_termRows.clear();
        QWidget *content = m_addTerm->parentWidget();
        // The empty notice is kept among the rows, so the next rebuild deletes it with them.
        if (terms.isEmpty()) {
            const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
            QLabel *empty = label(content, AppType::body, QFont::Normal, tokens.textSecondary,
                                  u"لم يتم تعريف أي فصل دراسي بعد."_s);
            empty->setObjectName(u"noTerms"_s);
            empty->setAlignment(Qt::AlignCenter);
            m_termRows.append(empty);
        }
        for (const AdminAcademicTerm &term : terms)
            m_termRows.append(buildTermRow(term, content));
        // Rows follow the header in the order of the terms.
        for (QWidget *row : std::as_const(m_termRows))
            m_termsLayout->addWidget(row);
    }
    for (QWidget *row : std::as_const(m_termRows)) {
        // Buttons are found by object name; the empty notice has none and is skipped.
        if (auto *edit = row->findChild<QToolButton *>(u"editTermButton"_s))
            edit->setEnabled(enabled);
    }
}

QWidget *AdminAcademicCalendarSection::buildTermRow(const AdminAcademicTerm &term, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The current term gets primary colours for both fill and border; other rows get the plain
    // surface and border.
    QWidget *row = AdminConfigWidgets::themedBox(
        term.isCurrent ? &AppThemeTokens::primarySoft : &AppThemeTokens::surfaceAlt,
        term.isCurrent ? &AppThemeTokens::primary : &AppThemeTokens::border, AppRadius::tile, parent);
    row->setObjectName(u"termRow"_s);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(12, 10, 12, 10);
    rowLayout->setSpacing(12);
    rowLayout->addWidget(new AppIconTile(term.isCurrent ? AppIcon::checkCircle : AppIcon::list, 36, AppTint(),
                                         term.isCurrent ? &AppThemeTokens::primary : &AppThemeTokens::textSecondary,
                                         row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    QLabel *title = label(row, AppType::label, QFont::Bold, tokens.textPrimary, termTitle(term));
    title->setObjectName(u"termTitle"_s);
    // A wrapping label would take a narrow guess at its width and break "2043-2044 —" off with room to spare:
    // it keeps its whole line wherever the row has it, and wraps only a title longer than that.
    title->setMinimumWidth(std::min(title->fontMetrics().horizontalAdvance(title->text()) + 8, 360));
    titleLine->addWidget(title);
    if (term.isCurrent) {
        auto *badge = new AppBadge(u"الحالي"_s, row);
        badge->setObjectName(u"currentBadge"_s);
        titleLine->addWidget(badge);
    }
    // A term can show both the current badge and the stopped badge.
    if (!term.isEnabled) {
        auto *badge = new AppBadge(u"موقوف"_s, tokens.surface, tokens.border, tokens.textSecondary, row);
        badge->setObjectName(u"disabledBadge"_s);
        titleLine->addWidget(badge);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    QLabel *dates = label(row, AppType::body, QFont::Normal, tokens.textSecondary, termDates(term));
    dates->setObjectName(u"termDates"_s);
    texts->addWidget(dates);
    rowLayout->addLayout(texts, 1);
    QToolButton *edit = createAdminIconButton(AppIcon::edit, u"تعديل"_s, u"editTermButton"_s, row, 20);
    // The term is captured by value, so the dialog edits the term as that row showed it.
    connect(edit, &QToolButton::clicked, this, [this, term] { detach(this, editTerm(term)); });
    rowLayout->addWidget(edit, 0, Qt::AlignVCenter);
    return row;
}

QCoro::Task<> AdminAcademicCalendarSection::editTerm(std::optional<AdminAcademicTerm> term)
{
    const FlowGuard guard(this);
    // An existing term's five editable fields replace the new-term defaults.
    AdminAcademicTermInput input = AdminAcademicCalendar::newTermInput();
    if (term)
        input = AdminAcademicTermInput{term->academicYearLabel, term->termName, term->startsOn, term->endsOn,
                                       term->isEnabled};
    std::optional<AdminAcademicTermInput> opened;
    // A failed save opens the dialog again with what was typed, until it is saved or cancelled.
    for (;;) {
        // The dialog is told the term is new when none is given, and today's date is read again at
        // each opening.
        auto *dialog = new AdminAcademicTermDialog(!term, input, m_today(), this);
        // Against the first opening: input reopened after a failed save holds edits from the start.
        if (!opened)
            opened = dialog->input();
        dialog->askBeforeDroppingEdits(m_dialogs, [dialog, opened = *opened] { return dialog->input() != opened; });
        const int answer = co_await m_dialogs.open(dialog);
        if (!guard.alive())
            co_return;
        input = dialog->input();
        // Deleted later, after its input has been read.
        dialog->deleteLater();
        // A cancel ends the edit without saving.
        if (answer != QDialog::Accepted)
            co_return;
        std::optional<QString> editedId;
        if (term)
            editedId = term->id;
        // A new term passes no id to savingEndsRunningTerm.
        if (AdminAcademicCalendar::savingEndsRunningTerm(m_controller.terms(), editedId, input, m_today())) {
            const QString question = u"بحفظ هذا الفصل تصبح نهايته "_s
                + shownDate(AdminAcademicCalendar::formatDate(input.endsOn))
                + u" قبل اليوم، فينتهي الفصل الدراسي الحالي وتُفرَّغ المواد التي اختارها المعلمون حتى ذلك "
                  u"اليوم ليختاروا مواد الفصل من جديد. هل تريد الحفظ؟"_s;
            const bool confirmed =
                co_await m_dialogs.confirm(this, u"إنهاء الفصل الحالي"_s, question, u"حفظ"_s, u"تراجع"_s,
                                           AppButtonTone::danger);
            if (!guard.alive())
                co_return;
            if (!confirmed)
                continue; // back to the dialog, with what was typed
        }
        // False means the input was refused or the save failed, so the loop reopens the dialog;
        // true ends the edit.
        const bool saved = co_await m_controller.saveTerm(term, input);
        if (!guard.alive() || saved)
            co_return;
    }
}
