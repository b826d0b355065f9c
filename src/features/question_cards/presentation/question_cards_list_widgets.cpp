/*
 * Draws the question cards list's two creation actions and its two-tab bar. The panel holds the
 * numbered and letter actions in one box layout whose direction resizeEvent switches at
 * sideBySideFrom, and it forwards their taps as its own signals. The tab bar keeps one TabSegment
 * per tab, at the index equal to the tab's int value. Each segment paints only its label. The
 * bar's paintEvent paints the track and a raised rectangle placed by m_position, which a
 * QVariantAnimation slides between 0 and 1 when setCurrent changes the tab.
 */
#include "features/question_cards/presentation/question_cards_list_widgets.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A segment paints only its label; the bar paints the raise under the current one.
class TabSegment : public QAbstractButton
{
public:
    TabSegment(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // Current or not is kept in m_current and set by the bar, not by Qt's checked state.
        setCheckable(false);
    }

    void setCurrent(bool current)
    {
        m_current = current;
        // Repaints so the label switches between primary and secondary ink.
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(chromeFont(this, AppType::body, QFont::Bold));
        // The bold label's width plus 16 on each side, 42 high: a label 100 wide asks for 132 by
        // 42.
        return {metrics.horizontalAdvance(text()) + 32, 42};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setFont(chromeFont(this, AppType::body, QFont::Bold));
        painter.setPen(m_current ? tokens.primary : tokens.textSecondary);
        // The text goes through fittedText with room for the width less 6 on each side.
        painter.drawText(rect(), Qt::AlignCenter, fittedText(painter.font(), text(), width() - 12));
    }

private:
    bool m_current = false;
};

} // namespace

// The card starts with no child; the body built below is handed over by setChild at the end, once
// its labels and layout exist.
QuestionCardsCreationAction::QuestionCardsCreationAction(const QString &title, const QString &description, AppIcon icon,
                                                         bool highlighted, QWidget *parent)
    : AppTappableCard(nullptr, QMargins(20, 18, 20, 18), std::nullopt, parent)
    , m_highlighted(highlighted)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // On the highlighted action's gradient, the title is white and the description white at alpha
    // 220.
    const QColor ink = highlighted ? QColor(Qt::white) : tokens.textPrimary;
    const QColor softInk = highlighted ? QColor(255, 255, 255, 220) : tokens.textSecondary;

    auto *body = new QWidget;
    auto *iconLabel = new QLabel(body);
    // Runs again on every theme change; the highlighted action's icon stays white whatever the
    // theme.
    followTheme(this, [iconLabel, icon, highlighted](const AppThemeTokens &theme) {
        iconLabel->setPixmap(makeAppIcon(icon, highlighted ? QColor(Qt::white) : theme.primary).pixmap(30, 30));
    });
    auto *titleLabel = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), ink, body);
    titleLabel->setObjectName(u"actionTitle"_s);
    titleLabel->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(this, AppType::note), softInk, body);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    texts->addStretch(1);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Aligned to the top, so the icon stays beside the title when the description wraps.
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    setChild(body);
}

// A plain action keeps the base box. The highlighted box is inset 4 at each side, 2 at the top and
// 8 at the bottom, leaving room for its shadow: a 300 by 100 action fills 292 by 90.
void QuestionCardsCreationAction::paintBox(QPainter &painter) const
{
    if (!m_highlighted) {
        AppTappableCard::paintBox(painter);
        return;
    }
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -8);
    paintSoftShadow(painter, box, radius, tokens.shadow);
    // The gradient runs from primary at the top right to primaryDark at the bottom left.
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, tokens.primary);
    fill.setColorAt(1, tokens.primaryDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

QuestionCardsCreationPanel::QuestionCardsCreationPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setObjectName(u"creationPanel"_s);
    auto *numbered = new QuestionCardsCreationAction(
        u"إنشاء بطاقات مرقمة"_s, u"اختر وحدة أو عدة وحدات، وحدد طريقة الترتيب، وسيتولى النظام تقسيم الأسئلة تلقائيًا."_s,
        AppIcon::stackedCards, true, this);
    numbered->setObjectName(u"numberedCardsAction"_s);
    auto *letter = new QuestionCardsCreationAction(u"إنشاء بطاقة حرف"_s,
                                                   u"أنشئ بطاقة تجمع أسئلتك التي تبدأ إجاباتها بالحرف الذي تختاره."_s,
                                                   AppIcon::editNote, false, this);
    letter->setObjectName(u"letterCardAction"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    // Stretch factors 3 and 2 share the layout's room between the numbered and letter actions, in
    // a row or stacked.
    m_layout->addWidget(numbered, 3);
    m_layout->addWidget(letter, 2);

    // Taps are forwarded signal to signal, so the panel's owner decides what each opens.
    connect(numbered, &AppTappableCard::tapped, this, &QuestionCardsCreationPanel::numberedRequested);
    connect(letter, &AppTappableCard::tapped, this, &QuestionCardsCreationPanel::letterRequested);
}

bool QuestionCardsCreationPanel::isSideBySide() const
{
    // True for either horizontal direction, although resizeEvent only ever sets LeftToRight.
    return m_layout->direction() == QBoxLayout::RightToLeft || m_layout->direction() == QBoxLayout::LeftToRight;
}

void QuestionCardsCreationPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // LeftToRight follows the widget's direction: from the right in a right-to-left page.
    const auto direction = event->size().width() >= sideBySideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it changes, so resizes within the same band leave the layout
    // alone. For example, 689 wide stacks the actions and 690 puts them in a row.
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

QuestionCardsTabBar::QuestionCardsTabBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"tabBar"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    // This order fixes the segment indexes: mine is 0 and publicCards is 1. setCurrent and
    // paintEvent match index i to int(tab).
    const std::pair<QuestionCardsTab, QString> tabs[] = {{QuestionCardsTab::mine, u"بطاقاتي"_s},
                                                         {QuestionCardsTab::publicCards, u"البطاقات العامة"_s}};
    for (const auto &[tab, label] : tabs) {
        auto *segment = new TabSegment(label, this);
        segment->setObjectName(tab == QuestionCardsTab::mine ? u"mineTab"_s : u"publicTab"_s);
        // m_current starts as mine and m_position as 0, so the first segment begins current and
        // raised.
        segment->setCurrent(tab == m_current);
        layout->addWidget(segment, 1);
        m_segments.append(segment);
        // Tapping does not change m_current; the owner must call setCurrent for the raise to move.
        // Tapping the current tab emits nothing.
        connect(segment, &QAbstractButton::clicked, this, [this, tab] {
            if (tab != m_current)
                Q_EMIT tabRequested(tab);
        });
    }
    m_animation.setDuration(animationMilliseconds);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the fraction and repaints; paintEvent places the raise from it.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void QuestionCardsTabBar::setCurrent(QuestionCardsTab tab)
{
    if (m_current == tab)
        return;
    m_current = tab;
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<TabSegment *>(m_segments.at(i))->setCurrent(i == int(tab));
    // The slide starts from wherever the raise is now. A change made mid-slide at 0.4 slides back
    // from 0.4 instead of jumping.
    m_animation.stop();
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(qreal(int(tab)));
    // A hidden bar does not animate: the raise is set at its end at once.
    if (isVisible()) {
        m_animation.start();
    } else {
        m_position = qreal(int(tab));
        update();
    }
}

QSize QuestionCardsTabBar::sizeHint() const
{
    // Keeps the width that the layout suggests, with a fixed height of 52.
    return {QWidget::sizeHint().width(), 52};
}

QRectF QuestionCardsTabBar::segmentRect(int index) const
{
    // The segment's geometry in the bar's coordinates; index must be 0 or 1.
    return m_segments.at(index)->geometry();
}

void QuestionCardsTabBar::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.surfaceAlt);
    painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);

    const QRectF first = segmentRect(0);
    const QRectF second = segmentRect(1);
    // The raise sits between the two segments' x positions, with the first segment's size. With
    // the first at x 5, the second at x 105 and m_position 0.5, it is drawn at x 55. In a
    // right-to-left page the second x is smaller and the same formula holds.
    const QRectF raised(first.x() + (second.x() - first.x()) * m_position, first.y(), first.width(), first.height());
    // The shadow goes first, then the surface fill over it.
    paintSoftShadow(painter, raised, AppRadius::control, tokens.shadow, 4, 2);
    painter.setBrush(tokens.surface);
    painter.drawRoundedRect(raised, AppRadius::control, AppRadius::control);
}
