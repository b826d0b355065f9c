/*
 * The theme section's picker dialogs (date, time, RGB colour) and the dialog that adds or edits a
 * permanent theme, built on this file's own frame, action-row and swatch helpers. Each picker
 * accepts on its confirm button, and the caller then reads date(), time() or color(). The
 * permanent theme dialog validates through AdminThemeForm::checkPermanentTheme when "حفظ" is
 * pressed. It accepts and stores result() only when the check yields a result; otherwise it shows
 * the colour and general errors. Editing the colour clears both errors and redraws the swatch, and
 * toggling availability clears the general error.
 */
#include "features/admin/presentation/theme/admin_theme_dialogs.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QCalendarWidget>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Same frame as adminThemeDialogFrame: a right-to-left dialog with a title, a minimum width and a
// heading, whose layout is returned for the dialog to fill.
QVBoxLayout *dialogFrame(QDialog *dialog, const QString &title, int width)
{
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(width);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QLabel *heading = createPlainLabel(chromeFont(dialog, AppFontSize::heading, QFont::Bold), tokens.textPrimary,
                                       dialog);
    alignToPageDirection(heading);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setText(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(heading);
    return layout;
}

// "إلغاء" rejects; the confirm button runs confirm.
void addDialogActions(QDialog *dialog, QVBoxLayout *layout, const QString &confirmText, std::function<void()> confirm)
{
    auto *cancel = new QPushButton(u"إلغاء"_s, dialog);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = new AppPrimaryButton(confirmText, AppIcon::none, dialog);
    ok->setObjectName(u"confirmButton"_s);
    QObject::connect(ok, &QAbstractButton::clicked, dialog, std::move(confirm));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

// Auto-fill makes the label paint its Window role, so the palette colour becomes its background.
void paintSwatch(QLabel *swatch, const QColor &color)
{
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
}

} // namespace

AdminDatePickerDialog::AdminDatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminDatePickerDialog"_s);
    QVBoxLayout *layout = dialogFrame(this, u"اختر التاريخ"_s, 360);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(u"calendar"_s);
    // The calendar keeps the selection within first..last, so date() returns a date in that range.
    m_calendar->setMinimumDate(first);
    m_calendar->setMaximumDate(last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    addDialogActions(this, layout, u"تحديد"_s, [this] { accept(); });
}

QDate AdminDatePickerDialog::date() const
{
    return m_calendar->selectedDate();
}

AdminTimePickerDialog::AdminTimePickerDialog(QTime initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminTimePickerDialog"_s);
    QVBoxLayout *layout = dialogFrame(this, u"اختر الوقت"_s, 300);
    m_time = new QTimeEdit(initial, this);
    m_time->setObjectName(u"timeField"_s);
    m_time->setDisplayFormat(u"HH:mm"_s);
    // Digits read left to right inside the right-to-left dialog.
    m_time->setLayoutDirection(Qt::LeftToRight);
    m_time->setMinimumHeight(40);
    layout->addWidget(m_time);
    addDialogActions(this, layout, u"تحديد"_s, [this] { accept(); });
}

QTime AdminTimePickerDialog::time() const
{
    return m_time->time();
}

// Three 0–255 sliders, one each for red, green and blue, start from start's channels and drive a
// swatch that shows the colour and its hex.
AdminColorPickerDialog::AdminColorPickerDialog(const QColor &start, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminColorPickerDialog"_s);
    QVBoxLayout *layout = dialogFrame(this, u"منتقي اللون"_s, 480);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_swatch = new QLabel(this);
    m_swatch->setObjectName(u"swatch"_s);
    m_swatch->setTextFormat(Qt::PlainText);
    m_swatch->setFixedHeight(86);
    m_swatch->setAlignment(Qt::AlignCenter);
    QFont big = chromeFont(this, AppFontSize::heading, QFont::Bold);
    m_swatch->setFont(big);
    QPalette ink = m_swatch->palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    m_swatch->setPalette(ink);
    // The dark shadow sets the white hex text off from light swatch colours.
    auto *shadow = new QGraphicsDropShadowEffect(m_swatch);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 160));
    m_swatch->setGraphicsEffect(shadow);
    layout->addWidget(m_swatch);

    // Only the red, green and blue channels of start are used; its alpha is not.
    const int channels[3] = {start.red(), start.green(), start.blue()};
    const QString labels[3] = {u"R"_s, u"G"_s, u"B"_s};
    for (int i = 0; i < 3; ++i) {
        QLabel *label = createPlainLabel(chromeFont(this, AppFontSize::body), tokens.textPrimary, this);
        alignToPageDirection(label);
        label->setText(labels[i] + u" "_s);
        m_values[i] = createPlainLabel(chromeFont(this, AppFontSize::body, QFont::Bold), tokens.textPrimary, this);
        m_values[i]->setFixedWidth(62);
        m_values[i]->setObjectName(u"channelValue%1"_s.arg(i));
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setObjectName(u"channel%1"_s.arg(labels[i]));
        m_sliders[i]->setRange(0, 255);
        m_sliders[i]->setValue(channels[i]);
        m_sliders[i]->setLayoutDirection(Qt::LeftToRight);
        // Any slider change triggers redraw(), which refreshes the numbers, the swatch and the hex
        // together.
        connect(m_sliders[i], &QSlider::valueChanged, this, &AdminColorPickerDialog::redraw);
        auto *row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(m_values[i]);
        row->addWidget(m_sliders[i], 1);
        layout->addLayout(row);
    }
    addDialogActions(this, layout, u"اعتماد اللون"_s, [this] { accept(); });
    // Called once here, so the swatch and values show start before any slider moves.
    redraw();
}

QColor AdminColorPickerDialog::color() const
{
    // Rebuilt from the sliders on each call, with full alpha. For example, sliders at 91, 63 and
    // 214 give the same colour as "#5B3FD6".
    return QColor(m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value());
}

void AdminColorPickerDialog::redraw()
{
    for (int i = 0; i < 3; ++i)
        m_values[i]->setText(QString::number(m_sliders[i]->value()));
    paintSwatch(m_swatch, color());
    m_swatch->setText(themeColorToHex(color()));
}

// theme is empty when adding and holds the edited item otherwise. newSortOrder fills the order
// field only when adding.
AdminPermanentThemeDialog::AdminPermanentThemeDialog(const std::optional<AppThemeCatalogItem> &theme, int newSortOrder,
                                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminPermanentThemeDialog"_s);
    QVBoxLayout *layout = dialogFrame(this, theme ? u"تعديل الثيم الدائم"_s : u"إضافة ثيم دائم"_s, 480);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const auto fieldLabel = [this, &tokens](const QString &text) {
        QLabel *label = createPlainLabel(chromeFont(this, AppFontSize::small, QFont::DemiBold), tokens.textSecondary,
                                         this);
        alignToPageDirection(label);
        label->setText(text);
        return label;
    };

    m_name = new QLineEdit(theme ? theme->labelAr : QString(), this);
    m_name->setObjectName(u"nameField"_s);
    m_name->setPlaceholderText(u"مثال: كحلي هادئ"_s);
    m_name->setAccessibleName(u"اسم الثيم"_s);
    m_name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_name->setMinimumHeight(40);
    layout->addWidget(fieldLabel(u"اسم الثيم"_s));
    layout->addWidget(m_name);
    // Focus starts in the name field only for a new theme.
    if (!theme)
        m_name->setFocus();

    m_color = new QLineEdit(theme ? theme->colorHex : u"#5B3FD6"_s, this);
    m_color->setObjectName(u"colorField"_s);
    m_color->setPlaceholderText(u"#1E3A5F"_s);
    m_color->setAccessibleName(u"لون الثيم (HEX)"_s);
    m_color->setLayoutDirection(Qt::LeftToRight);
    m_color->setMinimumHeight(40);
    m_swatch = new QLabel(this);
    m_swatch->setObjectName(u"colorSwatch"_s);
    m_swatch->setFixedSize(40, 40);
    m_colorError = createPlainLabel(chromeFont(this, AppFontSize::caption), tokens.danger, this);
    alignToPageDirection(m_colorError);
    m_colorError->setObjectName(u"colorError"_s);
    m_colorError->hide();
    auto *colorColumn = new QVBoxLayout;
    colorColumn->addWidget(m_color);
    colorColumn->addWidget(m_colorError);
    auto *colorRow = new QHBoxLayout;
    colorRow->addLayout(colorColumn, 1);
    colorRow->addWidget(m_swatch, 0, Qt::AlignTop);
    layout->addWidget(fieldLabel(u"لون الثيم (HEX)"_s));
    layout->addLayout(colorRow);
    // textChanged also fires on programmatic changes. Any change clears both errors, so a stale
    // message never sits next to a new colour.
    connect(m_color, &QLineEdit::textChanged, this, [this] {
        showErrors(std::nullopt, std::nullopt);
        redrawSwatch();
    });

    m_order = new QLineEdit(QString::number(theme ? theme->sortOrder : newSortOrder), this);
    m_order->setObjectName(u"orderField"_s);
    m_order->setAccessibleName(u"ترتيب الظهور"_s);
    // This is only an input hint and does not restrict the text; trySave's check decides whether
    // the order is valid.
    m_order->setInputMethodHints(Qt::ImhDigitsOnly);
    m_order->setMinimumHeight(40);
    m_order->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    QLabel *orderHelp = createPlainLabel(chromeFont(this, AppFontSize::caption), tokens.textSecondary, this);
    alignToPageDirection(orderHelp);
    orderHelp->setText(u"الأرقام الأصغر تظهر أولًا."_s);
    layout->addWidget(fieldLabel(u"ترتيب الظهور"_s));
    layout->addWidget(m_order);
    layout->addWidget(orderHelp);

    m_active = new AppSwitch(this);
    m_active->setObjectName(u"activeSwitch"_s);
    m_active->setAccessibleName(u"متاح للمستخدمين"_s);
    m_active->setChecked(theme ? theme->isActive : true);
    // Toggling availability hides only the general error; the colour error stays.
    connect(m_active, &QAbstractButton::toggled, this, [this] { m_generalError->hide(); });
    QLabel *activeTitle = createPlainLabel(chromeFont(this, AppFontSize::body, QFont::DemiBold), tokens.textPrimary,
                                           this);
    alignToPageDirection(activeTitle);
    activeTitle->setText(u"متاح للمستخدمين"_s);
    QLabel *activeNote = createPlainLabel(chromeFont(this, AppFontSize::caption), tokens.textSecondary, this);
    alignToPageDirection(activeNote);
    activeNote->setText(u"عند تعطيله يختفي من قائمة اختيار الثيم للمستخدمين."_s);
    auto *activeTexts = new QVBoxLayout;
    activeTexts->setSpacing(2);
    activeTexts->addWidget(activeTitle);
    activeTexts->addWidget(activeNote);
    auto *activeRow = new QHBoxLayout;
    activeRow->addLayout(activeTexts, 1);
    activeRow->addWidget(m_active);
    layout->addLayout(activeRow);

    m_generalError = createPlainLabel(chromeFont(this, AppFontSize::caption), tokens.danger, this);
    alignToPageDirection(m_generalError);
    m_generalError->setObjectName(u"generalError"_s);
    m_generalError->hide();
    layout->addWidget(m_generalError);
    // "حفظ" runs trySave, which accepts only on a valid form.
    addDialogActions(this, layout, u"حفظ"_s, [this] { trySave(); });
    // The initial draw shows the starting colour before any edit.
    redrawSwatch();
}

QString AdminPermanentThemeDialog::colorError() const
{
    // Returns an empty string while the label is hidden, so leftover text in a hidden label is
    // never reported.
    return m_colorError->isHidden() ? QString() : m_colorError->text();
}

QString AdminPermanentThemeDialog::generalError() const
{
    return m_generalError->isHidden() ? QString() : m_generalError->text();
}

void AdminPermanentThemeDialog::trySave()
{
    const AdminThemeForm::PermanentThemeCheck check = AdminThemeForm::checkPermanentTheme(
        m_name->text(), m_color->text(), m_order->text(), m_active->isChecked());
    // With no result, the dialog stays open and shows whichever errors the check set; a missing
    // optional hides its label.
    if (!check.result) {
        showErrors(check.colorError, check.generalError);
        return;
    }
    // result() is set only here, right before accept, so after a rejected or cancelled dialog it
    // stays empty.
    m_result = check.result;
    accept();
}

void AdminPermanentThemeDialog::showErrors(const std::optional<QString> &color, const std::optional<QString> &general)
{
    m_colorError->setText(color.value_or(QString()));
    m_colorError->setVisible(color.has_value());
    m_generalError->setText(general.value_or(QString()));
    m_generalError->setVisible(general.has_value());
}

void AdminPermanentThemeDialog::redrawSwatch()
{
    // Text that does not parse, such as "#12", falls back to the same colour that a new theme
    // starts with.
    paintSwatch(m_swatch, parseThemeColorHex(m_color->text()).value_or(QColor(0x5B, 0x3F, 0xD6)));
}
