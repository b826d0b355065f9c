#include "features/admin/presentation/audit_log/admin_date_range_dialog.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "theme/app_theme_tokens.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

AdminDateRangeDialog::AdminDateRangeDialog(const std::optional<std::pair<QDate, QDate>> &range, const QDate &today,
                                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"dateRangeDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"الفترة"_s);
    setMinimumWidth(380);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QDate earliest(today.year() - 5, 1, 1);
    const QDate latest(today.year() + 1, 12, 31);
    const auto picker = [&](const QString &name, const QDate &value) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd-MM-yyyy"_s);
        edit->setDateRange(earliest, latest);
        edit->setDate(value);
        edit->setMinimumHeight(40);
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->calendarWidget()->setLayoutDirection(Qt::RightToLeft);
        return edit;
    };
    m_first = picker(u"firstDay"_s, range ? range->first : today);
    m_last = picker(u"lastDay"_s, range ? range->second : today);
    m_last->setMinimumDate(m_first->date());
    connect(m_first, &QDateEdit::dateChanged, this, [this](const QDate &first) { m_last->setMinimumDate(first); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(8);
    layout->addWidget(label(this, AppType::title, QFont::Bold, tokens.textPrimary, u"اختر الفترة"_s));
    layout->addWidget(label(this, AppType::note, QFont::DemiBold, tokens.textSecondary, u"من يوم"_s));
    layout->addWidget(m_first);
    layout->addWidget(label(this, AppType::note, QFont::DemiBold, tokens.textSecondary, u"إلى يوم"_s));
    layout->addWidget(m_last);
    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, this);
    auto *choose = new AppPrimaryButton(u"اختيار"_s, AppIcon::check, this);
    choose->setObjectName(u"chooseButton"_s);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(choose, &QAbstractButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(choose);
    layout->addSpacing(8);
    layout->addLayout(actions);
}

std::pair<QDate, QDate> AdminDateRangeDialog::range() const
{
    return {m_first->date(), m_last->date()};
}
