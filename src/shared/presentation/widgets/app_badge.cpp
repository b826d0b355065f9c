#include "shared/presentation/widgets/app_badge.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

AppBadge::AppBadge(const QString &text, QWidget *parent)
    : AppBadge(text, &AppThemeTokens::primarySoft, AppTint(), &AppThemeTokens::primary, parent)
{
}

AppBadge::AppBadge(const QString &text, AppTint fill, AppTint border, AppTint ink, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_border(std::move(border))
    , m_ink(std::move(ink))
{
    m_label = createPlainLabel(chromeFont(this, AppType::caption, QFont::ExtraBold), m_ink.resolve(palette()), this);
    m_label->setObjectName(u"badgeText"_s);
    m_label->setWordWrap(false);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(text);
    // The label's colour and the icon's pixels are their own, so a theme change reaches them only through the
    // follower.
    followTheme(this, [this](const AppThemeTokens &) { applyInk(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString AppBadge::text() const
{
    return m_label->text();
}

void AppBadge::setText(const QString &text)
{
    m_label->setText(text);
}

void AppBadge::setColors(AppTint fill, AppTint border, AppTint ink)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    m_ink = std::move(ink);
    applyInk();
    update();
}

void AppBadge::setIcon(AppIcon icon, AppTint ink)
{
    m_icon = icon;
    m_iconInk = std::move(ink);
    if (!m_glyph) {
        m_glyph = new QLabel(this);
        m_glyph->setObjectName(u"badgeIcon"_s);
        static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_glyph);
    }
    applyInk();
}

void AppBadge::applyInk()
{
    const QColor ink = m_ink.resolve(palette());
    setLabelColor(m_label, ink);
    if (m_glyph)
        m_glyph->setPixmap(makeAppIcon(m_icon, m_iconInk.isSet() ? m_iconInk.resolve(palette()) : ink).pixmap(16, 16));
}

void AppBadge::setTextWeight(QFont::Weight weight)
{
    QFont font = m_label->font();
    font.setWeight(weight);
    m_label->setFont(font);
}

void AppBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_border.isSet() ? QPen(m_border.resolve(palette()), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.isSet() ? QBrush(m_fill.resolve(palette())) : QBrush(Qt::NoBrush));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}
