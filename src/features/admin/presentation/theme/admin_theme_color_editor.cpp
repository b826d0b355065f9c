/*
 * Edits one side's colour, chosen by Side, through the controller: preset chips from the active
 * catalog themes, a hex field, a swatch, a picker button and a sample strip. User input goes to
 * the controller (handleHexChanged, commitHexInput, usePresetColor), and render() then pulls the
 * controller's state back into every widget. rebuildChips() must be called again when the active
 * themes change, because the chips are a snapshot of that list. The picker button only emits
 * pickerRequested, so opening a picker is left to whoever listens.
 */
#include "features/admin/presentation/theme/admin_theme_color_editor.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/theme/admin_theme_color_dot.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;
using Side = AdminThemeForm::Side;

namespace {

// The sample strip: the colour's scheme primary at 6% with a 20% border, a filled sample button and a note.
class SampleStrip : public AppSurface
{
public:
    // Starts with an empty tint; the real ground and border arrive with the first setSeed from
    // render().
    explicit SampleStrip(QWidget *parent)
        : AppSurface(AppRadius::tile, AppTint(), std::nullopt, 1.0, parent)
    {
        setMinimumHeight(64);
        m_button = new AppPrimaryButton(u"معاينة زر"_s, AppIcon::palette, this);
        m_button->setObjectName(u"sampleButton"_s);
        m_check = new AdminThemeColorDot(18, true, this);
        m_note = createPlainLabel(chromeFont(this, AppType::note), QColor(0x55, 0x5E, 0x6E), this);
        alignToPageDirection(m_note);
        m_note->setText(u"سيصبح هذا اللون أساس مكونات الثيم بعد الحفظ."_s);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(12);
        layout->addWidget(m_button);
        layout->addWidget(m_check);
        layout->addWidget(m_note, 1);
    }
    void setSeed(const QColor &seed)
    {
        // The sample uses the primary colour that the tokens derive from the seed, not the seed
        // itself, so it shows what the theme will actually use.
        m_primary = AppThemeTokens::forSeed(seed).primary;
        m_button->setColor(m_primary);
        m_check->setColor(m_primary);
        // The ground is the primary at 6% alpha and the border at 20%, matching the class comment.
        setColors(withAlpha(m_primary, 0.06), AppTint(withAlpha(m_primary, 0.20)));
    }

private:
    QColor m_primary;
    AppPrimaryButton *m_button;
    AdminThemeColorDot *m_check;
    QLabel *m_note;
};

} // namespace

AdminThemeColorEditor::AdminThemeColorEditor(Side side, AdminThemeSectionController &controller, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_controller(controller)
{
    setObjectName(side == Side::occasion ? u"occasionColorEditor"_s : u"defaultColorEditor"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        label(this, AppType::body, QFont::DemiBold, tokens.textPrimary, u"اختيار من الثيمات الدائمة المتاحة"_s));
    m_chipBox = new QWidget(this);
    m_chipLayout = new AppFlowLayout(8, 8, m_chipBox);
    layout->addWidget(m_chipBox);

    const QString fieldTitle = side == Side::occasion ? u"لون المناسبة (HEX)"_s : u"اللون العام الافتراضي (HEX)"_s;
    m_hex = new QLineEdit(this);
    m_hex->setObjectName(u"hexField"_s);
    // The U+2066/U+2069 pairs isolate each sample value left to right inside the right-to-left
    // placeholder.
    m_hex->setPlaceholderText(u"\u20665B3FD6\u2069 أو \u2066#5B3FD6\u2069"_s);
    m_hex->setAccessibleName(fieldTitle);
    m_hex->setLayoutDirection(Qt::LeftToRight);
    m_hex->setMinimumHeight(40);
    // textEdited fires only on user edits, not on setText, so render() writing the controller's
    // text back does not loop into handleHexChanged.
    connect(m_hex, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller.handleHexChanged(m_side, text); });
    connect(m_hex, &QLineEdit::returnPressed, this, [this] {
        // Enter asks the controller to commit. Only when it returns a canonical form is the field
        // rewritten, with the cursor placed at its end; otherwise the typed text is left as it is.
        if (const std::optional<QString> canonical = m_controller.commitHexInput(m_side)) {
            m_hex->setText(*canonical);
            m_hex->setCursorPosition(int(canonical->size()));
        }
    });
    m_error = label(this, AppType::caption, QFont::Normal, tokens.danger, QString());
    m_error->setObjectName(u"hexError"_s);
    QLabel *help = label(this, AppType::caption, QFont::Normal, tokens.textSecondary,
                         u"يمكن لصق رقم اللون مباشرةً؛ يطبّق فور اكتمال 6 خانات."_s);
    auto *fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(3);
    fieldColumn->addWidget(label(this, AppType::note, QFont::DemiBold, tokens.textSecondary, fieldTitle));
    fieldColumn->addWidget(m_hex);
    fieldColumn->addWidget(m_error);
    fieldColumn->addWidget(help);
    auto *swatch = new AdminThemeColorDot(40, false, this);
    swatch->setObjectName(u"swatch"_s);
    m_swatch = swatch;
    // An outlined button like every other of the section, not a bare tool button.
    m_picker = new AppSecondaryButton(u"منتقي اللون"_s, AppIcon::tune, this);
    m_picker->setObjectName(u"pickerButton"_s);
    connect(m_picker, &QAbstractButton::clicked, this, &AdminThemeColorEditor::pickerRequested);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addLayout(fieldColumn, 1);
    row->addWidget(swatch, 0, Qt::AlignTop);
    row->addWidget(m_picker, 0, Qt::AlignTop);
    layout->addLayout(row);
    m_sample = new SampleStrip(this);
    layout->addWidget(m_sample);
    rebuildChips();
}

void AdminThemeColorEditor::rebuildChips()
{
    // Deletes the old chips, which also removes them from the flow layout, before the new ones are
    // added.
    qDeleteAll(m_chips);
    m_chips.clear();
    // m_chipThemes and m_chips are filled in the same order, so render() can pair them by index.
    m_chipThemes = m_controller.activeThemes();
    for (const AppThemeCatalogItem &theme : m_chipThemes) {
        auto *chip = new AppChoiceChip(theme.labelAr, AppChoiceChip::Look::filled, m_chipBox);
        chip->setObjectName(u"presetChip"_s);
        chip->setColor(theme.color());
        chip->setShowsDot(true);
        // Captures the theme by value, so a chip always applies the theme it was built for.
        connect(chip, &QAbstractButton::clicked, this, [this, theme] { m_controller.usePresetColor(m_side, theme); });
        m_chipLayout->addWidget(chip);
        m_chips.append(chip);
    }
    // Rebuilding ends with render(), so new chips get their selected and enabled state at once.
    render();
}

void AdminThemeColorEditor::render()
{
    const bool busy = m_controller.isBusy();
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setSelected(m_controller.isPresetSelected(m_side, m_chipThemes[i]));
        m_chips[i]->setEnabled(!busy);
    }
    // Writes only when the text differs, so a field the user is typing into keeps its cursor and
    // any text the controller accepts as it is.
    if (m_hex->text() != m_controller.hexText(m_side))
        m_hex->setText(m_controller.hexText(m_side));
    m_hex->setEnabled(!busy);
    m_picker->setEnabled(!busy);
    const std::optional<QString> &error = m_controller.hexError(m_side);
    m_error->setText(error.value_or(QString()));
    // The error label is hidden, not just emptied, when the controller reports no error.
    m_error->setVisible(error.has_value());
    const QColor color = m_controller.currentColor(m_side);
    // The casts hold because the constructor stores an AdminThemeColorDot in m_swatch and a
    // SampleStrip in m_sample.
    static_cast<AdminThemeColorDot *>(m_swatch)->setColor(color);
    static_cast<SampleStrip *>(m_sample)->setSeed(color);
}

QAbstractButton *AdminThemeColorEditor::pickerButton() const
{
    return m_picker;
}
