#pragma once

#include "features/question_cards/presentation/question_cards_message.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

class QuestionCardCreations;

// The state of the letter card page: the chosen letter ("أ" at first), the chosen units (unit 1 at first) and
// whether the card is being made. changed() announces every change. The letter and the units may change while
// the card is being made; the card is made of what they were when it started.
class AddLetterQuestionCardPageState : public QObject
{
    Q_OBJECT

public:
    // The creations are the list's; they outlive the page.
    explicit AddLetterQuestionCardPageState(QuestionCardCreations &creations, QObject *parent = nullptr);
    ~AddLetterQuestionCardPageState() override;

    const QString &selectedLetter() const { return m_selectedLetter; }
    const QStringList &selectedUnits() const { return m_selectedUnits; }
    bool isSelected(const QString &unit) const { return m_selectedUnits.contains(unit); }
    bool isSaving() const { return m_saving; }
    // The units as the card is asked for: sorted as texts ("10" before "2"); the creation orders them as numbers.
    QStringList requestUnits() const;

    void setLetter(const QString &letter);
    void toggleUnit(const QString &unit);

    // True when the card was made; the page then closes with that answer.
    QCoro::Task<bool> create();

Q_SIGNALS:
    void changed();
    void messageRequested(const QuestionCardsMessage &message);

private:
    void setSaving(bool saving);

    QuestionCardCreations &m_creations;
    QString m_selectedLetter = QStringLiteral("أ");
    QStringList m_selectedUnits{QStringLiteral("1")};
    bool m_saving = false;
};
