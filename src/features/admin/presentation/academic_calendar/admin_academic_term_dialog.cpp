#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"

#include "features/admin/presentation/academic_calendar/admin_academic_date_button.h"
#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

// Within the range the days may be picked from; a stored day outside it widens it, or saving would move that day.
void setUpDay(AdminAcademicDateButton *button, const QDate &value)
{
    button->setDateRange(value.isValid() ? qMin(AdminAcademicCalendar::earliestDay(), value)
                                         : AdminAcademicCalendar::earliestDay(),
                         value.isValid() ? qMax(AdminAcademicCalendar::latestDay(), value)
                                         : AdminAcademicCalendar::latestDay());
    button->setDate(value);
}

} // namespace

AdminAcademicTermDialog::AdminAcademicTermDialog(bool isNew, const AdminAcademicTermInput &initial, QDate today,
                                                 QWidget *parent)
    : AppFormDialog(isNew ? u"إضافة فصل دراسي"_s : u"تعديل الفصل الدراسي"_s, parent)
{
    setObjectName(u"academicTermDialog"_s);
    setMinimumWidth(460);
    // Tighter than the frame's: the form fits a short window without scrolling.
    column()->setContentsMargins(20, 18, 20, 16);
    column()->setSpacing(8);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);

    form->addWidget(fieldLabel(u"العام الدراسي"_s, content));
    m_year = new QLineEdit(initial.academicYearLabel, content);
    m_year->setObjectName(u"yearField"_s);
    m_year->setPlaceholderText(u"مثال: 1448هـ أو 2026-2027"_s);
    m_year->setAccessibleName(u"العام الدراسي"_s);
    m_year->setMinimumHeight(40);
    form->addWidget(m_year);

    form->addWidget(fieldLabel(u"اسم الفصل"_s, content));
    m_name = new QLineEdit(initial.termName, content);
    m_name->setObjectName(u"nameField"_s);
    m_name->setPlaceholderText(u"مثال: الفصل الدراسي الأول"_s);
    m_name->setAccessibleName(u"اسم الفصل"_s);
    m_name->setMinimumHeight(40);
    form->addWidget(m_name);

    m_start = new AdminAcademicDateButton(u"بداية الفصل"_s, content);
    m_start->setObjectName(u"startPicker"_s);
    setUpDay(m_start, initial.startsOn);
    m_end = new AdminAcademicDateButton(u"نهاية الفصل"_s, content);
    m_end->setObjectName(u"endPicker"_s);
    setUpDay(m_end, initial.endsOn < initial.startsOn ? initial.startsOn : initial.endsOn);
    // Once both days are chosen, the end offers no day before the start. A start moved past the chosen end leaves
    // the end where it was (a bound would move it unseen): the dialog says so until one of them is put right.
    const auto boundEndByStart = [this] {
        if (!m_start->date().isValid() || !m_end->date().isValid())
            return;
        if (m_end->date() >= m_start->date()) {
            m_end->setMinimumDate(m_start->date());
            return;
        }
        m_end->setMinimumDate(qMin(AdminAcademicCalendar::earliestDay(), m_end->date()));
        if (const std::optional<QString> problem = AdminAcademicCalendar::datesProblem(input()))
            showProblem(*problem);
    };
    const auto within = [](QDate day) {
        return qBound(AdminAcademicCalendar::earliestDay(), day, AdminAcademicCalendar::latestDay());
    };
    // A calendar opens on its chosen day; while none is chosen on today, the end's on the start once there is one.
    m_start->setSuggestedDay([today, within] { return within(today); });
    m_end->setSuggestedDay([this, today, within] {
        return within(m_start->date().isValid() ? m_start->date() : today);
    });
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    dates->addWidget(m_start, 1);
    dates->addWidget(m_end, 1);
    form->addSpacing(4);
    form->addLayout(dates);

    m_enabled = new AppSwitch(content);
    m_enabled->setObjectName(u"enabledSwitch"_s);
    m_enabled->setAccessibleName(u"الفصل مفعّل"_s);
    m_enabled->setChecked(initial.isEnabled);
    auto *switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    QLabel *switchTitle = label(content, AppType::body, QFont::DemiBold, tokens.textPrimary, u"الفصل مفعّل"_s);
    switchTitle->setObjectName(u"enabledTitle"_s);
    switchTexts->addWidget(switchTitle);
    QLabel *switchNote = label(content, AppType::note, QFont::Normal, tokens.textSecondary,
                               u"الفصول المفعّلة فقط تدخل في التصفير التلقائي للمواد."_s);
    switchNote->setObjectName(u"enabledNote"_s);
    switchTexts->addWidget(switchNote);
    auto *switchRow = new QHBoxLayout;
    switchRow->addLayout(switchTexts, 1);
    switchRow->addWidget(m_enabled, 0, Qt::AlignVCenter);
    form->addSpacing(4);
    form->addLayout(switchRow);

    // Under the scrolling form, over the actions: a short window shows it beside "حفظ", not below the fold.
    m_problem = label(this, AppType::note, QFont::DemiBold, tokens.danger);
    m_problem->setObjectName(u"problemLabel"_s);
    m_problem->hide();
    // The message goes once what it named is put right; another waits for "حفظ".
    const auto dropFixedProblem = [this] {
        const AdminAcademicTermInput typed = input();
        if (!m_problem->isHidden() && AdminAcademicCalendar::inputProblem(typed) != m_problem->text()
            && AdminAcademicCalendar::datesProblem(typed) != m_problem->text())
            hideProblem();
    };
    connect(m_year, &QLineEdit::textChanged, this, dropFixedProblem);
    connect(m_name, &QLineEdit::textChanged, this, dropFixedProblem);
    connect(m_start, &AdminAcademicDateButton::dateChanged, this, dropFixedProblem);
    connect(m_end, &AdminAcademicDateButton::dateChanged, this, dropFixedProblem);
    boundEndByStart();
    connect(m_start, &AdminAcademicDateButton::dateChanged, this, boundEndByStart);
    connect(m_end, &AdminAcademicDateButton::dateChanged, this, boundEndByStart);

    addScrollingBody(content);
    column()->addWidget(m_problem);
    // The frame's column spaces by 8; the actions stand 12 under the form and 12 apart.
    actionRow(4)->setSpacing(12);
    addCancelButton(CancelStyle::outlined);
    AppPrimaryButton *save = addConfirmButton(u"حفظ"_s, AppIcon::save);
    save->setObjectName(u"saveButton"_s);
    connect(save, &QAbstractButton::clicked, this, &AdminAcademicTermDialog::trySave);
}

AdminAcademicTermInput AdminAcademicTermDialog::input() const
{
    return AdminAcademicTermInput{m_year->text().trimmed(), m_name->text().trimmed(), m_start->date(), m_end->date(),
                                  m_enabled->isChecked()};
}

// The line takes room of its own: the open dialog grows by it, as far as the screen allows, instead of taking it from
// the form, whose last row (the switch) it would push half out of sight.
void AdminAcademicTermDialog::showProblem(const QString &problem)
{
    m_problem->setText(problem);
    if (!m_problem->isHidden())
        return;
    m_problem->show();
    if (!isVisible())
        return;
    const QMargins margins = column()->contentsMargins();
    const int lineWidth = width() - margins.left() - margins.right();
    const int needed = m_problem->heightForWidth(lineWidth) + column()->spacing();
    int grown = needed;
    if (const QScreen *shown = screen())
        grown = qMax(0, qMin(needed, shown->availableGeometry().height() - height()));
    m_grownFor = grown;
    resize(width(), height() + grown);
}

void AdminAcademicTermDialog::hideProblem()
{
    m_problem->hide();
    if (m_grownFor > 0 && isVisible())
        resize(width(), qMax(minimumHeight(), height() - m_grownFor));
    m_grownFor = 0;
}

void AdminAcademicTermDialog::trySave()
{
    if (const std::optional<QString> problem = AdminAcademicCalendar::inputProblem(input())) {
        showProblem(*problem);
        return;
    }
    accept();
}
