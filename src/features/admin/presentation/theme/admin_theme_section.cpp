#include "features/admin/presentation/theme/admin_theme_section.h"

#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/theme/admin_color_picker_dialog.h"
#include "features/admin/presentation/theme/admin_date_picker_dialog.h"
#include "features/admin/presentation/theme/admin_permanent_theme_dialog.h"
#include "features/admin/presentation/theme/admin_theme_color_dot.h"
#include "features/admin/presentation/theme/admin_theme_color_editor.h"
#include "features/admin/presentation/theme/admin_theme_preview.h"
#include "features/admin/presentation/theme/admin_time_picker_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using Side = AdminThemeForm::Side;

namespace {

QLabel *textLabel(QWidget *parent, const QString &text, int size, QColor color, int weight = QFont::Normal)
{
    QLabel *label = createPlainLabel(chromeFont(parent, size, QFont::Weight(weight)), color, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

QToolButton *iconButton(AppIcon icon, const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    setAdminThemeIcon(button, icon);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A framed row: a soft ground with a thin border around its content.
class FramedBox : public QWidget
{
public:
    explicit FramedBox(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tokens.border, 1));
        painter.setBrush(tokens.surfaceAlt);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::tile, AppRadius::tile);
    }
};

QString fitDescription(AppLoginBackgroundFit fit)
{
    switch (fit) {
    case AppLoginBackgroundFit::cover:
        return u"يحافظ على نسبة الصورة ويملأ الشاشة، لكنه قد يقص أجزاء من الحواف."_s;
    case AppLoginBackgroundFit::contain:
        return u"يعرض الصورة كاملة دون قص أو تشويه، وقد تظهر مساحات حولها."_s;
    case AppLoginBackgroundFit::fill:
        break;
    }
    return u"يملأ الشاشة دون فراغات أو قص، وقد تتمدد الصورة إذا كانت نسبتها مختلفة عن الشاشة."_s;
}

QWidget *themeTile(const AppThemeCatalogItem &theme, QWidget *parent, std::function<void()> edit)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *tile = new FramedBox(parent);
    tile->setObjectName(u"themeTile"_s);
    tile->setFixedWidth(230);
    auto *dot = new AdminThemeColorDot(22, true, tile);
    dot->setColor(theme.color());
    QLabel *label = textLabel(tile, theme.labelAr, AppType::body, tokens.textPrimary, QFont::Bold);
    label->setObjectName(u"themeLabel"_s);
    QLabel *hex = textLabel(tile, theme.colorHex, AppType::caption, tokens.textSecondary);
    hex->setObjectName(u"themeHex"_s);
    hex->setText(isolateLeftToRight(theme.colorHex));
    auto *pill = theme.isActive
        ? new AppBadge(u"متاح"_s, QColor(0xE7, 0xF6, 0xEE), withAlpha(tokens.success, 0.35), tokens.success, tile)
        : new AppBadge(u"معطّل"_s, Qt::white, tokens.border, tokens.textMuted, tile);
    pill->setObjectName(u"themeStatus"_s);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(dot);
    nameRow->addWidget(label, 1);
    texts->addLayout(nameRow);
    texts->addWidget(hex);
    texts->addWidget(pill, 0, Qt::AlignLeading);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(texts, 1);
    if (theme.isSystem) {
        QLabel *builtIn = textLabel(tile, u"أساسي"_s, AppType::caption, tokens.textMuted);
        builtIn->setObjectName(u"builtInLabel"_s);
        layout->addWidget(builtIn, 0, Qt::AlignTop);
    } else {
        QToolButton *editButton = iconButton(AppIcon::edit, u"تعديل"_s, u"editThemeButton"_s, tile);
        QObject::connect(editButton, &QToolButton::clicked, tile, std::move(edit));
        layout->addWidget(editButton, 0, Qt::AlignTop);
    }
    return tile;
}

} // namespace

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
    connect(&m_controller, &AdminThemeSectionController::changed, this, &AdminThemeSection::render);
    connect(&m_controller, &AdminThemeSectionController::message, &messages, &AdminMessages::show);
    render();
    detach(this, m_controller.load());
}

AdminThemeSection::~AdminThemeSection() = default;

AdminThemeColorEditor *AdminThemeSection::colorEditor(Side side) const
{
    return side == Side::occasion ? m_occasionEditor : m_defaultEditor;
}

QList<QWidget *> AdminThemeSection::themeTiles() const
{
    QList<QWidget *> tiles;
    if (!m_tilesBox)
        return tiles;
    for (QWidget *child : m_tilesBox->findChildren<QWidget *>(u"themeTile"_s, Qt::FindDirectChildrenOnly))
        tiles.append(child);
    return tiles;
}

void AdminThemeSection::build()
{
    m_content = new QWidget(this);
    m_content->setObjectName(u"themeContent"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildPermanentThemesCard());
    column->addWidget(buildDefaultThemeCard());
    column->addWidget(buildLoginBackgroundCard());
    m_save = new AppPrimaryButton(u"حفظ الإعدادات"_s, AppIcon::save, m_content);
    m_save->setObjectName(u"saveButton"_s);
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.save()); });
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addStretch(1);
    column->addLayout(saveRow);
    column->addStretch(1);
    m_layout->addWidget(m_content);
}

QWidget *AdminThemeSection::buildPermanentThemesCard()
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(textLabel(body, u"الثيمات الدائمة"_s, AppType::title, tokens.textPrimary, QFont::Bold));
    QLabel *explanation = textLabel(
        body, u"أضف ألوانًا دائمة تظهر للمستخدمين ضمن قائمة الثيمات، بدل ربط اللون بمناسبة مؤقتة فقط."_s,
        AppType::note, tokens.textSecondary);
    titles->addWidget(explanation);
    auto *add = new AppSecondaryButton(u"إضافة ثيم"_s, AppIcon::add, body);
    add->setObjectName(u"addThemeButton"_s);
    connect(add, &QAbstractButton::clicked, this, [this] { detach(this, openPermanentThemeEditor(std::nullopt)); });
    m_editingControls.append(add);
    auto *header = new QHBoxLayout;
    header->addLayout(titles, 1);
    header->addWidget(add, 0, Qt::AlignTop);
    layout->addLayout(header);
    m_tilesBox = new QWidget(body);
    m_tilesBox->setObjectName(u"themeTiles"_s);
    m_tiles = new AppFlowLayout(10, 10, m_tilesBox);
    layout->addWidget(m_tilesBox);
    rebuildThemeTiles();
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, m_content);
    card->setObjectName(u"permanentThemesCard"_s);
    return card;
}

void AdminThemeSection::rebuildThemeTiles()
{
    for (QWidget *tile : themeTiles())
        delete tile;
    for (const AppThemeCatalogItem &theme : m_controller.themes()) {
        QWidget *tile = themeTile(theme, m_tilesBox, [this, theme] { detach(this, openPermanentThemeEditor(theme)); });
        m_tiles->addWidget(tile);
    }
}

QWidget *AdminThemeSection::buildDefaultThemeCard()
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(
        textLabel(body, u"الثيم الافتراضي للبرنامج"_s, AppType::title, tokens.textPrimary, QFont::Bold));
    layout->addWidget(textLabel(body,
                                u"هذا هو الثيم العام في أول تشغيل وفي شاشة الدخول خارج المناسبات. بعد تسجيل الدخول "
                                "يبقى لكل مستخدم اختياره الشخصي المحفوظ."_s,
                                AppType::note, tokens.textSecondary));
    m_defaultEditor = new AdminThemeColorEditor(Side::defaultTheme, m_controller, body);
    connect(m_defaultEditor, &AdminThemeColorEditor::pickerRequested, this,
            [this] { detach(this, openColorPicker(Side::defaultTheme)); });
    layout->addWidget(m_defaultEditor);
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, m_content);
    card->setObjectName(u"defaultThemeCard"_s);
    return card;
}

QWidget *AdminThemeSection::buildDateRow(bool start)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *row = new FramedBox(nullptr);
    row->setObjectName(start ? u"startDateRow"_s : u"endDateRow"_s);
    QLabel *label = textLabel(row, start ? u"تاريخ البداية"_s : u"تاريخ الانتهاء"_s, AppType::body,
                              tokens.textPrimary, QFont::Bold);
    QLabel *value = textLabel(row, QString(), AppType::note, tokens.textSecondary);
    value->setObjectName(u"dateValue"_s);
    (start ? m_startValue : m_endValue) = value;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label);
    texts->addWidget(value);
    auto *pick = new QToolButton(row);
    pick->setObjectName(u"pickDateButton"_s);
    pick->setText(u"تحديد"_s);
    pick->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAdminThemeIcon(pick, AppIcon::history);
    pick->setAutoRaise(true);
    pick->setCursor(Qt::PointingHandCursor);
    connect(pick, &QToolButton::clicked, this, [this, start] { detach(this, pickDateTime(start)); });
    m_editingControls.append(pick);
    QToolButton *clear = iconButton(AppIcon::cancel, u"إلغاء التاريخ"_s, u"clearDateButton"_s, row);
    connect(clear, &QToolButton::clicked, this, [this, start] {
        if (start)
            m_controller.setStartsAt(std::nullopt);
        else
            m_controller.setEndsAt(std::nullopt);
    });
    (start ? m_clearStart : m_clearEnd) = clear;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addLayout(texts, 1);
    layout->addWidget(pick);
    layout->addWidget(clear);
    return row;
}

QWidget *AdminThemeSection::buildLoginBackgroundCard()
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        textLabel(body, u"ثيم المناسبة وخلفية تسجيل الدخول"_s, AppType::title, tokens.textPrimary, QFont::Bold));
    titles->addWidget(textLabel(body,
                                u"عند بدء المناسبة يفرض ثيمها مؤقتًا على الجميع. إذا اختار المستخدم ثيمًا آخر بعد تسجيل "
                                "الدخول أثناء المناسبة، يصبح اختياره هو المعتمد لحسابه ولا تعيده المناسبة إلى ثيمها."_s,
                                AppType::note, tokens.textSecondary));
    m_occasionSwitch = new AppSwitch(body);
    m_occasionSwitch->setObjectName(u"occasionSwitch"_s);
    m_occasionSwitch->setAccessibleName(u"ثيم المناسبة وخلفية تسجيل الدخول"_s);
    connect(m_occasionSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller.setOccasionEnabled(checked); });
    m_editingControls.append(m_occasionSwitch);
    auto *header = new QHBoxLayout;
    header->addLayout(titles, 1);
    header->addWidget(m_occasionSwitch, 0, Qt::AlignTop);
    layout->addLayout(header);

    m_occasionOffNote = new FramedBox(body);
    m_occasionOffNote->setObjectName(u"occasionOffNote"_s);
    auto *offLayout = new QHBoxLayout(m_occasionOffNote);
    offLayout->setContentsMargins(14, 12, 14, 12);
    auto *offIcon = new AppIconTile(AppIcon::timerOff, 28, tokens.surface, tokens.textMuted, m_occasionOffNote);
    offLayout->addWidget(offIcon);
    offLayout->addWidget(textLabel(m_occasionOffNote,
                                   u"المناسبة غير مفعلة. فعّل الزر أعلاه لإظهار الاسم واللون والتواريخ والخلفية."_s,
                                   AppType::note, tokens.textSecondary),
                         1);
    layout->addWidget(m_occasionOffNote);

    m_occasionFields = new QWidget(body);
    m_occasionFields->setObjectName(u"occasionFields"_s);
    auto *fields = new QVBoxLayout(m_occasionFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    m_occasionName = new QLineEdit(m_occasionFields);
    m_occasionName->setObjectName(u"occasionNameField"_s);
    m_occasionName->setPlaceholderText(u"مثال: اليوم الوطني السعودي"_s);
    m_occasionName->setAccessibleName(u"اسم المناسبة"_s);
    m_occasionName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_occasionName->setMinimumHeight(40);
    connect(m_occasionName, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller.setOccasionName(text); });
    fields->addWidget(
        textLabel(m_occasionFields, u"اسم المناسبة"_s, AppType::note, tokens.textSecondary, QFont::DemiBold));
    fields->addWidget(m_occasionName);
    m_occasionEditor = new AdminThemeColorEditor(Side::occasion, m_controller, m_occasionFields);
    connect(m_occasionEditor, &AdminThemeColorEditor::pickerRequested, this,
            [this] { detach(this, openColorPicker(Side::occasion)); });
    fields->addWidget(m_occasionEditor);
    QWidget *startRow = buildDateRow(true);
    QWidget *endRow = buildDateRow(false);
    startRow->setParent(m_occasionFields);
    endRow->setParent(m_occasionFields);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    dates->addWidget(startRow, 1);
    dates->addWidget(endRow, 1);
    fields->addLayout(dates);

    auto *backgroundRow = new FramedBox(m_occasionFields);
    auto *backgroundTexts = new QVBoxLayout;
    backgroundTexts->setSpacing(2);
    backgroundTexts->addWidget(
        textLabel(backgroundRow, u"عرض صورة خلفية للمناسبة"_s, AppType::body, tokens.textPrimary, QFont::Bold));
    backgroundTexts->addWidget(textLabel(backgroundRow, u"اختياري. يمكن تشغيل ثيم المناسبة بدون صورة."_s,
                                         AppType::caption, tokens.textSecondary));
    m_backgroundSwitch = new AppSwitch(backgroundRow);
    m_backgroundSwitch->setObjectName(u"backgroundSwitch"_s);
    m_backgroundSwitch->setAccessibleName(u"عرض صورة خلفية للمناسبة"_s);
    connect(m_backgroundSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller.setLoginBackgroundEnabled(checked); });
    m_editingControls.append(m_backgroundSwitch);
    auto *backgroundLayout = new QHBoxLayout(backgroundRow);
    backgroundLayout->setContentsMargins(14, 10, 14, 10);
    backgroundLayout->addLayout(backgroundTexts, 1);
    backgroundLayout->addWidget(m_backgroundSwitch);
    fields->addWidget(backgroundRow);

    m_preview = new AdminThemePreview(m_occasionFields);
    fields->addWidget(m_preview);
    m_pickImage = new AppSecondaryButton(u"اختيار صورة"_s, AppIcon::folder, m_occasionFields);
    m_pickImage->setObjectName(u"pickImageButton"_s);
    connect(m_pickImage, &QAbstractButton::clicked, this, [this] { detach(this, pickImage()); });
    m_clearImage = new AppSecondaryButton(u"إزالة الصورة"_s, AppIcon::cancel, m_occasionFields);
    m_clearImage->setObjectName(u"clearImageButton"_s);
    m_clearImage->setTone(AppButtonTone::danger);
    connect(m_clearImage, &QAbstractButton::clicked, this, [this] { m_controller.clearImage(); });
    m_editingControls.append(m_pickImage);
    m_editingControls.append(m_clearImage);
    auto *imageButtons = new QHBoxLayout;
    imageButtons->setSpacing(10);
    imageButtons->addWidget(m_pickImage);
    imageButtons->addWidget(m_clearImage);
    imageButtons->addStretch(1);
    fields->addLayout(imageButtons);

    fields->addWidget(
        textLabel(m_occasionFields, u"طريقة ملء الخلفية"_s, AppType::body, tokens.textPrimary, QFont::DemiBold));
    auto *fitRow = new QHBoxLayout;
    fitRow->setSpacing(8);
    const std::pair<QString, AppLoginBackgroundFit> fits[] = {{u"تمديد كامل"_s, AppLoginBackgroundFit::fill},
                                                              {u"ملء مع قص"_s, AppLoginBackgroundFit::cover},
                                                              {u"إظهار كامل"_s, AppLoginBackgroundFit::contain}};
    for (const auto &[label, fit] : fits) {
        auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, m_occasionFields);
        chip->setObjectName(u"fitChip"_s);
        const AppLoginBackgroundFit chosen = fit;
        connect(chip, &QAbstractButton::clicked, this, [this, chosen] { m_controller.setFit(chosen); });
        fitRow->addWidget(chip);
        m_fitChips.append(chip);
        m_editingControls.append(chip);
    }
    fitRow->addStretch(1);
    fields->addLayout(fitRow);
    m_fitDescription = textLabel(m_occasionFields, QString(), AppType::note, tokens.textSecondary);
    m_fitDescription->setObjectName(u"fitDescription"_s);
    fields->addWidget(m_fitDescription);

    auto *tip = new FramedBox(m_occasionFields);
    auto *tipLayout = new QHBoxLayout(tip);
    tipLayout->setContentsMargins(14, 10, 14, 10);
    tipLayout->addWidget(
        new AppIconTile(AppIcon::expand, 28, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, tip), 0,
        Qt::AlignTop);
    tipLayout->addWidget(textLabel(tip,
                                   u"لأفضل نتيجة احترافية استخدم صورة أفقية بنسبة 16:9 مثل 1920×1080 أو 1600×900. "
                                   "الصور المربعة مثل 1080×1080 يمكن تمديدها لملء الشاشة، لكن ستتغير نسبتها قليلًا."_s,
                                   AppType::note, tokens.textSecondary),
                         1);
    fields->addWidget(tip);

    m_opacityLabel = textLabel(m_occasionFields, QString(), AppType::body, tokens.textPrimary, QFont::DemiBold);
    m_opacityLabel->setObjectName(u"opacityLabel"_s);
    fields->addWidget(m_opacityLabel);
    m_opacity = new QSlider(Qt::Horizontal, m_occasionFields);
    m_opacity->setObjectName(u"opacitySlider"_s);
    // 0.2 to 0.82 in 31 steps of 0.02.
    m_opacity->setRange(0, 31);
    m_opacity->setFocusPolicy(Qt::StrongFocus);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int step) {
        if (!m_rendering)
            m_controller.setOverlayOpacity(0.2 + step * 0.02);
    });
    fields->addWidget(m_opacity);
    fields->addWidget(textLabel(m_occasionFields,
                                u"كلما زادت النسبة أصبحت حقول تسجيل الدخول أوضح، لكن عند 70٪ فأعلى ستبدو الصورة باهتة "
                                "جدًا."_s,
                                AppType::caption, tokens.textSecondary));
    layout->addWidget(m_occasionFields);

    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, m_content);
    card->setObjectName(u"loginBackgroundCard"_s);
    return card;
}

void AdminThemeSection::render()
{
    m_rendering = true;
    const auto finish = qScopeGuard([this] { m_rendering = false; });
    if (m_controller.isLoading() || m_controller.loadError()) {
        if (m_content)
            m_content->hide();
        delete m_state;
        m_state = m_controller.isLoading()
            ? createAdminProgressCard(this)
            : createAdminErrorCard(
                *m_controller.loadError(), [this] { detach(this, m_controller.load()); }, this,
                AdminErrorLook::offline);
        m_layout->insertWidget(0, m_state);
        return;
    }
    delete m_state;
    m_state = nullptr;
    if (!m_content)
        build();
    m_content->show();

    const AdminVisualSettings &settings = m_controller.settings();
    const bool busy = m_controller.isBusy();
    if (themeTiles().size() != m_controller.themes().size() || m_tilesStamp != m_controller.themes()) {
        m_tilesStamp = m_controller.themes();
        rebuildThemeTiles();
        m_defaultEditor->rebuildChips();
        m_occasionEditor->rebuildChips();
    }
    m_defaultEditor->render();
    m_occasionEditor->render();
    for (QWidget *tile : themeTiles()) {
        for (QToolButton *edit : tile->findChildren<QToolButton *>())
            edit->setEnabled(!busy);
    }

    m_occasionSwitch->setChecked(settings.occasionEnabled);
    m_occasionOffNote->setVisible(!settings.occasionEnabled);
    m_occasionFields->setVisible(settings.occasionEnabled);
    if (m_occasionName->text() != settings.occasionName)
        m_occasionName->setText(settings.occasionName);
    m_occasionName->setEnabled(!busy);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    for (const bool start : {true, false}) {
        const std::optional<QDateTime> &time = start ? settings.startsAt : settings.endsAt;
        QLabel *value = start ? m_startValue : m_endValue;
        value->setText(time ? isolateLeftToRight(AdminThemeForm::formatDateTime(time))
                            : AdminThemeForm::formatDateTime(time));
        QPalette ink = value->palette();
        ink.setColor(QPalette::WindowText, time ? tokens.textPrimary : tokens.textMuted);
        value->setPalette(ink);
        QToolButton *clear = start ? m_clearStart : m_clearEnd;
        clear->setVisible(time.has_value());
        clear->setEnabled(!busy);
    }
    m_backgroundSwitch->setChecked(settings.loginBackgroundEnabled);

    const bool hasImage = m_controller.hasImage();
    m_pickImage->setText(hasImage ? u"استبدال الصورة"_s : u"اختيار صورة"_s);
    m_clearImage->setVisible(hasImage);
    const AppLoginBackgroundFit fits[] = {AppLoginBackgroundFit::fill, AppLoginBackgroundFit::cover,
                                          AppLoginBackgroundFit::contain};
    for (int i = 0; i < m_fitChips.size(); ++i)
        m_fitChips[i]->setSelected(settings.loginBackgroundFit == fits[i]);
    m_fitDescription->setText(fitDescription(settings.loginBackgroundFit));
    const int percent = AdminThemeForm::opacityPercent(settings.overlayOpacity);
    m_opacityLabel->setText(u"تعتيم الخلفية: "_s + QString::number(percent) + u"٪"_s);
    m_opacity->setValue(int(std::lround((settings.overlayOpacity - 0.2) / 0.02)));
    m_opacity->setToolTip(QString::number(percent) + u"٪"_s);
    m_opacity->setEnabled(!busy);
    for (QAbstractButton *control : m_editingControls)
        control->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_save->setLoading(busy);
    m_save->setText(busy ? u"جارٍ الحفظ..."_s : u"حفظ الإعدادات"_s);

    AdminThemePreview::State preview;
    preview.color = parseThemeColorHex(m_occasionEditor->hexField()->text()).value_or(m_controller.previewColor());
    preview.hasImage = hasImage;
    preview.backgroundEnabled = settings.loginBackgroundEnabled;
    preview.opacity = settings.overlayOpacity;
    preview.fit = settings.loginBackgroundFit;
    preview.name = m_occasionName->text();
    if (const auto &picked = m_controller.pickedImage()) {
        preview.image = picked->image;
    } else if (hasImage && settings.loginBackgroundPath) {
        if (m_storedImagePath == *settings.loginBackgroundPath)
            preview.image = m_storedImage;
        else
            detach(this, loadStoredImage(*settings.loginBackgroundPath));
    }
    m_preview->setState(preview);
}

QCoro::Task<> AdminThemeSection::loadStoredImage(QString path)
{
    if (m_storedImageLoading == path)
        co_return;
    const FlowGuard guard(this);
    m_storedImageLoading = path;
    QImage image;
    try {
        const DownloadResult result = co_await m_services.backend.boundedDownload(
            QUrl(m_controller.publicUrlFor(path)), AdminVisualSettingsRepository::loginImageLimits());
        if (result.status >= 200 && result.status < 300)
            image.loadFromData(result.body);
    } catch (const std::exception &) {
        // the preview shows nothing for an image it cannot load
    }
    if (!guard.alive())
        co_return;
    m_storedImageLoading.clear();
    m_storedImagePath = path;
    m_storedImage = image;
    render();
}

QCoro::Task<> AdminThemeSection::pickImage()
{
    if (m_controller.isBusy() || !m_services.files)
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> path = co_await m_services.files->openFile(
        this, u"اختيار صورة الخلفية"_s, QDir::homePath(), u"الصور (*.jpg *.jpeg *.png *.webp)"_s);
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
    const QDateTime initial = field ? field->toLocalTime() : QDateTime::currentDateTime();
    const QDate today = QDate::currentDate();
    auto *dateDialog = new AdminDatePickerDialog(initial.date(), QDate(today.year() - 1, 1, 1),
                                                 QDate(today.year() + 8, 12, 31), this);
    QPointer<AdminDatePickerDialog> dateGuard(dateDialog);
    const int dateResult = co_await m_services.dialogs.open(dateDialog);
    if (!guard.alive() || !dateGuard)
        co_return;
    const QDate day = dateDialog->date();
    delete dateDialog;
    if (dateResult != QDialog::Accepted)
        co_return;
    auto *timeDialog = new AdminTimePickerDialog(QTime(initial.time().hour(), initial.time().minute()), this);
    QPointer<AdminTimePickerDialog> timeGuard(timeDialog);
    const int timeResult = co_await m_services.dialogs.open(timeDialog);
    if (!guard.alive() || !timeGuard)
        co_return;
    const QTime time = timeDialog->time();
    delete timeDialog;
    if (timeResult != QDialog::Accepted)
        co_return;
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
    if (theme && theme->isSystem) {
        Q_EMIT m_controller.message(u"الثيمات الأساسية محمية. يمكنك إضافة ثيم دائم جديد بدل تعديلها."_s,
                                    AdminMessageKind::info);
        co_return;
    }
    const FlowGuard guard(this);
    auto *dialog = new AdminPermanentThemeDialog(theme, AdminThemeForm::newThemeSortOrder(m_controller.themes().size()),
                                                 this);
    QPointer<AdminPermanentThemeDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return;
    const std::optional<AdminThemeForm::PermanentThemeResult> result = dialog->result();
    delete dialog;
    if (!result)
        co_return;
    co_await m_controller.savePermanentTheme(std::move(theme), *result);
}

QCoro::Task<> AdminThemeSection::openColorPicker(Side side)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const QString &key = side == Side::occasion ? m_controller.settings().occasionThemeKey
                                                : m_controller.settings().defaultThemeKey;
    const QColor start = parseThemeColorHex(m_controller.hexText(side))
                             .value_or(AdminThemeForm::themeColorForKey(m_controller.themes(), key));
    auto *dialog = new AdminColorPickerDialog(start, this);
    QPointer<AdminColorPickerDialog> dialogGuard(dialog);
    const int result = co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return;
    const QColor color = dialog->color();
    delete dialog;
    if (result != QDialog::Accepted)
        co_return;
    m_controller.setPickedColor(side, color);
}
