/*
 * The constructor makes the controller, puts the question face from buildFace() into a scroll
 * area, and wires the controller's changed() to refresh() and judged() to closing with Accepted.
 * On the first show, the numbered front face is painted to an image and the laid-out question face
 * is grabbed; TurnOverlay then covers the dialog and paints those images along the m_turn
 * animation until it finishes and hides. fitToWindow() sizes and centres the dialog over the area,
 * and the event filter runs it again whenever that area or its window is resized, moved or shown.
 */
#include "features/games/presentation/cards/card_reveal_dialog.h"

#include "features/games/domain/cards/card_game_question_tools.h"
#include "features/games/presentation/cards/card_flip_transform.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int dialogMargin = 16;
constexpr int areaMargin = 16;

} // namespace

// Covers the dialog while the card turns and paints the face of the moment.
class CardRevealDialog::TurnOverlay : public QWidget
{
public:
    explicit TurnOverlay(CardRevealDialog *dialog)
        : QWidget(dialog)
        , m_dialog(dialog)
    {
        // paintEvent fills the whole rect first, so Qt need not clear it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::Antialiasing);
        // The animation value runs from 0 to 1; poseAt turns it into the angle and which of the
        // two faces shows.
        const CardFlipTransform::Pose pose = CardFlipTransform::poseAt(m_dialog->m_turn.currentValue().toDouble());
        const QImage &face = pose.questionFace ? m_dialog->m_questionFace : m_dialog->m_front;
        // Before the first show both images are null, and only the background is painted.
        if (!face.isNull())
            CardFlipTransform::paintFace(painter, face, QRectF(rect()).center(), pose.angle);
    }

private:
    CardRevealDialog *m_dialog;
};

CardRevealDialog::CardRevealDialog(CardRevealRequest request, TimerClock &clock, QWidget *parent)
    : QDialog(parent)
    , m_controller(new CardRevealController(std::move(request), clock, this))
    , m_scroll(new AppScrollArea(this))
{
    setObjectName(u"cardRevealDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"بطاقة "_s + QString::number(m_controller->request().cardNumber));
    // The theme's background goes into the window palette, and autoFill paints it behind the
    // dialog.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, tokens.background);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildFace());
    // The face does not paint its own background, so the dialog's shows through the scroll area.
    m_scroll->widget()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, dialogMargin, dialogMargin, dialogMargin);
    layout->addWidget(m_scroll);

    m_overlay = new TurnOverlay(this);
    m_overlay->hide();
    // One turn runs the value from 0 to 1 over the flip duration, easing in and out.
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    m_turn.setDuration(int(CardFlipTransform::duration.count()));
    m_turn.setEasingCurve(QEasingCurve::InOutCubic);
    // Each new value repaints the overlay; once the turn finishes the overlay hides and the live
    // face takes input.
    connect(&m_turn, &QVariantAnimation::valueChanged, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_turn, &QVariantAnimation::finished, m_overlay, &QWidget::hide);

    connect(m_controller, &CardRevealController::changed, this, &CardRevealDialog::refresh);
    // A judgement closes the dialog as Accepted; the outcome stays readable from the controller.
    connect(m_controller, &CardRevealController::judged, this, [this] { done(QDialog::Accepted); });
    // refresh() runs before fitToWindow() so the parts have their visibility when fitToWindow()
    // measures them.
    refresh();
    fitToWindow();
}

CardRevealDialog::~CardRevealDialog() = default;

QWidget *CardRevealDialog::buildFace()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardRevealRequest &request = m_controller->request();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *cardChip = createCardChip(AppIcon::stackedCards, u"بطاقة "_s + QString::number(request.cardNumber));
    cardChip->setObjectName(u"cardChip"_s);
    m_timerChip = createCardChip(AppIcon::timer, {});
    m_timerChip->setObjectName(u"timerChip"_s);
    header->addWidget(cardChip);
    header->addStretch(1);
    header->addWidget(m_timerChip);
    column->addLayout(header);

    const QString category = request.question.sourceCategory.trimmed();
    // The trimmed text only decides whether a category line shows; the label shows the category as
    // stored.
    if (!category.isEmpty()) {
        QLabel *categoryLabel = cardGameLabel(this, u"المجال: "_s + request.question.sourceCategory, AppType::body,
                                              QFont::DemiBold, tokens.textSecondary);
        categoryLabel->setObjectName(u"category"_s);
        column->addWidget(categoryLabel);
    }
    QLabel *text = cardGameLabel(this, {}, AppTypeOffScale::cardText, QFont::Black, tokens.textPrimary, this);
    text->setObjectName(u"questionText"_s);
    setReadingText(text, request.question.text);
    column->addWidget(text);

    // Only questions with options get this button; otherwise m_optionsButton stays null, and
    // refresh() checks for that.
    if (m_controller->questionHasOptions()) {
        m_optionsButton = new AppSecondaryButton({}, AppIcon::eyeOpen);
        m_optionsButton->setObjectName(u"toggleOptions"_s);
        connect(m_optionsButton, &QAbstractButton::clicked, m_controller, &CardRevealController::toggleOptions);
        column->addWidget(m_optionsButton, 0, Qt::AlignLeading);
    }
    // The panel is built even when the list is empty; refresh() and fitToWindow() keep an empty
    // panel hidden.
    m_options = new CardOptionsPanel(CardGameLayout::flipOptions);
    m_options->setObjectName(u"options"_s);
    m_options->setOptions(m_controller->options());
    connect(m_options, &CardOptionsPanel::chosen, m_controller, &CardRevealController::selectOption);
    column->addWidget(m_options);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(10);
    tools->addStretch(1);
    auto *reset = new AppSecondaryButton(u"إعادة الوقت"_s, AppIcon::replay);
    reset->setObjectName(u"resetTimer"_s);
    connect(reset, &QAbstractButton::clicked, m_controller, &CardRevealController::resetTimer);
    m_answerButton = new AppSecondaryButton({}, AppIcon::help);
    m_answerButton->setObjectName(u"toggleAnswer"_s);
    connect(m_answerButton, &QAbstractButton::clicked, m_controller, &CardRevealController::toggleAnswer);
    tools->addWidget(reset);
    tools->addWidget(m_answerButton);
    column->addLayout(tools);

    // The answer text is set once here, since the question never changes during the dialog's life.
    m_answerBox = new NoteBox(AppIcon::checkCircle,
                              u"الإجابة الصحيحة: "_s + isolatedLines(m_controller->correctAnswer()),
                              CardGameColors::right, blendOver(CardGameColors::right, 0.1, Qt::white),
                              withAlpha(CardGameColors::right, 0.35));
    m_answerBox->setObjectName(u"answerBox"_s);
    column->addWidget(m_answerBox);

    m_judge = new CardJudgeButtons;
    m_judge->setObjectName(u"judgeButtons"_s);
    connect(m_judge, &CardJudgeButtons::judged, m_controller, &CardRevealController::judge);
    column->addWidget(m_judge);
    column->addStretch(1);

    auto *card = new AppSectionCard(content, QMargins(24, 22, 24, 22));
    card->setObjectName(u"questionFace"_s);
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(card);
    return holder;
}

void CardRevealDialog::refresh()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardRevealController &state = *m_controller;
    m_timerChip->setText(state.timerText());
    // Primary tint while time remains; red tint once it reaches 0.
    if (state.secondsLeft() > 0)
        m_timerChip->setColors(tokens.primarySubtle, AppTint(), tokens.primary);
    else
        m_timerChip->setColors(withAlpha(CardGameColors::wrong, 0.1), AppTint(), CardGameColors::wrong);
    if (m_optionsButton) {
        m_optionsButton->setText(state.showOptions() ? u"إخفاء خيارات الإجابة"_s : u"إظهار خيارات الإجابة"_s);
        m_optionsButton->setAppIcon(state.showOptions() ? AppIcon::eyeOff : AppIcon::eyeOpen);
    }
    // The panel shows only while the options are on and there are any.
    m_options->setVisible(state.showOptions() && !m_options->options().isEmpty());
    m_answerButton->setText(state.answerVisible() ? u"إخفاء الإجابة"_s : u"إظهار الإجابة"_s);
    m_answerButton->setAppIcon(state.answerVisible() ? AppIcon::eyeOff : AppIcon::help);
    m_answerBox->setVisible(state.answerVisible());
    // The judge buttons hide while the options show, as the option tap judges instead.
    m_judge->setVisible(state.judgeButtonsVisible());
}

QImage CardRevealDialog::frontFace() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The image is sized in device pixels but painted in logical ones: at ratio 2, 360x280 becomes
    // a 720x560 image.
    const qreal ratio = devicePixelRatioF();
    QImage face(frontFaceSize * ratio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(frontFaceSize));
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, tokens.primary);
    fill.setColorAt(1, tokens.primaryDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, AppRadius::sheet, AppRadius::sheet);
    // A 64-pixel icon centred across the face at y 70, then the card number in a band from y 150
    // to 220.
    paintAppIcon(painter, QRectF(box.center().x() - 32, 70, 64, 64), AppIcon::stackedCards, Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(chromeFont(this, AppTypeOffScale::cardGlyph, QFont::Black));
    painter.drawText(QRectF(0, 150, box.width(), 70), Qt::AlignCenter,
                     u"بطاقة "_s + QString::number(m_controller->request().cardNumber));
    return face;
}

void CardRevealDialog::followArea(QWidget *area)
{
    // Filters come off the previous area and its window first; a destroyed one is already null
    // through QPointer.
    for (QObject *watched : {static_cast<QObject *>(m_area), static_cast<QObject *>(m_areaWindow)}) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_area = area;
    m_areaWindow = area ? area->window() : nullptr;
    if (m_area) {
        m_area->installEventFilter(this);
        // When the area is its own window, one filter covers both.
        if (m_areaWindow != m_area)
            m_areaWindow->installEventFilter(this);
    }
    fitToWindow();
}

QWidget *CardRevealDialog::area() const
{
    if (m_area)
        return m_area;
    // Without a followed area, the parent's window; with no parent, null.
    return parentWidget() ? parentWidget()->window() : nullptr;
}

bool CardRevealDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The event is only observed, never consumed.
    if ((watched == m_area || watched == m_areaWindow)
        && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show))
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void CardRevealDialog::fitToWindow()
{
    const QWidget *host = area();
    // The room is in global coordinates; with no host, a fixed 1366x768 rect at the origin.
    const QRect room = host ? QRect(host->mapToGlobal(QPoint(0, 0)), host->size()) : QRect(0, 0, 1366, 768);
    // A window manager's frame stands around the dialog, inside the room too.
    const QSize frame = isWindow() && isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    // Width is faceMaxWidth plus both margins (812), capped by the room less its margins and the
    // frame: a 700-wide room without a frame gives 668, so the face gets 636.
    const int width = std::max(1, std::min(faceMaxWidth + 2 * dialogMargin,
                                           room.width() - 2 * areaMargin - frame.width()));
    const int inner = width - 2 * dialogMargin;
    // Sized for the card with its options, answer and judge buttons all shown: showing them later never moves the
    // dialog, or a button, under the pointer.
    QWidget *face = m_scroll->widget();
    QList<QWidget *> hidden;
    for (QWidget *part :
         {static_cast<QWidget *>(m_options), static_cast<QWidget *>(m_answerBox), static_cast<QWidget *>(m_judge)}) {
        // Hidden parts are shown just for the measurement; an empty options panel stays hidden, as
        // it never appears.
        if (part->isHidden() && (part != m_options || !m_options->options().isEmpty())) {
            hidden.append(part);
            part->setVisible(true);
        }
    }
    // Every layout inside the face is invalidated so the measurement sees the parts just shown or
    // hidden.
    const auto relayOut = [face] {
        for (QLayout *layout : face->findChildren<QLayout *>())
            layout->invalidate();
        face->layout()->invalidate();
    };
    relayOut();
    // The face's height at the inner width, or its size hint if it has no height-for-width.
    const int contentHeight = face->hasHeightForWidth() ? face->heightForWidth(inner) : face->sizeHint().height();
    // The parts hidden before are hidden again and the layouts redone.
    for (QWidget *part : std::as_const(hidden))
        part->setVisible(false);
    relayOut();
    // A taller question scrolls inside the dialog.
    const int height = std::max(1, std::min(std::max(contentHeight, frontFaceSize.height()) + 2 * dialogMargin,
                                            room.height() - 2 * areaMargin - frame.height()));
    // The height is at least the front face's 280 plus margins, capped by the room: content of 500
    // in a 768-high room without a frame gives min(532, 736) = 532.
    resize(width, height);
    if (host) // centred by the size it took, which its layout may have held larger
        move(room.center() - QPoint((this->width() + frame.width()) / 2, (this->height() + frame.height()) / 2));
}

void CardRevealDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The overlay always covers the whole dialog.
    m_overlay->setGeometry(rect());
}

void CardRevealDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show turns the card and starts the countdown; later shows do not.
    if (m_started)
        return;
    m_started = true;
    // The layout is activated so the grab captures the face laid out at the dialog's size.
    if (layout())
        layout()->activate();
    m_front = frontFace();
    m_questionFace = m_scroll->grab().toImage();
    m_overlay->setGeometry(rect());
    m_overlay->show();
    // The overlay is raised above the scroll area that it hides during the turn.
    m_overlay->raise();
    m_turn.start();
    // The countdown runs from the first frame on, during the turn too.
    QTimer::singleShot(0, this, [this] {
        // The deferred start is skipped if the dialog has already closed.
        if (isVisible())
            m_controller->startTimer();
    });
}
