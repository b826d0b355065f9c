#include "shared/presentation/widgets/app_dialogs.h"

#include "platform/async/pending_result.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = createPlainLabel(font, color, parent);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setText(text);
    return label;
}

QDialog *buildConfirmDialog(QWidget *parent, const QString &title, const QString &message, const QString &yesText,
                            const QString &noText, AppButtonTone yesTone)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(u"appConfirmDialog"_s);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(440);
    dialog->setMaximumWidth(520);

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, tokens.surface);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);

    auto *titleLabel = plainLabel(title, chromeFont(dialog, AppFontSize::heading, QFont::Bold), tokens.textPrimary,
                                  dialog);
    titleLabel->setObjectName(u"title"_s);
    auto *messageLabel = plainLabel(message, chromeFont(dialog, AppFontSize::body), tokens.textSecondary, dialog);
    messageLabel->setObjectName(u"message"_s);

    auto *yesButton = new AppPrimaryButton(yesText, AppIcon::none, dialog);
    yesButton->setObjectName(u"yesButton"_s);
    yesButton->setTone(yesTone);
    QObject::connect(yesButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    auto *noButton = new AppSecondaryButton(noText, AppIcon::none, dialog);
    noButton->setObjectName(u"noButton"_s);
    QObject::connect(noButton, &QAbstractButton::clicked, dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(noButton);
    buttons->addWidget(yesButton);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    yesButton->setFocus();
    return dialog;
}

} // namespace

QCoro::Task<int> showDialog(QDialog *dialog)
{
    const PendingResult<int> finished;
    // The application object is the context: it outlives the dialog, and the sender going away ends the link.
    QObject::connect(dialog, &QDialog::finished, QCoreApplication::instance(),
                     [finished](int result) { finished.complete(result); });
    finished.completeWhenDestroyed(dialog, QDialog::Rejected);
    dialog->open();
    const int result = co_await finished;
    co_return result;
}

QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message, QString yesText, QString noText,
                                    AppButtonTone yesTone)
{
    const QPointer<QDialog> dialog = buildConfirmDialog(parent, title, message, yesText, noText, yesTone);
    const int result = co_await showDialog(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}
