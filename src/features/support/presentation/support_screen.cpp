/*
 * Builds the support screen: a title bar whose back button asks the navigator to pop, and tabs
 * holding the new-ticket form and the ticket list. Both tabs are handed the screen's own
 * controller and the dialogs from the services. The controller is initialised before the
 * constructor body runs, so the form and the list are built around an existing object. The
 * constructor ends by starting the controller's load, detached on this widget. The questions about
 * submitting a ticket go straight to the form.
 */
#include "features/support/presentation/support_screen.h"

#include "features/support/presentation/support_new_ticket_form.h"
#include "features/support/presentation/support_screen_parts.h"
#include "features/support/presentation/support_ticket_list.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SupportScreen::SupportScreen(SupportPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_controller(services.backend)
{
    setObjectName(u"supportScreen"_s);
    // The whole screen runs right to left, so the back button, first in the bar, stands at the
    // right edge, where a right-pointing arrow reads as back.
    setLayoutDirection(Qt::RightToLeft);
    // The window colour comes once from the theme's background token; with auto-fill the screen
    // paints that backdrop itself rather than showing its parent's.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette background = palette();
    background.setColor(QPalette::Window, tokens.background);
    setPalette(background);
    setAutoFillBackground(true);

    auto *back = new QToolButton(this);
    back->setObjectName(u"backButton"_s);
    back->setIcon(makeAppIcon(AppIcon::arrowRight, tokens.textPrimary));
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    back->setToolTip(u"رجوع"_s);
    // The navigator is looked up at click time; with none found the click does nothing, and the
    // pop is a task detached on this widget.
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            detach(this, navigator->maybePop());
    });
    auto *title = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle, QFont::Bold), tokens.textPrimary, this);
    title->setObjectName(u"title"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    title->setText(u"المساعدة والدعم"_s);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    // A spacing as wide as the back button on the far side keeps the title centred on the whole
    // bar, not just on the room the button leaves.
    bar->addSpacing(back->sizeHint().width());

    m_form = new SupportNewTicketForm(m_controller, services.dialogs, this);
    m_tickets = new SupportTicketList(m_controller, services.dialogs, this);
    m_tabs = new SupportTabs(this);
    m_tabs->setObjectName(u"tabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(m_form, makeAppIcon(AppIcon::addComment, tokens.primary), u"طلب دعم جديد"_s);
    m_tabs->addTab(m_tickets, makeAppIcon(AppIcon::ticket, tokens.primary), u"طلباتي"_s);
    m_tabs->setCurrentIndex(0);
    // The tab icons are made in a fixed colour, so each theme change makes them again; indices 0
    // and 1 follow the order the tabs were added in.
    followTheme(m_tabs, [tabs = m_tabs](const AppThemeTokens &theme) {
        tabs->setTabIcon(0, makeAppIcon(AppIcon::addComment, theme.primary));
        tabs->setTabIcon(1, makeAppIcon(AppIcon::ticket, theme.primary));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_tabs, 1);

    // The load starts only after the form and the list have been built around the controller.
    detach(this, m_controller.load());
}

SupportScreen::~SupportScreen() = default;

// The form owns the sending state; the screen only forwards to it.
bool SupportScreen::isSubmitting() const
{
    return m_form->isSubmitting();
}

QCoro::Task<> SupportScreen::submitTicket()
{
    return m_form->submitTicket();
}
