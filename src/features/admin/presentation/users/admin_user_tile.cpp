/*
 * Builds one clickable tile per account for the users list and paints its selected state. The
 * constructor lays out a private round Avatar, the shown name, an e-mail line, and the status
 * badge. The avatar and the badge let mouse events pass through, so a click anywhere lands on the
 * tile itself. setSelected restyles the tile and its avatar in place without rebuilding them.
 * While selected, the tile paints a soft-primary rounded background behind its children.
 */
#include "features/admin/presentation/users/admin_user_tile.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/users/admin_user_status_badge.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A round avatar with the administrator or person glyph: the theme colour under white for the selected account, grey
// otherwise, in the theme in force whenever it paints.
class Avatar : public QWidget
{
public:
    Avatar(AppIcon icon, bool selected, int size, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_selected(selected)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setSelected(bool selected)
    {
        // An unchanged selection returns early, so no repaint is scheduled.
        if (m_selected == selected)
            return;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The tokens come from the palette at each paint, so a theme change shows on the next
        // repaint with no extra wiring.
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selected ? tokens.primary : AdminUserColors::greyFill);
        painter.drawEllipse(QRectF(rect()));
        // The glyph fills the middle half of the circle: for the 38-pixel avatar the inset is 9.5
        // on each side, leaving a 19-pixel square.
        const qreal inset = width() * 0.25;
        paintAppIcon(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_icon,
                     m_selected ? QColor(Qt::white) : AdminUserColors::greyInk);
    }

private:
    AppIcon m_icon;
    bool m_selected;
};

} // namespace

AdminUserTile::AdminUserTile(const AdminUserAccount &account, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_accountId(account.id)
    , m_selected(selected)
{
    setObjectName(u"adminUserTile"_s);
    setCursor(Qt::PointingHandCursor);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QString name = AdminUsers::shownName(account);
    setAccessibleName(name);
    auto *avatar = new Avatar(adminUserIcon(account), selected, 38, this);
    m_avatar = avatar;
    auto *nameLabel = new AdminElidedLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, this);
    nameLabel->setObjectName(u"tileName"_s);
    nameLabel->setText(name);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(nameLabel);
    // Only an account with a full name gets the second, e-mail line; otherwise the name label
    // stands alone in the column.
    if (!account.fullName.isEmpty()) {
        auto *email = new AdminElidedLabel(chromeFont(this, AppType::caption), tokens.textSecondary, this);
        email->setObjectName(u"tileEmail"_s);
        email->setText(account.email);
        texts->addWidget(email);
    }
    QWidget *badge = createAdminUserStatusBadge(account, this);
    // The badge lets clicks through to the tile, like the avatar.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(avatar);
    layout->addLayout(texts, 1);
    layout->addWidget(badge);
}

void AdminUserTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // m_avatar is set only in the constructor, to the Avatar made there, so this cast always
    // holds.
    static_cast<Avatar *>(m_avatar)->setSelected(selected);
    update();
}

QSize AdminUserTile::sizeHint() const
{
    // With listWidth 340 the tile asks for 308 by 58 pixels, 32 less than the list to leave room
    // for its margins.
    return QSize(listWidth - 32, 58);
}

void AdminUserTile::paintEvent(QPaintEvent *)
{
    // An unselected tile paints nothing of its own, so the list card shows through behind it.
    if (!m_selected)
        return;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.primarySoft);
    painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);
}
