#include "features/admin/presentation/users/admin_user_tile.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/users/admin_user_status_badge.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A round avatar with the administrator or person glyph.
class Avatar : public QWidget
{
public:
    Avatar(AppIcon icon, QColor fill, QColor ink, int size, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_fill(std::move(fill))
        , m_ink(std::move(ink))
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(QRectF(rect()));
        const qreal inset = width() * 0.25;
        paintAppIcon(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_icon, m_ink);
    }

public:
    void setFill(QColor fill)
    {
        m_fill = std::move(fill);
        update();
    }

private:
    AppIcon m_icon;
    QColor m_fill;
    QColor m_ink;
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
    auto *avatar = new Avatar(adminUserIcon(account), selected ? tokens.primary : AdminUserColors::greyFill,
                              selected ? QColor(Qt::white) : AdminUserColors::greyInk, 38, this);
    if (selected)
        followTheme(avatar, [avatar](const AppThemeTokens &theme) { avatar->setFill(theme.primary); });
    auto *nameLabel = new AdminElidedLabel(chromeFont(this, AppFontSize::body, QFont::Bold), tokens.textPrimary, this);
    nameLabel->setObjectName(u"tileName"_s);
    nameLabel->setText(name);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(nameLabel);
    if (!account.fullName.isEmpty()) {
        auto *email = new AdminElidedLabel(chromeFont(this, AppFontSize::caption), tokens.textSecondary, this);
        email->setObjectName(u"tileEmail"_s);
        email->setText(account.email);
        texts->addWidget(email);
    }
    QWidget *badge = createAdminUserStatusBadge(account, this);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(avatar);
    layout->addLayout(texts, 1);
    layout->addWidget(badge);
}

QSize AdminUserTile::sizeHint() const
{
    return QSize(listWidth - 32, 58);
}

void AdminUserTile::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.primarySoft);
    painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);
}
