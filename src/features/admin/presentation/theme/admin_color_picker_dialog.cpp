/*
 * Builds a colour dialog that holds a large swatch label and three sliders, one for each of the
 * red, green and blue channels. The sliders start at the channels of the given colour. Every
 * slider change calls redraw(), which refreshes the number beside each slider, repaints the swatch
 * with the mixed colour and writes its hex code on it. Confirming accepts the dialog, after which
 * the caller reads color().
 */
#include "features/admin/presentation/theme/admin_color_picker_dialog.h"

#include "features/admin/presentation/theme/admin_theme_swatch.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminColorPickerDialog::AdminColorPickerDialog(const QColor &start, QWidget *parent)
    : AppFormDialog(u"منتقي اللون"_s, parent)
{
    setObjectName(u"adminColorPickerDialog"_s);
    setMinimumWidth(480);
    QVBoxLayout *layout = column();
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_swatch = new QLabel(this);
    m_swatch->setObjectName(u"swatch"_s);
    m_swatch->setTextFormat(Qt::PlainText);
    m_swatch->setFixedHeight(86);
    m_swatch->setAlignment(Qt::AlignCenter);
    QFont big = chromeFont(this, AppType::title, QFont::Bold);
    m_swatch->setFont(big);
    QPalette ink = m_swatch->palette();
    // The hex text on the swatch is white; the semi-transparent black drop shadow below it keeps
    // that text readable over light colours.
    ink.setColor(QPalette::WindowText, Qt::white);
    m_swatch->setPalette(ink);
    auto *shadow = new QGraphicsDropShadowEffect(m_swatch);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 160));
    m_swatch->setGraphicsEffect(shadow);
    layout->addWidget(m_swatch);

    // Only red, green and blue are taken from the start colour. Any alpha it carries is lost,
    // because color() rebuilds the colour from the three sliders.
    const int channels[3] = {start.red(), start.green(), start.blue()};
    const QString labels[3] = {u"R"_s, u"G"_s, u"B"_s};
    for (int i = 0; i < 3; ++i) {
        QLabel *label = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, this);
        alignToPageDirection(label);
        label->setText(labels[i] + u" "_s);
        m_values[i] = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, this);
        m_values[i]->setFixedWidth(62);
        m_values[i]->setObjectName(u"channelValue%1"_s.arg(i));
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setObjectName(u"channel%1"_s.arg(labels[i]));
        m_sliders[i]->setRange(0, 255);
        // The value is set before the valueChanged connection below, so seeding the sliders does
        // not run redraw() three times. The constructor calls redraw() once at the end instead.
        m_sliders[i]->setValue(channels[i]);
        // Forces 0 to the left and 255 to the right even when the dialog is laid out right to
        // left.
        m_sliders[i]->setLayoutDirection(Qt::LeftToRight);
        connect(m_sliders[i], &QSlider::valueChanged, this, &AdminColorPickerDialog::redraw);
        auto *row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(m_values[i]);
        row->addWidget(m_sliders[i], 1);
        layout->addLayout(row);
    }
    actionRow(6);
    AppPrimaryButton *confirm = addCancelAndConfirm(u"اعتماد اللون"_s);
    confirm->setObjectName(u"confirmButton"_s);
    connect(confirm, &QAbstractButton::clicked, this, [this] { accept(); });
    // Fills the value labels and paints the swatch for the start colour, since no slider signal
    // has fired yet.
    redraw();
}

QColor AdminColorPickerDialog::color() const
{
    // The result is always opaque. For example, sliders at 255, 128 and 0 give an opaque orange.
    return QColor(m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value());
}

void AdminColorPickerDialog::redraw()
{
    for (int i = 0; i < 3; ++i)
        m_values[i]->setText(QString::number(m_sliders[i]->value()));
    paintAdminThemeSwatch(m_swatch, color());
    m_swatch->setText(themeColorToHex(color()));
}
