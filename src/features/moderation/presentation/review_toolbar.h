#pragma once

#include <QWidget>

class AppSecondaryButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The review queue's toolbar, flowing onto more lines as the width asks: the search, the status and subject menus,
// "تحديث" and the count of what is shown. The panel binds them to its controller.
class ReviewToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewToolbar(QWidget *parent = nullptr);

    QLineEdit *search() const { return m_search; }
    QComboBox *statusMenu() const { return m_statusMenu; }
    QComboBox *subjectMenu() const { return m_subjectMenu; }
    AppSecondaryButton *refreshButton() const { return m_refreshButton; }
    QLabel *countLabel() const { return m_countLabel; }

private:
    QLineEdit *m_search;
    QComboBox *m_statusMenu;
    QComboBox *m_subjectMenu;
    AppSecondaryButton *m_refreshButton;
    QLabel *m_countLabel;
};
