/*
 * Fills a label's background with a colour through its palette's Window role.
 */
#include "features/admin/presentation/theme/admin_theme_swatch.h"

#include <QColor>
#include <QLabel>

void paintAdminThemeSwatch(QLabel *swatch, const QColor &color)
{
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
}
