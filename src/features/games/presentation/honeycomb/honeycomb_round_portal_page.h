#pragma once

#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/presentation/shared/game_pages_services.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <memory>

class ClockTimer;
class HoneycombSoundService;
class QAbstractButton;
class QLabel;
class QVariantAnimation;

// The short full-window intro before every round of a match: it names the round and the game, plays its sound, and
// after a moment (or at once on the teacher's press) replaces itself with the round's game screen, handing it its
// inputs unchanged. It enters once, and a portal closed before then opens nothing.
class HoneycombRoundPortalPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds autoEnterDelay{2100};
    static constexpr int entryMilliseconds = 1250;
    static constexpr int maxCardWidth = 620;

    HoneycombRoundPortalPage(GamePagesServices services, HoneycombRoundInputs inputs, QWidget *parent = nullptr);
    ~HoneycombRoundPortalPage() override;

    const HoneycombRoundInputs &inputs() const { return m_inputs; }
    QString roundLabel() const;
    QString modeLine() const;
    QAbstractButton *enterButton() const { return m_enter; }
    QWidget *card() const { return m_card; }
    bool isEntering() const { return m_entering; }

    // Replaces the portal with the game screen, unless it is no longer shown or already entering.
    void enterGame();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class EntryEffect;
    class Emblem;

    bool isCurrentPage() const;
    void placeCard();

    GamePagesServices m_services;
    const HoneycombRoundInputs m_inputs;
    std::unique_ptr<HoneycombSoundService> m_sound;
    std::unique_ptr<ClockTimer> m_autoEnter;
    QWidget *m_card;
    QAbstractButton *m_enter;
    EntryEffect *m_entryEffect;
    QVariantAnimation *m_entry;
    QPixmap m_background;
    QColor m_backgroundColor;
    bool m_started = false;
    bool m_entering = false;
};
