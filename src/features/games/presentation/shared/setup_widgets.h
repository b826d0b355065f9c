#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_surface.h"
#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QFont>

class AppChoiceChip;
class AppSpinner;
class QLabel;
class QVBoxLayout;

// A rounded note: an optional icon before wrapped plain text, on a tint with a thin border.
class NoteBox : public AppSurface
{
    Q_OBJECT

public:
    NoteBox(AppIcon icon, QString text, QColor textColor, QColor fill, QColor border, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The icon (none hides it) and the colours, changed in place.
    void setLook(AppIcon icon, const QColor &textColor, const QColor &fill, const QColor &border);
    QLabel *label() const { return m_label; }

private:
    QLabel *m_icon;
    QLabel *m_label;
};

// The pieces the games' setup views are built from. Their theme colours follow a theme change for as long as the view
// that owns them lives.
namespace SetupWidgets {

// One of the theme's colours, by name: &AppThemeTokens::primary.
using ThemeColor = QColor AppThemeTokens::*;

constexpr int sectionPadding = 20;
constexpr int cardGap = 12;

// A ring over a faint track, turning while something loads.
AppSpinner *busyRing(int size);
AppChoiceChip *choiceChip(const QString &label, const QString &name, QWidget *parent);
// A white section card: a numbered title ("sectionTitle") over its explanation, then body.
QWidget *sectionCard(QWidget *owner, const QString &title, const QString &explanation, QVBoxLayout *&body);
QLabel *plainText(QWidget *owner, const QString &text, ThemeColor color, int size = AppType::body,
                  QFont::Weight weight = QFont::Normal);
// A card in the danger tint around text.
QWidget *errorCard(QWidget *owner, QLabel *text);
// A note tinted with color: its text in it, the fill and border the colour faded to these strengths.
NoteBox *tintedNote(QWidget *owner, AppIcon icon, const QString &text, ThemeColor color, qreal fill, qreal border);
// A note on the theme's primary tint, without a border.
NoteBox *primaryNote(QWidget *owner, AppIcon icon, const QString &text);
NoteBox *neutralNote(QWidget *owner, const QString &text, AppIcon icon = AppIcon::none);
void setNeutralLook(NoteBox *note, AppIcon icon, const AppThemeTokens &tokens);

} // namespace SetupWidgets
