/*
 * Lays out cards in a virtual column. arrange() gives each row a top from its measured height or
 * the estimate, builds and measures the cards that fall in the viewport, sets the scroll range,
 * then places the visible cards and hides those that left view. setRows, clear, showRow, resizes,
 * scrolls and viewport layout requests all end in arrange(), and a flag keeps it from nesting. A
 * card stays in m_cards from its first build until clear(), so a row that leaves and comes back
 * reuses its widget. Heights are cached per key and dropped whenever the usable width changes.
 */
#include "features/moderation/presentation/review_card_list.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

ReviewCardList::ReviewCardList(CardFactory factory, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_factory(std::move(factory))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One wheel notch or arrow press moves 40 pixels, a small part of the 240-pixel estimate of a
    // card.
    verticalScrollBar()->setSingleStep(40);
    // The cards stand on the page's own background.
    viewport()->setAutoFillBackground(false);
}

void ReviewCardList::setRows(QList<qsizetype> keys)
{
    m_rows = std::move(keys);
    // Cards of keys no longer listed stay built and are only hidden by arrange(). The scroll value
    // is kept, and setRange in arrange() clamps it if the new rows are shorter.
    arrange();
}

void ReviewCardList::clear()
{
    for (QWidget *card : std::as_const(m_cards)) {
        // A card may hold the button whose click led here: it leaves later, never from under its own event.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_heights.clear();
    m_shown.clear();
    m_rows.clear();
    // The empty list starts again from the top rather than from an old offset.
    verticalScrollBar()->setValue(0);
    arrange();
}

QWidget *ReviewCardList::showRow(qsizetype key)
{
    // Example with margin 4 and spacing 12: the row at position 2, after rows measured at 200 and
    // one still at the 240 estimate, gets top 4 + 212 + 252 = 468, and the scroll value 464 puts
    // it at the margin below the viewport's top.
    const qsizetype position = m_rows.indexOf(key);
    if (position < 0)
        return nullptr;
    int top = margin;
    for (qsizetype i = 0; i < position; ++i)
        top += heightOf(m_rows.at(i)) + spacing;
    verticalScrollBar()->setValue(top - margin);
    // A changed value already arranges through scrollContentsBy; this call also covers a value
    // that did not change.
    arrange();
    return m_cards.value(key);
}

QWidget *ReviewCardList::cardOf(qsizetype key)
{
    // Built on first request only. The factory's widget is moved onto the viewport and kept hidden
    // until arrange() places it.
    QWidget *card = m_cards.value(key);
    if (!card) {
        card = m_factory(key);
        card->setParent(viewport());
        card->hide();
        m_cards.insert(key, card);
    }
    return card;
}

int ReviewCardList::heightOf(qsizetype key)
{
    const auto known = m_heights.constFind(key);
    if (known != m_heights.constEnd())
        return *known;
    return estimatedHeight;
}

void ReviewCardList::arrange()
{
    if (m_arranging)
        return;
    m_arranging = true;
    // Cards fill the viewport less a margin on each side: a 600-wide viewport gives 592-wide
    // cards. heightForWidth depends on that width, so a new width drops every cached height.
    const int width = qMax(0, viewport()->width() - 2 * margin);
    if (width != m_measuredWidth) {
        m_heights.clear();
        m_measuredWidth = width;
    }
    const int viewHeight = viewport()->height();

    // Measuring the cards in view changes where the rows below them stand: measure until the view holds no
    // estimate (a few rounds at most, each measuring only what came into view).
    QList<int> tops(m_rows.size());
    int total = margin;
    for (int round = 0; round < 4; ++round) {
        total = margin;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            tops[i] = total;
            total += heightOf(m_rows.at(i)) + spacing;
        }
        const int top = verticalScrollBar()->value();
        bool measured = false;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const qsizetype key = m_rows.at(i);
            if (tops.at(i) > top + viewHeight)
                break;
            // Rows wholly above the view, or already measured, are skipped, so each round measures
            // only the rows that the corrected tops of the round before brought into view.
            if (tops.at(i) + heightOf(key) < top || m_heights.contains(key))
                continue;
            QWidget *card = cardOf(key);
            // A card with height-for-width is measured at the card width; otherwise its size hint
            // is used, and never a height below its minimum size hint.
            const int height = card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
            m_heights.insert(key, qMax(height, card->minimumSizeHint().height()));
            measured = true;
        }
        if (!measured)
            break;
    }
    // The spacing added after the last row is taken off and a closing margin added: two rows of
    // 200 give 4 + 212 + 212 - 12 + 4 = 420. An empty list has no content height.
    const int contentHeight = m_rows.isEmpty() ? 0 : total - spacing + margin;
    verticalScrollBar()->setPageStep(viewHeight);
    // setRange may clamp the value and so call scrollContentsBy; m_arranging makes that nested
    // arrange() return at once, and the value is read again below.
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewHeight));

    const int top = verticalScrollBar()->value();
    QList<qsizetype> shown;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const qsizetype key = m_rows.at(i);
        const int height = heightOf(key);
        if (tops.at(i) > top + viewHeight)
            break;
        if (tops.at(i) + height < top)
            continue;
        QWidget *card = cardOf(key);
        // Geometry is relative to the viewport, so the scroll offset is taken off each top.
        card->setGeometry(margin, tops.at(i) - top, width, height);
        card->show();
        shown.append(key);
    }
    // Cards shown in the last pass that are now out of view are hidden, never deleted.
    for (const qsizetype key : std::as_const(m_shown)) {
        if (!shown.contains(key)) {
            if (QWidget *card = m_cards.value(key))
                card->hide();
        }
    }
    m_shown = std::move(shown);
    m_arranging = false;
}

void ReviewCardList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    arrange();
}

void ReviewCardList::scrollContentsBy(int, int)
{
    arrange();
}

bool ReviewCardList::viewportEvent(QEvent *event)
{
    // A card in view that asks for another height (its fonts came, its palette changed) is measured again.
    if (event->type() == QEvent::LayoutRequest && !m_arranging) {
        // The event does not say which card asked, so every shown height is dropped.
        for (const qsizetype key : std::as_const(m_shown))
            m_heights.remove(key);
        arrange();
    }
    return QAbstractScrollArea::viewportEvent(event);
}
