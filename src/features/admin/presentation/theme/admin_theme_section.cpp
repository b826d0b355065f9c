/*
 * Drives the admin theme screen: an AdminThemeSectionController holds the settings, loading and
 * saving, and this widget shows a load-state stack that becomes three theme cards and a save
 * button once loading succeeds. Every controller change calls render, which builds the content on
 * first success and pushes the controller's state into the cards and the preview. Card requests
 * start coroutines through detach. Each coroutine checks that the controller is not busy, opens a
 * dialog, and after every await checks that the section and the dialog still exist before handing
 * the result to the controller.
 */
#include "features/admin/presentation/theme/admin_theme_section.h"

#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/theme/admin_color_picker_dialog.h"
#include "features/admin/presentation/theme/admin_date_picker_dialog.h"
#include "features/admin/presentation/theme/admin_default_theme_card.h"
#include "features/admin/presentation/theme/admin_occasion_theme_card.h"
#include "features/admin/presentation/theme/admin_permanent_theme_dialog.h"
#include "features/admin/presentation/theme/admin_permanent_themes_card.h"
#include "features/admin/presentation/theme/admin_theme_color_editor.h"
#include "features/admin/presentation/theme/admin_time_picker_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"
#include "theme/theme_color.h"

#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Side = AdminThemeForm::Side;

AdminThemeSection::AdminThemeSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(*services.visualSettings, *services.themeController, services.backend, *services.preferences)
{
    setObjectName(u"adminThemeSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    m_states = new AppLoadStateStack(nullptr, this);
    m_states->setLoadingPage(createAdminProgressCard(m_states));
    setAdminFailurePage(m_states, AdminErrorLook::offline);
    // Retry restarts the same load the constructor starts below.
    connect(m_states, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    m_layout->addWidget(m_states);
    connect(&m_controller, &AdminThemeSectionController::changed, this, &AdminThemeSection::render);
    connect(&m_controller, &AdminThemeSectionController::message, &messages, &AdminMessages::show);
    // Rendering once here sets the stack from the controller's state before the load is started.
    render();
    detach(this, m_controller.load());
}

AdminThemeSection::~AdminThemeSection() = default;

AdminThemeColorEditor *AdminThemeSection::colorEditor(Side side) const
{
    // The cards exist only after the first successful load, so callers get null until then.
    if (!m_content)
        return nullptr;
    return side == Side::occasion ? m_occasionCard->colorEditor() : m_defaultCard->colorEditor();
}

QList<QWidget *> AdminThemeSection::themeTiles() const
{
    return m_permanentCard ? m_permanentCard->themeTiles() : QList<QWidget *>();
}

void AdminThemeSection::build()
{
    // Runs once, from render, after the first successful load; the content is handed to the stack
    // as its loaded page.
    m_content = new QWidget(this);
    m_content->setObjectName(u"themeContent"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_permanentCard = new AdminPermanentThemesCard(m_controller, m_content);
    connect(m_permanentCard, &AdminPermanentThemesCard::addRequested, this,
            [this] { detach(this, openPermanentThemeEditor(std::nullopt)); });
    connect(m_permanentCard, &AdminPermanentThemesCard::editRequested, this,
            [this](const AppThemeCatalogItem &theme) { detach(this, openPermanentThemeEditor(theme)); });
    column->addWidget(m_permanentCard);
    m_defaultCard = new AdminDefaultThemeCard(m_controller, m_content);
    connect(m_defaultCard, &AdminDefaultThemeCard::pickerRequested, this,
            [this] { detach(this, openColorPicker(Side::defaultTheme)); });
    column->addWidget(m_defaultCard);
    m_occasionCard = new AdminOccasionThemeCard(m_controller, m_content);
    connect(m_occasionCard, &AdminOccasionThemeCard::pickerRequested, this,
            [this] { detach(this, openColorPicker(Side::occasion)); });
    connect(m_occasionCard, &AdminOccasionThemeCard::pickImageRequested, this, [this] { detach(this, pickImage()); });
    connect(m_occasionCard, &AdminOccasionThemeCard::dateRequested, this,
            [this](bool start) { detach(this, pickDateTime(start)); });
    column->addWidget(m_occasionCard);
    m_save = new AppPrimaryButton(u"حفظ الإعدادات"_s, AppIcon::save, m_content);
    m_save->setObjectName(u"saveButton"_s);
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.save()); });
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addStretch(1);
    column->addLayout(saveRow);
    column->addStretch(1);
    m_states->setContent(m_content);
}

void AdminThemeSection::render()
{
    // Nothing below runs until the stack is in its loaded state; loading and failure leave the
    // cards untouched.
    if (m_states->follow(m_controller.isLoading(), m_controller.loadError()) != AppLoadStateStack::State::loaded)
        return;
    if (!m_content)
        build();

    const AdminVisualSettings &settings = m_controller.settings();
    const bool busy = m_controller.isBusy();
    // When the permanent card's render returns true, both colour editors rebuild their chips
    // before rendering.
    if (m_permanentCard->render()) {
        m_defaultCard->colorEditor()->rebuildChips();
        m_occasionCard->colorEditor()->rebuildChips();
    }
    m_defaultCard->colorEditor()->render();
    m_occasionCard->render();
    m_save->setEnabled(!busy);
    m_save->setLoading(busy);
    m_save->setText(busy ? u"جارٍ الحفظ..."_s : u"حفظ الإعدادات"_s);

    AdminThemePreview::State preview = m_occasionCard->previewState();
    // With no picked image, an expected stored image comes from the cache when its path matches;
    // otherwise a download starts. Meanwhile the preview keeps its previous picture, because
    // setState carries it over for a null image.
    if (!m_controller.pickedImage() && preview.hasImage && settings.loginBackgroundPath) {
        if (m_storedImagePath == *settings.loginBackgroundPath)
            preview.image = m_storedImage;
        else
            detach(this, loadStoredImage(*settings.loginBackgroundPath));
    }
    m_occasionCard->preview()->setState(preview);
}

QCoro::Task<> AdminThemeSection::loadStoredImage(QString path)
{
    // A second request for a path already downloading returns at once, so repeated renders start
    // only one download per path.
    if (m_storedImageLoading == path)
        co_return;
    const FlowGuard guard(this);
    m_storedImageLoading = path;
    QImage image;
    try {
        const DownloadResult result = co_await m_services.backend.boundedDownload(
            QUrl(m_controller.publicUrlFor(path)), AdminVisualSettingsRepository::loginImageLimits());
        // A non-2xx status or a thrown error leaves the image null. The path is still cached
        // below, so the next render shows nothing instead of downloading again.
        if (result.status >= 200 && result.status < 300)
            image.loadFromData(result.body);
    } catch (const std::exception &) {
        // the preview shows nothing for an image it cannot load
    }
    // The section may have been destroyed during the download; its members are not touched then.
    if (!guard.alive())
        co_return;
    m_storedImageLoading.clear();
    m_storedImagePath = path;
    m_storedImage = image;
    render();
}

QCoro::Task<> AdminThemeSection::pickImage()
{
    // A missing file-picker service or a busy controller leaves the request unanswered.
    if (m_controller.isBusy() || !m_services.files)
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> path = co_await m_services.files->openFile(
        this, u"اختيار صورة الخلفية"_s, QDir::homePath(), u"الصور (*.jpg *.jpeg *.png *.webp)"_s);
    // A cancelled dialog gives no path.
    if (!guard.alive() || !path)
        co_return;
    m_controller.pickImageFile(*path);
}

QCoro::Task<> AdminThemeSection::pickDateTime(bool start)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const std::optional<QDateTime> &field = start ? m_controller.settings().startsAt : m_controller.settings().endsAt;
    const QDateTime now = m_services.now();
    // An unset field starts the pickers at now, a set one at its local time.
    const QDateTime initial = field ? field->toLocalTime() : now;
    const QDate today = now.date();
    // Dates run from 1 January of last year to 31 December eight years ahead: a current year Y
    // offers Y-1 to Y+8.
    auto *dateDialog = new AdminDatePickerDialog(initial.date(), QDate(today.year() - 1, 1, 1),
                                                 QDate(today.year() + 8, 12, 31), this);
    QPointer<AdminDatePickerDialog> dateGuard(dateDialog);
    const int dateResult = co_await m_services.dialogs.open(dateDialog);
    // The QPointer catches a dialog destroyed while open. The date is read before the dialog is
    // deleted, and the result is tested only after the delete, so a rejected dialog is freed too.
    if (!guard.alive() || !dateGuard)
        co_return;
    const QDate day = dateDialog->date();
    delete dateDialog;
    if (dateResult != QDialog::Accepted)
        co_return;
    // The time dialog starts at the initial hour and minute; seconds are dropped.
    auto *timeDialog = new AdminTimePickerDialog(QTime(initial.time().hour(), initial.time().minute()), this);
    QPointer<AdminTimePickerDialog> timeGuard(timeDialog);
    const int timeResult = co_await m_services.dialogs.open(timeDialog);
    if (!guard.alive() || !timeGuard)
        co_return;
    const QTime time = timeDialog->time();
    delete timeDialog;
    if (timeResult != QDialog::Accepted)
        co_return;
    // The picked local date-time goes to the start or the end, chosen by the card's flag.
    const QDateTime picked = AdminThemeForm::pickedDateTime(day, time.hour(), time.minute());
    if (start)
        m_controller.setStartsAt(picked);
    else
        m_controller.setEndsAt(picked);
}

QCoro::Task<> AdminThemeSection::openPermanentThemeEditor(std::optional<AppThemeCatalogItem> theme)
{
    if (m_controller.isBusy())
        co_return;
    // System themes are refused with an info message instead of opening the editor.
    if (theme && theme->isSystem) {
        Q_EMIT m_controller.message(u"الثيمات الأساسية محمية. يمكنك إضافة ثيم دائم جديد بدل تعديلها."_s,
                                    AdminMessageKind::info);
        co_return;
    }
    const FlowGuard guard(this);
    // A new theme is offered the order after the listed ones, for example 40 with three themes.
    auto *dialog = new AdminPermanentThemeDialog(theme, AdminThemeForm::newThemeSortOrder(m_controller.themes().size()),
                                                 this);
    QPointer<AdminPermanentThemeDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return;
    const std::optional<AdminThemeForm::PermanentThemeResult> result = dialog->result();
    delete dialog;
    // No result means the editor closed without one, so nothing is saved.
    if (!result)
        co_return;
    // theme is passed on as given: empty for an addition, the edited item for a change.
    co_await m_controller.savePermanentTheme(std::move(theme), *result);
}

QCoro::Task<> AdminThemeSection::openColorPicker(Side side)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const QString &key = side == Side::occasion ? m_controller.settings().occasionThemeKey
                                                : m_controller.settings().defaultThemeKey;
    // The picker starts at the side's typed hex when it parses, else at the colour of the theme
    // its key selects.
    const QColor start = parseThemeColorHex(m_controller.hexText(side))
                             .value_or(AdminThemeForm::themeColorForKey(m_controller.themes(), key));
    auto *dialog = new AdminColorPickerDialog(start, this);
    QPointer<AdminColorPickerDialog> dialogGuard(dialog);
    const int result = co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return;
    const QColor color = dialog->color();
    delete dialog;
    // Only an accepted dialog changes the colour.
    if (result != QDialog::Accepted)
        co_return;
    m_controller.setPickedColor(side, color);
}
