/*
 * Builds a dialog with two date pickers for the first and last day of a range and hands the chosen
 * pair back through range() once the choose button accepts the dialog. Both pickers start from the
 * given range, or from today when there is none. The last picker's minimum always follows the
 * first picker's date, so the last day cannot be set before the first.
 */
#include "features/admin/presentation/audit_log/admin_date_range_dialog.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminDateRangeDialog::AdminDateRangeDialog(const std::optional<std::pair<QDate, QDate>> &range, const QDate &today,
                                           QWidget *parent)
    : AppFormDialog(u"الفترة"_s, parent)
{
    setObjectName(u"dateRangeDialog"_s);
    heading()->setText(u"اختر الفترة"_s);
    setMinimumWidth(380);
    // The pickers allow dates from 1 January of five years back to 31 December of next year: for a
    // today in year Y, that is 1 January of Y−5 to 31 December of Y+1.
    const QDate earliest(today.year() - 5, 1, 1);
    const QDate latest(today.year() + 1, 12, 31);
    // Captures earliest and latest by reference, which is sound only because the lambda is called
    // inside this constructor.
    const auto picker = [&](const QString &name, const QDate &value) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd-MM-yyyy"_s);
        edit->setDateRange(earliest, latest);
        edit->setDate(value);
        edit->setMinimumHeight(40);
        // The field runs left to right so the dd-MM-yyyy digits read in order, while the popup
        // calendar keeps the right-to-left page direction.
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->calendarWidget()->setLayoutDirection(Qt::RightToLeft);
        return edit;
    };
    m_first = picker(u"firstDay"_s, range ? range->first : today);
    m_last = picker(u"lastDay"_s, range ? range->second : today);
    // Set before the connection so the starting range is already bounded; QDateEdit lifts a last
    // date that lies below the new minimum up to that minimum.
    m_last->setMinimumDate(m_first->date());
    connect(m_first, &QDateEdit::dateChanged, this, [this](const QDate &first) { m_last->setMinimumDate(first); });

    // Tighter than the frame's, as the calendar's term dialog.
    column()->setContentsMargins(20, 18, 20, 16);
    column()->setSpacing(8);
    column()->addWidget(fieldLabel(u"من يوم"_s, this));
    column()->addWidget(m_first);
    column()->addWidget(fieldLabel(u"إلى يوم"_s, this));
    column()->addWidget(m_last);
    actionRow(8);
    addCancelButton(CancelStyle::outlined);
    AppPrimaryButton *choose = addConfirmButton(u"اختيار"_s, AppIcon::check);
    choose->setObjectName(u"chooseButton"_s);
    // Only this click accepts the dialog; the caller reads range() after it closes.
    connect(choose, &QAbstractButton::clicked, this, &QDialog::accept);
}

std::pair<QDate, QDate> AdminDateRangeDialog::range() const
{
    return {m_first->date(), m_last->date()};
}
