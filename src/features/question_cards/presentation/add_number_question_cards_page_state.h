#pragma once

#include "features/question_cards/presentation/question_cards_message.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QuestionCardCreations;

// The state of the numbered cards wizard: the chosen units (in the order chosen, unit 1 at first), the order of
// the questions, the step shown and whether the cards are being made. changed() announces every change. Nothing is
// stored before the cards are made.
class AddNumberQuestionCardsPageState : public QObject
{
    Q_OBJECT

public:
    enum class Step { units, order, settings, review };

    // The creations are the list's; they outlive the wizard.
    explicit AddNumberQuestionCardsPageState(QuestionCardCreations &creations, QObject *parent = nullptr);

    QuestionCardCreations &creations() const { return m_creations; }
    ~AddNumberQuestionCardsPageState() override;

    const QStringList &selectedUnits() const { return m_selectedUnits; }
    bool isSelected(const QString &unit) const { return m_selectedUnits.contains(unit); }
    bool shuffle() const { return m_shuffle; }
    bool isSaving() const { return m_saving; }
    Step step() const { return m_step; }

    // "تم اختيار 1 وحدة", "تم اختيار 3 وحدات".
    QString selectionText() const;
    // The chosen units as the review shows them: "الوحدة 4", "الوحدات 2، 10".
    QString reviewUnitsText() const;

    // Each does nothing while the cards are being made.
    void toggleUnit(const QString &unit);
    void setShuffle(bool shuffle);
    void next();
    // True when the wizard should close without an answer (on the first step).
    bool previous();

    // True when the cards were made; the wizard then closes with that answer.
    QCoro::Task<bool> create();
    // Where a run's outcome goes when both the wizard and the list that opened it are gone before it ends.
    void setReportWhenNobodyListens(std::function<void(const QuestionCardsMessage &)> report)
    {
        m_reportWhenNobodyListens = std::move(report);
    }

Q_SIGNALS:
    void changed();
    void messageRequested(const QuestionCardsMessage &message);

private:
    void setSaving(bool saving);

    QuestionCardCreations &m_creations;
    QStringList m_selectedUnits{QStringLiteral("1")};
    bool m_shuffle = false;
    bool m_saving = false;
    Step m_step = Step::units;
    std::function<void(const QuestionCardsMessage &)> m_reportWhenNobodyListens;
};
