#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "theme/app_theme_tokens.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

const QString unsetDayText = u"اختر التاريخ"_s;

// The day an unset picker holds: one before the range, shown as "اختر التاريخ".
QDate unsetDay()
{
    return AdminAcademicCalendar::earliestDay().addDays(-1);
}

bool isUnset(const QDateEdit *picker)
{
    return !picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate();
}

// Opens the calendar of an unset picker on the month of the day it suggests, instead of the hidden day before the
// range that stands for "unset".
class UnsetCalendarPage : public QObject
{
public:
    UnsetCalendarPage(QDateEdit *picker, std::function<QDate()> suggested)
        : QObject(picker)
        , m_picker(picker)
        , m_suggested(std::move(suggested))
    {
        picker->calendarWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The picker sets its own day on the calendar before it shows it.
        if (event->type() == QEvent::Show && isUnset(m_picker)) {
            const QDate day = m_suggested();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(day.year(), day.month());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit *m_picker;
    std::function<QDate()> m_suggested;
};

QDateEdit *datePicker(const QString &name, const QDate &value, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"dd/MM/yyyy"_s);
    if (!value.isValid()) {
        // Shown as unset until a day is picked; the first pick narrows the range to the real one.
        picker->setMinimumDate(unsetDay());
        picker->setMaximumDate(AdminAcademicCalendar::latestDay());
        picker->setSpecialValueText(unsetDayText);
        picker->setDate(unsetDay());
        QObject::connect(picker, &QDateEdit::dateChanged, picker, [picker](const QDate &day) {
            if (picker->specialValueText().isEmpty() || day == unsetDay())
                return;
            picker->setSpecialValueText(QString());
            picker->setMinimumDate(AdminAcademicCalendar::earliestDay());
        });
    } else {
        // The range bounds what is picked; a stored day outside it stays as stored, or saving would move it.
        picker->setMinimumDate(qMin(AdminAcademicCalendar::earliestDay(), value));
        picker->setMaximumDate(qMax(AdminAcademicCalendar::latestDay(), value));
        picker->setDate(value);
    }
    picker->setMinimumHeight(40);
    // The date reads left to right inside the right-to-left dialog.
    picker->setLayoutDirection(Qt::LeftToRight);
    picker->setFocusPolicy(Qt::StrongFocus);
    picker->calendarWidget()->setLayoutDirection(Qt::RightToLeft);
    return picker;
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

    m_start = datePicker(u"startPicker"_s, initial.startsOn, content);
    m_start->setAccessibleName(u"بداية الفصل"_s);
    m_end = datePicker(u"endPicker"_s, initial.endsOn < initial.startsOn ? initial.startsOn : initial.endsOn, content);
    m_end->setAccessibleName(u"نهاية الفصل"_s);
    // Once both days are chosen, the end offers no day before the start. A start moved past the chosen end leaves
    // the end where it was (a bound would move it unseen): the dialog says so until one of them is put right.
    const auto boundEndByStart = [this] {
        if (isUnset(m_start) || isUnset(m_end))
            return;
        if (m_end->date() >= m_start->date()) {
            m_end->setMinimumDate(m_start->date());
            return;
        }
        if (const std::optional<QString> problem = AdminAcademicCalendar::datesProblem(input()))
            showProblem(*problem);
    };
    const auto within = [](QDate day) {
        return qBound(AdminAcademicCalendar::earliestDay(), day, AdminAcademicCalendar::latestDay());
    };
    new UnsetCalendarPage(m_start, [today, within] { return within(today); });
    // The end is picked near the start once there is one.
    new UnsetCalendarPage(m_end, [this, today, within] { return within(isUnset(m_start) ? today : m_start->date()); });
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    for (const auto &[text, picker] : {std::pair{u"بداية الفصل"_s, m_start}, std::pair{u"نهاية الفصل"_s, m_end}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(fieldLabel(text, content));
        column->addWidget(picker);
        dates->addLayout(column, 1);
    }
    form->addSpacing(4);
    form->addLayout(dates);

    m_enabled = new AppSwitch(content);
    m_enabled->setObjectName(u"enabledSwitch"_s);
    m_enabled->setAccessibleName(u"الفصل مفعّل"_s);
    m_enabled->setChecked(initial.isEnabled);
    auto *switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    switchTexts->addWidget(label(content, AppType::body, QFont::DemiBold, tokens.textPrimary, u"الفصل مفعّل"_s));
    switchTexts->addWidget(label(content, AppType::note, QFont::Normal, tokens.textSecondary,
                                 u"الفصول المفعّلة فقط تدخل في التصفير التلقائي للمواد."_s));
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
            m_problem->hide();
    };
    connect(m_year, &QLineEdit::textChanged, this, dropFixedProblem);
    connect(m_name, &QLineEdit::textChanged, this, dropFixedProblem);
    connect(m_start, &QDateEdit::dateChanged, this, dropFixedProblem);
    connect(m_end, &QDateEdit::dateChanged, this, dropFixedProblem);
    boundEndByStart();
    connect(m_start, &QDateEdit::dateChanged, this, boundEndByStart);
    connect(m_end, &QDateEdit::dateChanged, this, boundEndByStart);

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
    return AdminAcademicTermInput{m_year->text().trimmed(), m_name->text().trimmed(),
                                  isUnset(m_start) ? QDate() : m_start->date(), isUnset(m_end) ? QDate() : m_end->date(),
                                  m_enabled->isChecked()};
}

void AdminAcademicTermDialog::showProblem(const QString &problem)
{
    m_problem->setText(problem);
    m_problem->show();
}

void AdminAcademicTermDialog::trySave()
{
    if (const std::optional<QString> problem = AdminAcademicCalendar::inputProblem(input())) {
        showProblem(*problem);
        return;
    }
    accept();
}
