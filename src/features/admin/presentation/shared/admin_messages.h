#pragma once

#include "features/admin/presentation/shared/admin_message.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The admin panel's one message routine: an action's result at the bottom of the panel for 4 seconds, right to
// left, or until closed when the administrator must check it. A message that arrives while another is shown waits
// behind it, so two results in a row are both read; one shown until closed gives way to the next.
// Every admin section reports through the panel's one instance.
class AdminMessages : public QObject
{
    Q_OBJECT

public:
    explicit AdminMessages(QWidget *host);
    ~AdminMessages() override;

    void show(const QString &text, AdminMessageKind kind = AdminMessageKind::info);
    // The message on screen and those waiting go: they were about a section no longer shown.
    void clear();

    // The message on screen (empty when none) and those waiting behind it, in order.
    QString current() const;
    QStringList pending() const;
    AppMessageBar *bar() const { return m_bar; }

private:
    struct Message {
        QString text;
        AdminMessageKind kind;
    };

    void showNow(const Message &message);
    void showNext();

    QPointer<AppMessageBar> m_bar;
    QList<Message> m_pending;
};
