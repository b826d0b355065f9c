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

// Search, type and unit side by side (3 : 2 : 2) from 760 px, one above the other below that.
class QuestionFiltersRow : public QWidget
{
public:
    static constexpr int rowMinimumWidth = 760;

    explicit QuestionFiltersRow(QWidget *parent);

    void addField(QWidget *field, int share);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
    QList<int> m_shares;
};

// The field under its caption, in a box of its own.
QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent);
