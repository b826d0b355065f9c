/*
 * Builds the status badge and picks the glyph for one account. An active account's badge takes the
 * primary tints of the parent's palette and is recoloured whenever the theme changes, while any
 * other status gets the fixed grey constants.
 */
#include "features/admin/presentation/users/admin_user_status_badge.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

using namespace Qt::StringLiterals;

AppBadge *createAdminUserStatusBadge(const AdminUserAccount &account, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    const QString label = AdminUsers::statusLabel(account.status);
    auto *badge = account.isActive()
        ? new AppBadge(label, tokens.primarySubtle, withAlpha(tokens.primary, 0.22), tokens.primaryDark, parent)
        : new AppBadge(label, AdminUserColors::greyFill, AdminUserColors::greyBorder, AdminUserColors::greyInk, parent);
    // Only the active badge follows the theme: its grey counterpart uses constants that no theme
    // changes, so it has nothing to repaint.
    if (account.isActive()) {
        followTheme(badge, [badge](const AppThemeTokens &theme) {
            badge->setColors(theme.primarySubtle, withAlpha(theme.primary, 0.22), theme.primaryDark);
        });
    }
    badge->setObjectName(u"statusBadge"_s);
    return badge;
}

AppIcon adminUserIcon(const AdminUserAccount &account)
{
    return account.isAdmin() ? AppIcon::adminShield : AppIcon::person;
}
