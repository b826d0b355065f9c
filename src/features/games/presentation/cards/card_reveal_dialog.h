#pragma once

#include "features/games/presentation/cards/card_reveal_controller.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>

class AppBadge;
class AppSecondaryButton;
class CardJudgeButtons;
class CardOptionsPanel;
class NoteBox;
class QLabel;
class QScrollArea;
class TimerClock;

// The dialog of one opened flip card. It opens with the card's turn (the numbered front face turns away, the question
// face turns in) while the countdown already runs, then shows the question face: the timer chip, the question, the
// options or the judge buttons, "إعادة الوقت" and the answer. A judgement closes it with QDialog::Accepted and the
// outcome; closing it any other way leaves the card unjudged.
class CardRevealDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int faceMaxWidth = 780;
    static constexpr QSize frontFaceSize{360, 280};

    CardRevealDialog(CardRevealRequest request, TimerClock &clock, QWidget *parent = nullptr);
    ~CardRevealDialog() override;

    CardRevealController &controller() const { return *m_controller; }
    const std::optional<CardGameOutcome> &outcome() const { return m_controller->outcome(); }
    bool isTurning() const { return m_turn.state() == QAbstractAnimation::Running; }

    // Where the dialog stands: centred over the area (the page's content beside its rail and under its title) and no
    // larger than it, placed again whenever the area or its window changes. Without one, the parent's window.
    void followArea(QWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class TurnOverlay;

    QWidget *buildFace();
    QImage frontFace() const;
    void refresh();
    void fitToWindow();
    QWidget *area() const;

    CardRevealController *m_controller;
    QScrollArea *m_scroll;
    AppBadge *m_timerChip;
    AppSecondaryButton *m_optionsButton = nullptr;
    AppSecondaryButton *m_answerButton;
    NoteBox *m_answerBox;
    CardOptionsPanel *m_options;
    CardJudgeButtons *m_judge;
    TurnOverlay *m_overlay;
    QVariantAnimation m_turn;
    QImage m_front;
    QImage m_questionFace; // grabbed once, when the dialog first shows
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_areaWindow;
    bool m_started = false;
};
