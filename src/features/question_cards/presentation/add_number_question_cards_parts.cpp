/*
 * Builds the numbered cards wizard's step widgets, each with colours from theme tokens read off
 * the parent's palette: a step heading, a tinted box around a child, a fixed-size number badge, a
 * review row that hands back its labels through out-parameters, and a picture that fades out over
 * a new step. Each function creates widgets under the caller's parent and returns the outer one.
 * FadingPicture starts its own animation on construction and deletes itself when the fade ends.
 */
#include "features/question_cards/presentation/add_number_question_cards_parts.h"

#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

QWidget *stepHeading(AppIcon icon, const QString &title, const QString &description, QWidget *parent)
{
    // The parent is read for its palette and fonts before anything is built, so it must not be
    // null.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *heading = new QWidget(parent);
    auto *iconLabel = new QLabel(heading);
    iconLabel->setPixmap(makeAppIcon(icon, tokens.primary).pixmap(30, 30));
    auto *titleLabel = createPlainLabel(chromeFont(parent, AppTypeOffScale::overlayTitle, QFont::Bold),
                                        tokens.textPrimary, heading);
    titleLabel->setObjectName(u"stepTitle"_s);
    titleLabel->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(parent, AppType::body), tokens.textSecondary, heading);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    // The texts get stretch 1 and take the width the icon leaves. The icon stays top-aligned
    // beside the title's first line even when the description wraps.
    row->addLayout(texts, 1);
    return heading;
}

AppSectionCard *tintedBox(QWidget *child, const QColor &color, QWidget *parent)
{
    // The box uses margins of 16 horizontally and 14 vertically. Its fill is the given colour
    // passed with 0.1 and white to blendOver, not the colour itself.
    return new AppSectionCard(child, QMargins(16, 14, 16, 14), blendOver(color, 0.1, Qt::white), parent);
}

AppBadge *createNumberBadge(const QString &text, QWidget *parent)
{
    auto *badge = new AppBadge(text, &AppThemeTokens::primary, AppTint(), Qt::white, parent);
    badge->setMetrics(AppBadge::Metrics::advance);
    badge->setTextStyle(AppTypeOffScale::figure, QFont::Bold);
    // The badge is a fixed 54 px square with no padding, so a longer number never changes its
    // size.
    badge->setFixedSize(54, 54);
    badge->setPadding(0, 0);
    badge->setRadius(AppRadius::tile);
    badge->setFillToEdge(true);
    return badge;
}

FadingPicture::FadingPicture(QPixmap picture, int milliseconds, QWidget *parent)
    : QWidget(parent)
    , m_picture(std::move(picture))
{
    // The picture lets clicks through to the new step underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture sits at the parent's origin and is sized to its device-independent size, so a
    // high-DPI grab covers the same logical area it was taken from.
    setGeometry(QRect(QPoint(0, 0), m_picture.deviceIndependentSize().toSize()));
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(milliseconds);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // Each animation value, running from 1.0 down to 0.0, becomes the paint opacity and triggers a
    // repaint.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    // The widget deletes itself when the fade ends; the animation is its child and goes with it.
    connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    animation->start();
    // Raised so it draws above siblings already in the parent, such as the step just shown beneath
    // it.
    show();
    raise();
}

void FadingPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

QWidget *summaryRow(AppIcon icon, const QString &label, QLabel **value, QLabel **iconLabel, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    // The body is created without a parent and handed to the AppSectionCard returned at the end.
    auto *body = new QWidget;
    auto *glyph = new QLabel(body);
    glyph->setPixmap(makeAppIcon(icon, tokens.primary).pixmap(22, 22));
    auto *labelText = createPlainLabel(chromeFont(parent, AppType::body), tokens.textSecondary, body);
    labelText->setText(label);
    labelText->setWordWrap(false);
    auto *valueText = createPlainLabel(chromeFont(parent, AppType::label, QFont::Bold), tokens.textPrimary, body);
    valueText->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(glyph);
    row->addWidget(labelText);
    // The value label takes the spare width with stretch 1 and trailing alignment, so values line
    // up at the row's far end.
    row->addWidget(valueText, 1);
    *value = valueText;
    // The value out-parameter is always written and must not be null; the icon out-parameter is
    // optional.
    if (iconLabel)
        *iconLabel = glyph;
    return new AppSectionCard(body, QMargins(16, 12, 16, 12), tokens.surfaceAlt, parent);
}
