/*
 * Shared pieces of the theme section's dialogs. adminThemeDialogFrame sets up a right-to-left
 * dialog with a title, a minimum width and a heading, then returns its layout for the caller to
 * fill. addAdminThemeDialogActions appends the cancel and confirm row to that layout, so it
 * belongs after the dialog's own fields. paintAdminThemeSwatch colours a label's background.
 */
#include "features/admin/presentation/theme/admin_theme_dialog_frame.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *adminThemeDialogFrame(QDialog *dialog, const QString &title, int width)
{
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(width);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QLabel *heading = createPlainLabel(chromeFont(dialog, AppFontSize::heading, QFont::Bold), tokens.textPrimary,
                                       dialog);
    alignToPageDirection(heading);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setText(title);
    // Creating the layout on the dialog installs it as the dialog's layout; the caller fills this
    // same layout.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(heading);
    return layout;
}

void addAdminThemeDialogActions(QDialog *dialog, QVBoxLayout *layout, const QString &confirmText, std::function<void()> confirm)
{
    auto *cancel = new QPushButton(u"إلغاء"_s, dialog);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = new AppPrimaryButton(confirmText, AppIcon::none, dialog);
    ok->setObjectName(u"confirmButton"_s);
    // Confirm does not accept by itself; confirm decides, for example by validating before it
    // calls accept().
    QObject::connect(ok, &QAbstractButton::clicked, dialog, std::move(confirm));
    auto *buttons = new QHBoxLayout;
    // The stretch pushes cancel and confirm to the row's far end, with confirm last.
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void paintAdminThemeSwatch(QLabel *swatch, const QColor &color)
{
    // Without auto-fill the label would not paint its Window role, and the colour set below would
    // not show.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
}
