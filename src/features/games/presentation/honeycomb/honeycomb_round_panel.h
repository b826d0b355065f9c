#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppGlyphView;
class AppSecondaryButton;
class AppSurface;
class HoneycombGameController;
class HoneycombQuestionPanel;
class QLabel;

// The game screen's side panel: the mode and round, whose turn it is, the race's pickers, the open question's panel
// or a hint, and the way back to the game settings. It shows the controller's state and calls its handlers. The
// controller may go first (the page destroys it before its widgets): the panel then keeps what it shows and its
// buttons do nothing.
class HoneycombRoundPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 382;
    // Near the board card's inset (16): the panel's header stands about level with the board's header beside it,
    // and the question with its judges still fits beside a board at 900 x 700.
    static constexpr int headerInset = 12;

    HoneycombRoundPanel(HoneycombGameController &game, QWidget *parent = nullptr);
    ~HoneycombRoundPanel() override;

    // Reads the controller again; the game screen calls it at every change.
    void refresh();

    HoneycombQuestionPanel *questionPanel() const { return m_question; }
    AppSecondaryButton *backButton() const { return m_back; }
    // The widgets of the panel, for the screen's tests.
    QWidget *activeTeamCard() const;
    QString activeTeamText() const;
    QWidget *fastestPicker() const;
    QWidget *goldenTeamPicker() const;
    QWidget *transferCard() const;
    QWidget *hintBox() const;
    QString hintText() const;
    QString transferText() const;
    QString headerText() const;

Q_SIGNALS:
    void backRequested();

private:
    class TeamCard;
    class TeamPicker;

    // Runs `action` on the controller while it lives.
    void withGame(const std::function<void(HoneycombGameController &)> &action);

    QPointer<HoneycombGameController> m_game;
    QLabel *m_modeLabel;
    QLabel *m_roundLabel;
    TeamCard *m_teamCard;
    TeamPicker *m_goldenPicker;
    TeamPicker *m_buzzPicker;
    AppSurface *m_transfer;
    QLabel *m_transferTitle;
    QLabel *m_transferLine;
    HoneycombQuestionPanel *m_question;
    AppSurface *m_hint;
    QLabel *m_hintText;
    AppSecondaryButton *m_back;
    AppGlyphView *m_modeMark;
};
