/*
 * Paints a wizard's row of steps, or, narrower than compactBelowWidth, only the current step with
 * its label and a step-count line. In the full form each step gets an equal share of the width,
 * with a circle, a wrapped label below and connectors between neighbours. setCurrentStep keeps the
 * step it leaves in m_previousStep and restarts m_animation; each frame stores a progress from 0
 * to 1 in m_progress, and painting blends each circle, connector and label from its look under the
 * previous step to its look under the current one. The height depends on the width through
 * heightForWidth, so resizeEvent calls updateGeometry to make the layout ask again.
 */
#include "shared/presentation/widgets/app_step_indicator.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Sizes in pixels: circle diameters, the space under the circles, the label padding on each side
// of a step's share, the compact height, and the connector's stroke and its gap from each circle.
constexpr int circleSize = 34;
constexpr int compactCircleSize = 38;
constexpr int labelGap = 8;
constexpr int labelPadding = 4;
constexpr int compactHeight = 48;
constexpr qreal connectorWidth = 2;
constexpr int connectorGap = 6;

} // namespace

// The previous step starts equal to the current one, and m_progress starts at 1, so the first
// paint shows no transition.
AppStepIndicator::AppStepIndicator(QStringList steps, int currentStep, QWidget *parent)
    : QWidget(parent)
    , m_steps(std::move(steps))
    , m_currentStep(currentStep)
    , m_previousStep(currentStep)
{
    // centreX and paintCompact read this direction, so the first step is drawn at the right edge.
    setLayoutDirection(Qt::RightToLeft);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes a layout call heightForWidth, because wrapped labels grow taller as the width shrinks.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_animation.setDuration(animationMilliseconds);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    // The animation runs from 0 to 1 over animationMilliseconds; each new value is stored and
    // repainted.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

// The label widths and heights change, so the layout must ask for a new height; the current step
// is kept as it is.
void AppStepIndicator::setSteps(QStringList steps)
{
    m_steps = std::move(steps);
    updateGeometry();
    update();
}

// Setting the same step returns early, so a running transition is not restarted.
void AppStepIndicator::setCurrentStep(int step)
{
    if (m_currentStep == step)
        return;
    m_previousStep = m_currentStep;
    m_currentStep = step;
    m_progress = 0;
    // Stopping first drops a running transition; the new one starts again from progress 0 with the
    // step just left as its starting look.
    m_animation.stop();
    m_animation.start();
    update();
}

QString AppStepIndicator::stepLineText() const
{
    // Builds the line from the 1-based step and the step count: current step 1 of 4 steps gives
    // the numbers 2 and 4.
    return u"الخطوة "_s + QString::number(m_currentStep + 1) + u" من "_s + QString::number(m_steps.size());
}

int AppStepIndicator::labelHeight(int shareWidth) const
{
    // Finds the tallest wrapped label in the bold note font. The wrap width is the share less
    // padding on both sides, at least 1; the 1000 px height only bounds the measuring rectangle.
    // With no steps the result is one line's height.
    const QFontMetrics metrics(chromeFont(this, AppType::note, QFont::Bold));
    int tallest = metrics.height();
    for (const QString &label : m_steps) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, qMax(1, shareWidth - 2 * labelPadding), 1000),
                                                  Qt::AlignHCenter | Qt::TextWordWrap, label);
        tallest = qMax(tallest, bounds.height());
    }
    return tallest;
}

int AppStepIndicator::heightForWidth(int width) const
{
    // The compact form has a fixed height, whatever the labels hold.
    if (width < compactBelowWidth)
        return compactHeight;
    // Example: width 800 with 4 steps gives a share of 200 and a wrap width of 192, so the height
    // is 34 + 8 + the tallest label. With no steps the whole width is one share.
    const int shareWidth = m_steps.isEmpty() ? width : width / int(m_steps.size());
    return circleSize + labelGap + labelHeight(shareWidth);
}

QSize AppStepIndicator::sizeHint() const
{
    // Reports the threshold width, the narrowest width that still gets the full form, so the
    // preferred size is the full form.
    return QSize(compactBelowWidth, heightForWidth(compactBelowWidth));
}

QSize AppStepIndicator::minimumSizeHint() const
{
    // A zero minimum width lets a layout shrink the widget into the compact form.
    return QSize(0, compactHeight);
}

void AppStepIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateGeometry(); // crossing 620 px changes the height
}

AppStepIndicator::StepState AppStepIndicator::stateOf(int index, int current) const
{
    // Example with current step 2: indices 0 and 1 are done, 2 is current and 3 is later.
    if (index < current)
        return StepState::done;
    return index == current ? StepState::current : StepState::later;
}

void AppStepIndicator::paintEvent(QPaintEvent *)
{
    // Nothing is drawn with no steps; this also keeps paintFull from dividing the width by zero.
    if (m_steps.isEmpty())
        return;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isCompact())
        paintCompact(painter, tokens);
    else
        paintFull(painter, tokens);
}

void AppStepIndicator::paintStepCircle(QPainter &painter, const AppThemeTokens &tokens, const QRectF &circle,
                                       int index, qreal t)
{
    // Done and current steps are filled with the primary colour and later ones with the surface
    // colour. The outline is primary, or muted at 60% alpha for later steps.
    const auto fillOf = [&](StepState state) { return state == StepState::later ? tokens.surface : tokens.primary; };
    const auto outlineOf = [&](StepState state) {
        return state == StepState::later ? withAlpha(tokens.textMuted, 0.6) : tokens.primary;
    };
    // Each colour blends from the state under the previous step to the state under the current
    // one, by t.
    const StepState from = stateOf(index, m_previousStep);
    const StepState to = stateOf(index, m_currentStep);

    painter.setPen(QPen(mixColors(outlineOf(from), outlineOf(to), t), 1.5));
    painter.setBrush(mixColors(fillOf(from), fillOf(to), t));
    // A 0.75 inset, half of the 1.5 pen, keeps the stroke inside the circle's rectangle.
    painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));

    // A done step shows a white check; other steps show their 1-based number, white when current
    // and muted when later.
    const auto paintInner = [&](StepState state, qreal opacity) {
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(opacity);
        if (state == StepState::done) {
            paintAppIcon(painter, circle.adjusted(8, 8, -8, -8), AppIcon::check, Qt::white);
        } else {
            painter.setFont(chromeFont(this, AppType::body, QFont::Bold));
            painter.setPen(state == StepState::current ? QColor(Qt::white) : tokens.textMuted);
            painter.drawText(circle, Qt::AlignCenter, QString::number(index + 1));
        }
        painter.restore();
    };
    // A step whose state did not change is drawn fully opaque; otherwise the two contents
    // cross-fade, so at t = 0.25 the old one is drawn at 0.75 and the new one at 0.25.
    if (from == to) {
        paintInner(to, 1);
    } else {
        paintInner(from, 1 - t);
        paintInner(to, t);
    }
}

void AppStepIndicator::paintFull(QPainter &painter, const AppThemeTokens &tokens)
{
    const int count = int(m_steps.size());
    // Each step owns an equal share of the width.
    const qreal share = qreal(width()) / count;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The first step stands at the reading start.
    const auto centreX = [&](int index) {
        // Example: width 800 with 4 steps gives a share of 200; step 0 lies 100 from the start,
        // which is x = 700 in right to left.
        const qreal fromStart = (index + 0.5) * share;
        return rightToLeft ? width() - fromStart : fromStart;
    };
    const qreal centreY = circleSize / 2.0;
    const qreal t = m_progress;

    // There are count - 1 connectors; connector i joins steps i and i + 1 and turns primary once
    // step i is done.
    for (int index = 0; index + 1 < count; ++index) {
        const QColor from = index < m_previousStep ? tokens.primary : tokens.divider;
        const QColor to = index < m_currentStep ? tokens.primary : tokens.divider;
        painter.setPen(QPen(mixColors(from, to, t), connectorWidth, Qt::SolidLine, Qt::RoundCap));
        // Each end stops 23 px from its circle's centre (17 radius + 6 gap); direction is -1 in
        // right to left because the next centre lies to the left.
        const qreal reach = circleSize / 2.0 + connectorGap;
        const qreal direction = rightToLeft ? -1 : 1;
        painter.drawLine(QPointF(centreX(index) + direction * reach, centreY),
                         QPointF(centreX(index + 1) - direction * reach, centreY));
    }

    const QFont currentFont = chromeFont(this, AppType::note, QFont::Bold);
    const QFont otherFont = chromeFont(this, AppType::note, QFont::Medium);
    for (int index = 0; index < count; ++index) {
        const QRectF circle(centreX(index) - circleSize / 2.0, 0, circleSize, circleSize);
        paintStepCircle(painter, tokens, circle, index, t);

        const bool isCurrent = index == m_currentStep;
        const bool wasCurrent = index == m_previousStep;
        // The label colour blends toward primary for the step becoming current and back out for
        // the step it left; the font changes at once.
        const qreal currentness = isCurrent ? t : wasCurrent ? 1 - t : 0;
        painter.setFont(isCurrent ? currentFont : otherFont);
        painter.setPen(mixColors(tokens.textSecondary, tokens.primary, currentness));
        // The label box is the step's share less the padding on each side, and runs from below the
        // circle and gap to the widget's bottom.
        const QRectF labelRect(centreX(index) - share / 2 + labelPadding, circleSize + labelGap,
                               share - 2 * labelPadding, height() - circleSize - labelGap);
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_steps.at(index));
    }
}

void AppStepIndicator::paintCompact(QPainter &painter, const AppThemeTokens &tokens)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The compact form is not animated: a primary circle at the reading-start edge shows the
    // 1-based current step.
    const qreal top = (height() - compactCircleSize) / 2.0;
    const qreal circleLeft = rightToLeft ? width() - compactCircleSize : 0;
    const QRectF circle(circleLeft, top, compactCircleSize, compactCircleSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.primary);
    painter.drawEllipse(circle);
    painter.setFont(chromeFont(this, AppType::label, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(m_currentStep + 1));

    // The text takes the rest of the width, 12 px away from the circle.
    const int textWidth = width() - compactCircleSize - 12;
    const int textLeft = rightToLeft ? 0 : compactCircleSize + 12;
    // AlignAbsolute makes right mean the physical right, whatever direction the text reads in.
    const Qt::Alignment alignment = Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // A current step outside the list gives an empty label rather than an out-of-range at().
    const QString label = m_currentStep >= 0 && m_currentStep < m_steps.size() ? m_steps.at(m_currentStep) : QString();
    const QFont labelFont = chromeFont(this, AppType::label, QFont::Bold);
    const QFont lineFont = chromeFont(this, AppType::caption);
    const int labelLine = QFontMetrics(labelFont).height();
    const int stepLine = QFontMetrics(lineFont).height();
    // The label, a 2 px gap and the step-count line are centred together vertically.
    const int textTop = (height() - labelLine - stepLine - 2) / 2;

    painter.setFont(labelFont);
    painter.setPen(tokens.textPrimary);
    painter.drawText(QRect(textLeft, textTop, textWidth, labelLine), alignment,
                     fittedText(labelFont, label, textWidth));
    painter.setFont(lineFont);
    painter.setPen(tokens.textSecondary);
    painter.drawText(QRect(textLeft, textTop + labelLine + 2, textWidth, stepLine), alignment, stepLineText());
}
