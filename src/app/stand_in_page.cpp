/*
 * Builds a centred placeholder page with a bold title, a note that the page is being prepared, and
 * a sign-out button. Clicking the button runs signOut, which asks the backend to end the session
 * and then replaces the navigator's whole stack with a fresh login screen.
 */
#include "app/stand_in_page.h"

#include "app/app_services.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StandInPage::StandInPage(AppServices &services, QString title, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"standInPage"_s);
    // Colours come from the palette as it is when the page is built.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    QFont titleFont = font();
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::Bold);
    auto *heading = createPlainLabel(titleFont, tokens.textPrimary, this);
    heading->setObjectName(u"standInTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    heading->setText(title);
    QFont noteFont = font();
    noteFont.setPixelSize(15);
    auto *note = createPlainLabel(noteFont, tokens.textSecondary, this);
    note->setAlignment(Qt::AlignCenter);
    note->setText(u"هذه الصفحة قيد الإعداد."_s);
    auto *signOutButton = new AppPrimaryButton(u"تسجيل الخروج"_s, AppIcon::logout, this);
    signOutButton->setObjectName(u"signOutButton"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addSpacing(16);
    layout->addWidget(signOutButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(signOutButton, &QAbstractButton::clicked, this, &StandInPage::signOut);
}

QCoro::Task<> StandInPage::signOut()
{
    // The pointer turns null if the page is deleted while the backend call is out, so after the
    // await the page is touched only once it is known to be alive.
    const QPointer<StandInPage> self(this);
    AppServices &services = m_services;
    try {
        co_await services.backend().signOut();
    } catch (const std::exception &) {
        // The session on this machine has ended all the same.
    }
    if (!self)
        co_return;
    // A failed sign-out still leads to the login screen; a page that sits in no navigator does
    // nothing.
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator, navigator->replaceAll(services.sessionScreens().login()));
}
