/*
 * Lays out and paints the projector's question card: a title row with an optional chip, an
 * optional category line, the question text and a grid of answer option tiles. setState and
 * setScale push new text or size into the child widgets and then call relayout. relayout asks
 * place() for logical left-to-right rectangles at the current width and mirrors them with
 * QStyle::visualRect for right-to-left layouts. heightForWidth runs the same place() computation,
 * so the reported height and the child geometry always agree. Each option tile is its own widget:
 * it centres its text block beside a painted marker circle and reports its own height for a width.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_question_card.h"

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_text_block.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Logical pixels at scale 1; every use goes through scaled() or px(), so the whole card grows with
// the projector scale.
constexpr int cardSideMargin = 22;
constexpr int cardTopMargin = 16;
constexpr int iconBox = 46;
constexpr int questionIconGap = 14;
constexpr int tileSpacing = 10;
constexpr int tileRunSpacing = 8;
constexpr int optionsGap = 12;
constexpr int tileSideMargin = 12;
constexpr int tileTopMargin = 9;
constexpr int markerSize = 30;
constexpr int markerGap = 9;
constexpr int minimumTileHeight = 48;

using Style = HoneycombProjectorTextBlock::Style;

// Rounds to the nearest pixel: 22 at scale 1.5 gives 33, and 9 at scale 1.25 gives 11.25, which
// becomes 11.
int scaled(qreal size, qreal scale)
{
    return int(std::lround(size * scale));
}

// Every measure of the chip grows with the projector's scale.
void setProjectorChipScale(AppBadge *chip, qreal scale)
{
    chip->setTextStyle(scaled(AppType::caption, scale), QFont::ExtraBold);
    chip->setPadding(scaled(9, scale), scaled(4, scale));
}

// The chip starts with empty text, which setState fills in later. Eliding matters because place()
// may narrow the chip to whatever is left of the column after the title.
AppBadge *createProjectorChip(QWidget *parent)
{
    auto *chip = new AppBadge(QString(), Qt::white, &AppThemeTokens::primarySoft, HoneycombProjectorDisplay::chipInk,
                              parent);
    chip->setMetrics(AppBadge::Metrics::roomyAdvance);
    chip->setElidesWhenSqueezed(true);
    setProjectorChipScale(chip, 1.0);
    return chip;
}

} // namespace

// The text block is capped at two lines; the marker is only stored here and drawn by paintEvent.
HoneycombProjectorOptionTile::HoneycombProjectorOptionTile(const QString &marker, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_marker(marker)
    , m_text(new HoneycombProjectorTextBlock(Style{17, QFont::ExtraBold, 1.35, HoneycombProjectorDisplay::questionInk},
                                             2, this))
{
    m_text->setText(text);
}

QString HoneycombProjectorOptionTile::text() const
{
    return m_text->text();
}

void HoneycombProjectorOptionTile::setScale(qreal scale)
{
    // An unchanged scale returns early, so repeated calls cause no geometry or repaint work.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    m_text->setScale(scale);
    updateGeometry();
    update();
}

// The text starts after the side margin, the marker and the gap, and it keeps a width of at least
// 1. Its height is the smaller of what the text needs and the tile's inside height, and it is
// centred vertically. At scale 1 a 300×48 tile gives left 51, width 237 and a height of at most
// 30.
QRect HoneycombProjectorOptionTile::textRect(const QRect &tile) const
{
    const int side = scaled(tileSideMargin, m_scale);
    const int left = side + scaled(markerSize + markerGap, m_scale);
    const int width = std::max(1, tile.width() - left - side);
    const int height = std::min(m_text->heightForWidth(width),
                                std::max(0, tile.height() - 2 * scaled(tileTopMargin, m_scale)));
    return QRect(left, (tile.height() - height) / 2, width, height);
}

// The tile is as tall as its top and bottom margins plus the taller of the marker and the text,
// and never less than minimumTileHeight. At scale 1 with one 23px line this gives 18 + max(30, 23)
// = 48.
int HoneycombProjectorOptionTile::heightForWidth(int width) const
{
    const int textWidth = std::max(1, width - scaled(2 * tileSideMargin + markerSize + markerGap, m_scale));
    return std::max(scaled(minimumTileHeight, m_scale),
                    scaled(2 * tileTopMargin, m_scale)
                        + std::max(scaled(markerSize, m_scale), m_text->heightForWidth(textWidth)));
}

void HoneycombProjectorOptionTile::resizeEvent(QResizeEvent *)
{
    // The logical rectangle is mirrored, so in right-to-left layouts the marker sits on the right
    // and the text sits to its left.
    m_text->setGeometry(QStyle::visualRect(layoutDirection(), rect(), textRect(rect())));
}

void HoneycombProjectorOptionTile::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(HoneycombProjectorDisplay::cardBorder, 1.0));
    painter.setBrush(Qt::white);
    // The half-pixel inset keeps the 1px border stroke entirely inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control * m_scale,
                            AppRadius::control * m_scale);

    const int marker = scaled(markerSize, m_scale);
    // The marker circle is centred vertically at the leading edge, which is the right edge in
    // right-to-left layouts.
    const QRect circle = QStyle::visualRect(
        layoutDirection(), rect(), QRect(scaled(tileSideMargin, m_scale), (height() - marker) / 2, marker, marker));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.primarySoft);
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(scaled(AppType::label, m_scale));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(tokens.primary);
    painter.drawText(circle, Qt::AlignCenter, m_marker);
}

// The result of place(). Its rectangles are logical and are mirrored only in relayout. The chip
// and category rectangles stay empty when those widgets are hidden, and tiles runs parallel to
// m_tiles.
struct HoneycombProjectorQuestionCard::Placement {
    int height = minimumCardHeight;
    QRect title;
    QRect chip;
    QRect category;
    QRect question;
    int columns = 1;
    QList<QRect> tiles;
};

HoneycombProjectorQuestionCard::HoneycombProjectorQuestionCard(QWidget *parent)
    : QWidget(parent)
    , m_title(new HoneycombProjectorTextBlock(Style{15, QFont::Black, 1.3, std::nullopt}, 1, this))
    , m_chip(createProjectorChip(this))
    , m_category(new HoneycombProjectorTextBlock(Style{14, QFont::Black, 1.35, std::nullopt}, 2, this))
    , m_question(new HoneycombProjectorTextBlock(Style{22, QFont::Black, 1.55, HoneycombProjectorDisplay::questionInk},
                                                 8, this))
{
    // The object names let findChild and style sheets pick out these children.
    m_title->setText(u"السؤال"_s);
    m_chip->setObjectName(u"questionChip"_s);
    m_category->setObjectName(u"questionCategory"_s);
    m_question->setObjectName(u"questionText"_s);
    // The vertical size is fixed because the height comes from heightForWidth, not from
    // stretching.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int HoneycombProjectorQuestionCard::px(qreal size) const
{
    return scaled(size, m_scale);
}

// The new scale reaches every child, including each existing tile, before the geometry is
// recomputed.
void HoneycombProjectorQuestionCard::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    m_title->setScale(scale);
    setProjectorChipScale(m_chip, scale);
    m_category->setScale(scale);
    m_question->setScale(scale);
    for (HoneycombProjectorOptionTile *tile : std::as_const(m_tiles))
        tile->setScale(scale);
    updateGeometry();
    relayout();
}

void HoneycombProjectorQuestionCard::setState(const HoneycombProjectorState &state)
{
    // An empty chip text hides the chip, and place() then gives it no room because it checks
    // isVisibleTo.
    const QString chip = HoneycombProjectorDisplay::chipText(state);
    m_chip->setText(chip);
    m_chip->setVisible(!chip.isEmpty());
    // A category counts only when it has non-blank text after trimming.
    const bool hasCategory = state.questionCategory && !state.questionCategory->trimmed().isEmpty();
    // An Arabic line whatever script the category is in.
    m_category->setText(hasCategory ? u"المجال: "_s + *state.questionCategory : QString(), Qt::RightToLeft);
    m_category->setVisible(hasCategory);
    m_question->setText(state.questionText.value_or(QString()));

    const QStringList options = HoneycombProjectorDisplay::shownOptions(state);
    // With options on screen, the question may use two fewer lines so the tiles have room.
    m_question->setMaxLines(options.isEmpty() ? 8 : 6);
    // Tiles are rebuilt only when the option texts change; the same list keeps the existing
    // widgets. qDeleteAll destroys the old tiles at once.
    if (options != m_options) {
        m_options = options;
        qDeleteAll(m_tiles);
        m_tiles.clear();
        for (qsizetype position = 0; position < options.size(); ++position) {
            auto *tile = new HoneycombProjectorOptionTile(HoneycombProjectorDisplay::optionMarker(int(position)),
                                                          options.at(position), this);
            tile->setObjectName(u"optionTile"_s);
            // A new tile takes the current scale here, because setScale only reaches tiles that
            // already exist. show() is needed because a child added to an already visible parent
            // stays hidden until shown.
            tile->setScale(m_scale);
            tile->show();
            m_tiles.append(tile);
        }
    }
    updateGeometry();
    relayout();
}

// Works top to bottom: the title row, the category, then the height of the options block. The
// question then gets the room that is left, the card height is clamped, and the tiles go below the
// taller of the icon and the question.
HoneycombProjectorQuestionCard::Placement HoneycombProjectorQuestionCard::place(int width) const
{
    Placement placement;
    const int side = px(cardSideMargin);
    const int top = px(cardTopMargin);
    const int icon = px(iconBox);
    // At width 600 and scale 1, content is 556, the column starts at 22 + 46 + 14 = 82, and it is
    // 556 − 60 = 496 wide.
    const int content = std::max(1, width - 2 * side);
    const int columnLeft = side + icon + px(questionIconGap);
    const int column = std::max(1, content - icon - px(questionIconGap));

    int y = top;
    const int titleHeight = int(std::ceil(m_title->lineHeightPixels()));
    const int titleWidth = std::min(m_title->naturalWidth(), column);
    // A hidden chip gives an empty size, so the row height is just the title's height.
    const QSize chip = m_chip->isVisibleTo(this) ? m_chip->sizeHint() : QSize();
    const int rowHeight = std::max(titleHeight, chip.height());
    placement.title = QRect(columnLeft, y + (rowHeight - titleHeight) / 2, titleWidth, titleHeight);
    if (!chip.isEmpty()) {
        // The chip follows the title after an 8px gap, and its width is clipped at the end of the
        // column, down to 0.
        const int chipLeft = columnLeft + titleWidth + px(8);
        placement.chip = QRect(chipLeft, y + (rowHeight - chip.height()) / 2,
                               std::max(0, std::min(chip.width(), columnLeft + column - chipLeft)), chip.height());
    }
    y += rowHeight + px(7);
    if (m_category->isVisibleTo(this)) {
        const int categoryHeight = m_category->heightForWidth(column);
        placement.category = QRect(columnLeft, y, column, categoryHeight);
        y += categoryHeight + px(4);
    }

    // The two-column threshold is the unscaled one: it is about room for the options, not their size.
    placement.columns = HoneycombProjectorDisplay::optionColumns(content, int(m_tiles.size()));
    const int spacing = px(tileSpacing);
    // With two columns each tile gets half of what is left after the spacing: a content width of
    // 556 gives 273.
    const int tileWidth = placement.columns == 2 ? (content - spacing) / 2 : content;
    QList<int> rowHeights;
    // Each row takes the height of its tallest tile, so the tiles in one row share a height.
    // Indexes 0, 2, 4 and so on start new rows in two-column mode.
    for (qsizetype index = 0; index < m_tiles.size(); ++index) {
        const int tileHeight = m_tiles.at(index)->heightForWidth(tileWidth);
        if (index % placement.columns == 0)
            rowHeights.append(tileHeight);
        else
            rowHeights.last() = std::max(rowHeights.last(), tileHeight);
    }
    int optionsHeight = 0;
    for (const int rowHeight : rowHeights)
        optionsHeight += rowHeight;
    // The block adds the gap above the tiles and the run spacing between rows, with none after the
    // last row. Two rows of 48 give 96 + 12 + 8 = 116.
    if (!rowHeights.isEmpty())
        optionsHeight += px(optionsGap) + px(tileRunSpacing) * int(rowHeights.size() - 1);

    // The question gives up whole lines, down to one, so the card stays within its limit.
    const int limit = px(m_tiles.isEmpty() ? maximumHeightWithoutOptions : maximumHeightWithOptions);
    const qreal lineHeight = m_question->lineHeightPixels();
    // The card's top margin is reused as its bottom margin. With options, a limit of 330, y = 50
    // and a 116px block leave 330 − 50 − 116 − 16 = 148.
    const int room = limit - y - optionsHeight - top;
    int questionHeight = m_question->heightForWidth(column);
    if (questionHeight > room)
        questionHeight = int(std::max(1.0, std::floor(room / lineHeight)) * lineHeight);
    placement.question = QRect(columnLeft, y, column, questionHeight);

    // The icon box sets the minimum bottom of the text area, so a short question still clears the
    // icon.
    const int rowBottom = std::max(top + icon, y + questionHeight);
    // With no options, a one-line question gives a rowBottom of 62; then 62 + 0 + 16 = 78, which
    // is raised to 112.
    placement.height = std::clamp(rowBottom + optionsHeight + top, px(minimumCardHeight), limit);

    int tileTop = rowBottom + px(optionsGap);
    for (qsizetype index = 0; index < m_tiles.size(); ++index) {
        const int row = int(index) / placement.columns;
        const int left = side + int(index % placement.columns) * (tileWidth + spacing);
        placement.tiles.append(QRect(left, tileTop, tileWidth, rowHeights.at(row)));
        // tileTop moves down once per row: after each row's last column, or after the final tile
        // when the last row is only half full.
        if (index % placement.columns == placement.columns - 1 || index == m_tiles.size() - 1)
            tileTop += rowHeights.at(row) + px(tileRunSpacing);
    }
    return placement;
}

int HoneycombProjectorQuestionCard::heightForWidth(int width) const
{
    return place(width).height;
}

QSize HoneycombProjectorQuestionCard::sizeHint() const
{
    // Before the widget has a width, the hint is computed for 600px.
    const int width = std::max(this->width(), 600);
    return QSize(width, heightForWidth(width));
}

int HoneycombProjectorQuestionCard::optionColumns() const
{
    // This uses the same content width as place(), so the answer matches the columns that are
    // actually laid out.
    return HoneycombProjectorDisplay::optionColumns(width() - 2 * px(cardSideMargin), int(m_tiles.size()));
}

void HoneycombProjectorQuestionCard::relayout()
{
    const Placement placement = place(width());
    // Every logical rectangle is mirrored against the card's own rectangle to honour right-to-left
    // layouts.
    const auto visual = [this](const QRect &logical) { return QStyle::visualRect(layoutDirection(), rect(), logical); };
    m_title->setGeometry(visual(placement.title));
    m_chip->setGeometry(visual(placement.chip));
    m_category->setGeometry(visual(placement.category));
    m_question->setGeometry(visual(placement.question));
    for (qsizetype index = 0; index < m_tiles.size(); ++index)
        m_tiles.at(index)->setGeometry(visual(placement.tiles.at(index)));
    update();
}

// Text wrapping, and therefore every child's position, depends on the width.
void HoneycombProjectorQuestionCard::resizeEvent(QResizeEvent *)
{
    relayout();
}

void HoneycombProjectorQuestionCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border width scales, and the rectangle is inset by half the pen width so the stroke
    // stays inside the widget.
    const qreal border = 1.4 * m_scale;
    painter.setPen(QPen(tokens.primarySoft, border));
    painter.setBrush(tokens.primarySubtle);
    painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2),
                            AppRadiusOffScale::roundCard * m_scale, AppRadiusOffScale::roundCard * m_scale);

    // The icon sits in the leading top corner, which is the space place() leaves free before
    // columnLeft.
    const QRect icon = QStyle::visualRect(layoutDirection(), rect(),
                                          QRect(px(cardSideMargin), px(cardTopMargin), px(iconBox), px(iconBox)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.primarySoft);
    painter.drawRoundedRect(icon, AppRadius::tile * m_scale, AppRadius::tile * m_scale);
    const int glyph = px(26);
    // A 26px glyph is centred in the 46px box; the half-pixel shift aligns it to the pixel grid.
    paintAppIcon(painter,
                 QRectF(icon.center().x() - glyph / 2.0 + 0.5, icon.center().y() - glyph / 2.0 + 0.5, glyph, glyph),
                 AppIcon::quiz, tokens.primary);
}
