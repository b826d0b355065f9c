#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <functional>

class AppPrimaryButton;
class AppScrollArea;
class DialogPresenter;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The frame of a form dialog: right to left, the title as its heading, a column (margins 24/22/24/20, spacing 10)
// that the dialog fills with its body, and a row of actions under it: "إلغاء", which rejects, then the confirming
// button, both at the reading end. The dialog connects the confirming button and sets its own width.
class AppFormDialog : public QDialog
{
    Q_OBJECT

public:
    enum class CancelStyle { flat, outlined };

    explicit AppFormDialog(const QString &title, QWidget *parent = nullptr);

    // A field's name above it: small, semi-bold, in the secondary text colour, at the reading start.
    static QLabel *fieldLabel(const QString &text, QWidget *parent);

    // Named "dialogTitle".
    QLabel *heading() const { return m_heading; }
    // The heading first; the dialog adds its body under it, then its actions.
    QVBoxLayout *column() const { return m_column; }

    // A body that scrolls when it outgrows the dialog (no frame, no sideways bar); it takes the column's free height.
    AppScrollArea *addScrollingBody(QWidget *content);

    // The row of actions, added to the column (after a gap of gapAbove) the first time it is asked for: a stretch, then
    // the buttons. The dialog adds the body before it.
    QHBoxLayout *actionRow(int gapAbove = 0);
    // "إلغاء" (or text), named "cancelButton", before the confirming button whichever is made first.
    QAbstractButton *addCancelButton(CancelStyle style = CancelStyle::flat, const QString &text = QString());
    AppPrimaryButton *addConfirmButton(const QString &text, AppIcon icon = AppIcon::none);
    // A flat "إلغاء", then the confirming button.
    AppPrimaryButton *addCancelAndConfirm(const QString &confirmText, AppIcon icon = AppIcon::none);

    // The width asked for, but never wider than the window the dialog opens over (less 32 px), nor narrower than 320.
    void setFixedWidthWithinWindow(int width);
    // Painted on the surface colour instead of the window's.
    void fillWithSurface();

    // From now on, closing without confirming (Escape, "إلغاء", the window's own close) asks before it drops what was
    // typed, whenever hasEdits says the form holds edits. The presenter outlives the dialog.
    void askBeforeDroppingEdits(DialogPresenter &dialogs, std::function<bool()> hasEdits);
    void reject() override;

private:
    QCoro::Task<> rejectIfConfirmed();

    QLabel *m_heading;
    QVBoxLayout *m_column;
    QHBoxLayout *m_actions = nullptr;
    QAbstractButton *m_cancel = nullptr;
    DialogPresenter *m_dialogs = nullptr;
    std::function<bool()> m_hasEdits;
    bool m_askingToDrop = false;
};
