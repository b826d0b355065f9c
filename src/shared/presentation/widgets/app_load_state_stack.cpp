/*
 * A widget that holds up to four replaceable pages (loading, failure, empty and content) in a
 * stacked layout that sizes itself from the shown page alone. The constructor builds default
 * loading and failure pages and installs them through the same setters callers use to replace
 * them. Every state change goes through setState and showPageOfState. That method picks the page,
 * falls back when it is missing, adopts the page's size policy and triggers a relayout. follow()
 * turns three flags into one state in a fixed priority.
 */
#include "shared/presentation/widgets/app_load_state_stack.h"

#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ringSize = 40;
constexpr int errorIconSize = 48;
const QColor errorRed(0xC6, 0x28, 0x28);

// A stacked layout that sizes itself by the page shown alone, its size policy included.
class LoadStateShownPageLayout final : public QStackedLayout
{
public:
    using QStackedLayout::QStackedLayout;

    // QStackedLayout normally combines the sizes of every page. These overrides report only the
    // current item, so a small loading page is not held to the size of the content.
    QSize sizeHint() const override { return shown() ? shown()->sizeHint() : QSize(); }
    QSize minimumSize() const override { return shown() ? shown()->minimumSize() : QSize(); }
    // With no page shown, the maximum falls back to the base layout's own value rather than an
    // empty size.
    QSize maximumSize() const override { return shown() ? shown()->maximumSize() : QLayout::maximumSize(); }
    bool hasHeightForWidth() const override { return shown() && shown()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return shown() ? shown()->heightForWidth(width) : -1; }
    Qt::Orientations expandingDirections() const override
    {
        return shown() ? shown()->expandingDirections() : Qt::Orientations();
    }

private:
    // currentIndex() is -1 while the stack is empty, which gives null here.
    QLayoutItem *shown() const { return currentIndex() < 0 ? nullptr : itemAt(currentIndex()); }
};

} // namespace

AppLoadStateStack::AppLoadStateStack(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_pages(new LoadStateShownPageLayout(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_pages->setContentsMargins(0, 0, 0, 0);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *loadingPage = new QWidget(this);
    loadingPage->setObjectName(u"loadingView"_s);
    auto *ring = new AppSpinner(ringSize, 3.5, 3, loadingPage);
    ring->setObjectName(u"progressRing"_s);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(ring, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    // The loading page is installed before any content, so showPageOfState always has a fallback.
    setLoadingPage(loadingPage);

    auto *failurePage = new QWidget(this);
    failurePage->setObjectName(u"failureView"_s);
    auto *box = new QWidget;
    box->setMaximumWidth(maxMessageWidth);
    auto *icon = new AppGlyphView(AppIcon::error, errorRed, errorIconSize, box);
    icon->setObjectName(u"errorIcon"_s);
    QLabel *message = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary, box);
    message->setObjectName(u"failureMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    auto *retry = new AppPrimaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, box);
    retry->setObjectName(u"retryButton"_s);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(24, 24, 24, 24);
    boxLayout->setSpacing(14);
    boxLayout->addWidget(icon, 0, Qt::AlignHCenter);
    boxLayout->addWidget(message);
    boxLayout->addWidget(retry, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(box, std::nullopt, std::nullopt, failurePage);
    card->setMaximumWidth(maxMessageWidth);
    auto *failureLayout = new QVBoxLayout(failurePage);
    failureLayout->addStretch(1);
    failureLayout->addWidget(card, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);
    // setFailurePage connects the retry button and puts the stored failure text on the label.
    setFailurePage(failurePage, message, retry);

    setContent(content);
}

void AppLoadStateStack::replacePage(QPointer<QWidget> &slot, QWidget *page)
{
    // Setting the page that is already there does nothing, so it is not deleted.
    if (slot == page)
        return;
    if (slot) {
        // The page may hold the button whose click led here.
        m_pages->removeWidget(slot);
        slot->hide();
        slot->setParent(nullptr);
        slot->deleteLater();
    }
    // The slot is a QPointer, so a page deleted elsewhere later reads as null.
    slot = page;
    if (page)
        m_pages->addWidget(page);
    // If the replaced page was the one shown, the stack moves to the new page or to the fallback.
    showPageOfState();
}

void AppLoadStateStack::setContent(QWidget *content)
{
    replacePage(m_content, content);
}

void AppLoadStateStack::setLoadingPage(QWidget *page)
{
    replacePage(m_loadingPage, page);
}

void AppLoadStateStack::setEmptyPage(QWidget *page)
{
    replacePage(m_emptyPage, page);
}

void AppLoadStateStack::setFailurePage(QWidget *page, QLabel *message, QAbstractButton *retry)
{
    // The label, and the retry button if there is one, must lie inside the page, so they go when
    // the page is replaced.
    Q_ASSERT(page && page->isAncestorOf(message) && (!retry || page->isAncestorOf(retry)));
    m_messageLabel = message;
    // The current failure text carries over to the new label, so replacing the page while in the
    // failed state keeps the message.
    message->setText(m_failureText);
    if (retry)
        connect(retry, &QAbstractButton::clicked, this, &AppLoadStateStack::retryRequested);
    replacePage(m_failurePage, page);
}

QWidget *AppLoadStateStack::page(State state) const
{
    switch (state) {
    case State::loading:
        return m_loadingPage;
    case State::failed:
        return m_failurePage;
    case State::empty:
        return m_emptyPage;
    case State::loaded:
        return m_content;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

QWidget *AppLoadStateStack::currentPage() const
{
    return m_pages->currentWidget();
}

void AppLoadStateStack::showLoading()
{
    setState(State::loading);
}

void AppLoadStateStack::showFailure(QString message)
{
    // The text is stored so that failureMessage() and any later failure page keep it.
    m_failureText = std::move(message);
    m_messageLabel->setText(m_failureText);
    setState(State::failed);
}

void AppLoadStateStack::showEmpty()
{
    setState(State::empty);
}

void AppLoadStateStack::showContent()
{
    setState(State::loaded);
}

AppLoadStateStack::State AppLoadStateStack::follow(bool loading, const std::optional<QString> &failure, bool empty)
{
    // Loading wins over failure, and failure wins over empty. For example, follow(false, text,
    // true) shows the failure page and returns failed.
    if (loading)
        showLoading();
    else if (failure)
        showFailure(*failure);
    else if (empty)
        showEmpty();
    else
        showContent();
    return m_state;
}

QString AppLoadStateStack::failureMessage() const
{
    return m_failureText;
}

void AppLoadStateStack::setState(State state)
{
    const bool changed = m_state != state;
    m_state = state;
    showPageOfState();
    if (changed)
        Q_EMIT stateChanged(state);
}

void AppLoadStateStack::showPageOfState()
{
    QWidget *shown = page(m_state);
    // With no empty page, the empty state shows the content, and with no content either it falls
    // through to the loading page.
    if (m_state == State::empty && !shown)
        shown = m_content;
    // Without content yet, the loading page stays until there is something to show.
    if (!shown)
        shown = m_loadingPage;
    // Nothing changes only when even the loading page has been set to null.
    if (!shown)
        return;
    // The stack follows the page's own size policy, so its place in the screen is the page's.
    setSizePolicy(shown->sizePolicy());
    m_pages->setCurrentWidget(shown);
    // The overridden size hints depend on the current page, so the cached layout is invalidated,
    // and updateGeometry tells the parent layout to ask again.
    m_pages->invalidate();
    updateGeometry();
}
