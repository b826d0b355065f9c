#pragma once

#include "shared/presentation/widgets/app_form_dialog.h"

#include <QDate>

#include <optional>
#include <utility>

class QDateEdit;

// Two days, the first and the last of a range, in one dialog.
class AdminDateRangeDialog : public AppFormDialog
{
    Q_OBJECT

public:
    AdminDateRangeDialog(const std::optional<std::pair<QDate, QDate>> &range, const QDate &today,
                         QWidget *parent = nullptr);

    std::pair<QDate, QDate> range() const;
    QDateEdit *firstPicker() const { return m_first; }
    QDateEdit *lastPicker() const { return m_last; }

private:
    QDateEdit *m_first;
    QDateEdit *m_last;
};
