/*
 * Builds the modal window that offers a newer build, and the coroutine that opens it over a
 * window. The dialog owns an UpdateAvailableDialogController, which holds the manifest and the
 * busy, progress, status and error state. Each changed signal reruns showState, which maps that
 * state onto the widgets' visibility and texts and then refits the height. The "لاحقًا" button,
 * Escape through reject and the title bar through closeEvent all ask the controller's canPostpone
 * first. showUpdateAvailableDialog makes a fresh installer for each dialog, parents the dialog to
 * the context's window, awaits the presenter and then schedules the dialog's deletion.
 */
#include "features/updates/presentation/update_available_dialog.h"

#include "features/updates/data/update_installer.h"
#include "features/updates/domain/update_rules.h"
#include "features/updates/presentation/update_available_dialog_controller.h"
#include "features/updates/presentation/update_prompt_parts.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The content column is laid out at this width. The dialog is fixed at this width plus both side
// margins, 520 + 2 × 24 = 568 pixels, and fitHeight measures the content's height for it.
constexpr int contentWidth = 520;
constexpr int sideMargin = 24;

// A release note after a check mark in the primary colour.
QWidget *noteRow(const QString &text, const AppThemeTokens &tokens, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *mark = new QLabel(row);
    mark->setPixmap(makeAppIcon(AppIcon::check, tokens.primary).pixmap(18, 18));
    mark->setFixedSize(18, 20);
    // The mark is top-aligned, so it stays beside the first line when a long note wraps; the label
    // takes the row's stretch.
    mark->setAlignment(Qt::AlignTop);
    QLabel *label = createPlainLabel(chromeFont(row, AppType::body), tokens.textPrimary, row);
    label->setObjectName(u"releaseNote"_s);
    label->setText(text);
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// The controller is parented to the dialog and goes with it. It receives the timer clock by
// reference and the exit function by move.
UpdateAvailableDialog::UpdateAvailableDialog(UpdateManifest manifest, UpdateService &service,
                                             std::shared_ptr<UpdateInstaller> installer, UpdatePromptServices services,
                                             QWidget *parent)
    : QDialog(parent)
    , m_controller(new UpdateAvailableDialogController(std::move(manifest), service, std::move(installer),
                                                       services.timerClock, std::move(services.exitProgram), this))
    , m_progress(new UpdateProgressBar(this))
{
    setObjectName(u"updateAvailableDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    // Read once here: it decides the title, the window flags and the notice. Whether "لاحقًا"
    // shows is decided later, in showState, through canPostpone.
    const bool mandatory = m_controller->isMandatory();
    const UpdateManifest &offered = m_controller->manifest();
    setWindowTitle(mandatory ? u"تحديث مطلوب"_s : u"يتوفر تحديث جديد"_s);
    // A required update offers no way out of its window but the update itself.
    if (mandatory)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The tokens are taken from the inherited palette before the window colour is overridden
    // below.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette background = palette();
    background.setColor(QPalette::Window, tokens.surface);
    setPalette(background);
    setAutoFillBackground(true);

    // Title: the icon tile, the title and the version under it.
    auto *tile = new AppIconTile(AppIcon::systemUpdate, 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary,
                                 this);
    tile->setCornerRadius(tile->width() * 0.28);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), tokens.textPrimary, this);
    title->setObjectName(u"title"_s);
    // The heading reuses the window title, so the window's bar and the heading always read the
    // same in both cases.
    title->setText(windowTitle());
    QLabel *version = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, this);
    version->setObjectName(u"version"_s);
    version->setText(u"الإصدار "_s + offered.version);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(version);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(tile, 0, Qt::AlignTop);
    header->addLayout(titles, 1);

    // The content, scrolling when the window is too short for it.
    auto *content = new QWidget;
    // The content widget has no parent yet; the scroll area takes ownership of it through
    // setWidget below.
    content->setObjectName(u"updateContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (mandatory) {
        // Two blends of the warning colour over the surface, at 10% and 35%, tint the notice box.
        auto *notice = new UpdateTintedBox(blendOver(tokens.warning, 0.10, tokens.surface),
                                           blendOver(tokens.warning, 0.35, tokens.surface), content);
        notice->setObjectName(u"requiredNotice"_s);
        QLabel *text = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary, notice);
        text->setText(u"يلزم تثبيت هذا التحديث قبل متابعة استخدام هذا الإصدار."_s);
        notice->column()->addWidget(text);
        column->addWidget(notice);
        // For an optional update this stays null, and requiredNotice() returns null.
        m_requiredNotice = notice;
    }
    QLabel *whatsNew = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary,
                                        content);
    whatsNew->setText(u"ما الجديد"_s);
    column->addWidget(whatsNew);
    // A manifest with no notes still gets one generic row, so the "ما الجديد" heading never stands
    // alone.
    if (offered.releaseNotes.isEmpty())
        column->addWidget(noteRow(u"يتضمن هذا الإصدار تحسينات وإصلاحات جديدة."_s, tokens, content));
    for (const QString &note : offered.releaseNotes)
        column->addWidget(noteRow(note, tokens, content));
    QLabel *size = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary, content);
    size->setObjectName(u"size"_s);
    // The size in isolates, so that "1.0 MB" keeps its order inside the Arabic line.
    size->setText(u"حجم التحديث: "_s + QChar(0x2066) + UpdateRules::formatBytes(offered.sizeBytes) + QChar(0x2069));
    column->addSpacing(2);
    column->addWidget(size);

    // The bar was made with the dialog as its parent in the initializer; it moves into the content
    // so it scrolls with the other rows.
    m_progress->setParent(content);
    m_progress->setObjectName(u"progress"_s);
    m_status = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, content);
    m_status->setObjectName(u"status"_s);
    column->addSpacing(4);
    column->addWidget(m_progress);
    column->addWidget(m_status);

    // The error box is always built; showState keeps it hidden until the controller holds an
    // error.
    m_errorBox = new UpdateTintedBox(blendOver(tokens.danger, 0.08, tokens.surface),
                                     blendOver(tokens.danger, 0.25, tokens.surface), content);
    m_errorBox->setObjectName(u"errorBox"_s);
    m_error = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.danger, m_errorBox);
    m_error->setObjectName(u"error"_s);
    m_errorBox->column()->addWidget(m_error);
    column->addWidget(m_errorBox);
    column->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    scroll->setObjectName(u"updateScroll"_s);
    // Only the height scrolls, because the content is measured at the fixed content width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);

    // Actions at the end of the row: "لاحقًا" before the filled button.
    m_later = new AppSecondaryButton(u"لاحقًا"_s, AppIcon::none, this);
    m_later->setObjectName(u"laterButton"_s);
    m_update = new AppPrimaryButton(u"تحديث الآن"_s, AppIcon::download, this);
    m_update->setObjectName(u"updateButton"_s);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // With the right-to-left direction, the stretch takes the right side, so both buttons gather
    // at the left edge.
    actions->addStretch(1);
    actions->addWidget(m_later);
    actions->addWidget(m_update);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, 22, sideMargin, 20);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions);
    // The width is fixed, so fitHeight only ever has a height to settle.
    setFixedWidth(contentWidth + 2 * sideMargin);

    m_scroll = scroll;
    m_content = content;

    // This is connected before the first showState, so no change reported from here on is missed.
    connect(m_controller, &UpdateAvailableDialogController::changed, this, &UpdateAvailableDialog::showState);
    // This goes through the overridden reject, so it also refuses when the update cannot be put
    // off, though showState hides the button then.
    connect(m_later, &QAbstractButton::clicked, this, &UpdateAvailableDialog::reject);
    connect(m_update, &QAbstractButton::clicked, this, [this] {
        // The flow outlives the dialog: once the installer has started, the program ends all the same.
        detach(this, m_controller->startUpdate());
    });
    // The first pass hides the progress, the status and the error, and sizes the window before it
    // is first shown.
    showState();
}

UpdateAvailableDialog::~UpdateAvailableDialog() = default;

void UpdateAvailableDialog::reject()
{
    // Escape reaches here as well, so a required update or a running one keeps the window open.
    if (m_controller->canPostpone())
        QDialog::reject();
}

void UpdateAvailableDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the title bar's close is used anyway; an
    // optional, idle update closes normally.
    if (m_controller->canPostpone())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void UpdateAvailableDialog::showState()
{
    const bool busy = m_controller->isBusy();
    m_progress->setVisible(busy);
    m_progress->setFraction(m_controller->progress());
    // An empty status hides its line even while busy.
    m_status->setVisible(busy && !m_controller->status().isEmpty());
    m_status->setText(m_controller->status());
    m_errorBox->setVisible(m_controller->error().has_value());
    // value_or clears the old text once the error has been reset.
    m_error->setText(m_controller->error().value_or(QString()));
    m_later->setVisible(m_controller->canPostpone());
    m_update->setText(busy ? u"جاري التجهيز..."_s : u"تحديث الآن"_s);
    m_update->setLoading(busy);
    m_update->setEnabled(!busy);
    // The button's text and width change with the busy state, so the layout is told to measure it
    // again.
    m_update->updateGeometry();
    // This refits after every change, because the progress, status and error rows appear and
    // disappear.
    fitHeight();
}

void UpdateAvailableDialog::fitHeight()
{
    // As tall as the content asks, within the screen; taller content scrolls.
    QLayout *column = m_content->layout();
    // Activating first makes the measurement see the visibility changes just made.
    column->activate();
    // Wrapping labels report height for width, so the column is measured at 520 pixels when it can
    // be.
    const int wanted = column->hasHeightForWidth() ? column->totalHeightForWidth(contentWidth)
                                                   : m_content->sizeHint().height();
    const QScreen *shownOn = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without any screen, the height is fitted against 720 pixels.
    const int available = shownOn ? shownOn->availableGeometry().height() : 720;
    // The header, the actions and the margins take about 190 pixels besides.
    m_scroll->setFixedHeight(std::clamp(wanted, 120, std::max(120, available - 80 - 190)));
    // The window then shrinks or grows to the new scroll height.
    adjustSize();
}

QCoro::Task<> showUpdateAvailableDialog(QWidget *context, UpdateManifest manifest, UpdateService &service,
                                        UpdatePromptServices services, DialogPresenter &dialogs)
{
    // Each dialog gets its own installer, shared with its controller.
    auto installer = std::make_shared<UpdateInstaller>(services.launcher);
    // The window's, not the page's: a page that replaces itself (sign-in, access check, home) must not take the
    // dialog with it, least of all a required update in the middle of its download.
    QWidget *owner = context ? context->window() : nullptr;
    // A QPointer is used because the dialog can be destroyed while it is awaited, for example
    // together with its owner window.
    const QPointer<UpdateAvailableDialog> dialog = new UpdateAvailableDialog(
        std::move(manifest), service, std::move(installer), std::move(services), owner);
    co_await dialogs.open(dialog);
    // The dialog is deleted only if it still exists, and later, once control has left its event
    // handling.
    if (dialog)
        dialog->deleteLater();
}
