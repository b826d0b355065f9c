#pragma once

#include "features/admin/domain/admin_user_account.h"

#include <QAbstractButton>
#include <QString>

// One account of the users list: avatar, shown name, e-mail under a name, and the status badge.
class AdminUserTile : public QAbstractButton
{
    Q_OBJECT

public:
    // The width of the list the tiles stand in.
    static constexpr int listWidth = 340;

    AdminUserTile(const AdminUserAccount &account, bool selected, QWidget *parent = nullptr);

    const QString &accountId() const { return m_accountId; }
    bool isSelected() const { return m_selected; }
    // Restyles the tile in place (its own click may be what changed the selection).
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_accountId;
    bool m_selected;
    QWidget *m_avatar;
};
