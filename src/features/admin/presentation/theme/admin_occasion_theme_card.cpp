/*
 * Builds the occasion card: an on/off switch, a note shown while the occasion is off, and a panel
 * of fields shown while it is on. The panel holds the name, a colour editor, start and end dates,
 * the login background switch, a preview, image buttons, fit chips and a dimming slider. User
 * edits go straight to the controller's setters. The colour-picker, image and date buttons only
 * emit signals for the section to act on. render() copies the controller's settings back into the
 * widgets and disables the edit controls while the controller is busy. previewState() gathers what
 * the preview should show.
 */
#include "features/admin/presentation/theme/admin_occasion_theme_card.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/theme/admin_theme_card_parts.h"
#include "features/admin/presentation/theme/admin_theme_color_editor.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using AdminThemeCardParts::createFramedBox;
using AdminThemeCardParts::textLabel;
using Side = AdminThemeForm::Side;

namespace {

// Returns the explanatory note for a background fit. fill has no return inside the switch and
// shares the final return, so the function always yields a text.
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

} // namespace

AdminOccasionThemeCard::AdminOccasionThemeCard(AdminThemeSectionController &controller, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(18, 16, 18, 16), std::nullopt, parent)
    , m_controller(controller)
{
    setObjectName(u"loginBackgroundCard"_s);
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_occasionSwitch = new AppSwitch(body);
    m_occasionSwitch->setObjectName(u"occasionSwitch"_s);
    m_occasionSwitch->setAccessibleName(u"ثيم المناسبة وخلفية تسجيل الدخول"_s);
    connect(m_occasionSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller.setOccasionEnabled(checked); });
    // Every button in m_editingControls is enabled or disabled together by render() according to
    // the controller's busy state.
    m_editingControls.append(m_occasionSwitch);
    AdminThemeCardParts::addCardHeader(
        layout, body, tokens, u"ثيم المناسبة وخلفية تسجيل الدخول"_s,
        u"عند بدء المناسبة يفرض ثيمها مؤقتًا على الجميع. إذا اختار المستخدم ثيمًا آخر بعد تسجيل الدخول أثناء المناسبة، "
        "يصبح اختياره هو المعتمد لحسابه ولا تعيده المناسبة إلى ثيمها."_s,
        m_occasionSwitch);

    m_occasionOffNote = createFramedBox(body);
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
    // AlignAbsolute makes AlignRight mean the physical right side regardless of the widget's
    // layout direction.
    m_occasionName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_occasionName->setMinimumHeight(40);
    // textEdited fires only for user typing, so render() writing the controller's name into the
    // field does not send it back as an edit.
    connect(m_occasionName, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller.setOccasionName(text); });
    fields->addWidget(
        textLabel(m_occasionFields, u"اسم المناسبة"_s, AppType::note, tokens.textSecondary, QFont::DemiBold));
    fields->addWidget(m_occasionName);
    m_occasionEditor = new AdminThemeColorEditor(Side::occasion, m_controller, m_occasionFields);
    connect(m_occasionEditor, &AdminThemeColorEditor::pickerRequested, this, &AdminOccasionThemeCard::pickerRequested);
    fields->addWidget(m_occasionEditor);
    // The rows are built without a parent and reparented into the fields panel here. Building them
    // also stores their value labels and clear buttons in the card's members.
    QWidget *startRow = buildDateRow(true);
    QWidget *endRow = buildDateRow(false);
    startRow->setParent(m_occasionFields);
    endRow->setParent(m_occasionFields);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    dates->addWidget(startRow, 1);
    dates->addWidget(endRow, 1);
    fields->addLayout(dates);

    auto *backgroundRow = createFramedBox(m_occasionFields);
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
    // The button only emits pickImageRequested; choosing the file is left to whoever listens.
    // Removing the image, by contrast, goes straight to the controller.
    m_pickImage = new AppSecondaryButton(u"اختيار صورة"_s, AppIcon::folder, m_occasionFields);
    m_pickImage->setObjectName(u"pickImageButton"_s);
    connect(m_pickImage, &QAbstractButton::clicked, this, &AdminOccasionThemeCard::pickImageRequested);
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
    // The chips are created in this order: fill, cover, contain. render() selects a chip by its
    // position against an array in the same order, so the two orders must stay alike.
    const std::pair<QString, AppLoginBackgroundFit> fits[] = {{u"تمديد كامل"_s, AppLoginBackgroundFit::fill},
                                                              {u"ملء مع قص"_s, AppLoginBackgroundFit::cover},
                                                              {u"إظهار كامل"_s, AppLoginBackgroundFit::contain}};
    for (const auto &[label, fit] : fits) {
        auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, m_occasionFields);
        chip->setObjectName(u"fitChip"_s);
        // A structured binding cannot be captured by a lambda before C++20, so the fit is copied
        // into a plain local for the capture.
        const AppLoginBackgroundFit chosen = fit;
        connect(chip, &QAbstractButton::clicked, this, [this, chosen] { m_controller.setFit(chosen); });
        fitRow->addWidget(chip);
        m_fitChips.append(chip);
        m_editingControls.append(chip);
    }
    fitRow->addStretch(1);
    fields->addLayout(fitRow);
    // Left empty here; render() writes the description for the current fit.
    m_fitDescription = textLabel(m_occasionFields, QString(), AppType::note, tokens.textSecondary);
    m_fitDescription->setObjectName(u"fitDescription"_s);
    fields->addWidget(m_fitDescription);

    auto *tip = createFramedBox(m_occasionFields);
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
    // StrongFocus lets the slider take focus by both tab and click, so it can be moved with the
    // arrow keys.
    m_opacity->setFocusPolicy(Qt::StrongFocus);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int step) {
        // render() calls setValue() on this slider, which emits valueChanged. The guard stops that
        // from writing a rounded opacity back to the controller. For a user move to step 10, the
        // controller receives 0.2 + 10 × 0.02 = 0.4.
        if (!m_rendering)
            m_controller.setOverlayOpacity(0.2 + step * 0.02);
    });
    fields->addWidget(m_opacity);
    fields->addWidget(textLabel(m_occasionFields,
                                u"كلما زادت النسبة أصبحت حقول تسجيل الدخول أوضح، لكن عند 70٪ فأعلى ستبدو الصورة باهتة "
                                "جدًا."_s,
                                AppType::caption, tokens.textSecondary));
    layout->addWidget(m_occasionFields);

    setChild(body);
}

// Builds one framed date row that is either the start or the end row. It stores the row's value
// label in m_startValue or m_endValue and its clear button in m_clearStart or m_clearEnd. The pick
// button emits dateRequested with the same flag. The clear button sets that date to empty in the
// controller. The row is returned without a parent.
QWidget *AdminOccasionThemeCard::buildDateRow(bool start)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *row = createFramedBox(nullptr);
    row->setObjectName(start ? u"startDateRow"_s : u"endDateRow"_s);
    QLabel *label = textLabel(row, start ? u"تاريخ البداية"_s : u"تاريخ الانتهاء"_s, AppType::body, tokens.textPrimary,
                              QFont::Bold);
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
    connect(pick, &QToolButton::clicked, this, [this, start] { Q_EMIT dateRequested(start); });
    // The clear button is not added to m_editingControls; render() enables and shows it
    // separately.
    m_editingControls.append(pick);
    QToolButton *clear = createAdminIconButton(AppIcon::cancel, u"إلغاء التاريخ"_s, u"clearDateButton"_s, row, 20);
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
// Pushes the controller's settings and busy flag into every widget except the preview. m_rendering
// stays true for the whole call so the opacity slider ignores its own valueChanged. The scope
// guard resets the flag on every way out of the function.
void AdminOccasionThemeCard::render()
{
    m_rendering = true;
    const auto finish = qScopeGuard([this] { m_rendering = false; });
    const AdminVisualSettings &settings = m_controller.settings();
    const bool busy = m_controller.isBusy();
    m_occasionEditor->render();

    m_occasionSwitch->setChecked(settings.occasionEnabled);
    m_occasionOffNote->setVisible(!settings.occasionEnabled);
    m_occasionFields->setVisible(settings.occasionEnabled);
    // setText() moves the cursor and clears undo history, so the field is only rewritten when its
    // text differs from the controller's. This keeps the caret in place while the user types.
    if (m_occasionName->text() != settings.occasionName)
        m_occasionName->setText(settings.occasionName);
    m_occasionName->setEnabled(!busy);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    for (const bool start : {true, false}) {
        const std::optional<QDateTime> &time = start ? settings.startsAt : settings.endsAt;
        QLabel *value = start ? m_startValue : m_endValue;
        // A set date is wrapped as a left-to-right run inside the right-to-left text. An empty
        // date is shown as formatDateTime gives it, in the muted colour set below.
        value->setText(time ? isolateLeftToRight(AdminThemeForm::formatDateTime(time))
                            : AdminThemeForm::formatDateTime(time));
        QPalette ink = value->palette();
        ink.setColor(QPalette::WindowText, time ? tokens.textPrimary : tokens.textMuted);
        value->setPalette(ink);
        QToolButton *clear = start ? m_clearStart : m_clearEnd;
        // A date can only be cleared once it has one, so its clear button is hidden while the date
        // is empty.
        clear->setVisible(time.has_value());
        clear->setEnabled(!busy);
    }
    m_backgroundSwitch->setChecked(settings.loginBackgroundEnabled);

    const bool hasImage = m_controller.hasImage();
    m_pickImage->setText(hasImage ? u"استبدال الصورة"_s : u"اختيار صورة"_s);
    m_clearImage->setVisible(hasImage);
    const AppLoginBackgroundFit fits[] = {AppLoginBackgroundFit::fill, AppLoginBackgroundFit::cover,
                                          AppLoginBackgroundFit::contain};
    // m_fitChips holds the three chips in the same fill, cover, contain order as this array, so
    // index i names the same fit in both.
    for (int i = 0; i < m_fitChips.size(); ++i)
        m_fitChips[i]->setSelected(settings.loginBackgroundFit == fits[i]);
    m_fitDescription->setText(fitDescription(settings.loginBackgroundFit));
    const int percent = AdminThemeForm::opacityPercent(settings.overlayOpacity);
    m_opacityLabel->setText(u"تعتيم الخلفية: "_s + QString::number(percent) + u"٪"_s);
    // Inverse of the slider's mapping. An opacity of 0.5 gives (0.5 − 0.2) / 0.02 = 15. lround
    // guards against a quotient such as 14.999… truncating to 14. QSlider clamps a value outside 0
    // to 31 to the nearest end.
    m_opacity->setValue(int(std::lround((settings.overlayOpacity - 0.2) / 0.02)));
    m_opacity->setToolTip(QString::number(percent) + u"٪"_s);
    m_opacity->setEnabled(!busy);
    // Every switch, image button, fit chip and date pick button is disabled while the controller
    // is busy.
    for (QAbstractButton *control : m_editingControls)
        control->setEnabled(!busy);
}

// Builds the preview from what is being edited. The colour comes from the editor's hex text when
// it parses, or else from the controller's preview colour. The name is taken live from the name
// field. The image is set only when the controller holds a picked image.
AdminThemePreview::State AdminOccasionThemeCard::previewState() const
{
    const AdminVisualSettings &settings = m_controller.settings();
    AdminThemePreview::State preview;
    preview.color = parseThemeColorHex(m_occasionEditor->hexField()->text()).value_or(m_controller.previewColor());
    preview.hasImage = m_controller.hasImage();
    preview.backgroundEnabled = settings.loginBackgroundEnabled;
    preview.opacity = settings.overlayOpacity;
    preview.fit = settings.loginBackgroundFit;
    preview.name = m_occasionName->text();
    if (const auto &picked = m_controller.pickedImage())
        preview.image = picked->image;
    return preview;
}
