/*
 * Paints a rounded card that mimics the occasion's login screen from one State value: setState
 * stores it and schedules a repaint, and paintEvent draws the backdrop, the optional dimming and
 * badge, then the icon, name and colour on top. The backdrop is the image when one is present, a
 * gradient of the colour when none is expected, and nothing while an expected image has not
 * arrived.
 */
#include "features/admin/presentation/theme/admin_theme_preview.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/theme_color.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

AdminThemePreview::AdminThemePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"themePreview"_s);
    setFixedHeight(220);
    setMinimumWidth(260);
}

void AdminThemePreview::setState(State state)
{
    // A stored image still loading keeps the picture shown before it.
    if (state.image.isNull() && state.hasImage)
        state.image = m_state.image;
    m_state = std::move(state);
    update();
}

void AdminThemePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    // Clipping to the rounded card also trims the parts of a cover-scaled image that overflow the
    // box.
    clip.addRoundedRect(box, AppRadiusOffScale::roundCard, AppRadiusOffScale::roundCard);
    painter.setClipPath(clip);
    // Each channel at 70% gives the darker end of the gradient and the dimming colour.
    const QColor dark = QColor::fromRgbF(m_state.color.redF() * 0.7, m_state.color.greenF() * 0.7,
                                         m_state.color.blueF() * 0.7);

    if (m_state.hasImage && !m_state.image.isNull()) {
        const QSizeF imageSize = m_state.image.size();
        QRectF target = box;
        // fill stretches the image to the box. cover scales it until both sides reach the box, and
        // any other fit scales it until both sides fit. Either way the result is centred.
        if (m_state.fit != AppLoginBackgroundFit::fill) {
            const QSizeF scaled = imageSize.scaled(
                box.size(),
                m_state.fit == AppLoginBackgroundFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
            target = QRectF(QPointF(0, 0), scaled);
            target.moveCenter(box.center());
        }
        painter.drawImage(target, m_state.image);
    } else if (!m_state.hasImage) {
        QLinearGradient gradient(box.topRight(), box.bottomLeft());
        gradient.setColorAt(0, m_state.color);
        gradient.setColorAt(1, dark);
        painter.fillRect(box, gradient);
    }
    // Dimming uses opacity as alpha and applies only to an image the login screen will show.
    if (m_state.hasImage && m_state.backgroundEnabled) {
        QColor overlay = dark;
        overlay.setAlphaF(m_state.opacity);
        painter.fillRect(box, overlay);
    }
    if (showsLocalBadge()) {
        QFont font = chromeFont(this, AppType::caption, QFont::Bold);
        painter.setFont(font);
        const QString badge = u"معاينة محلية — فعّل عرض الخلفية لاستخدامها في صفحة الدخول"_s;
        const QFontMetrics metrics(font);
        // The badge is its text plus 20 px, capped at the card's width minus 24, and sits 12 px in
        // from the top-right; text that still does not fit is elided.
        const qreal width = qMin<qreal>(metrics.horizontalAdvance(badge) + 20, box.width() - 24);
        const QRectF badgeBox(box.right() - 12 - width, 12, width, metrics.height() + 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 158));
        painter.drawRoundedRect(badgeBox, AppRadiusOffScale::swatch, AppRadiusOffScale::swatch);
        painter.setPen(Qt::white);
        painter.drawText(badgeBox, Qt::AlignCenter, metrics.elidedText(badge, Qt::ElideRight, int(width - 16)));
    }

    const QRectF iconBox(box.center().x() - 18, box.center().y() - 58, 36, 36);
    paintAppIcon(painter, iconBox, AppIcon::sparkles, Qt::white);
    painter.setPen(Qt::white);
    QFont title = chromeFont(this, AppTypeOffScale::pageTitle, QFont::Bold);
    painter.setFont(title);
    const QString name = m_state.name.trimmed().isEmpty() ? u"معاينة ثيم المناسبة"_s : m_state.name.trimmed();
    painter.drawText(QRectF(box.left() + 12, box.center().y() - 18, box.width() - 24, 40),
                     Qt::AlignCenter | Qt::TextSingleLine, name);
    QFont small = chromeFont(this, AppType::body, QFont::DemiBold);
    painter.setFont(small);
    // The hex is isolated left-to-right so its characters keep their order inside the
    // right-to-left line.
    painter.drawText(QRectF(box.left(), box.center().y() + 26, box.width(), 26), Qt::AlignCenter,
                     u"اللون: "_s + isolateLeftToRight(themeColorToHex(m_state.color)));
}
