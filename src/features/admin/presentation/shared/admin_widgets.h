#pragma once

#include "features/admin/domain/admin_section.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_surface.h"
#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QString>

#include <functional>

class AppLoadStateStack;
class QAbstractButton;
class QFontMetrics;
class QLabel;
class QToolButton;

// The small views the admin panel's sections share: the section header, metric cards and the cards of a section's
// loading, failure and empty states.

AppIcon adminSectionIcon(AdminSection section);

// The button's icon drawn in the theme colour, drawn again whenever the theme changes.
void setAdminThemeIcon(QAbstractButton *button, AppIcon icon);

// A flat tool button with the icon in the theme colour, its tooltip also its accessible name.
QToolButton *createAdminIconButton(AppIcon icon, const QString &tooltip, const QString &name, QWidget *parent = nullptr,
                                   int iconSize = 22);

// A section's icon, title and description in a softly tinted box, above the section's body.
class AdminSectionHeader : public AppSurface
{
    Q_OBJECT

public:
    explicit AdminSectionHeader(AdminSection section, QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title;
};

// One counter of the dashboard: the icon tile beside the title, the value and the subtitle.
QWidget *createAdminMetricCard(const QString &title, const QString &value, const QString &subtitle, AppIcon icon,
                               QWidget *parent = nullptr);

// The states of a section's body, each in its own card.
QWidget *createAdminProgressCard(QWidget *parent = nullptr);
// The failure text in the danger colour over the outlined "إعادة المحاولة".
// How a section's load failure looks: most sections centre a red error glyph over the text; the theme section a
// cloud-off glyph in the warning colour; program settings the text alone in red, right-aligned, the button under it
// at the right.
enum class AdminErrorLook { standard, offline, plain };
// Gives the stack the failure card of the look; the stack sets its text and passes its retry on.
void setAdminFailurePage(AppLoadStateStack *stack, AdminErrorLook look = AdminErrorLook::standard);
// "name • e-mail" within the width: a long name gives way, the e-mail stays whole.
QString fittedNameAndEmail(const QFontMetrics &metrics, const QString &name, const QString &email, int width);

QWidget *createAdminEmptyCard(AppIcon icon, const QString &text, QWidget *parent = nullptr);

// A one-line label that cuts its text with an ellipsis to the width it is given (an e-mail, a name in a tile). The text
// reads as its words read (isolatedLines): an e-mail left to right, whole words never broken over lines, cut at its
// end with the ellipsis at that end, whatever the page's direction.
class AdminElidedLabel : public QWidget
{
    Q_OBJECT

public:
    AdminElidedLabel(const QFont &font, const QColor &color, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // As drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};
