#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// What both games' setup views share: a column of sections on the page's own background with the load error's card
// at its top, the start and save requests, and the whole state shown again after every theme change. The sections
// are built once and updated in place from the controller's state.
class GameSetupView : public QWidget
{
    Q_OBJECT

public:
    // Shows the controller's state as it is now.
    virtual void showState() = 0;

Q_SIGNALS:
    void startRequested();
    void saveRequested();

protected:
    explicit GameSetupView(QWidget *parent);

    // Adds a section under those before it.
    void addSection(QWidget *section);
    // Closes the column and shows the state; the last step of a view's constructor.
    void finishSections();
    // The error card, shown with the text while there is one.
    void showError(const std::optional<QString> &error);

private:
    QVBoxLayout *m_layout;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;
};
