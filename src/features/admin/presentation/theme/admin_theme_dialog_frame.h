#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QVBoxLayout;

// What the theme section's dialogs share: the frame (direction, title, minimum width, the heading, margins 24/22/24/20)
// whose layout the dialog fills, the "إلغاء" + confirm row under it, and the colour swatch.
QVBoxLayout *adminThemeDialogFrame(QDialog *dialog, const QString &title, int width);
// "إلغاء" rejects; the confirm button runs confirm.
void addAdminThemeDialogActions(QDialog *dialog, QVBoxLayout *layout, const QString &confirmText,
                                std::function<void()> confirm);
void paintAdminThemeSwatch(QLabel *swatch, const QColor &color);
