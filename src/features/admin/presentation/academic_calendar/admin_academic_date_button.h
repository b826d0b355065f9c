#pragma once

#include <QAbstractButton>
#include <QDate>

#include <functional>

class QCalendarWidget;
class QLabel;

// A day of the term dialog: an outlined button with its label and, under it, the chosen day written left to right,
// or "اختر التاريخ" while none is chosen. A press opens a calendar on the chosen day, or on the suggested one while
// none is; the day is picked there, never typed. text() is the day as written (dd/MM/yyyy) or that hint.
class AdminAcademicDateButton : public QAbstractButton
{
    Q_OBJECT

public:
    static const QString unsetText;

    explicit AdminAcademicDateButton(const QString &label, QWidget *parent = nullptr);

    // Invalid while no day is chosen.
    QDate date() const { return m_date; }
    // A day outside the range is brought into it; an invalid one leaves the button unset.
    void setDate(const QDate &day);
    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }
    void setDateRange(const QDate &minimum, const QDate &maximum);
    void setMinimumDate(const QDate &minimum) { setDateRange(minimum, qMax(minimum, m_maximum)); }
    // Where the calendar opens while no day is chosen (today; the start for the end).
    void setSuggestedDay(std::function<QDate()> suggested) { m_suggested = std::move(suggested); }
    // The calendar the button opens, hidden until then.
    QCalendarWidget *calendarWidget() const { return m_calendar; }
    void openCalendar();

Q_SIGNALS:
    void dateChanged(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void pick(const QDate &day);
    void showDay();

    QDate m_date;
    QDate m_minimum;
    QDate m_maximum;
    std::function<QDate()> m_suggested;
    QLabel *m_dayLabel;
    QCalendarWidget *m_calendar;
};
