#include "features/question_cards/presentation/question_card_tile.h"

#include "features/question_cards/domain/question_card_rules.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The card's actions on one line: where the column is narrower than the buttons at their usual sides, their sides
// narrow (to 8 at the least) rather than the last button going alone onto a second line. Measured from the labels as
// the fonts that draw them shape them.
class ActionRow : public QWidget
{
public:
    explicit ActionRow(QWidget *parent)
        : QWidget(parent)
        , m_layout(new QHBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(spacing);
        m_layout->addStretch(1);
    }

    void addButton(AppButtonBase *button)
    {
        m_buttons.append(button);
        m_layout->insertWidget(int(m_buttons.size()) - 1, button);
    }

    QSize minimumSizeHint() const override { return {widthAt(narrowestSide), AppButtonBase::buttonHeight}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        int side = AppButtonBase::defaultSidePadding;
        while (side > narrowestSide && widthAt(side) > event->size().width())
            --side;
        for (AppButtonBase *button : std::as_const(m_buttons))
            button->setSidePadding(side);
        QWidget::resizeEvent(event);
    }

private:
    static constexpr int spacing = 8;
    static constexpr int narrowestSide = 8;

    int widthAt(int side) const
    {
        int width = spacing * int(std::max<qsizetype>(0, m_buttons.size() - 1));
        for (const AppButtonBase *button : m_buttons) {
            const int content = button->naturalWidth(button->text(), button->appIcon() != AppIcon::none)
                - 2 * button->sidePadding();
            width += content + 2 * side;
        }
        return width;
    }

    QHBoxLayout *m_layout;
    QList<AppButtonBase *> m_buttons;
};

// The inside of a tile, which paints its chips' shadows under them: with no card inside it that has an effect of its
// own, the tile paints straight onto the window instead of into a picture of its own at every paint.
class TileBody : public QWidget
{
public:
    void addChip(AppSectionCard *chip)
    {
        chip->setShadowPaintedByParent(true);
        chip->installEventFilter(this);
        m_chips.append(chip);
    }

protected:
    // A chip that moves or changes size takes its shadow along: Qt repaints only the chip's own rectangle.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const AppSectionCard *chip : std::as_const(m_chips))
            chip->paintShadow(painter);
    }

private:
    QList<AppSectionCard *> m_chips; // children of the body
};

// The 52 by 52 square with the card's number or letter.
// Without a colour of its own, in the theme colour in force when it paints.
// The card's letter or number, large, on a tint of its colour (the primary colour's when it has none).
AppBadge *createCardBadge(const QString &text, const QColor &color, QWidget *parent)
{
    const AppTint ink = color.isValid() ? AppTint(color) : AppTint(&AppThemeTokens::primary);
    const AppTint fill = color.isValid() ? AppTint(withAlpha(color, 0.12)) : AppTint(&AppThemeTokens::primary, 0.12);
    auto *badge = new AppBadge(text, fill, AppTint(), ink, parent);
    badge->setObjectName(u"cardBadge"_s);
    badge->setMetrics(AppBadge::Metrics::advance);
    badge->setTextStyle(text.size() > 2 ? AppType::title : AppTypeOffScale::cardText, QFont::Bold);
    badge->setFixedSize(52, 52);
    badge->setPadding(3, 0);
    badge->setMaximumTextWidth(52 - 6);
    badge->setRadius(AppRadius::card);
    badge->setFillToEdge(true);
    return badge;
}

// A small pill: an icon in the card's colour (the theme colour in force when it has none) and a text.
QWidget *infoChip(AppIcon icon, const QString &text, const QColor &color, const AppThemeTokens &tokens,
                  const QString &name, QLabel **label, TileBody *parent)
{
    auto *chip = new AppSectionCard(nullptr, QMargins(10, 5, 10, 5), tokens.surfaceAlt, parent);
    parent->addChip(chip);
    chip->setObjectName(name);
    auto *body = new QWidget;
    auto *iconLabel = new AppIconTile(icon, 16, AppTint(),
                                      color.isValid() ? AppTint(color) : AppTint(&AppThemeTokens::primary), body);
    iconLabel->setObjectName(u"chipIcon"_s);
    iconLabel->setIconInset(0);
    auto *textLabel = createPlainLabel(chromeFont(parent, AppType::caption, QFont::DemiBold), tokens.textSecondary,
                                       body);
    textLabel->setObjectName(u"chipText"_s);
    textLabel->setWordWrap(false);
    textLabel->setText(text);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(iconLabel);
    row->addWidget(textLabel);
    chip->setChild(body);
    if (label)
        *label = textLabel;
    return chip;
}

QString countText(int count)
{
    return arabicCount(count, ArabicNouns::question());
}

// Never a number before the entries are read: 0 would say the card is empty.
QString countText(const CardQuestionCount &count)
{
    switch (count.status) {
    case CardQuestionCount::Status::known:
        return countText(count.count);
    case CardQuestionCount::Status::failed:
        return u"تعذر عدّ الأسئلة"_s;
    case CardQuestionCount::Status::reading:
        break;
    }
    return u"جاري عدّ الأسئلة..."_s;
}

} // namespace

QuestionCardTile::QuestionCardTile(const QuestionCard &card, const CardQuestionCount &questionCount, bool offersDelete,
                                   QWidget *parent)
    : AppSectionCard(nullptr, QMargins(18, 16, 18, 16), std::nullopt, parent)
    , m_cardId(card.id)
{
    setObjectName(u"questionCardTile"_s);
    setProperty("cardId", card.id);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor color = card.cardType == QuestionCardType::number ? QColor() : tokens.success;

    auto *body = new TileBody;
    auto *badge = createCardBadge(card.displayValue(), color, body);

    auto *title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, body);
    title->setObjectName(u"cardTitle"_s);
    title->setText(card.title);
    auto *scope = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
    scope->setObjectName(u"cardScope"_s);
    scope->setText(QStringList{card.stage, card.grade, card.period}.join(u" • "_s));
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(title);
    heading->addWidget(scope);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(badge, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    auto *chips = new AppFlowLayout(8, 8);
    chips->setItemsFillLineHeight(false);
    chips->addWidget(
        infoChip(AppIcon::quiz, countText(questionCount), color, tokens, u"countChip"_s, &m_countLabel, body));
    chips->addWidget(infoChip(AppIcon::stackedCards, QuestionCardRules::cardTypeLabel(card.cardType), color, tokens,
                              u"typeChip"_s, nullptr, body));
    chips->addWidget(infoChip(AppIcon::book, QuestionCardRules::unitsChipLabel(card.units), color, tokens,
                              u"unitsChip"_s, nullptr, body));
    chips->addWidget(infoChip(AppIcon::school, card.subject, color, tokens, u"subjectChip"_s, nullptr, body));

    auto *details = new AppSecondaryButton(u"عرض التفاصيل"_s, AppIcon::eye, body);
    details->setObjectName(u"detailsButton"_s);
    auto *print = new AppSecondaryButton(u"طباعة"_s, AppIcon::download, body);
    print->setObjectName(u"printButton"_s);
    auto *actions = new ActionRow(body);
    actions->setObjectName(u"actions"_s);
    actions->addButton(details);
    actions->addButton(print);
    if (offersDelete) {
        auto *remove = new AppSecondaryButton(u"حذف"_s, AppIcon::error, body);
        remove->setObjectName(u"deleteButton"_s);
        remove->setTone(AppButtonTone::danger);
        actions->addButton(remove);
        connect(remove, &QAbstractButton::clicked, this, &QuestionCardTile::deleteRequested);
    }

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(top);
    column->addLayout(chips);
    column->addWidget(actions);
    setChild(body);

    connect(details, &QAbstractButton::clicked, this, &QuestionCardTile::detailsRequested);
    connect(print, &QAbstractButton::clicked, this, &QuestionCardTile::printRequested);
}

void QuestionCardTile::setQuestionCount(const CardQuestionCount &count)
{
    const QString text = countText(count);
    if (m_countLabel->text() != text)
        m_countLabel->setText(text);
}
