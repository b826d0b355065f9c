#include "features/admin/presentation/shared/admin_config_widgets.h"

#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace {

class TintedBox : public QWidget
{
public:
    TintedBox(QColor fill, QColor border, int radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

    TintedBox(AdminConfigWidgets::ThemeColor fill, AdminConfigWidgets::ThemeColor border, int radius, QWidget *parent)
        : TintedBox(Qt::transparent, Qt::transparent, radius, parent)
    {
        m_fillRole = fill;
        m_borderRole = border;
    }

    void setColors(QColor fill, QColor border)
    {
        m_fill = std::move(fill);
        m_border = std::move(border);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        const QColor fill = m_fillRole ? tokens.*m_fillRole : m_fill;
        const QColor border = m_borderRole ? tokens.*m_borderRole : m_border;
        painter.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    int m_radius;
    AdminConfigWidgets::ThemeColor m_fillRole = nullptr;
    AdminConfigWidgets::ThemeColor m_borderRole = nullptr;
};

} // namespace

namespace AdminConfigWidgets {

QComboBox *choiceBox(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setMinimumHeight(40);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

QLabel *label(QWidget *parent, int pixelSize, int weight, const QColor &color, const QString &text)
{
    QLabel *result = createPlainLabel(chromeFont(parent, pixelSize, static_cast<QFont::Weight>(weight)), color, parent);
    alignToPageDirection(result);
    result->setText(text);
    return result;
}

QWidget *tintedBox(const QColor &fill, const QColor &border, int radius, QWidget *parent)
{
    return new TintedBox(fill, border, radius, parent);
}

void setTintedBoxColors(QWidget *box, const QColor &fill, const QColor &border)
{
    if (auto *tinted = dynamic_cast<TintedBox *>(box))
        tinted->setColors(fill, border);
}

QLabel *themedLabel(QWidget *parent, int pixelSize, int weight, ThemeColor color, const QString &text)
{
    QLabel *result = label(parent, pixelSize, weight, AppThemeTokens::fromPalette(parent->palette()).*color, text);
    followTheme(parent, [result, color](const AppThemeTokens &tokens) { setLabelColor(result, tokens.*color); });
    return result;
}

QWidget *themedBox(ThemeColor fill, ThemeColor border, int radius, QWidget *parent)
{
    return new TintedBox(fill, border, radius, parent);
}

} // namespace AdminConfigWidgets
