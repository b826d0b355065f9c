#pragma once

#include <QList>
#include <QWidget>

class AppPrimaryButton;
class AppSelectionCard;
class QComboBox;
class QLabel;
class QVBoxLayout;
class SettingsMessageCard;
class SubjectSectionController;

// The subject section: the stage, grade and period that filter the catalog, the subjects chosen from it and the
// active one. The choices live here until saved; activation and saving go straight to the backend.
class SubjectSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit SubjectSettingsView(SubjectSectionController &controller, QWidget *parent = nullptr);

    QComboBox *stageChoice() const { return m_stage; }
    QComboBox *gradeChoice() const { return m_grade; }
    QComboBox *periodChoice() const { return m_period; }
    // The subjects on offer, in order.
    QList<AppSelectionCard *> subjectTiles() const;
    // One box per chosen subject, in the selection's order.
    QList<QWidget *> selectedBoxes() const;
    SettingsMessageCard *errorCard() const { return m_errorCard; }
    AppPrimaryButton *saveButton() const { return m_save; }
    // The summary card's three values: stage, grade, period.
    QStringList summaryValues() const;

private:
    void refresh();
    void rebuildSelected();
    void rebuildSubjects();

    SubjectSectionController &m_controller; // the screen's; outlives its views
    QWidget *m_progress;
    SettingsMessageCard *m_errorCard = nullptr;
    QVBoxLayout *m_errorSlot;
    QWidget *m_content;
    QLabel *m_stageValue;
    QLabel *m_gradeValue;
    QLabel *m_periodValue;
    QLabel *m_selectedHeading;
    QWidget *m_selectedArea;
    QComboBox *m_stage;
    QComboBox *m_grade;
    QComboBox *m_period;
    QWidget *m_subjectsArea;
    AppPrimaryButton *m_save;
};
