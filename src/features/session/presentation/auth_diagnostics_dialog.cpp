/*
 * Composes a plain-text report from a service probe, the stored auth snapshot and whether a
 * session exists, and shows it in a frameless modal dialog. composeBody builds "label: value"
 * lines. shownBody adds direction marks for display only, while m_body keeps the composed text for
 * copying and for bodyText(). On show, the dialog takes its parent window's geometry. It paints a
 * translucent dark overlay and the card's white face under the card widget, and a press outside
 * the card rejects it. formatDiagnosticDate turns stored ISO times into a local 12-hour form.
 */
#include "features/session/presentation/auth_diagnostics_dialog.h"

#include "features/session/presentation/auth_widgets.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Shared by composeBody, which opens the first line with it, and shownBody, which finds that line
// by it.
const QString versionLabel = u"الإصدار: "_s;

// The body as shown. After an Arabic label the digits of "1.0.0+61" would split at the "+" and show as "61+1.0.0":
// a left-to-right mark keeps them in order. Every other value sits in a first-strong isolate, so that an English
// message with brackets or an address ("… (http://…/recover)") reads as written and an Arabic one stays Arabic.
// The copied text stays as composed.
QString shownBody(const QString &body)
{
    // Each line is treated on its own, so marks never span a line break.
    QStringList lines = body.split(u'\n');
    for (QString &line : lines) {
        if (line.startsWith(versionLabel)) {
            // U+200E, a left-to-right mark, goes right after the label and before the version
            // text.
            line.insert(versionLabel.size(), QChar(0x200E));
            continue;
        }
        // Only the first ": " counts: for "HTTP: 503" the isolate opens before "503", and any
        // later ": " in a value stays inside it.
        const qsizetype separator = line.indexOf(u": "_s);
        if (separator < 0)
            continue;
        // U+2068 opens a first-strong isolate and U+2069 closes it at the end of the line.
        line.insert(separator + 2, QChar(0x2068));
        line.append(QChar(0x2069));
    }
    return lines.join(u'\n');
}
} // namespace

AuthDiagnosticsDialog::AuthDiagnosticsDialog(const AuthServiceProbeResult &probe,
                                             const AuthDiagnosticSnapshot &snapshot, bool hasSession, QWidget *parent)
    : QDialog(parent)
    , m_body(composeBody(probe, snapshot, hasSession))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"فحص الاتصال والحساب"_s);
    setModal(true);
    // The dialog is a dimmed barrier over the whole window with the card in its middle: a modal window would swallow
    // the tap outside it that closes it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets the semi-transparent fill in paintEvent show the window beneath.
    setAttribute(Qt::WA_TranslucentBackground);

    m_card = new QWidget(this);
    m_card->setObjectName(u"diagnosticsCard"_s);
    m_card->setMinimumWidth(480);
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(m_card, 0, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *cloud = new QLabel(m_card);
    cloud->setObjectName(u"verdictIcon"_s);
    // Both the colour and the glyph depend on probe.reachable alone: a green cloud with a tick, or
    // a red crossed-out cloud.
    const QColor verdictColor = probe.reachable ? QColor(0x2F9E68) : QColor(0xC62828);
    cloud->setPixmap(
        makeAuthIcon(probe.reachable ? AuthGlyph::cloudOk : AuthGlyph::cloudOff, verdictColor).pixmap(28, 28));
    QFont titleFont = font();
    titleFont.setPixelSize(AppType::title);
    titleFont.setWeight(QFont::Bold);
    auto *title = createPlainLabel(titleFont, QColor(0x1B1D29), m_card);
    title->setText(u"فحص الاتصال والحساب"_s);
    titleRow->addWidget(cloud);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    QFont bodyFont = font();
    bodyFont.setPixelSize(AppType::body);
    auto *body = createPlainLabel(bodyFont, QColor(0x1B1D29), m_card);
    body->setObjectName(u"diagnosticsBody"_s);
    body->setText(shownBody(m_body));
    // Caps the body's width at maxBodyWidth, while the card's minimum is 480.
    body->setMaximumWidth(maxBodyWidth);
    // Every line to the right, also those that begin with Latin text.
    body->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    // Selectable so that parts can be copied by hand, apart from the copy button.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(body);

    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(makeAuthIcon(AuthGlyph::copy, QColor(0x697386)), u"نسخ التفاصيل"_s, m_card);
    copy->setObjectName(u"copyButton"_s);
    copy->setFlat(true);
    auto *close = new AppPrimaryButton(u"إغلاق"_s, AppIcon::none, m_card);
    close->setObjectName(u"closeButton"_s);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(copy, &QPushButton::clicked, this, &AuthDiagnosticsDialog::copyDetails);
    // Close accepts, while a press on the barrier rejects (see mousePressEvent).
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
}

void AuthDiagnosticsDialog::showEvent(QShowEvent *event)
{
    // Re-done on every show so that the barrier covers the parent's top-level window; with no
    // parent the dialog keeps its own geometry.
    if (QWidget *host = parentWidget())
        setGeometry(host->window()->geometry());
    QDialog::showEvent(event);
}

void AuthDiagnosticsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An alpha of 138 of 255 dims the window beneath by about 54%.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    // m_card is a direct child, so its geometry is already in the dialog's coordinates; the
    // rounded face is drawn there each paint.
    painter.drawRoundedRect(QRectF(m_card->geometry()), AppRadius::panel, AppRadius::panel);
}

void AuthDiagnosticsDialog::mousePressEvent(QMouseEvent *event)
{
    // The press point and the card geometry are both in dialog coordinates; a press inside the
    // card gets the default handling.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void AuthDiagnosticsDialog::copyDetails()
{
    // Copies m_body, the composed text without the display marks.
    QApplication::clipboard()->setText(m_body);
    AppMessageBar::of(this)->showMessage(u"تم نسخ تفاصيل التشخيص"_s);
}

QString AuthDiagnosticsDialog::composeBody(const AuthServiceProbeResult &probe, const AuthDiagnosticSnapshot &snapshot,
                                           bool hasSession)
{
    QStringList lines;
    // The version, service, service-state, session and detail lines always appear; the others
    // depend on what the probe and the snapshot hold.
    lines << versionLabel + appVersionDetailText();
    lines << u"خدمة الحسابات: Supabase Auth"_s;
    lines << u"حالة الخدمة: "_s + probe.summary;
    // The HTTP line appears only when the probe got a status code.
    if (probe.httpStatus)
        lines << u"HTTP: "_s + QString::number(*probe.httpStatus);
    lines << u"الجلسة الحالية: "_s + (hasSession ? u"جلسة موجودة"_s : u"لا توجد جلسة"_s);
    // Each snapshot field adds a line only when it is present; a present but empty value still
    // yields a line that ends after ": ".
    if (snapshot.lastCode)
        lines << u"آخر رمز: "_s + *snapshot.lastCode;
    if (snapshot.lastOperation)
        lines << u"آخر عملية: "_s + *snapshot.lastOperation;
    if (snapshot.lastAt)
        lines << u"وقت آخر خطأ: "_s + formatDiagnosticDate(*snapshot.lastAt);
    if (snapshot.lastMessage)
        lines << u"آخر خطأ تقني: "_s + *snapshot.lastMessage;
    if (snapshot.lastSuccessAt)
        lines << u"آخر دخول ناجح محفوظ: "_s + formatDiagnosticDate(*snapshot.lastSuccessAt);
    // Last, so the free-form probe detail follows all the fixed fields.
    lines << u"تفاصيل الفحص: "_s + probe.detail;
    return lines.join(u'\n');
}

QString AuthDiagnosticsDialog::formatDiagnosticDate(const QString &stored)
{
    // Trimmed for parsing, but a time that fails to parse is returned as stored, untrimmed.
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return u"-"_s;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return stored;
    // A time with a zone or offset is shifted to local time before its parts are read.
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toLocalTime();
    const int hour = time.time().hour();
    // Midnight, hour 0, gives 12 with "ص"; noon, 12, gives 12 with "م"; hour 14 gives 2, padded to
    // "02", with "م".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return twoDigits(time.date().day()) + u'/' + twoDigits(time.date().month()) + u'/'
        + QString::number(time.date().year()) + u" - "_s + twoDigits(hour12) + u':' + twoDigits(time.time().minute())
        + u' ' + (hour < 12 ? u"ص"_s : u"م"_s);
}
