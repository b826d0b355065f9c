#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

// Chooses one account out of many: a search field over a drop-down that opens with no account chosen, so that a
// right is granted only to an account somebody picked. Every account list of the panel is in the same order: by
// name (the e-mail where there is none), then e-mail.
class AdminAccountPicker : public QWidget
{
public:
    struct Account {
        QString id;
        QString name;
        QString email;
    };

    // textWidth: how wide the "name • e-mail" of one entry may be before its name gives way.
    AdminAccountPicker(QList<Account> accounts, int textWidth, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QComboBox *choice() const { return m_choice; }
    // Empty until an account is chosen.
    QString chosenId() const { return m_chosenId; }
    // Called whenever the choice changes (an account chosen, or the search hid the chosen one).
    void onChoiceChanged(std::function<void()> callback) { m_onChange = std::move(callback); }

    static void sortAccounts(QList<Account> &accounts);

private:
    void fill();

    QList<Account> m_accounts;
    int m_textWidth;
    QString m_chosenId;
    QLineEdit *m_search;
    QComboBox *m_choice;
    std::function<void()> m_onChange;
    bool m_filling = false;
};
