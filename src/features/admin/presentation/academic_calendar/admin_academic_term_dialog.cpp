#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_switch.h"
#include "theme/app_theme_tokens.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

QDateEdit *datePicker(const QString &name, const QDate &value, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"dd/MM/yyyy"_s);
    // The range bounds what is picked; a stored day outside it stays as stored, or saving would move it.
    picker->setMinimumDate(qMin(AdminAcademicCalendar::earliestDay(), value));
    picker->setMaximumDate(qMax(AdminAcademicCalendar::latestDay(), value));
    picker->setDate(value);
    picker->setMinimumHeight(40);
    // The date reads left to right inside the right-to-left dialog.
    picker->setLayoutDirection(Qt::LeftToRight);
    picker->setFocusPolicy(Qt::StrongFocus);
    picker->calendarWidget()->setLayoutDirection(Qt::RightToLeft);
    return picker;
}

} // namespace

AdminAcademicTermDialog::AdminAcademicTermDialog(bool isNew, const AdminAcademicTermInput &initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"academicTermDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    const QString title = isNew ? u"إضافة فصل دراسي"_s : u"تعديل الفصل الدراسي"_s;
    setWindowTitle(title);
    setMinimumWidth(460);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    QLabel *heading = label(content, AppType::title, QFont::Bold, tokens.textPrimary, title);
    heading->setObjectName(u"dialogTitle"_s);
    form->addWidget(heading);

    form->addWidget(label(content, AppType::note, QFont::DemiBold, tokens.textSecondary, u"العام الدراسي"_s));
    m_year = new QLineEdit(initial.academicYearLabel, content);
    m_year->setObjectName(u"yearField"_s);
    m_year->setPlaceholderText(u"مثال: 1448هـ أو 2026-2027"_s);
    m_year->setAccessibleName(u"العام الدراسي"_s);
    m_year->setMinimumHeight(40);
    form->addWidget(m_year);

    form->addWidget(label(content, AppType::note, QFont::DemiBold, tokens.textSecondary, u"اسم الفصل"_s));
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
    // The end offers no day before the start; a later start carries the end with it.
    m_end->setMinimumDate(initial.startsOn);
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &start) { m_end->setMinimumDate(start); });
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    for (const auto &[text, picker] : {std::pair{u"بداية الفصل"_s, m_start}, std::pair{u"نهاية الفصل"_s, m_end}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(label(content, AppType::note, QFont::DemiBold, tokens.textSecondary, text));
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

    m_problem = label(content, AppType::note, QFont::DemiBold, tokens.danger);
    m_problem->setObjectName(u"problemLabel"_s);
    m_problem->hide();
    form->addWidget(m_problem);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *save = new AppPrimaryButton(u"حفظ"_s, AppIcon::save, this);
    save->setObjectName(u"saveButton"_s);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(save, &QAbstractButton::clicked, this, &AdminAcademicTermDialog::trySave);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions);
}

AdminAcademicTermInput AdminAcademicTermDialog::input() const
{
    return AdminAcademicTermInput{m_year->text().trimmed(), m_name->text().trimmed(), m_start->date(), m_end->date(),
                                  m_enabled->isChecked()};
}

void AdminAcademicTermDialog::trySave()
{
    if (const std::optional<QString> problem = AdminAcademicCalendar::inputProblem(input())) {
        m_problem->setText(*problem);
        m_problem->show();
        return;
    }
    accept();
}
