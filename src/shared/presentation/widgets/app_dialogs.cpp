#include "shared/presentation/widgets/app_dialogs.h"

#include "platform/async/pending_result.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDialog *buildConfirmDialog(QWidget *parent, const QString &title, const QString &message, const QString &yesText,
                            const QString &noText, AppButtonTone yesTone)
{
    auto *dialog = new AppFormDialog(title, parent);
    dialog->setObjectName(u"appConfirmDialog"_s);
    dialog->setMinimumWidth(440);
    dialog->setMaximumWidth(520);
    dialog->fillWithSurface();

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QLabel *titleLabel = dialog->heading();
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    QLabel *messageLabel = createPlainLabel(chromeFont(dialog, AppType::body), tokens.textSecondary, dialog);
    messageLabel->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    messageLabel->setText(message);
    messageLabel->setObjectName(u"message"_s);
    dialog->column()->addWidget(messageLabel);

    dialog->actionRow(12);
    AppPrimaryButton *yesButton = dialog->addConfirmButton(yesText);
    yesButton->setObjectName(u"yesButton"_s);
    yesButton->setTone(yesTone);
    QObject::connect(yesButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    dialog->addCancelButton(AppFormDialog::CancelStyle::outlined, noText)->setObjectName(u"noButton"_s);

    yesButton->setFocus();

    // A window takes the height its layout gives for the width it would like, then its maximum narrows it: a message
    // that wraps to more lines at the narrower width lost its last ones. Sized here, it keeps the height for its width.
    dialog->ensurePolished();
    QLayout *layout = dialog->layout();
    const int width = std::clamp(dialog->sizeHint().width(), dialog->minimumWidth(), dialog->maximumWidth());
    if (layout && layout->hasHeightForWidth())
        dialog->resize(width, std::max(layout->totalHeightForWidth(width), dialog->minimumSizeHint().height()));
    return dialog;
}

// Right to left, "/home/رنا" would show its leading "/" at the far end. The names are Qt's own for these fields.
void setPathFieldsLeftToRight(QWidget *dialog)
{
    for (const QString &name : {u"lookInCombo"_s, u"filename"_s}) {
        for (QWidget *path : dialog->findChildren<QWidget *>(name)) {
            if (qobject_cast<QComboBox *>(path) || qobject_cast<QLineEdit *>(path))
                path->setLayoutDirection(Qt::LeftToRight);
        }
    }
}

// Where the desktop offers a chooser of its own, Qt makes a file dialog's fields only once it shows its own instead,
// as it shows: they are set left to right then too.
class PathFieldsAsShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            setPathFieldsLeftToRight(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void fitQtDialog(QDialog *dialog, QWidget *parent, QSize preferred)
{
    setPathFieldsLeftToRight(dialog);
    dialog->installEventFilter(new PathFieldsAsShown(dialog));
    QSize room = preferred;
    if (const QWidget *window = parent ? parent->window() : nullptr; window && window->isVisible())
        room = window->size() - QSize(40, 40);
    else if (const QScreen *screen = dialog->screen())
        room = screen->availableSize() - QSize(40, 80);
    dialog->resize(preferred.boundedTo(room).expandedTo(dialog->minimumSizeHint()));
}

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
