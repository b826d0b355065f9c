/*
 * Builds a right-to-left form dialog as one vertical column: a bold heading, a body the caller
 * adds, then an action row. The action row is created on first request and keeps its buttons after
 * a leading stretch. reject() is intercepted: once askBeforeDroppingEdits has supplied a presenter
 * and an edits check, a close with edits asks first. The question runs as a detached coroutine;
 * the dialog closes only if it is confirmed and the dialog still exists.
 */
#include "shared/presentation/widgets/app_form_dialog.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AppFormDialog::AppFormDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    // Set before the children are made, so the heading, labels and action row inherit the
    // right-to-left direction.
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    // Colours are read from the palette once here; a later theme change does not reach the
    // heading.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_heading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, this);
    alignToPageDirection(m_heading);
    m_heading->setObjectName(u"dialogTitle"_s);
    m_heading->setText(title);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 22, 24, 20);
    m_column->setSpacing(10);
    m_column->addWidget(m_heading);
}

QLabel *AppFormDialog::fieldLabel(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

AppScrollArea *AppFormDialog::addScrollingBody(QWidget *content)
{
    auto *scroll = new AppScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Stretch factor 1 gives the scroll area the column's free height, ahead of the heading and
    // actions.
    m_column->addWidget(scroll, 1);
    return scroll;
}

QHBoxLayout *AppFormDialog::actionRow(int gapAbove)
{
    if (!m_actions) {
        m_actions = new QHBoxLayout;
        // The leading stretch takes the reading-start side, pushing every button to the reading
        // end.
        m_actions->addStretch(1);
        // The gap is added only when the row is first created; gapAbove is ignored on later calls.
        if (gapAbove > 0)
            m_column->addSpacing(gapAbove);
        m_column->addLayout(m_actions);
    }
    return m_actions;
}

QAbstractButton *AppFormDialog::addCancelButton(CancelStyle style, const QString &text)
{
    // An empty text gets the default cancel label.
    const QString shown = text.isEmpty() ? u"إلغاء"_s : text;
    if (style == CancelStyle::flat) {
        auto *flat = new QPushButton(shown, this);
        flat->setFlat(true);
        flat->setCursor(Qt::PointingHandCursor);
        // The only push button of the form: QDialog would make it the default, and Enter in a field would cancel the
        // form and drop what was typed.
        flat->setAutoDefault(false);
        m_cancel = flat;
    } else {
        m_cancel = new AppSecondaryButton(shown, AppIcon::none, this);
    }
    m_cancel->setObjectName(u"cancelButton"_s);
    // Cancelling goes through the overridden reject(), so it asks about unsaved edits too.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Right after the stretch: before a confirming button made first.
    actionRow()->insertWidget(1, m_cancel);
    return m_cancel;
}

AppPrimaryButton *AppFormDialog::addConfirmButton(const QString &text, AppIcon icon)
{
    auto *confirm = new AppPrimaryButton(text, icon, this);
    actionRow()->addWidget(confirm);
    return confirm;
}

AppPrimaryButton *AppFormDialog::addCancelAndConfirm(const QString &confirmText, AppIcon icon)
{
    addCancelButton();
    return addConfirmButton(confirmText, icon);
}

void AppFormDialog::setFixedWidthWithinWindow(int width)
{
    // Example: window 500, asked 600: min(600, 468) is 468; window 300 gives 268, raised to the
    // 320 floor. With no parent, only the floor applies.
    const int available = parentWidget() ? parentWidget()->window()->width() - 32 : width;
    setFixedWidth(qMax(320, qMin(width, available)));
}

void AppFormDialog::fillWithSurface()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette surface = palette();
    surface.setColor(QPalette::Window, tokens.surface);
    setPalette(surface);
    setAutoFillBackground(true);
}

void AppFormDialog::askBeforeDroppingEdits(DialogPresenter &dialogs, std::function<bool()> hasEdits)
{
    m_dialogs = &dialogs;
    m_hasEdits = std::move(hasEdits);
}

void AppFormDialog::reject()
{
    if (m_askingToDrop)
        return; // the question is on screen already
    // Closes at once unless a presenter, an edits check, and actual edits are all present.
    if (!m_dialogs || !m_hasEdits || !m_hasEdits()) {
        QDialog::reject();
        return;
    }
    // Returns immediately; the coroutine runs detached and owns the rest of the close.
    detach(this, rejectIfConfirmed());
}

QCoro::Task<> AppFormDialog::rejectIfConfirmed()
{
    // After the await the dialog may be gone; the guard is checked before touching any member.
    const FlowGuard guard(this);
    // Set before the question opens, so another reject during it returns early instead of asking
    // twice.
    m_askingToDrop = true;
    const bool drop = co_await m_dialogs->confirm(this, u"تعديلات غير محفوظة"_s,
                                                  u"لم يُحفظ ما أدخلته في هذه النافذة بعد، وسيضيع إذا أغلقتها. هل تريد "
                                                  u"الإغلاق دون حفظ؟"_s,
                                                  u"الإغلاق دون حفظ"_s, u"متابعة التحرير"_s, AppButtonTone::danger);
    if (!guard.alive())
        co_return;
    // Cleared so a later close asks again; when the answer is to keep editing, the dialog stays
    // open.
    m_askingToDrop = false;
    if (drop)
        QDialog::reject();
}
