/*
 * Draws the line glyphs of the sign-in screens with QPainter on a 24-unit grid, and wraps them in
 * an icon engine that scales them to any size and fades them when disabled. On top of makeAuthIcon
 * it builds the email and password fields, the brand tile and a label that emits tapped on a left
 * press. It also returns version and maker strings from BuildSettings. AuthPasswordField keeps its
 * echo mode, toggle icon and tooltip in step through setPasswordHidden.
 */
#include "features/session/presentation/auth_widgets.h"

#include "build_settings.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QAction>
#include <QIconEngine>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Every glyph coordinate lies in this 24-unit box. The engine scales by rect size over grid, so a
// 28-pixel pixmap draws at 28/24, about 1.17.
constexpr qreal grid = 24.0;

QPainterPath cloudPath()
{
    QPainterPath cloud;
    // Three circles and a rectangle overlap; simplified() merges them into one outline, so no
    // inner edges are stroked.
    cloud.addEllipse(QRectF(3, 9, 8, 8));
    cloud.addEllipse(QRectF(7, 5, 10, 10));
    cloud.addEllipse(QRectF(13, 9, 8, 8));
    cloud.addRect(QRectF(7, 12, 10, 5));
    return cloud.simplified();
}

void paintGlyph(QPainter &painter, AuthGlyph glyph, const QColor &color)
{
    // The pen width is in grid units and scales with the icon: 1.8 becomes 3.6 pixels at 48
    // pixels.
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case AuthGlyph::email:
        painter.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(12, 13.5), QPointF(20.5, 7)}));
        break;
    case AuthGlyph::lock:
        painter.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // Arc angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the 8 by
        // 12 ellipse: the shackle from y 4 to 10. The two short lines join it to the body at y 11.
        painter.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
        painter.drawLine(QPointF(8, 10), QPointF(8, 11));
        painter.drawLine(QPointF(16, 10), QPointF(16, 11));
        painter.drawPoint(QPointF(12, 16));
        break;
    case AuthGlyph::eye:
    case AuthGlyph::eyeCrossed: {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2, 21.5, 12);
        eye.quadTo(12, 22, 2.5, 12);
        painter.drawPath(eye);
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        if (glyph == AuthGlyph::eyeCrossed)
            painter.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case AuthGlyph::cloudOk:
    case AuthGlyph::cloudOff:
        painter.drawPath(cloudPath());
        if (glyph == AuthGlyph::cloudOk) {
            painter.drawPolyline(QPolygonF({QPointF(9, 12.5), QPointF(11.2, 14.5), QPointF(15.5, 10)}));
        } else {
            painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        }
        break;
    case AuthGlyph::verified: {
        painter.setBrush(color);
        QPainterPath badge;
        // Sixteen points, 22.5° apart, alternate between radius 10 and 8.2 to make a serrated
        // seal. Point 0 starts the path and the rest extend it.
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * std::numbers::pi / 8;
            const qreal radius = i % 2 ? 8.2 : 10;
            const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            i ? badge.lineTo(point) : badge.moveTo(point);
        }
        badge.closeSubpath();
        painter.drawPath(badge);
        // A white tick drawn over the filled badge, whatever the glyph colour.
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(8, 12.3), QPointF(10.8, 15), QPointF(16, 9.5)}));
        break;
    }
    case AuthGlyph::copy:
        painter.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        painter.drawPolyline(
            QPolygonF({QPointF(16, 5), QPointF(16, 3.5), QPointF(4, 3.5), QPointF(4, 17), QPointF(5.5, 17)}));
        break;
    case AuthGlyph::cards:
        painter.drawRoundedRect(QRectF(4, 7, 12, 14), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(8, 3.5), QPointF(20, 3.5), QPointF(20, 17)}));
        break;
    case AuthGlyph::bank:
        // The roof triangle closes by returning to its first point.
        painter.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(12, 3.5), QPointF(21, 9), QPointF(3, 9)}));
        for (qreal x : {6.0, 10.0, 14.0, 18.0})
            painter.drawLine(QPointF(x, 11), QPointF(x, 17));
        painter.drawLine(QPointF(3, 20), QPointF(21, 20));
        break;
    case AuthGlyph::games:
        painter.drawRoundedRect(QRectF(2.5, 7, 19, 11), 5, 5);
        painter.drawLine(QPointF(7, 10.5), QPointF(7, 14.5));
        painter.drawLine(QPointF(5, 12.5), QPointF(9, 12.5));
        painter.drawPoint(QPointF(16, 11));
        painter.drawPoint(QPointF(18, 13.5));
        break;
    }
}

// Paints the glyph at whatever size the icon is asked for.
class AuthIconEngine : public QIconEngine
{
public:
    AuthIconEngine(AuthGlyph glyph, QColor color)
        : m_glyph(glyph)
        , m_color(std::move(color))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // save and restore keep the translation and scale from leaking into the caller's painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Scales each axis on its own, so a non-square rect stretches the glyph.
        painter->scale(rect.width() / grid, rect.height() / grid);
        QColor color = m_color;
        // A disabled icon keeps its colour at 40% of its alpha; every other mode paints at full
        // strength.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        paintGlyph(*painter, m_glyph, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A transparent start leaves only the strokes and fills visible.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new AuthIconEngine(m_glyph, m_color); }

private:
    AuthGlyph m_glyph;
    QColor m_color;
};

} // namespace

QIcon makeAuthIcon(AuthGlyph glyph, const QColor &color)
{
    return QIcon(new AuthIconEngine(glyph, color));
}

QString appVersionLabelText()
{
    // The version text and build number joined by "+", then the release tag.
    return QString::fromUtf8(BuildSettings::versionText) + u'+' + QString::number(BuildSettings::buildNumber)
        + u" • Release Candidate"_s;
}

QString appVersionDetailText()
{
    const QString build = QString::number(BuildSettings::buildNumber);
    // The build number appears twice, after the "+" and after "Batch".
    return QString::fromUtf8(BuildSettings::versionText) + u'+' + build + u" • Batch "_s + build
        + u" • Release Candidate"_s;
}

QString makerWebAddress()
{
    return QString::fromUtf8(BuildSettings::makerUrl);
}

QLineEdit *createEmailField(const QColor &iconColor, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    // Left to right so that addresses read in their own order inside the right-to-left form.
    field->setLayoutDirection(Qt::LeftToRight);
    // Hints for on-screen keyboards: email characters, no prediction, no automatic capitals.
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    field->setMinimumHeight(44);
    // The field reads left to right, the form right to left: its icon at the form's start, the right.
    field->addAction(makeAuthIcon(AuthGlyph::email, iconColor), QLineEdit::TrailingPosition);
    return field;
}

AuthPasswordField::AuthPasswordField(const QColor &iconColor, bool withLockGlyph, QWidget *parent)
    : QLineEdit(parent)
    , m_iconColor(iconColor)
    , m_toggle(new QAction(this))
{
    setLayoutDirection(Qt::LeftToRight);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setMinimumHeight(44);
    // The field reads left to right, the form right to left: the lock at the form's start (right), the eye at its
    // end (left).
    if (withLockGlyph)
        addAction(makeAuthIcon(AuthGlyph::lock, iconColor), QLineEdit::TrailingPosition);
    m_toggle->setObjectName(u"passwordVisibilityToggle"_s);
    // The leading position of a left-to-right field is its left edge.
    addAction(m_toggle, QLineEdit::LeadingPosition);
    // Starts hidden, which also sets the first icon and tooltip of the toggle.
    setPasswordHidden(true);
    // Each trigger flips the current state through the same setter, so the echo mode, icon and
    // tooltip stay in step.
    connect(m_toggle, &QAction::triggered, this, [this] { setPasswordHidden(!m_hidden); });
}

void AuthPasswordField::setPasswordHidden(bool hidden)
{
    m_hidden = hidden;
    setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The crossed eye shows while the text is hidden, and the tooltip offers the opposite action.
    m_toggle->setIcon(makeAuthIcon(hidden ? AuthGlyph::eyeCrossed : AuthGlyph::eye, m_iconColor));
    m_toggle->setToolTip(hidden ? u"إظهار كلمة المرور"_s : u"إخفاء كلمة المرور"_s);
}

void AuthPasswordField::setToggleEnabled(bool enabled)
{
    // Affects only the eye toggle; the field's text stays editable.
    m_toggle->setEnabled(enabled);
}

QWidget *createBrandTile(int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setObjectName(u"brandTile"_s);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // The mark takes three quarters of the tile: a 64-pixel tile holds a 48-pixel mark and has a
    // 16-pixel corner radius.
    const int inner = size * 3 / 4;
    tile->setPixmap(brandMark(inner, tile->devicePixelRatioF()));
    tile->setStyleSheet(u"QLabel#brandTile { background: white; border-radius: %1px; }"_s.arg(size / 4));
    return tile;
}

TappableLabel::TappableLabel(QWidget *parent)
    : QLabel(parent)
{
    // Plain text, so text that looks like markup shows as written.
    setTextFormat(Qt::PlainText);
}

void TappableLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press emits tapped; every press still reaches QLabel's own handling.
    if (event->button() == Qt::LeftButton)
        Q_EMIT tapped();
    QLabel::mousePressEvent(event);
}
