#include "theme/app_theme_style.h"

#include "theme/app_theme_tokens.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTextBrowser>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room between a field's rounded end and its text, and the band the outline takes at the top and bottom.
constexpr int contentInset = 12;
constexpr int fieldMargin = 2;
// The arrow column of spin boxes and combo boxes, kept clear of the rounded end.
constexpr int indicatorWidth = 16;
constexpr int indicatorGap = 8;
// Lower than this, the corners could not have their full radius.
constexpr int minimumFieldHeight = 2 * static_cast<int>(AppThemeStyle::cornerRadius);
// Keeps the square viewport of a text edit inside the rounded outline.
constexpr int textFieldFrameWidth = 4;

// A browser shows text; it is no input field.
bool isTextField(const QWidget *widget)
{
    return (qobject_cast<const QTextEdit *>(widget) && !qobject_cast<const QTextBrowser *>(widget))
        || qobject_cast<const QPlainTextEdit *>(widget);
}

// The line edit inside a spin box or an editable combo box: the owner draws the field around it.
bool isEmbeddedEditor(const QWidget *widget)
{
    if (!qobject_cast<const QLineEdit *>(widget))
        return false;
    const QWidget *owner = widget->parentWidget();
    return qobject_cast<const QAbstractSpinBox *>(owner) || qobject_cast<const QComboBox *>(owner);
}

void paintField(QPainter &painter, const QStyleOption &option)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(option.palette);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const qreal outlineWidth = focused ? AppThemeStyle::focusedOutlineWidth : AppThemeStyle::idleOutlineWidth;
    QColor fill = tokens.surface;
    fill.setAlphaF(static_cast<float>(AppThemeStyle::fillOpacity));

    // The stroke is centred on the path: inset by half its width so that all of it falls inside the widget.
    const qreal half = outlineWidth / 2;
    const QRectF outline = QRectF(option.rect).adjusted(half, half, -half, -half);
    const qreal radius = std::min({AppThemeStyle::cornerRadius, outline.width() / 2, outline.height() / 2});

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focused ? tokens.primary : tokens.border, outlineWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, radius, radius);
    painter.restore();
}

QSize fieldSize(const QSize &contentsSize, int horizontalExtra)
{
    return {contentsSize.width() + horizontalExtra,
            std::max(contentsSize.height() + 2 * fieldMargin, minimumFieldHeight)};
}

// In left-to-right terms; the caller mirrors it for right-to-left fields.
QRect editAreaBeforeIndicator(const QRect &field)
{
    return QRect(QPoint(field.left() + contentInset, field.top() + fieldMargin),
                 QPoint(field.right() - indicatorGap - indicatorWidth, field.bottom() - fieldMargin));
}

QRect indicatorColumn(const QRect &field)
{
    const int left = field.right() + 1 - indicatorGap - indicatorWidth;
    return QRect(QPoint(left, field.top() + fieldMargin),
                 QPoint(left + indicatorWidth - 1, field.bottom() - fieldMargin));
}

constexpr int pushButtonInkRoom = 6;
constexpr int pushButtonMarkRoom = 3;
// Between a push button's icon and its label.
constexpr int pushButtonIconGap = 6;

// A push button's icon and label as one block in the middle of its contents, the icon at the reading start and the
// label close beside it. Qt's own arrangement right to left set the icon apart and ran the label past the button's
// left edge (the buttons of Qt's file and print dialogs, where the desktop gives them icons).
void paintPushButtonLabel(const QStyle &style, const QStyleOptionButton &button, QPainter &painter,
                          const QWidget *widget)
{
    const bool enabled = button.state.testFlag(QStyle::State_Enabled);
    const qreal ratio = widget ? widget->devicePixelRatioF() : painter.device()->devicePixelRatioF();
    const QPixmap pixmap = button.icon.pixmap(button.iconSize, ratio, enabled ? QIcon::Normal : QIcon::Disabled,
                                              button.state.testFlag(QStyle::State_On) ? QIcon::On : QIcon::Off);
    const QSize iconSize = pixmap.deviceIndependentSize().toSize().boundedTo(button.iconSize);
    const int textWidth = button.fontMetrics.size(Qt::TextShowMnemonic, button.text).width();
    const QRect area = button.rect;
    const int blockWidth = std::min(area.width(), iconSize.width() + pushButtonIconGap + textWidth);
    const QRect block(area.left() + (area.width() - blockWidth) / 2, area.top(), blockWidth, area.height());
    const bool rightToLeft = button.direction == Qt::RightToLeft;
    const int iconLeft = rightToLeft ? block.right() + 1 - iconSize.width() : block.left();
    const QRect iconRect(QPoint(iconLeft, area.top() + (area.height() - iconSize.height()) / 2), iconSize);
    QRect textRect = block;
    if (rightToLeft)
        textRect.setRight(iconRect.left() - pushButtonIconGap);
    else
        textRect.setLeft(iconRect.right() + 1 + pushButtonIconGap);
    painter.drawPixmap(iconRect, pixmap);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style.styleHint(QStyle::SH_UnderlineShortcut, &button, widget))
        flags |= Qt::TextHideMnemonic;
    style.drawItemText(&painter, textRect, flags, button.palette, enabled, button.text, QPalette::ButtonText);
}
// Scroll bars: a thin rounded thumb on a faint track, without arrow buttons.
constexpr int scrollBarExtent = 10;
constexpr int scrollBarThumbMinimum = 28;

// In left-to-right terms; the caller mirrors it for right-to-left bars.
QRect scrollBarPart(const QStyleOptionSlider &bar, QStyle::SubControl part)
{
    const QRect track = bar.rect;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? track.width() : track.height();
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int thumbLength = length;
    if (range > 0)
        thumbLength = int(std::clamp<qint64>(qint64(length) * bar.pageStep / (range + bar.pageStep),
                                             std::min(scrollBarThumbMinimum, length), length));
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      length - thumbLength, bar.upsideDown);
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(track.left() + from, track.top(), size, track.height())
                          : QRect(track.left(), track.top() + from, track.width(), size);
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        return track;
    case QStyle::SC_ScrollBarSlider:
        return along(start, thumbLength);
    case QStyle::SC_ScrollBarSubPage:
        return along(0, start);
    case QStyle::SC_ScrollBarAddPage:
        return along(start + thumbLength, length - start - thumbLength);
    default:
        return {};
    }
}

void paintScrollBar(QPainter &painter, const QStyleOptionSlider &bar, const QRect &thumb)
{
    // A bar kept on screen with nothing to scroll (a policy of always on) shows nothing: its track alone read as a
    // scroll bar where there was nowhere to go.
    if (bar.maximum <= bar.minimum)
        return;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(bar.palette);
    const bool horizontal = bar.orientation == Qt::Horizontal;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = tokens.border;
    track.setAlphaF(0.35f);
    const QRectF groove = QRectF(bar.rect).adjusted(horizontal ? 2 : 3, horizontal ? 3 : 2, horizontal ? -2 : -3,
                                                    horizontal ? -3 : -2);
    const qreal grooveRadius = std::min(groove.width(), groove.height()) / 2;
    painter.setBrush(track);
    painter.drawRoundedRect(groove, grooveRadius, grooveRadius);
    if (thumb.isValid()) {
        const bool active = bar.state.testFlag(QStyle::State_Sunken)
            || (bar.state.testFlag(QStyle::State_MouseOver) && bar.activeSubControls == QStyle::SC_ScrollBarSlider);
        QColor fill = tokens.textMuted;
        fill.setAlphaF(active ? 0.75f : 0.45f);
        const QRectF shown = QRectF(thumb).adjusted(horizontal ? 1 : 2, horizontal ? 2 : 1, horizontal ? -1 : -2,
                                                    horizontal ? -2 : -1);
        const qreal radius = std::min(shown.width(), shown.height()) / 2;
        painter.setBrush(fill);
        painter.drawRoundedRect(shown, radius, radius);
    }
    painter.restore();
}

// A menu (a text field's, most often) floats over a white card, where the fields' pale outline is lost.
QColor menuOutline(const AppThemeTokens &tokens, const QWidget *widget)
{
    return qobject_cast<const QMenu *>(widget) ? tokens.textMuted : tokens.border;
}

} // namespace

AppThemeStyle::AppThemeStyle()
    : QProxyStyle(u"Fusion"_s)
{
}

AppThemeStyle::~AppThemeStyle() = default;

QString AppThemeStyle::fontFamily()
{
    return u"Arial"_s;
}

void AppThemeStyle::applyToApplication()
{
    // Where Arial is not installed, the font system substitutes its closest match.
    QFont font = QApplication::font();
    if (font.family() != fontFamily()) {
        font.setFamily(fontFamily());
        QApplication::setFont(font);
    }
    if (!qobject_cast<AppThemeStyle *>(QApplication::style()))
        QApplication::setStyle(new AppThemeStyle);
}

void AppThemeStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // The field painted behind the viewport is its background.
    if (isTextField(widget))
        static_cast<QAbstractScrollArea *>(widget)->viewport()->setAutoFillBackground(false);
}

void AppThemeStyle::unpolish(QWidget *widget)
{
    if (isTextField(widget))
        static_cast<QAbstractScrollArea *>(widget)->viewport()->setAutoFillBackground(true);
    QProxyStyle::unpolish(widget);
}

void AppThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    switch (element) {
    case PE_PanelLineEdit:
    case PE_FrameLineEdit:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            if (frame->lineWidth > 0) {
                paintField(*painter, *option);
                return;
            }
            if (isEmbeddedEditor(widget))
                return;
        }
        break;
    case PE_Frame:
        if (isTextField(widget)) {
            paintField(*painter, *option);
            return;
        }
        break;
    case PE_PanelMenu: {
        // A drop-down's list and a menu: the fields' fill and outline, not Fusion's grey box.
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(option->palette);
        painter->save();
        painter->setPen(QPen(menuOutline(tokens, widget), 1));
        painter->setBrush(tokens.surface);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    case PE_FrameMenu: {
        // Fusion's frame takes its colours from the window role, which a white card turns white.
        painter->save();
        painter->setPen(QPen(menuOutline(AppThemeTokens::fromPalette(option->palette), widget), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppThemeStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The row the pointer is on takes the theme's light tint, its text staying the text colour; Fusion's own
            // highlight is a dark fill in a colour of its own.
            const AppThemeTokens tokens = AppThemeTokens::fromPalette(item->palette);
            QStyleOptionMenuItem themed = *item;
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                themed.palette.setColor(role, tokens.surface);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                for (const QPalette::ColorRole role :
                     {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
                    themed.palette.setColor(group, role, tokens.textPrimary); // a disabled row stays muted
            }
            themed.palette.setColor(QPalette::Highlight, tokens.primarySoft);
            const bool highlighted = item->state.testFlag(State_Selected) && item->state.testFlag(State_Enabled)
                && item->menuItemType != QStyleOptionMenuItem::Separator;
            painter->save();
            painter->fillRect(item->rect, tokens.surface);
            if (highlighted) {
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(tokens.primarySoft);
                const QRectF row = QRectF(item->rect).adjusted(2, 1, -2, -1);
                painter->drawRoundedRect(row, 6, 6);
                themed.state &= ~State_Selected;
            }
            painter->restore();
            QProxyStyle::drawControl(element, &themed, painter, widget);
            return;
        }
    }
    if (element == CE_PushButtonLabel) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option); button
            && !button->icon.isNull() && !button->text.isEmpty()
            && !button->features.testFlag(QStyleOptionButton::HasMenu)) {
            paintPushButtonLabel(*proxy(), *button, *painter, widget);
            return;
        }
    }
    if (element == CE_ComboBoxLabel && painter->layoutDirection() != option->direction) {
        // A painter starts in the application's direction, not its widget's: a drop-down set left to right (a path)
        // would still show "/root" as "root/".
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    if (control == CC_SpinBox) {
        if (const auto *spinBox = qstyleoption_cast<const QStyleOptionSpinBox *>(option); spinBox && spinBox->frame) {
            paintField(*painter, *option);
            if (spinBox->buttonSymbols != QAbstractSpinBox::NoButtons) {
                drawStepIndicator(*spinBox, SC_SpinBoxUp, painter, widget);
                drawStepIndicator(*spinBox, SC_SpinBoxDown, painter, widget);
            }
            return;
        }
    } else if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            paintScrollBar(*painter, *bar, proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget));
            return;
        }
    } else if (control == CC_ComboBox) {
        if (const auto *comboBox = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            comboBox && comboBox->frame) {
            paintField(*painter, *option);
            QStyleOption arrow(*comboBox);
            arrow.rect = proxy()->subControlRect(CC_ComboBox, comboBox, SC_ComboBoxArrow, widget);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppThemeStyle::drawStepIndicator(const QStyleOptionSpinBox &spinBox, SubControl button, QPainter *painter,
                                      const QWidget *widget) const
{
    const bool up = button == SC_SpinBoxUp;
    QStyleOption indicator(spinBox);
    indicator.rect = proxy()->subControlRect(CC_SpinBox, &spinBox, button, widget);
    const QAbstractSpinBox::StepEnabledFlag step = up ? QAbstractSpinBox::StepUpEnabled
                                                      : QAbstractSpinBox::StepDownEnabled;
    if (!spinBox.stepEnabled.testFlag(step) || !spinBox.state.testFlag(State_Enabled)) {
        indicator.state &= ~State_Enabled;
        indicator.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    const bool plusMinus = spinBox.buttonSymbols == QAbstractSpinBox::PlusMinus;
    const PrimitiveElement element = up ? (plusMinus ? PE_IndicatorSpinPlus : PE_IndicatorArrowUp)
                                        : (plusMinus ? PE_IndicatorSpinMinus : PE_IndicatorArrowDown);
    proxy()->drawPrimitive(element, &indicator, painter, widget);
}

QRect AppThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                    const QWidget *widget) const
{
    if (control == CC_SpinBox) {
        if (const auto *spinBox = qstyleoption_cast<const QStyleOptionSpinBox *>(option); spinBox && spinBox->frame) {
            const QRect field = spinBox->rect;
            const bool buttons = spinBox->buttonSymbols != QAbstractSpinBox::NoButtons;
            const QRect column = indicatorColumn(field);
            QRect area;
            switch (subControl) {
            case SC_SpinBoxFrame:
                return field;
            case SC_SpinBoxEditField:
                area = buttons ? editAreaBeforeIndicator(field)
                               : field.adjusted(contentInset, fieldMargin, -contentInset, -fieldMargin);
                break;
            case SC_SpinBoxUp:
                if (!buttons)
                    return {};
                area = QRect(column.topLeft(), QPoint(column.right(), column.center().y()));
                break;
            case SC_SpinBoxDown:
                if (!buttons)
                    return {};
                area = QRect(QPoint(column.left(), column.center().y() + 1), column.bottomRight());
                break;
            default:
                return QProxyStyle::subControlRect(control, option, subControl, widget);
            }
            return visualRect(spinBox->direction, field, area);
        }
    } else if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option))
            return visualRect(bar->direction, bar->rect, scrollBarPart(*bar, subControl));
    } else if (control == CC_ComboBox) {
        if (const auto *comboBox = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            comboBox && comboBox->frame) {
            const QRect field = comboBox->rect;
            switch (subControl) {
            case SC_ComboBoxFrame:
            case SC_ComboBoxListBoxPopup:
                return field;
            case SC_ComboBoxEditField:
                return visualRect(comboBox->direction, field, editAreaBeforeIndicator(field));
            case SC_ComboBoxArrow:
                return visualRect(comboBox->direction, field, indicatorColumn(field));
            default:
                break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect AppThemeStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_LineEditContents) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0)
            return option->rect.adjusted(contentInset, fieldMargin, -contentInset, -fieldMargin);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize AppThemeStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                      const QWidget *widget) const
{
    switch (type) {
    case CT_LineEdit:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0)
            return fieldSize(contentsSize, 2 * contentInset);
        break;
    case CT_SpinBox:
        if (const auto *spinBox = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
            spinBox && spinBox->frame && spinBox->subControls != SC_SpinBoxFrame) {
            const bool buttons = spinBox->buttonSymbols != QAbstractSpinBox::NoButtons;
            return fieldSize(contentsSize, buttons ? contentInset + indicatorWidth + indicatorGap : 2 * contentInset);
        }
        break;
    case CT_ComboBox:
        if (const auto *comboBox = qstyleoption_cast<const QStyleOptionComboBox *>(option); comboBox && comboBox->frame)
            return fieldSize(contentsSize, contentInset + indicatorWidth + indicatorGap);
        break;
    case CT_PushButton: {
        // Qt's own dialogs (files, printing): an Arabic label's last letter reaches past its advance at the left, and
        // its marks (the kasra of "ألغِ") below the line, and Fusion leaves them no room; the button is made that much
        // wider on each side, and taller.
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        size.rwidth() += 2 * pushButtonInkRoom;
        size.rheight() += 2 * pushButtonMarkRoom;
        // The label's own gap beside an icon is wider than the one Qt counts.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            button && !button->icon.isNull() && !button->text.isEmpty())
            size.rwidth() += pushButtonIconGap;
        return size;
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int AppThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_DefaultFrameWidth && isTextField(widget))
        return textFieldFrameWidth;
    if (metric == PM_ScrollBarExtent)
        return scrollBarExtent;
    // Fusion gives a menu no frame: its rows, drawn to its edges, covered the panel's outline.
    if (metric == PM_MenuPanelWidth && qobject_cast<const QMenu *>(widget))
        return 1;
    if (metric == PM_ScrollBarSliderMin)
        return scrollBarThumbMinimum;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
