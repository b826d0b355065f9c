/*
 * Draws the settings navigation in two forms: a side panel of clickable entries under group
 * headers for the wide layout, and a compact header with a drop-down of all sections. Both emit
 * sectionChosen when the user picks a section, but neither marks the choice itself. The highlight
 * and unsaved marks follow only from showState, which takes the current section and a function
 * telling whether a section holds unsaved edits. Side entries fade their highlight on a TimerClock
 * when one is set. The drop-down paints its closed field and its entries itself, so the icon and
 * text stay together in a right-to-left layout.
 */
#include "features/settings/presentation/settings_navigation.h"

#include "features/settings/presentation/settings_parts.h"
#include "platform/async/timer_clock.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by the side entry's dot and the drop-down entries' tooltip role, so both say the same
// thing.
const QString unsavedTooltip = u"توجد تغييرات غير محفوظة"_s;

// A 10 by 10 widget that paints a filled circle in the theme's primary colour, inset one pixel on
// each side, so the circle is 8 pixels across.
class UnsavedDot : public QWidget
{
public:
    explicit UnsavedDot(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"unsavedDot"_s);
        setFixedSize(10, 10);
        setToolTip(unsavedTooltip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is read from the palette at each paint, so the dot follows a theme change
        // without extra wiring.
        painter.setBrush(AppThemeTokens::fromPalette(palette()).primary);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// A drop-down entry: icon, the short title in bold over its group's title, and the unsaved dot.
class SectionEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every entry is 52 pixels high whatever its content; only the width comes from the base
    // delegate.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 52);
    }

    // Layout runs from the reading start. A 22-pixel icon comes first, then the dot at the far end
    // if the entry is unsaved, and the rest is split into a title half and a group half. For
    // example, a 52-high row gives an area 40 high: the top rect is 22 high and the bottom one
    // starts 22 down and is 18 high.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *widget = option.widget;
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(option.palette);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Only selection is filled; hover is not drawn here.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, tokens.primarySoft);
        const bool rtl = option.direction == Qt::RightToLeft;
        QRect area = option.rect.adjusted(12, 6, -12, -6);
        const QRect iconRect = rtl ? QRect(area.right() - 22, area.center().y() - 11, 22, 22)
                                   : QRect(area.left(), area.center().y() - 11, 22, 22);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);
        // 34 takes off the 22-pixel icon plus a 12-pixel gap, from the icon's side.
        area = rtl ? area.adjusted(0, 0, -34, 0) : area.adjusted(34, 0, 0, 0);
        if (index.data(SettingsCompactHeader::unsavedRole).toBool()) {
            const QRect dot = rtl ? QRect(area.left(), area.center().y() - 4, 8, 8)
                                  : QRect(area.right() - 8, area.center().y() - 4, 8, 8);
            painter->setPen(Qt::NoPen);
            painter->setBrush(tokens.primary);
            painter->drawEllipse(dot);
            // 16 takes off the 8-pixel dot plus an 8-pixel gap, at the end away from the icon.
            area = rtl ? area.adjusted(16, 0, 0, 0) : area.adjusted(0, 0, -16, 0);
        }
        // AlignAbsolute keeps Qt from mirroring the left or right a second time, because the
        // right-to-left choice has already been made here.
        const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QRect top(area.left(), area.top(), area.width(), area.height() / 2 + 2);
        const QRect bottom(area.left(), area.top() + area.height() / 2 + 2, area.width(), area.height() / 2 - 2);
        painter->setPen(tokens.textPrimary);
        const QFont titleFont = chromeFont(widget, AppType::body, QFont::Bold);
        painter->setFont(titleFont);
        painter->drawText(top, align, fittedText(titleFont, index.data(Qt::DisplayRole).toString(), top.width()));
        painter->setPen(tokens.textMuted);
        const QFont groupFont = chromeFont(widget, AppType::caption);
        painter->setFont(groupFont);
        painter->drawText(
            bottom, align,
            fittedText(groupFont, index.data(SettingsCompactHeader::groupTitleRole).toString(), bottom.width()));
        // Undoes the save above, so the pen, brush, font and hints set here do not leak into the
        // view's next item.
        painter->restore();
    }
};

// The closed drop-down: the section's icon at the reading start and its short title beside it, cut with an
// ellipsis. The style would put the title at the far left of a right-to-left field, away from its icon.
class SectionChoiceBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // The style draws the frame and arrow from an option with no text or icon, then this method
    // paints the icon and the elided title into the edit field itself.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QString text = option.currentText;
        const QIcon icon = option.currentIcon;
        // With these cleared, the style's label step draws nothing, so the text is not painted
        // twice.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);

        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The edit field is shrunk by 4 pixels on each side before the icon and text are placed in
        // it.
        QRect field = style()
                          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                          .adjusted(4, 0, -4, 0);
        const QSize iconSize = option.iconSize;
        if (!icon.isNull()) {
            // right() is left plus width minus one, hence the +1. For example, a field from 10 to
            // 109 with a 16-wide icon puts the icon at 94 through 109.
            const QRect iconRect(rtl ? field.right() - iconSize.width() + 1 : field.left(),
                                 field.center().y() - iconSize.height() / 2, iconSize.width(), iconSize.height());
            icon.paint(&painter, iconRect);
            // The icon's width plus an 8-pixel gap is removed from the icon's side, so the text
            // starts past it.
            field = rtl ? field.adjusted(0, 0, -(iconSize.width() + 8), 0)
                        : field.adjusted(iconSize.width() + 8, 0, 0, 0);
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(field, Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         fontMetrics().elidedText(text, Qt::ElideRight, field.width()));
    }
};

} // namespace

// ---- SettingsNavigationItem ----

SettingsNavigationItem::SettingsNavigationItem(SettingsSection section, QWidget *parent)
    : QAbstractButton(parent)
    , m_section(section)
{
    const SettingsSectionMeta &meta = settingsSectionMeta(section);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    setCursor(Qt::PointingHandCursor);
    setText(meta.shortTitle);
    // As tall as the description needs at the width the entry is given: a button's fixed height would hold it to the
    // height of its preferred width, and a description wrapping more below that lost its last line.
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A 38-pixel tile with a radius of 0.28 times its width, about 10.6 pixels.
    m_tile = new AppIconTile(meta.icon, 38, &AppThemeTokens::surfaceAlt, &AppThemeTokens::textMuted, this);
    m_tile->setCornerRadius(m_tile->width() * 0.28);
    m_title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, this);
    m_title->setWordWrap(false);
    m_title->setText(meta.shortTitle);
    m_description = createPlainLabel(chromeFont(this, AppType::caption), tokens.textMuted, this);
    m_description->setText(meta.navigationDescription);
    // Stays hidden until setUnsaved(true).
    m_dot = new UnsavedDot(this);
    m_dot->hide();
    // The labels and tile let the mouse through, so a press anywhere on the entry reaches the
    // button and its hover state.
    for (QWidget *child : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_description)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    // The current section's title is in the theme's dark primary, which a theme change made here replaces.
    followTheme(this, [this](const AppThemeTokens &tokens) {
        setLabelColor(m_title, m_current ? tokens.primaryDark : tokens.textPrimary);
    });
}

SettingsNavigationItem::~SettingsNavigationItem() = default;

// The tile colours, title weight and title colour change at once; only the background highlight is
// animated.
void SettingsNavigationItem::setCurrent(bool current)
{
    // Taken before m_current is overwritten, so that a repeated call with the same value can be
    // told apart.
    const bool changed = current != m_current;
    m_current = current;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    if (current)
        m_tile->setColors(&AppThemeTokens::primary, Qt::white);
    else
        m_tile->setColors(&AppThemeTokens::surfaceAlt, &AppThemeTokens::textMuted);
    m_title->setFont(chromeFont(this, AppType::label, current ? QFont::Black : QFont::Bold));
    setLabelColor(m_title, current ? tokens.primaryDark : tokens.textPrimary);
    const double target = current ? 1.0 : 0.0;
    // With no clock, or with no change, the level jumps to its end at once.
    if (!m_clock || !changed) {
        if (!m_highlightTimer) // a fade under way carries on toward the same end
            m_highlight = target;
        update();
        return;
    }
    // 16 ms per tick over the 200 ms highlightDuration gives 0.08 per tick. After twelve ticks the
    // level is at 0.96, and the thirteenth is clamped to exactly 1.0.
    constexpr std::chrono::milliseconds step{16};
    const double perStep = double(step.count()) / double(highlightDuration.count());
    // The new timer replaces the one held before. If the direction reverses mid-fade, it moves
    // from the current level rather than restarting from 0 or 1.
    m_highlightTimer = m_clock->startRepeating(step, [this, target, perStep] {
        // min and max clamp at the target, so the equality test below does become true.
        m_highlight = target > m_highlight ? std::min(target, m_highlight + perStep)
                                           : std::max(target, m_highlight - perStep);
        update();
        // Dropping the timer marks the fade as finished, so a later call with no clock or no
        // change can set the level directly again.
        if (m_highlight == target)
            m_highlightTimer.reset();
    });
}

void SettingsNavigationItem::setUnsaved(bool unsaved)
{
    m_dot->setVisible(unsaved);
}

// 278 minus 24 is 254, the panel width less its 12-pixel side margins. The height comes from
// heightForWidth, so a wrapped description keeps its last line.
QSize SettingsNavigationItem::sizeHint() const
{
    const int width = SettingsNavigation::panelWidth - 24;
    return QSize(width, heightForWidth(width));
}

void SettingsNavigationItem::paintEvent(QPaintEvent *)
{
    // The current entry shows no hover background, only its highlight.
    const bool hovered = underMouse() && !m_current;
    // With no highlight and no hover there is nothing to paint; the children draw themselves.
    if (m_highlight <= 0.0 && !hovered)
        return;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (hovered) {
        painter.setBrush(tokens.surfaceAlt);
        painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);
    }
    // Drawn over the hover fill at the highlight's level, so halfway through a fade the soft
    // colour is painted at 0.5 opacity.
    if (m_highlight > 0.0) {
        painter.setOpacity(m_highlight);
        painter.setBrush(tokens.primarySoft);
        painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);
    }
}

// ---- SettingsNavigation ----

SettingsNavigation::SettingsNavigation(QWidget *parent)
    : AppSurface(AppRadius::panel, &AppThemeTokens::surface, parent)
{
    setObjectName(u"settingsNavigation"_s);
    setFixedWidth(panelWidth);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(12, 14, 12, 14);
    column->setSpacing(4);
    // Each group gets a header followed by its sections. Sections are taken in the order of
    // allSettingsSections and filtered by group, so their order within a group follows that list.
    for (SettingsGroup group : allSettingsGroups()) {
        const SettingsGroupMeta &groupMeta = settingsGroupMeta(group);
        auto *header = new QWidget(list);
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(8, 6, 8, 4);
        headerRow->setSpacing(6);
        headerRow->addWidget(new AppGlyphView(groupMeta.icon, tokens.textMuted, 16, header));
        auto *title = createPlainLabel(chromeFont(this, AppType::caption, QFont::Bold), tokens.textMuted, header);
        title->setText(groupMeta.title);
        headerRow->addWidget(title, 1);
        column->addWidget(header);
        for (SettingsSection section : allSettingsSections()) {
            if (settingsSectionMeta(section).group != group)
                continue;
            auto *item = new SettingsNavigationItem(section, list);
            // Keyed by section, for item(), setClock and showState.
            m_items.insert(section, item);
            column->addWidget(item);
            // A click only reports the section; the entry becomes current when showState is called
            // with it.
            connect(item, &QAbstractButton::clicked, this, [this, section] { Q_EMIT sectionChosen(section); });
        }
        // A divider with 4 pixels on each side separates groups; none is added after the system
        // group.
        if (group != SettingsGroup::system) {
            column->addSpacing(4);
            column->addWidget(createDivider(list));
            column->addSpacing(4);
        }
    }
    // The stretch holds the entries at the top when the list is shorter than the panel.
    column->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turned it on; the panel paints its own
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// Applies only to the items already built in the constructor; an item's fade uses the clock from
// its next setCurrent on.
void SettingsNavigation::setClock(TimerClock *clock)
{
    for (SettingsNavigationItem *item : std::as_const(m_items))
        item->setClock(clock);
}

// Each entry asks unsaved once for its own section; the hash's iteration order does not matter,
// since each item is set on its own.
void SettingsNavigation::showState(SettingsSection current, const std::function<bool(SettingsSection)> &unsaved)
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        it.value()->setCurrent(it.key() == current);
        it.value()->setUnsaved(unsaved(it.key()));
    }
}

// ---- SettingsCompactHeader ----

SettingsCompactHeader::SettingsCompactHeader(QWidget *parent)
    : AppSurface(AppRadius::panel, &AppThemeTokens::surface, parent)
    , m_groupTile(createSettingsIconTile(AppIcon::person, 44, this))
    , m_choice(new SectionChoiceBox(this))
{
    // The person icon given to the tile above is replaced by the group's icon at every showState.
    setObjectName(u"compactHeader"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_groupTitle = createPlainLabel(chromeFont(this, AppTypeOffScale::subtitle, QFont::Black), tokens.textPrimary,
                                    this);
    m_groupTitle->setObjectName(u"groupTitle"_s);
    m_groupDescription = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, this);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_groupTitle);
    texts->addWidget(m_groupDescription);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(m_groupTile, 0, Qt::AlignTop);
    heading->addLayout(texts, 1);

    auto *caption = createPlainLabel(chromeFont(this, AppType::note, QFont::Bold), tokens.textSecondary, this);
    caption->setText(u"قسم الإعدادات"_s);
    m_choice->setObjectName(u"sectionChoice"_s);
    // The drop-down takes the caption's text as its accessible name.
    m_choice->setAccessibleName(caption->text());
    m_choice->setMinimumHeight(44);
    m_choice->setFont(chromeFont(this, AppType::body, QFont::Bold));
    m_choice->setItemDelegate(new SectionEntryDelegate(m_choice));
    // Entries are added in allSettingsSections order with the section's number as item data.
    // showState selects the row int(current), so each section must sit at the row equal to its
    // value.
    for (SettingsSection section : allSettingsSections()) {
        const SettingsSectionMeta &meta = settingsSectionMeta(section);
        m_choice->addItem(meta.shortTitle, int(section));
        m_choice->setItemData(m_choice->count() - 1, settingsGroupMeta(meta.group).title, groupTitleRole);
    }
    // Icons are set through the theme follower, so they are recoloured in the primary colour when
    // the theme changes.
    followTheme(this, [choice = m_choice](const AppThemeTokens &tokens) {
        for (int index = 0; index < choice->count(); ++index) {
            const auto section = SettingsSection(choice->itemData(index).toInt());
            choice->setItemIcon(index, makeAppIcon(settingsSectionMeta(section).icon, tokens.primary));
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addWidget(caption);
    layout->addWidget(m_choice);

    // activated comes only from a user's choice, not from setCurrentIndex in showState, so
    // showState cannot echo a sectionChosen.
    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        // A chosen section lets the focus go: the wheel then scrolls the section instead of switching it.
        m_choice->clearFocus();
        Q_EMIT sectionChosen(SettingsSection(m_choice->itemData(index).toInt()));
    });
}

// Returns the title that the last showState wrote.
QString SettingsCompactHeader::groupTitle() const
{
    return m_groupTitle->text();
}

// The heading shows the current section's group: its icon, title and description.
void SettingsCompactHeader::showState(SettingsSection current, const std::function<bool(SettingsSection)> &unsaved)
{
    const SettingsGroupMeta &group = settingsGroupMeta(settingsSectionMeta(current).group);
    m_groupTile->setIcon(group.icon);
    m_groupTitle->setText(group.title);
    m_groupDescription->setText(group.description);
    // Blocks the drop-down's signals while its roles and index change, so listeners do not see
    // these changes made by code.
    const QSignalBlocker quiet(m_choice);
    for (int i = 0; i < m_choice->count(); ++i) {
        const bool dirty = unsaved(SettingsSection(m_choice->itemData(i).toInt()));
        // The delegate reads this role to draw the dot. The tooltip is cleared to an empty string
        // when the section has no unsaved edits.
        m_choice->setItemData(i, dirty, unsavedRole);
        m_choice->setItemData(i, dirty ? unsavedTooltip : QString(), Qt::ToolTipRole);
    }
    // Relies on the row order set in the constructor, where row n holds the section whose value is
    // n.
    m_choice->setCurrentIndex(int(current));
}
