#pragma once

#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/cards/card_game_play_dependencies.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_type.h"
#include "support/fake_dialog_presenter.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/audio/recording_audio.h"
#include "platform/preferences/preferences_store.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGlobal>

#include <memory>

// With ZELVORA_SCREEN_GRABS naming a folder, saves the widget there; a page at both window sizes, a dialog as it is.
inline void saveCardGameGrabIfAsked(QWidget &widget, const QString &name, bool page = true)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    if (!page) {
        QCoreApplication::processEvents();
        widget.grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
        return;
    }
    const QSize restored = widget.size();
    for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
        widget.resize(size);
        QCoreApplication::processEvents();
        widget.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(size.width()));
    }
    widget.resize(restored);
    QCoreApplication::processEvents();
}

// A question of the card games' tests: its id is also its text.
inline Question cardQuestion(const QString &id, QuestionType type = QuestionType::fillBlank,
                             const QString &correct = QStringLiteral("جواب"))
{
    Question question;
    question.id = id;
    question.text = QStringLiteral("سؤال ") + id;
    question.type = type;
    question.correct = correct;
    return question;
}

// q1 … qN.
inline QList<Question> cardQuestions(int count, QuestionType type = QuestionType::fillBlank)
{
    QList<Question> questions;
    for (int i = 1; i <= count; ++i)
        questions.append(cardQuestion(QStringLiteral("q") + QString::number(i), type));
    return questions;
}

inline QStringList cardQuestionIds(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &question : questions)
        ids.append(question.id);
    return ids;
}

// Draws that keep every list in its given order, so a test can set the questions' order itself.
class KeepOrderRandom final : public GameRandom
{
public:
    int below(int bound) override { return bound > 0 ? bound - 1 : 0; }
};

// What a play screen's controller runs on in a test: a clock that moves only when told, the sound settings of
// nobody signed in, and players that record instead of sounding.
struct CardPlayFixture {
    QTemporaryDir folder;
    PreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    UserSoundSettingsController soundSettings{preferences};
    ManualTimerClock clock;
    RecordingAudio audio;
    FakeDialogPresenter dialogs;

    CardGamePlayDependencies dependencies(quint64 seed = 7)
    {
        return CardGamePlayDependencies{std::make_unique<SeededGameRandom>(seed), clock, soundSettings,
                                        audio.factory(), dialogs};
    }
    CardGamePlayDependencies dependenciesInGivenOrder()
    {
        return CardGamePlayDependencies{std::make_unique<KeepOrderRandom>(), clock, soundSettings, audio.factory(),
                                        dialogs};
    }

    // The assets the first player was told to play, in order.
    QStringList playedSounds() const
    {
        QStringList played;
        if (audio.playerCount() == 0)
            return played;
        for (const QString &call : audio.player(0).calls) {
            if (call.startsWith(QStringLiteral("play(")))
                played.append(call.mid(5).chopped(1));
        }
        return played;
    }
};
