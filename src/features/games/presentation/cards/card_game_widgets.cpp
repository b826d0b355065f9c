/*
 * Holds the card games' shared widgets: a filter that swallows double-clicks, factories for
 * labels, pills and chips, the summary bar of pills with its wide-layout button, a column layout,
 * the options panel built on it and the pair of judge buttons. CardColumnsLayout places both the
 * flip grid's tiles and the options panel's cards in rows of equal cells. Its arrange() serves
 * both to measure, for heightForWidth, and to place, from setGeometry. A short last row is pushed
 * to the row's far end rather than its reading start.
 */
#include "features/games/presentation/cards/card_game_widgets.h"

#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class DoubleClickFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // In Qt the second press of a double-click arrives as a MouseButtonDblClick in place of a
        // press, and a button treats it as a press; consuming it means that second press never
        // starts a click.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreDoubleClicks(QWidget *widget)
{
    // The filter is the widget's child, so it is deleted along with the widget.
    widget->installEventFilter(new DoubleClickFilter(widget));
}

QLabel *cardGameLabel(const QWidget *owner, const QString &text, int pixelSize, QFont::Weight weight,
                      const QColor &color, QWidget *parent)
{
    QLabel *label = createPlainLabel(chromeFont(owner, pixelSize, weight), color, parent);
    label->setText(text);
    return label;
}

AppBadge *createCardInfoPill(AppIcon icon, const QString &text, QWidget *parent)
{
    auto *pill = new AppBadge(text, Qt::white, &AppThemeTokens::border, &AppThemeTokens::textSecondary, parent);
    pill->setLayoutDirection(Qt::RightToLeft);
    pill->setTextStyle(AppType::note, QFont::Bold);
    pill->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    pill->setPadding(12, 7);
    pill->setIconSize(18);
    pill->setIcon(icon, &AppThemeTokens::primary);
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return pill;
}

// Pills are kept in the order given, and pill() looks them up by that position, so a caller's
// indices must match this list.
CardGameSummaryBar::CardGameSummaryBar(const QList<Pill> &pills, std::optional<QColor> tint, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(16, 12, 16, 12), tint, parent)
{
    setObjectName(u"summaryBar"_s);
    auto *row = new QWidget;
    auto *flow = new AppFlowLayout(12, 10, row);
    // Each pill and the button keep their own height instead of stretching to the tallest item on
    // their line.
    flow->setItemsFillLineHeight(false);
    for (const Pill &pill : pills) {
        AppBadge *badge = createCardInfoPill(pill.icon, {}, row);
        badge->setObjectName(pill.objectName);
        flow->addWidget(badge);
        m_pills.append(badge);
    }
    m_wideButton = new AppSecondaryButton({}, AppIcon::expand, row);
    m_wideButton->setObjectName(u"wideLayout"_s);
    flow->addWidget(m_wideButton);
    setChild(row);
    // The bar keeps no wide state: the click is only passed on, and showWide() later sets the
    // label and icon the owner decides.
    connect(m_wideButton, &QAbstractButton::clicked, this, &CardGameSummaryBar::wideLayoutToggled);
}

void CardGameSummaryBar::showWide(bool wide)
{
    m_wideButton->setText(wide ? u"إظهار الشريط الجانبي"_s : u"عرض موسع"_s);
    m_wideButton->setAppIcon(wide ? AppIcon::collapse : AppIcon::expand);
}

AppBadge *createCardChip(AppIcon icon, const QString &text, QWidget *parent)
{
    auto *chip = new AppBadge(text, &AppThemeTokens::primarySubtle, AppTint(), &AppThemeTokens::primary, parent);
    chip->setLayoutDirection(Qt::RightToLeft);
    chip->setTextStyle(AppType::body, QFont::Bold);
    chip->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    chip->setPadding(12, 6);
    chip->setIconSize(18);
    chip->setFillToEdge(true);
    // AppIcon::none leaves the chip with text only.
    if (icon != AppIcon::none)
        chip->setIcon(icon);
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// A rowHeight of zero or less makes each row as tall as its tallest item at the cell width; a
// positive value fixes every row.
CardColumnsLayout::CardColumnsLayout(std::function<int(int)> columnsFor, int gap, int rowHeight, QWidget *parent)
    : QLayout(parent)
    , m_columnsFor(std::move(columnsFor))
    , m_gap(gap)
    , m_rowHeight(rowHeight)
{
    setContentsMargins(0, 0, 0, 0);
}

CardColumnsLayout::~CardColumnsLayout()
{
    // Only the layout items are deleted here; the widgets in them belong to the parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CardColumnsLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int CardColumnsLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *CardColumnsLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an index out of range, as QLayout's item iteration expects.
    return m_items.value(index);
}

QLayoutItem *CardColumnsLayout::takeAt(int index)
{
    // An out-of-range index returns nullptr, which ends the "take until empty" loops used by the
    // layout's owners.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize CardColumnsLayout::sizeHint() const
{
    // The hints are the height at width 0, which asks the column function for zero width and
    // clamps to at least one column.
    return minimumSize();
}

QSize CardColumnsLayout::minimumSize() const
{
    return {0, heightForWidth(0)};
}

int CardColumnsLayout::heightForWidth(int width) const
{
    // Measuring runs the same placement with apply false, so the height always matches what
    // setGeometry lays out.
    return arrange(QRect(0, 0, width, 0), false);
}

void CardColumnsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardColumnsLayout::arrange(const QRect &rect, bool apply) const
{
    if (m_items.isEmpty())
        return 0;
    // At least one column keeps the row step from being zero, which would loop forever.
    const int columns = std::max(1, m_columnsFor(rect.width()));
    // Gaps lie only between cells: width 1000, 4 columns and gap 20 give (1000 − 60) / 4 = 235 per
    // cell.
    const double cellWidth = std::max(0.0, (rect.width() - (columns - 1) * m_gap) / double(columns));
    // Without a parent widget the layout assumes right-to-left, the games' direction.
    const bool rightToLeft = parentWidget() ? parentWidget()->isRightToLeft() : true;
    int y = rect.y();
    for (qsizetype first = 0; first < m_items.size(); first += columns) {
        const qsizetype inLine = std::min<qsizetype>(columns, m_items.size() - first);
        int lineHeight = m_rowHeight;
        if (lineHeight <= 0) {
            for (qsizetype index = first; index < first + inLine; ++index) {
                QLayoutItem *item = m_items.at(index);
                const int cell = int(cellWidth);
                lineHeight = std::max(
                    lineHeight, item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height());
            }
        }
        // A short last line keeps the reading start empty: its cards stand at the line's end.
        const qsizetype skipped = columns - inLine;
        for (qsizetype index = 0; index < inLine && apply; ++index) {
            const double start = double(skipped + index) * (cellWidth + m_gap);
            // Both edges rounded on their own, so a row of cells fills its width exactly.
            const double nearEdge = rightToLeft ? rect.right() + 1 - start - cellWidth : rect.x() + start;
            const int left = int(std::lround(nearEdge));
            const int right = int(std::lround(nearEdge + cellWidth));
            // Rounding each cell's own edges, rather than adding rounded widths, keeps neighbours
            // touching the gap exactly with no pixel drift along the row.
            m_items.at(first + index)->setGeometry(QRect(left, y, right - left, lineHeight));
        }
        y += lineHeight + m_gap;
    }
    // The last row's trailing gap is taken off: two 220-high rows with gap 20 move y to 480, and
    // the height is 460.
    return y - m_gap - rect.y();
}

CardOptionsPanel::CardOptionsPanel(const CardGameLayout::OptionGrid &grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setLayoutDirection(Qt::RightToLeft);
    // The option count is read from m_options at each arrange, so the columns follow whatever
    // options are set at that moment.
    m_layout = new CardColumnsLayout(
        [this](int width) { return CardGameLayout::optionColumns(m_grid, width, int(m_options.size())); },
        int(grid.gap), 0, this);
}

void CardOptionsPanel::setOptions(const QStringList &options)
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            // The old card is hidden at once so the new options never overlap it on screen.
            row->deleteLater(); // it may be delivering the tap that replaced it
        }
        delete item;
    }
    // m_options is updated before the cards are added, because the column function reads its size
    // when the layout arranges them.
    m_options = options;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    for (qsizetype index = 0; index < options.size(); ++index) {
        const QString text = options.at(index);
        // Made inside the panel so that its texts take the panel's direction before the card adopts it.
        auto *content = new QWidget(this);
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // The numbers are one-based: the first option shows 1.
        QLabel *badge = cardGameLabel(this, QString::number(index + 1), AppType::body, QFont::Black, tokens.primary,
                                      content);
        badge->setObjectName(u"optionNumber"_s);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(30, 30);
        badge->setAutoFillBackground(true);
        QPalette badgePalette = badge->palette();
        badgePalette.setColor(QPalette::Window, tokens.primarySubtle);
        badge->setPalette(badgePalette);
        QLabel *label = cardGameLabel(this, {}, AppTypeOffScale::lead, QFont::Bold, tokens.textPrimary, content);
        label->setObjectName(u"optionText"_s);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        setReadingText(label, text);
        auto *touch = new QLabel(content);
        touch->setPixmap(makeAppIcon(AppIcon::touch, tokens.textMuted).pixmap(20, 20));
        row->addWidget(badge, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        row->addWidget(touch, 0, Qt::AlignVCenter);
        auto *card = new AppTappableCard(content, QMargins(12, 10, 12, 10), tokens.surface, this);
        card->setObjectName(u"option%1"_s.arg(index + 1));
        ignoreDoubleClicks(card);
        // The chosen signal carries the option's text, not its position.
        connect(card, &AppTappableCard::tapped, this, [this, text] { Q_EMIT chosen(text); });
        m_layout->addWidget(card);
    }
    // With no options the panel hides itself and takes no space.
    setVisible(!options.isEmpty());
    updateGeometry();
}

CardJudgeButtons::CardJudgeButtons(QWidget *parent)
    : QWidget(parent)
    , m_correct(new AppPrimaryButton(u"إجابة صحيحة"_s, AppIcon::check, this))
    , m_wrong(new AppSecondaryButton(u"إجابة خاطئة"_s, AppIcon::cancel, this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_correct->setObjectName(u"judgeCorrect"_s);
    m_correct->setColor(CardGameColors::right);
    m_wrong->setObjectName(u"judgeWrong"_s);
    m_wrong->setColor(CardGameColors::wrong);
    ignoreDoubleClicks(m_correct);
    ignoreDoubleClicks(m_wrong);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1); // the buttons stand at the row's end
    row->addWidget(m_correct);
    row->addWidget(m_wrong);
    // Each button emits judged with its fixed outcome, so a listener never needs to know which
    // button was pressed.
    connect(m_correct, &QAbstractButton::clicked, this, [this] { Q_EMIT judged(CardGameOutcome::correct); });
    connect(m_wrong, &QAbstractButton::clicked, this, [this] { Q_EMIT judged(CardGameOutcome::incorrect); });
}
