/*
 * Hosts the projector view in its own window and keeps its theme in step with the state it shows.
 * The constructor sets a right-to-left layout, title, font and margins, shows the launch state and
 * then registers receive as the window's method handler. Every accepted state goes through
 * display, which stores it, follows its theme and passes it to the page. followTheme applies the
 * first seed colour at once and fades any later change from the colours on screen to the new
 * target over themeTransition; each step of the "themeTransition" animation reaches the palette
 * through applyTokens.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_page.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/theme_palette.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int projectorWindowMargin = 14;
const QColor cardShadow(0x0F, 0x17, 0x2A, 0x14);

} // namespace

HoneycombProjectorApp::HoneycombProjectorApp(MultiWindowHost &host, WindowId window,
                                             HoneycombProjectorState launchState, QWidget *parent)
    : QWidget(parent)
    , m_host(&host)
    , m_window(window)
    , m_page(new HoneycombProjectorPage(this))
    , m_themeFade(new QVariantAnimation(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(HoneycombProjectorDisplay::windowTitle);
    QFont font = this->font();
    font.setFamily(u"Arial"_s);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(projectorWindowMargin, projectorWindowMargin, projectorWindowMargin, projectorWindowMargin);
    layout->addWidget(m_page);

    m_themeFade->setObjectName(u"themeTransition"_s);
    // The fade runs 200 ms from progress 0 to 1, interpolated between m_fromTokens and
    // m_targetTokens.
    m_themeFade->setDuration(int(themeTransition.count()));
    m_themeFade->setStartValue(0.0);
    m_themeFade->setEndValue(1.0);
    connect(m_themeFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        applyTokens(interpolateThemeTokens(m_fromTokens, m_targetTokens, progress.toDouble()));
    });

    // The launch state is shown, with its theme applied at once since no seed is known yet, before
    // the handler is registered.
    display(std::move(launchState));

    // Removed again by the host when this view is destroyed; a call delivered before then finds it alive.
    host.setMethodHandler(m_window, this, [this](const QString &method, const QVariantMap &argument) {
        return receive(method, QVariant(argument));
    });
}

HoneycombProjectorApp::~HoneycombProjectorApp()
{
    // m_host is a QPointer, so it is null if the host went first, and removal is attempted only
    // while the host exists.
    if (m_host)
        m_host->removeMethodHandler(m_window);
}

std::optional<bool> HoneycombProjectorApp::receive(const QString &method, const QVariant &argument)
{
    // The method is checked before the argument is read, so an unknown method throws even with a
    // valid state.
    if (method != HoneycombProjectorProtocol::stateMethod)
        throw AppError(u"Unsupported projector method: "_s + method);
    std::optional<HoneycombProjectorState> state = HoneycombProjectorState::fromValue(argument);
    // An empty result means the argument was no map; false is returned and the shown state is left
    // as it was.
    if (!state)
        return false;
    display(std::move(*state));
    return true;
}

void HoneycombProjectorApp::display(HoneycombProjectorState state)
{
    // The state is stored first because followTheme reads its seed from m_state.
    m_state = std::move(state);
    followTheme();
    m_page->setState(m_state);
}

void HoneycombProjectorApp::followTheme()
{
    const QColor seed = HoneycombProjectorDisplay::themeSeed(m_state);
    // An unchanged seed leaves any running fade to finish undisturbed.
    if (m_seed == seed)
        return;
    const bool first = !m_seed;
    m_seed = seed;
    m_targetTokens = AppThemeTokens::forSeed(seed);
    // Stopping first makes the next start begin again at progress 0.
    m_themeFade->stop();
    if (first) {
        applyTokens(m_targetTokens);
        return;
    }
    // A change during a transition starts from the colours on screen.
    m_fromTokens = m_shownTokens;
    // m_shownTokens is renewed by every applyTokens call, so mid-fade it holds the blended
    // colours.
    m_themeFade->start();
}

void HoneycombProjectorApp::applyTokens(const AppThemeTokens &tokens)
{
    m_shownTokens = tokens;
    QPalette palette = this->palette();
    applyThemeTokensToPalette(tokens, palette);
    setPalette(palette);
}

void HoneycombProjectorApp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), HoneycombProjectorDisplay::pageBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = m_page->scale();
    // The shadow follows the page's geometry, and its corner radius and both lengths are
    // multiplied by the page's scale.
    paintSoftShadow(painter, QRectF(m_page->geometry()), AppRadius::page * scale, cardShadow, 24 * scale, 10 * scale);
}
