#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QBoxLayout;

// One of the questions page's three tabs: filled with the primary colour when selected, pale and outlined otherwise.
class QuestionsTabButton : public QAbstractButton
{
public:
    QuestionsTabButton(const QString &text, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Search, type and unit side by side (3 : 2 : 2) wherever each has its preferred width, one above the other below
// that: a fixed breakpoint stacked them beside the side rail, where they fit in a row with room to spare.
class QuestionFiltersRow : public QWidget
{
public:
    explicit QuestionFiltersRow(QWidget *parent);

    void addField(QWidget *field, int share);
    // The width from which the fields stand side by side.
    int rowMinimumWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
    QList<int> m_shares;
};

// The field under its caption, in a box of its own.
QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent);
