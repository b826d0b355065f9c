#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb/honeycomb_game_state.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <optional>

class AppFlowRow;
class AppSpinnerTurn;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// What the game screen's header shows; the screen sets it anew at every change of the round.
struct HoneycombGameHudInputs {
    HoneycombGameSettings settings;
    QString roundLabel;
    std::optional<HoneycombCellOwner> activeTeam;
    HoneycombFastestStage fastestStage = HoneycombFastestStage::waitingForCell;
    int remainingSeconds = 0;
    bool timerRunning = false;
    bool boardExpanded = false;
    bool openingProjector = false;
    bool showQuestionOnProjector = false;

    friend bool operator==(const HoneycombGameHudInputs &, const HoneycombGameHudInputs &) = default;
};

// A small pill with a glyph and a text: the header's projector button, audience switch and information chips.
class HoneycombHudChip : public QAbstractButton
{
    Q_OBJECT

public:
    HoneycombHudChip(AppIcon glyph, QWidget *parent = nullptr);

    void setGlyph(AppIcon glyph);
    AppIcon glyph() const { return m_glyph; }
    // None: the theme's primary colour.
    void setInk(std::optional<QColor> ink);
    QColor ink() const;
    // A chip that only informs takes no presses and no focus.
    void setInteractive(bool interactive);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcon m_glyph;
    std::optional<QColor> m_ink;
    bool m_interactive = false;
    bool m_busy = false;
    AppSpinnerTurn *m_spin;
};

// The header of the game screen's board card: the round badge, the timer badge, the chips and the expand toggle,
// in one row from 760 px and in two below.
class HoneycombGameHud : public QWidget
{
    Q_OBJECT

public:
    static constexpr int oneRowMinimumWidth = 760;

    explicit HoneycombGameHud(QWidget *parent = nullptr);
    ~HoneycombGameHud() override;

    const HoneycombGameHudInputs &inputs() const { return m_inputs; }
    void setInputs(HoneycombGameHudInputs inputs);

    bool isOneRow() const { return m_oneRow; }
    QString timeText() const;
    QString timerCaption() const;
    QColor timerColor() const;
    HoneycombHudChip *projectorButton() const { return m_projector; }
    HoneycombHudChip *audienceSwitch() const { return m_audience; }
    QAbstractButton *expandToggle() const;
    // The chips shown, in order, as they read.
    QStringList chipTexts() const;
    QList<HoneycombHudChip *> shownChips() const;

Q_SIGNALS:
    void projectorRequested();
    void showQuestionOnProjectorRequested(bool show);
    void expandToggled();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class TimerBadge;
    class RoundBadge;
    class IconButton;

    void refresh();
    void arrange();

    HoneycombGameHudInputs m_inputs;
    bool m_oneRow = true;
    bool m_arranged = false;
    RoundBadge *m_round;
    TimerBadge *m_timer;
    AppFlowRow *m_chips;
    IconButton *m_expand;
    HoneycombHudChip *m_projector;
    HoneycombHudChip *m_audience;
    HoneycombHudChip *m_board;
    HoneycombHudChip *m_golden;
    HoneycombHudChip *m_turn;
    HoneycombHudChip *m_fastest;
    HoneycombHudChip *m_mode;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_topRow;
};
