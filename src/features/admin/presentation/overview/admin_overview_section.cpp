/*
 * Builds the overview section. At the top is an identity card with the signed-in administrator's
 * name, e-mail, rank badge and a refresh button. Below it is a load-state stack holding the metric
 * grid, then a thin busy bar. The identity is filled once from the access snapshot. The counters
 * come from the shared overview controller: each of its changed() signals runs render, which picks
 * the stack's page, feeds the grid and shows or hides the bar.
 */
#include "features/admin/presentation/overview/admin_overview_section.h"

#include "features/admin/presentation/overview/admin_metric_grid.h"
#include "features/admin/presentation/overview/admin_overview_controller.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminOverviewSection::AdminOverviewSection(AdminAccessSnapshot access, AdminOverviewController &overview,
                                           QWidget *parent)
    : QWidget(parent)
    , m_access(std::move(access))
    , m_overview(overview)
{
    setObjectName(u"adminOverviewSection"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *identity = new QWidget;
    auto *icon = new AppIconTile(AppIcon::shield, 46, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, identity);
    m_name = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::ExtraBold), tokens.textPrimary, identity);
    alignToPageDirection(m_name);
    m_name->setObjectName(u"identityName"_s);
    m_email = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, identity);
    alignToPageDirection(m_email);
    m_email->setObjectName(u"identityEmail"_s);
    // The e-mail runs left to right inside a right-to-left page. AlignAbsolute makes AlignRight
    // mean the physical right edge rather than the reading end.
    m_email->setLayoutDirection(Qt::LeftToRight);
    m_email->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(m_name);
    names->addWidget(m_email);
    m_badgeHost = new QWidget(identity);
    auto *badgeLayout = new QHBoxLayout(m_badgeHost);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    m_refresh = createAdminIconButton(AppIcon::refresh, u"تحديث المؤشرات"_s, u"refreshMetrics"_s, identity);
    // Refresh reloads the controller's counters. render disables the button while a load runs, and
    // the controller ignores a load request during a load in any case.
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(&m_overview, m_overview.load()); });
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(14);
    identityRow->addWidget(icon);
    identityRow->addLayout(names, 1);
    identityRow->addWidget(m_badgeHost);
    identityRow->addWidget(m_refresh);
    auto *identityCard = new AppSectionCard(identity, QMargins(18, 16, 18, 16), std::nullopt, this);
    identityCard->setObjectName(u"identityCard"_s);

    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    setAdminFailurePage(m_body);
    // Retry on the failure page starts the same load as the refresh button.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(&m_overview, m_overview.load()); });
    m_grid = new AdminMetricGrid(m_body);
    m_body->setContent(m_grid);
    m_refreshBar = new QProgressBar(this);
    m_refreshBar->setObjectName(u"refreshBar"_s);
    // A 0 to 0 range turns the QProgressBar into a busy indicator with no value.
    m_refreshBar->setRange(0, 0);
    m_refreshBar->setTextVisible(false);
    m_refreshBar->setFixedHeight(4);
    // The highlight colour is reapplied on each theme change, so the busy stripe always follows
    // the current primary colour.
    followTheme(this, [bar = m_refreshBar](const AppThemeTokens &theme) {
        QPalette barPalette = bar->palette();
        barPalette.setColor(QPalette::Highlight, theme.primary);
        bar->setPalette(barPalette);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(identityCard);
    layout->addWidget(m_body);
    layout->addWidget(m_refreshBar);

    // showIdentity runs once here. Each call appends a new badge to the badge host, so a second
    // call would show two badges.
    showIdentity();
    connect(&m_overview, &AdminOverviewController::changed, this, &AdminOverviewSection::render);
    // The first render may come before any load has started. The body then stays hidden, because
    // there are no counters, no load and no error.
    render();
}

void AdminOverviewSection::showIdentity()
{
    // A blank or whitespace-only name falls back to a fixed title. An empty e-mail hides its label
    // rather than leaving an empty line.
    const QString fullName = m_access.fullName.trimmed();
    const QString email = m_access.email.trimmed();
    m_name->setText(fullName.isEmpty() ? u"حساب المدير"_s : fullName);
    m_email->setText(email);
    m_email->setVisible(!email.isEmpty());
    // The badge text depends only on isSuperAdmin.
    auto *badge = new AppBadge(m_access.isSuperAdmin ? u"مدير أعلى"_s : u"صلاحية مدير"_s, m_badgeHost);
    badge->setObjectName(u"rankBadge"_s);
    m_badgeHost->layout()->addWidget(badge);
}

void AdminOverviewSection::render()
{
    const bool loading = m_overview.isLoading();
    const std::optional<AdminDashboardMetrics> &metrics = m_overview.metrics();
    m_refresh->setEnabled(!loading);
    // The controller drops its counters on failure, so a failure always means nothing to show.
    // Example: loading false, no counters and an error set gives the failure page. Loading true
    // with counters already held keeps the grid and adds the bar.
    const bool failed = !loading && !metrics && m_overview.errorText().has_value();
    // While a refresh runs, the counters shown stay, with the bar under them.
    m_body->follow(loading && !metrics, failed ? m_overview.errorText() : std::nullopt);
    if (metrics)
        m_grid->setMetrics(*metrics);
    // Before the first load starts there is nothing to show.
    m_body->setVisible(loading || failed || metrics.has_value());
    // The bar marks a refresh over counters already on screen. A first load shows the loading page
    // instead.
    m_refreshBar->setVisible(loading && metrics.has_value());
}
