#pragma once

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "platform/windows/window_definition.h"
#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <optional>

class HoneycombProjectorPage;
class MultiWindowHost;
class QVariantAnimation;

// The whole of a projector window: it shows the game state it was started with and then each state the game screen
// sends, and nothing else. It uses none of the application's services: its colours come from the theme named in the
// state, on a palette of its own, so the main window's theme is left alone. It answers the host's calls to its window
// until it goes.
class HoneycombProjectorApp : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds themeTransition{200};

    // Registers the window's method handler with the host (throws MultiWindowError for a window that is not open).
    HoneycombProjectorApp(MultiWindowHost &host, WindowId window, HoneycombProjectorState launchState,
                          QWidget *parent = nullptr);
    ~HoneycombProjectorApp() override;

    const HoneycombProjectorState &state() const { return m_state; }
    HoneycombProjectorPage *page() const { return m_page; }
    // The theme's tokens the window is heading for (a change fades in over themeTransition).
    const AppThemeTokens &tokens() const { return m_targetTokens; }

    // The window's method handler. Yes when the state was taken; no when the argument is no map. Throws AppError
    // for any other method and HoneycombProjectorStateError for a state that cannot be read. Only a yes changes
    // what the window shows.
    std::optional<bool> receive(const QString &method, const QVariant &argument);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void display(HoneycombProjectorState state);
    void followTheme();
    void applyTokens(const AppThemeTokens &tokens);

    QPointer<MultiWindowHost> m_host;
    WindowId m_window;
    HoneycombProjectorState m_state;
    HoneycombProjectorPage *m_page;
    QVariantAnimation *m_themeFade;
    std::optional<QColor> m_seed;
    AppThemeTokens m_shownTokens;
    AppThemeTokens m_fromTokens;
    AppThemeTokens m_targetTokens;
};
