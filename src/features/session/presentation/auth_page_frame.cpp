/*
 * Builds the fixed-colour frame of the account pages: a 58-pixel title bar with a back button, a
 * centred title and a balancing spacer, above a style-sheet card placed in a CenteredColumn. In
 * scroll mode the column sits top-aligned in a scroll area that scrolls only vertically. Otherwise
 * the column fills the page directly. Callers fill cardLayout(), subclasses use sizedFont for
 * text, and the back button pops the navigator.
 */
#include "features/session/presentation/auth_page_frame.h"

#include "features/session/presentation/centered_column.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AuthPageFrame::AuthPageFrame(QString title, int maxCardWidth, bool scrollPage, QWidget *parent)
    : QWidget(parent)
    , m_title(nullptr)
    , m_backButton(new QToolButton(this))
    , m_card(new QWidget)
    , m_cardLayout(new QVBoxLayout(m_card))
{
    setLayoutDirection(Qt::RightToLeft);

    auto *titleBar = new QWidget(this);
    titleBar->setFixedHeight(58);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(12, 6, 12, 6);
    m_backButton->setObjectName(u"backButton"_s);
    m_backButton->setAutoRaise(true);
    // An arrow pointing right serves as back, since in a right-to-left layout the back button sits
    // at the right.
    m_backButton->setIcon(makeAppIcon(AppIcon::arrowRight, textColor));
    m_backButton->setIconSize(QSize(22, 22));
    m_backButton->setToolTip(u"رجوع"_s);
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_title = createPlainLabel(sizedFont(AppTypeOffScale::brandName, QFont::Bold), textColor, titleBar);
    m_title->setObjectName(u"pageTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(title);
    // An empty box of the back button's size on the far side keeps the title truly centred.
    auto *balance = new QWidget(titleBar);
    // Read after the icon and its size are set, so the spacer matches the button as it will be
    // shown.
    balance->setFixedSize(m_backButton->sizeHint());
    titleLayout->addWidget(m_backButton);
    titleLayout->addWidget(m_title, 1);
    titleLayout->addWidget(balance);

    m_card->setObjectName(u"authCard"_s);
    m_card->setAttribute(Qt::WA_StyledBackground);
    // The #authCard selector limits the rule to the card, so its children don't inherit the
    // border. WA_StyledBackground lets a plain QWidget paint the background.
    m_card->setStyleSheet(u"QWidget#authCard { background: %1; border: 1px solid %2; border-radius: %3px; }"_s
                              .arg(cardColor.name(), cardBorderColor.name())
                              .arg(AppRadius::panel));
    m_cardLayout->setContentsMargins(26, 24, 26, 24);
    m_cardLayout->setSpacing(10);

    auto *body = new CenteredColumn(m_card, maxCardWidth, 24,
                                    scrollPage ? CenteredColumn::Placement::top : CenteredColumn::Placement::fill);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    if (scrollPage) {
        auto *scroll = new AppScrollArea(this);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(body);
        // The page paints its own colour; setWidget() turned the content's fill on.
        body->setAutoFillBackground(false);
        layout->addWidget(scroll, 1);
    } else {
        // Without a scroll area the frame itself becomes the column's parent.
        body->setParent(this);
        layout->addWidget(body, 1);
    }

    connect(m_backButton, &QToolButton::clicked, this, [this] {
        // With no navigator found, the back button does nothing.
        if (Navigator *navigator = Navigator::of(this))
            detach(navigator, navigator->maybePop());
    });
}

QString AuthPageFrame::title() const
{
    // Read from the label, so it reflects the last setTitle().
    return m_title->text();
}

void AuthPageFrame::setTitle(const QString &title)
{
    m_title->setText(title);
}

QFont AuthPageFrame::sizedFont(int pixelSize, QFont::Weight weight) const
{
    // Goes through chromeFont with this widget; the weight defaults to normal.
    return chromeFont(this, pixelSize, weight);
}

void AuthPageFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole page gets pageColor whatever the theme's palette holds; the card paints itself
    // above it.
    painter.fillRect(rect(), pageColor);
}
