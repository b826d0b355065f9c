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
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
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

// Centres a dialog over the window it belongs to, once the size it settled on as it showed is known, kept on that
// window's screen. Qt places it as it begins to show, by the size it had then and a guessed window frame: a dialog
// whose texts wrap to its width as it shows stood off the middle.
void placeOverItsWindow(QDialog *dialog)
{
    QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!over || !over->isVisible())
        return; // Qt's own place: the middle of the screen
    if (QLayout *layout = dialog->layout())
        layout->activate();
    // The dialog's own frame is not known until the window manager has framed it: the window's stands in for it.
    const QRect window = over->frameGeometry();
    const QRect inside = over->geometry();
    // A dialog taller than its window (a long form at 700 px) takes the window's height where its content can scroll,
    // rather than hanging over the window's edges.
    const int fitting = std::max({inside.height(), dialog->minimumSizeHint().height(), dialog->minimumHeight()});
    if (dialog->height() > fitting)
        dialog->resize(dialog->width(), fitting);
    const QMargins frame(inside.left() - window.left(), inside.top() - window.top(), window.right() - inside.right(),
                         window.bottom() - inside.bottom());
    QRect framed = QRect(QPoint(), dialog->size()).marginsAdded(frame);
    framed.moveCenter(window.center());
    if (const QScreen *screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        framed.moveLeft(std::max(room.left(), std::min(framed.left(), room.right() + 1 - framed.width())));
        framed.moveTop(std::max(room.top(), std::min(framed.top(), room.bottom() + 1 - framed.height())));
    }
    // Until its frame is known, a window is placed by its inside: the frame then grows around it.
    const bool framedYet = dialog->frameGeometry() != dialog->geometry();
    dialog->move(framedYet ? framed.topLeft() : framed.topLeft() + QPoint(frame.left(), frame.top()));
}

// While the dialog is open, a window it blocks that is made active (a window manager may hand the keyboard back to the
// window behind, which had asked for it as an earlier dialog closed) hands it on to the dialog: no key reaches a
// blocked window, so Enter would go nowhere.
class KeyboardToTheDialog : public QObject
{
public:
    explicit KeyboardToTheDialog(QDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_blocked(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr)
    {
        if (m_blocked)
            m_blocked->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_blocked && event->type() == QEvent::WindowActivate && m_dialog->isVisible()) {
            // After the activation under way, which would otherwise have the last word.
            QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
                if (dialog->isVisible() && !dialog->isActiveWindow())
                    dialog->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
    QPointer<QWidget> m_blocked;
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
    // A dialog that placed itself (over a game's area) keeps its place.
    const bool placed = dialog->testAttribute(Qt::WA_Moved);
    dialog->open();
    if (!placed)
        placeOverItsWindow(dialog);
    new KeyboardToTheDialog(dialog);
    dialog->activateWindow();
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
