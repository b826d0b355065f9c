#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include <functional>

// A scrolling column of cards that makes a card only when it first comes into view and keeps it until clear():
// narrowing the rows (a search keystroke) hides and moves cards, it never makes them again, and a queue of
// thousands costs only the cards a reviewer scrolls past. Heights are measured at the width in force; rows not yet
// seen count with an estimate.
class ReviewCardList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Makes the card of one row key (its parent is set here).
    using CardFactory = std::function<QWidget *(qsizetype key)>;

    static constexpr int spacing = 12;
    static constexpr int margin = 4;

    explicit ReviewCardList(CardFactory factory, QWidget *parent = nullptr);

    // The keys to show, in order.
    void setRows(QList<qsizetype> keys);
    const QList<qsizetype> &rows() const { return m_rows; }
    // Deletes every card made so far (the keys mean other reports from now on).
    void clear();
    // The cards made so far, by key.
    const QHash<qsizetype, QWidget *> &cards() const { return m_cards; }
    // The keys whose cards are in view, top first.
    const QList<qsizetype> &shownRows() const { return m_shown; }
    // The card of a listed key, made and scrolled into view.
    QWidget *showRow(qsizetype key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    static constexpr int estimatedHeight = 240;

    QWidget *cardOf(qsizetype key);
    int heightOf(qsizetype key);
    void arrange();

    CardFactory m_factory;
    QList<qsizetype> m_rows;
    QHash<qsizetype, QWidget *> m_cards;
    QHash<qsizetype, int> m_heights; // at m_measuredWidth
    QList<qsizetype> m_shown;
    int m_measuredWidth = -1;
    bool m_arranging = false;
};
