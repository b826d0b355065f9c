/*
 * A widget that shows one of three pages in a QStackedLayout: a loading page with a spinner, a
 * failure page, and an optional content widget. The failure page holds an error glyph, a message
 * label and a retry button inside a section card. The show calls go through setState, which
 * re-shows the page every time but emits stateChanged only on a real change. showPageOfState maps
 * the state to a page, and the loaded state keeps the loading page until content exists.
 * setContent swaps in a new content widget and schedules the previous one for deletion.
 */
#include "shared/presentation/widgets/app_load_state_card.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ringSize = 40;
constexpr int errorIconSize = 48;
const QColor errorRed(0xC6, 0x28, 0x28);

// Paints one icon in one fixed colour over its whole fixed-size rect; nothing changes it after
// construction.
class GlyphView : public QWidget
{
public:
    GlyphView(AppIcon icon, const QColor &color, int size, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_color(color)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintAppIcon(painter, QRectF(rect()), m_icon, m_color);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};

} // namespace

AppLoadStateCard::AppLoadStateCard(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedLayout(this))
    , m_loadingPage(new QWidget(this))
    , m_failurePage(new QWidget(this))
{
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_loadingPage->setObjectName(u"loadingView"_s);
    auto *ring = new AppSpinner(ringSize, 3.5, 3, m_loadingPage);
    ring->setObjectName(u"progressRing"_s);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(ring, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);

    m_failurePage->setObjectName(u"failureView"_s);
    auto *box = new QWidget;
    // Both the box and the card are capped at maxMessageWidth, so the failure card never grows
    // wider than that.
    box->setMaximumWidth(maxMessageWidth);
    auto *icon = new GlyphView(AppIcon::error, errorRed, errorIconSize, box);
    icon->setObjectName(u"errorIcon"_s);
    m_messageLabel = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary, box);
    m_messageLabel->setObjectName(u"failureMessage"_s);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_retryButton = new AppPrimaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, box);
    m_retryButton->setObjectName(u"retryButton"_s);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(24, 24, 24, 24);
    boxLayout->setSpacing(14);
    boxLayout->addWidget(icon, 0, Qt::AlignHCenter);
    boxLayout->addWidget(m_messageLabel);
    boxLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(box, std::nullopt, std::nullopt, m_failurePage);
    card->setMaximumWidth(maxMessageWidth);
    auto *failureLayout = new QVBoxLayout(m_failurePage);
    // Equal stretches above and below centre the card vertically.
    failureLayout->addStretch(1);
    failureLayout->addWidget(card, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_failurePage);
    // The content goes in after the two fixed pages. Because the initial state is loading,
    // setContent's call to showPageOfState shows the spinner.
    setContent(content);

    // The button only emits retryRequested; the state stays the same until the screen calls
    // showLoading.
    connect(m_retryButton, &QAbstractButton::clicked, this, &AppLoadStateCard::retryRequested);
}

void AppLoadStateCard::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The old content is removed from the stack at once, and its deletion waits for the event
    // loop.
    if (m_content) {
        m_pages->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    // A null content is accepted and leaves the card without content.
    if (content)
        m_pages->addWidget(content);
    showPageOfState();
}

void AppLoadStateCard::showLoading()
{
    setState(State::loading);
}

void AppLoadStateCard::showFailure(QString message)
{
    // The text is set before the state changes, so the failure page appears with the new message.
    m_messageLabel->setText(message);
    setState(State::failed);
}

void AppLoadStateCard::showContent()
{
    setState(State::loaded);
}

QString AppLoadStateCard::failureMessage() const
{
    return m_messageLabel->text();
}

void AppLoadStateCard::setState(State state)
{
    const bool changed = m_state != state;
    m_state = state;
    showPageOfState();
    if (changed)
        Q_EMIT stateChanged(state);
}

void AppLoadStateCard::showPageOfState()
{
    switch (m_state) {
    case State::loading:
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    case State::failed:
        m_pages->setCurrentWidget(m_failurePage);
        return;
    case State::loaded:
        // Without content yet, the ring stays until there is something to show.
        m_pages->setCurrentWidget(m_content ? m_content.data() : m_loadingPage);
        return;
    }
}
