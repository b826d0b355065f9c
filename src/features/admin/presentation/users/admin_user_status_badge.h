#pragma once

#include "features/admin/domain/admin_user_account.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QColor>

class AppBadge;
class QWidget;

// The grey of a suspended account, in its badge and in an unselected tile.
namespace AdminUserColors {
inline const QColor greyFill(0xF1, 0xF3, 0xF7);
inline const QColor greyBorder(0xD5, 0xD9, 0xE2);
inline const QColor greyInk(0x69, 0x73, 0x86);
} // namespace AdminUserColors

// An account's status as a badge: the theme's tint while active, grey otherwise.
AppBadge *createAdminUserStatusBadge(const AdminUserAccount &account, QWidget *parent);
// The administrator's shield or the person glyph.
AppIcon adminUserIcon(const AdminUserAccount &account);
