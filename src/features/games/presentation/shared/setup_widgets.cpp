/*
 * Holds the setup views' building blocks: NoteBox, a rounded surface with an optional icon and a
 * wrapped label, and factories for rings, chips, section cards, labels and notes. Every factory
 * that draws on theme colours registers a followTheme callback on the owner, so those colours are
 * set again whenever the theme changes. The note factories build colourless NoteBoxes and take
 * every colour from that callback.
 */
#include "features/games/presentation/shared/setup_widgets.h"

#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

NoteBox::NoteBox(AppIcon icon, QString text, QColor textColor, QColor fill, QColor border, QWidget *parent)
    : AppSurface(AppRadius::tile, fill, std::nullopt, 1.0, parent)
    , m_icon(new QLabel(this))
    , m_label(createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), textColor, this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_label->setText(text);
    // Qt wraps by advances, and the last glyph of a right-to-left line may reach past them (a lam-alef, a final
    // stop): room at the lines' end, the left, keeps its ink from being cut off.
    m_label->setContentsMargins(6, 0, 0, 0);
    // The icon label always exists, so setLook can switch the icon on or off later.
    m_icon->setFixedSize(22, 22);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
    setLook(icon, textColor, fill, border);
}

QString NoteBox::text() const
{
    return m_label->text();
}

void NoteBox::setText(const QString &text)
{
    m_label->setText(text);
}

void NoteBox::setLook(AppIcon icon, const QColor &textColor, const QColor &fill, const QColor &border)
{
    setLabelColor(m_label, textColor);
    // With AppIcon::none the old pixmap is kept, but the label is hidden.
    if (icon != AppIcon::none)
        m_icon->setPixmap(makeAppIcon(icon, textColor).pixmap(22, 22));
    m_icon->setVisible(icon != AppIcon::none); // a hidden icon takes no room, spacing included
    // An invalid border colour, such as the one primaryNote passes, means no border at all.
    setColors(fill, border.isValid() ? std::optional<AppTint>(border) : std::nullopt);
}

namespace SetupWidgets {

namespace {

// A label in one of the theme's colours, coloured again when the theme changes.
void followThemeColor(QWidget *owner, QLabel *label, ThemeColor color)
{
    // tokens.*color reads through the member pointer, so one helper serves any theme colour.
    followTheme(owner, [label, color](const AppThemeTokens &tokens) { setLabelColor(label, tokens.*color); });
}

} // namespace

AppSpinner *busyRing(int size)
{
    // The stroke is an eighth of the size but at least 2: 24 gives 3, 18 gives 2.25 and 12 gives
    // 2.
    const qreal line = std::max(2.0, size / 8.0);
    auto *ring = new AppSpinner(size, line, line);
    ring->setTracked(true);
    return ring;
}

AppChoiceChip *choiceChip(const QString &label, const QString &name, QWidget *parent)
{
    auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, parent);
    chip->setObjectName(name);
    return chip;
}

QWidget *sectionCard(QWidget *owner, const QString &title, const QString &explanation, QVBoxLayout *&body)
{
    auto *content = new QWidget;
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    // Title and explanation start with an invalid colour; the followThemeColor calls below give
    // them the theme's text colours.
    QLabel *titleLabel = createPlainLabel(chromeFont(owner, AppType::title, QFont::Black), QColor(), content);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    titleLabel->setText(title);
    QLabel *explanationLabel = createPlainLabel(chromeFont(owner, AppType::body), QColor(), content);
    explanationLabel->setText(explanation);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(titleLabel);
    heading->addWidget(explanationLabel);
    body->addLayout(heading);
    followThemeColor(owner, titleLabel, &AppThemeTokens::textPrimary);
    followThemeColor(owner, explanationLabel, &AppThemeTokens::textSecondary);
    // body was set through the reference before content is wrapped, so the caller can keep adding
    // to it. The section padding goes on all four sides.
    return new AppSectionCard(content, QMargins(sectionPadding, sectionPadding, sectionPadding, sectionPadding));
}

QLabel *plainText(QWidget *owner, const QString &text, ThemeColor color, int size, QFont::Weight weight)
{
    // Made without a parent; it gets one when the caller adds it to a layout.
    QLabel *label = createPlainLabel(chromeFont(owner, size, weight), QColor(), nullptr);
    label->setText(text);
    followThemeColor(owner, label, color);
    return label;
}

QWidget *errorCard(QWidget *owner, QLabel *text)
{
    auto *card = new AppSectionCard(text, QMargins(sectionPadding, 16, sectionPadding, 16));
    followTheme(owner, [card](const AppThemeTokens &tokens) {
        // The danger colour is blended at 0.06 over the surface, which makes a faint tint of it.
        card->setColor(blendOver(tokens.danger, 0.06, tokens.surface));
    });
    return card;
}

NoteBox *tintedNote(QWidget *owner, AppIcon icon, const QString &text, ThemeColor color, qreal fill, qreal border)
{
    auto *note = new NoteBox(icon, text, QColor(), QColor(), QColor());
    followTheme(owner, [note, icon, color, fill, border](const AppThemeTokens &tokens) {
        const QColor tint = tokens.*color;
        // The text and icon take the theme colour itself. The fill blends it over white by fill,
        // and the border is that colour at alpha border.
        note->setLook(icon, tint, blendOver(tint, fill, Qt::white), withAlpha(tint, border));
    });
    return note;
}

NoteBox *primaryNote(QWidget *owner, AppIcon icon, const QString &text)
{
    auto *note = new NoteBox(icon, text, QColor(), QColor(), QColor());
    followTheme(owner, [note, icon](const AppThemeTokens &tokens) {
        note->setLook(icon, tokens.primary, tokens.primarySubtle, QColor());
    });
    return note;
}

void setNeutralLook(NoteBox *note, AppIcon icon, const AppThemeTokens &tokens)
{
    // Any note can take the neutral look, not only those that neutralNote makes.
    note->setLook(icon, tokens.textSecondary, tokens.surfaceAlt, tokens.border);
}

NoteBox *neutralNote(QWidget *owner, const QString &text, AppIcon icon)
{
    auto *note = new NoteBox(icon, text, QColor(), QColor(), QColor());
    followTheme(owner, [note, icon](const AppThemeTokens &tokens) { setNeutralLook(note, icon, tokens); });
    return note;
}

} // namespace SetupWidgets
