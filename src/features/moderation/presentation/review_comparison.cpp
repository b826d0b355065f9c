/*
 * Places two boxes in one widget that reports its own height for a width. heightForWidth and
 * resizeEvent apply the same rule: from sideBySideWidth up, two halves split by the gap; below it,
 * one box above the other. The height a layout asks for therefore matches the geometry the boxes
 * get on resize.
 */
#include "features/moderation/presentation/review_comparison.h"

#include <QResizeEvent>
#include <QStyle>

using namespace Qt::StringLiterals;

ReviewComparison::ReviewComparison(QWidget *before, QWidget *after, QWidget *parent)
    : QWidget(parent)
    , m_before(before)
    , m_after(after)
{
    setObjectName(u"comparison"_s);
    m_before->setParent(this);
    m_after->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts and the card list then ask heightForWidth instead of going by sizeHint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ReviewComparison::boxHeight(const QWidget *box, int width)
{
    const int height = box->hasHeightForWidth() ? box->heightForWidth(width) : -1;
    // A box without height-for-width, or one that answers with a negative value, counts with its
    // size hint height.
    return height >= 0 ? height : box->sizeHint().height();
}

int ReviewComparison::heightForWidth(int width) const
{
    if (width >= sideBySideWidth) {
        // At width 800 each half is (800 - 12) / 2 = 394, and the taller box sets the height.
        const int half = (width - gap) / 2;
        return qMax(boxHeight(m_before, half), boxHeight(m_after, half));
    }
    return boxHeight(m_before, width) + gap + boxHeight(m_after, width);
}

QSize ReviewComparison::sizeHint() const
{
    return QSize(sideBySideWidth, heightForWidth(sideBySideWidth));
}

QSize ReviewComparison::minimumSizeHint() const
{
    // A zero minimum lets the comparison shrink to any width; its height comes from
    // heightForWidth.
    return QSize(0, 0);
}

void ReviewComparison::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = this->width();
    if (width >= sideBySideWidth) {
        const int half = (width - gap) / 2;
        const int height = this->height();
        // The one before correction stands at the reading start.
        const QRect start = QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, half, height));
        // The end box starts at width - half, so an odd leftover pixel goes to the gap: at 801 the
        // gap is 13.
        const QRect end = QStyle::visualRect(layoutDirection(), rect(), QRect(width - half, 0, half, height));
        m_before->setGeometry(start);
        m_after->setGeometry(end);
    } else {
        const int beforeHeight = boxHeight(m_before, width);
        m_before->setGeometry(0, 0, width, beforeHeight);
        m_after->setGeometry(0, beforeHeight + gap, width, boxHeight(m_after, width));
    }
}
