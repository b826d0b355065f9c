#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QStackedLayout;

// Where a section shows its list: a page for each of loading, failure, empty and content, one shown at a time. The
// pages are kept; the section updates them in place. The stack takes the size of the page shown, as that page would
// on its own (a plain stacked layout would size itself to its largest page).
class AdminStateStack : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, failed, empty, content };

    explicit AdminStateStack(QWidget *parent = nullptr);

    // The stack takes the page; a previous page of that state is deleted.
    void setPage(State state, QWidget *page);
    QWidget *page(State state) const;
    void showState(State state);
    // Shows the failure page; `makePage` makes it again only when the text differs from the one shown, so a repeated
    // change does not delete the card under the pointer.
    void showFailure(const QString &text, const std::function<QWidget *(const QString &)> &makePage);
    State state() const { return m_state; }
    QWidget *currentPage() const;

private:
    QStackedLayout *m_pages;
    QWidget *m_loading = nullptr;
    QWidget *m_failed = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_content = nullptr;
    State m_state = State::loading;
    QString m_failedText;
};
