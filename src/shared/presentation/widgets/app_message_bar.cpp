/*
 * Shows one message at a time in a child widget placed at the bottom centre of its host.
 * showMessage sets the kind and text, sizes and places the bar, then either starts a single-shot
 * timer or, for untilClosed, stops it and shows the close button. dismiss stops the timer and, if
 * the bar is shown, hides it and emits dismissed. An event filter on the host places the bar again
 * after each host resize while it is shown.
 */
#include "shared/presentation/widgets/app_message_bar.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxWidth = 560;
constexpr int hostMargin = 16;
constexpr int bottomMargin = 24;

const QColor infoColor(0x1B, 0x1D, 0x29);
const QColor successColor(0x2F, 0x9E, 0x68);
const QColor errorColor(0xC6, 0x28, 0x28);
const QColor shadowColor(0x0F, 0x17, 0x2A, 0x30);

} // namespace

AppMessageBar::AppMessageBar(QWidget *host)
    : QWidget(host)
    , m_label(createPlainLabel(chromeFont(this, AppType::body, QFont::Medium), Qt::white, this))
{
    setObjectName(u"appMessageBar"_s);
    setLayoutDirection(Qt::RightToLeft);
    // A translucent background leaves the area outside the painted rounded box and its shadow
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    m_close = close;
    m_close->setObjectName(u"messageBarClose"_s);
    m_close->setText(u"إغلاق"_s);
    m_close->setFont(chromeFont(this, AppType::body, QFont::Bold));
    m_close->setCursor(Qt::PointingHandCursor);
    // White on the bar's own fill, whatever the theme.
    m_close->setStyleSheet(u"QToolButton { color: white; border: none; padding: 2px 6px; }"_s);
    // The close button starts hidden; only an untilClosed message shows it.
    m_close->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 22);
    layout->setSpacing(12);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AppMessageBar::dismiss);
    connect(m_close, &QAbstractButton::clicked, this, &AppMessageBar::dismiss);

    hide();
    // Filtering the host's events lets eventFilter see its resizes and keep the bar placed.
    host->installEventFilter(this);
}

AppMessageBar *AppMessageBar::of(QWidget *host)
{
    // Only direct children are searched, so a bar belonging to a nested widget is not reused.
    // Repeated calls on the same host return the same bar.
    if (auto *bar = host->findChild<AppMessageBar *>(QString(), Qt::FindDirectChildrenOnly))
        return bar;
    return new AppMessageBar(host);
}

void AppMessageBar::showMessage(QString text, Kind kind, std::chrono::milliseconds duration)
{
    m_kind = kind;
    m_label->setText(text);
    const bool staysUntilClosed = duration == untilClosed;
    // Visibility is set before placeOverHost because the label width it computes depends on
    // whether the close button is shown.
    m_close->setVisible(staysUntilClosed);
    placeOverHost();
    show();
    // raise() keeps the bar above siblings that were added to the host after it.
    raise();
    update();
    if (staysUntilClosed)
        m_timer.stop();
    else
        m_timer.start(duration);
}

void AppMessageBar::showInfo(QString text, std::chrono::milliseconds duration)
{
    showMessage(std::move(text), Kind::info, duration);
}

void AppMessageBar::showSuccess(QString text, std::chrono::milliseconds duration)
{
    showMessage(std::move(text), Kind::success, duration);
}

void AppMessageBar::showError(QString text, std::chrono::milliseconds duration)
{
    showMessage(std::move(text), Kind::error, duration);
}

void AppMessageBar::dismiss()
{
    m_timer.stop();
    // On a hidden bar, dismiss only stops the timer and emits nothing, so dismissed fires once per
    // message shown.
    if (isHidden())
        return;
    hide();
    Q_EMIT dismissed();
}

QString AppMessageBar::text() const
{
    // The text reads as empty whenever the bar is not visible within its host.
    return isVisibleTo(parentWidget()) ? m_label->text() : QString();
}

bool AppMessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        placeOverHost();
    return QWidget::eventFilter(watched, event);
}

void AppMessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the soft shadow, with more below (10) than above (2).
    const QRectF box = QRectF(rect()).adjusted(6, 2, -6, -10);
    paintSoftShadow(painter, box, AppRadius::control, shadowColor, 6, 3);
    const QColor fill = m_kind == Kind::error ? errorColor : m_kind == Kind::success ? successColor : infoColor;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);
}

void AppMessageBar::placeOverHost()
{
    const QWidget *host = parentWidget();
    // For example, a 400-pixel-wide host gives min(560, 400 - 32) = 368. Without the close button
    // the label width is then 368 - 40 = 328.
    const int width = qMin(maxWidth, host->width() - 2 * hostMargin);
    // The painted box leaves room around itself for its shadow.
    const int labelWidth = width - 40 - (m_close->isHidden() ? 0 : m_close->sizeHint().width() + 12);
    // The label height for that width plus 36, so longer text wraps onto more lines and the bar
    // grows taller.
    const int height = m_label->heightForWidth(labelWidth) + 36;
    // For example, a host 600 tall and a 56-tall bar give y = 600 - 24 - 56 + 10 = 530. The
    // painted box, which ends 10 pixels above the bar's bottom, then ends at 576, exactly 24
    // pixels above the host's bottom.
    setGeometry((host->width() - width) / 2, host->height() - bottomMargin - height + 10, width, height);
}
