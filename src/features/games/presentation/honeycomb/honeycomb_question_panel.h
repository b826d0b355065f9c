#pragma once

#include "features/games/domain/honeycomb/honeycomb_question_tools.h"
#include "features/games/presentation/honeycomb/honeycomb_question_display.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppFlowRow;
class AppGlyphView;
class AppPrimaryButton;
class AppSurface;
class AppSecondaryButton;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// What the game screen passes, anew whenever one of these changes.
struct HoneycombQuestionPanelInputs {
    HoneycombPreparedQuestion question;
    QString cellLabel;
    std::optional<QString> requiredLetter;   // none on a numbers board
    int remainingSeconds = 0;
    bool timerRunning = false;
    bool showOptions = false;
    bool showAnswer = false;                 // this screen only: never on the projector
    bool timerControlsEnabled = true;
    bool judgeEnabled = true;
    bool showTimerControls = true;
    bool showReplaceButton = true;
    bool showSkipButton = false;

    friend bool operator==(const HoneycombQuestionPanelInputs &, const HoneycombQuestionPanelInputs &) = default;
};

// The panel's presses, handed straight to the game screen, which decides what happens. An empty replace or skip
// action leaves its button out.
struct HoneycombQuestionPanelActions {
    std::function<void()> onToggleOptions;
    std::function<void()> onToggleAnswer;
    std::function<void()> onStartTimer;
    std::function<void()> onPauseTimer;
    std::function<void()> onResetTimer;
    std::function<void()> onCorrect;
    std::function<void()> onWrong;
    std::function<void()> onReplaceQuestion;
    std::function<void()> onSkip;
};

// The teacher's card for the open question in the game screen's side panel: the question and its badges, the
// options and the answer behind their toggles, the clock with its controls, and the judging buttons. It holds no
// game state of its own; every text from the bank is shown as plain text.
class HoneycombQuestionPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMilliseconds = 200;

    explicit HoneycombQuestionPanel(HoneycombQuestionPanelActions actions, QWidget *parent = nullptr);
    ~HoneycombQuestionPanel() override;

    const HoneycombQuestionPanelInputs &inputs() const { return m_inputs; }
    void setInputs(HoneycombQuestionPanelInputs inputs);
    void setActions(HoneycombQuestionPanelActions actions);

    // What the panel shows, for the game screen's tests and for accessibility.
    const QList<HoneycombQuestionDisplay::Badge> &badges() const { return m_badges; }
    const QStringList &options() const { return m_options; }
    bool isUrgent() const;
    QLabel *questionLabel() const { return m_questionText; }
    QLabel *answerLabel() const { return m_answerText; }
    QLabel *clockLabel() const { return m_clockCaption; }
    QLabel *timeLabel() const { return m_timeText; }
    QWidget *optionsBox() const { return m_optionsBox; }
    QWidget *answerBox() const;
    QWidget *clockRow() const;
    // The clock row's tint: the primary colour, or the danger colour in the last ten running seconds.
    QColor clockTint() const;
    AppSecondaryButton *optionsToggle() const { return m_optionsToggle; }
    AppSecondaryButton *answerToggle() const { return m_answerToggle; }
    QAbstractButton *startPauseButton() const;
    QAbstractButton *resetButton() const;
    AppPrimaryButton *correctButton() const { return m_correct; }
    AppPrimaryButton *wrongButton() const { return m_wrong; }
    AppSecondaryButton *replaceButton() const { return m_replace; }
    AppSecondaryButton *skipButton() const { return m_skip; }

protected:
    void changeEvent(QEvent *event) override;

private:
    class Fade;
    class TonalIconButton;

    void refresh(bool animate);
    void rebuildOptionRows();
    void applyColors();
    void pressToggleOptions();
    void pressToggleAnswer();
    void pressStartPause();
    void pressReset();
    void pressCorrect();
    void pressWrong();
    void pressReplace();
    void pressSkip();

    HoneycombQuestionPanelActions m_actions;
    HoneycombQuestionPanelInputs m_inputs;
    bool m_hasInputs = false;
    QList<HoneycombQuestionDisplay::Badge> m_badges;
    QStringList m_options;

    AppSurface *m_card;
    AppFlowRow *m_badgeRow;
    QLabel *m_questionText;
    AppSecondaryButton *m_optionsToggle;
    AppSecondaryButton *m_answerToggle;
    QWidget *m_optionsBox;
    QVBoxLayout *m_optionsLayout;
    AppSurface *m_answerBox;
    QLabel *m_answerText;
    AppSurface *m_clockRow;
    AppGlyphView *m_clockIcon = nullptr;
    QLabel *m_clockCaption;
    QLabel *m_timeText;
    TonalIconButton *m_startPause;
    TonalIconButton *m_reset;
    AppPrimaryButton *m_correct;
    AppPrimaryButton *m_wrong;
    AppSecondaryButton *m_replace;
    AppSecondaryButton *m_skip;
    Fade *m_optionsFade;
    Fade *m_answerFade;
};
