/*
 * Holds one page for each state in a stacked layout that reports only the shown page's sizes. The
 * widget therefore grows and shrinks with the state in force. setPage replaces and deletes the
 * previous page of a state, and shows the new one again if that state is current. showState adopts
 * the shown page's size policy and asks for a relayout.
 */
#include "features/admin/presentation/shared/admin_state_stack.h"

#include <QStackedLayout>

namespace {

// A stacked layout that sizes itself by the page shown alone, its size policy included.
class ShownPageLayout final : public QStackedLayout
{
public:
    using QStackedLayout::QStackedLayout;

    QSize sizeHint() const override { return shown() ? shown()->sizeHint() : QSize(); }
    QSize minimumSize() const override { return shown() ? shown()->minimumSize() : QSize(); }
    QSize maximumSize() const override { return shown() ? shown()->maximumSize() : QLayout::maximumSize(); }
    bool hasHeightForWidth() const override { return shown() && shown()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return shown() ? shown()->heightForWidth(width) : -1; }
    Qt::Orientations expandingDirections() const override
    {
        return shown() ? shown()->expandingDirections() : Qt::Orientations();
    }

private:
    // currentIndex is -1 while the layout holds no page, so every override falls back to an empty
    // size or the base maximum.
    QLayoutItem *shown() const { return currentIndex() < 0 ? nullptr : itemAt(currentIndex()); }
};

} // namespace

AdminStateStack::AdminStateStack(QWidget *parent)
    : QWidget(parent)
    , m_pages(new ShownPageLayout(this))
{
    setObjectName(QStringLiteral("adminStateStack"));
    m_pages->setContentsMargins(0, 0, 0, 0);
}

QWidget *AdminStateStack::page(State state) const
{
    switch (state) {
    case State::loading:
        return m_loading;
    case State::failed:
        return m_failed;
    case State::empty:
        return m_empty;
    case State::content:
        return m_content;
    }
    return nullptr;
}

void AdminStateStack::setPage(State state, QWidget *page)
{
    QWidget **slot = state == State::loading ? &m_loading
        : state == State::failed             ? &m_failed
        : state == State::empty              ? &m_empty
                                             : &m_content;
    if (*slot == page)
        return;
    // Deleting a child widget also takes it out of the layout. Passing nullptr leaves the state
    // with no page, and showState then leaves the current widget as it was.
    delete *slot;
    *slot = page;
    if (page)
        m_pages->addWidget(page);
    if (state == m_state)
        showState(state);
}

void AdminStateStack::showState(State state)
{
    m_state = state;
    if (QWidget *shown = page(state)) {
        // The stack follows the page's own size policy, so its place in the section is the page's.
        setSizePolicy(shown->sizePolicy());
        m_pages->setCurrentWidget(shown);
    }
    // Invalidated even when the state has no page, so the parent reads hints for the new state
    // rather than cached ones.
    m_pages->invalidate();
    updateGeometry();
}

QWidget *AdminStateStack::currentPage() const
{
    return page(m_state);
}

void AdminStateStack::showFailure(const QString &text, const std::function<QWidget *(const QString &)> &makePage)
{
    // A first failure, or a changed text, builds a new page. The same text again keeps the page
    // already shown.
    if (!m_failed || m_failedText != text) {
        m_failedText = text;
        setPage(State::failed, makePage(text));
    }
    showState(State::failed);
}
