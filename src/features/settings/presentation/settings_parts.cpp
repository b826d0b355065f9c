#include "features/settings/presentation/settings_parts.h"

#include "shared/presentation/widgets/app_load_state_card.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

AppThemeTokens tokensOf(const QWidget *widget)
{
    return AppThemeTokens::fromPalette(widget->palette());
}

// A box tinted with the primary colour holding a row; used by the header card.
class TintedBox : public QWidget
{
public:
    explicit TintedBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withAlpha(tokens.primary, 0.18), 1));
        painter.setBrush(tokens.primarySubtle);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

} // namespace

QWidget *createSectionFrame(QWidget *body, AppIcon icon, const QString &title, const QString &description)
{
    auto *column = new QWidget;
    column->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *header = new TintedBox(column);
    header->setObjectName(u"sectionHeader"_s);
    const AppThemeTokens tokens = tokensOf(header);
    auto *tile = new IconTile(icon, 52, header);
    tile->setTinted(true);
    auto *titleLabel = createPlainLabel(chromeFont(header, 22, QFont::Black), tokens.textPrimary, header);
    titleLabel->setObjectName(u"sectionTitle"_s);
    titleLabel->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(header, 14), tokens.textSecondary, header);
    descriptionLabel->setObjectName(u"sectionDescription"_s);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    layout->addWidget(header);
    if (body)
        layout->addWidget(body);
    layout->addStretch(1);
    return column;
}

QWidget *createSettingsCard(QVBoxLayout **column)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    *column = layout;
    return new AppSectionCard(content, QMargins(20, 20, 20, 20));
}

QLabel *createCardTitle(const QString &text, QWidget *parent)
{
    auto *label = createPlainLabel(chromeFont(parent, 17, QFont::Bold), tokensOf(parent).textPrimary, parent);
    label->setText(text);
    return label;
}

QLabel *createNote(const QString &text, QWidget *parent)
{
    auto *label = createPlainLabel(chromeFont(parent, 13), tokensOf(parent).textSecondary, parent);
    label->setText(text);
    return label;
}

QWidget *createDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, tokensOf(parent).divider);
    line->setPalette(palette);
    return line;
}

QString folderLineText(const QString &folder)
{
    return folder.trimmed().isEmpty() ? u"الافتراضي: مجلد Downloads في Windows."_s : folder;
}

QWidget *createProgressIndicator(int verticalSpace, QWidget *parent)
{
    // The load state card without content shows just its ring.
    auto *ring = new AppLoadStateCard(nullptr, parent);
    ring->setObjectName(u"progressIndicator"_s);
    ring->setFixedHeight(40 + 2 * verticalSpace);
    return ring;
}

QVBoxLayout *createControlsColumn(QWidget *parent, QWidget **box)
{
    *box = new QWidget(parent);
    auto *column = new QVBoxLayout(*box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// ---- GlyphView ----

GlyphView::GlyphView(AppIcon icon, std::optional<QColor> color, int size, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
}

void GlyphView::setAppIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void GlyphView::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(painter, QRectF(rect()), m_icon, m_color.value_or(tokensOf(this).primary));
}

// ---- IconTile ----

IconTile::IconTile(AppIcon icon, int size, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setFixedSize(size, size);
}

void IconTile::setAppIcon(AppIcon icon)
{
    m_icon = icon;
    update();
}

void IconTile::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void IconTile::setTinted(bool tinted)
{
    m_tinted = tinted;
    update();
}

void IconTile::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tokens.surfaceAlt;
    QColor glyph = tokens.textMuted;
    if (m_highlighted) {
        fill = tokens.primary;
        glyph = Qt::white;
    } else if (m_tinted) {
        fill = tokens.primarySoft;
        glyph = tokens.primary;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = width() * 0.28;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const qreal inset = width() * 0.24;
    paintAppIcon(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_icon, glyph);
}

// ---- SettingsSwitch ----

SettingsSwitch::SettingsSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize SettingsSwitch::sizeHint() const
{
    return QSize(46, 26);
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor trackColor = isChecked() ? tokens.primary : tokens.border;
    if (!isEnabled())
        trackColor = blendOver(trackColor, 0.45, tokens.surface);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // On sits at the reading end: the left in right-to-left.
    const qreal knob = track.height() - 6;
    const bool atLeft = isChecked() == (layoutDirection() == Qt::RightToLeft);
    const qreal x = atLeft ? track.left() + 3 : track.right() - 3 - knob;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

// ---- SettingsSwitchTile ----

SettingsSwitchTile::SettingsSwitchTile(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_switch(new SettingsSwitch(this))
{
    const AppThemeTokens tokens = tokensOf(this);
    m_title = createPlainLabel(chromeFont(this, 15, QFont::Bold), tokens.textPrimary, this);
    m_title->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(this, 13), tokens.textSecondary, this);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) { Q_EMIT toggled(on); });
}

QString SettingsSwitchTile::title() const
{
    return m_title->text();
}

void SettingsSwitchTile::setValue(bool on)
{
    m_switch->setChecked(on);
}

bool SettingsSwitchTile::value() const
{
    return m_switch->isChecked();
}

void SettingsSwitchTile::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens.border, 1));
    painter.setBrush(tokens.surfaceAlt);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// ---- SettingsSaveStatus ----

SettingsSaveStatus::SettingsSaveStatus(QWidget *parent)
    : QWidget(parent)
    , m_icon(new GlyphView(AppIcon::checkCircle, std::nullopt, 20, this))
{
    m_text = createPlainLabel(chromeFont(this, 14, QFont::Bold), tokensOf(this).success, this);
    m_text->setObjectName(u"saveStatusText"_s);
    m_text->setWordWrap(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    setState(false, false);
}

void SettingsSaveStatus::setState(bool dirty, bool saving)
{
    const AppThemeTokens tokens = tokensOf(this);
    m_color = dirty || saving ? tokens.warning : tokens.success;
    if (saving) {
        m_icon->setAppIcon(AppIcon::sync);
        m_text->setText(u"جاري حفظ التغييرات..."_s);
    } else if (dirty) {
        m_icon->setAppIcon(AppIcon::editNote);
        m_text->setText(u"توجد تغييرات غير محفوظة"_s);
    } else {
        m_icon->setAppIcon(AppIcon::checkCircle);
        m_text->setText(u"جميع التغييرات محفوظة"_s);
    }
    m_icon->setColor(m_color);
    setLabelColor(m_text, m_color);
    update();
}

QString SettingsSaveStatus::text() const
{
    return m_text->text();
}

void SettingsSaveStatus::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(m_color, 0.35), 1));
    painter.setBrush(withAlpha(m_color, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- SettingsSaveButtons ----

SettingsSaveButtons::SettingsSaveButtons(QWidget *parent)
    : QWidget(parent)
    , m_save(new AppPrimaryButton(u"تم الحفظ"_s, AppIcon::checkCircle, this))
    , m_restore(new AppSecondaryButton(u"استعادة الافتراضي"_s, AppIcon::refresh, this))
{
    m_save->setObjectName(u"saveButton"_s);
    m_restore->setObjectName(u"restoreButton"_s);
    m_flow = new EndAlignedFlow(this);
    auto *flow = m_flow;
    flow->addWidget(m_save);
    flow->addWidget(m_restore);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(flow);
    connect(m_save, &QAbstractButton::clicked, this, &SettingsSaveButtons::saveRequested);
    connect(m_restore, &QAbstractButton::clicked, this, &SettingsSaveButtons::restoreRequested);
    setState(false, false);
}

void SettingsSaveButtons::setState(bool dirty, bool saving, bool blocked)
{
    if (saving)
        m_save->setText(u"جاري الحفظ..."_s);
    else
        m_save->setText(dirty ? u"حفظ التغييرات"_s : u"تم الحفظ"_s);
    m_save->setAppIcon(dirty ? AppIcon::save : AppIcon::checkCircle);
    m_save->setLoading(saving);
    m_save->setEnabled(dirty && !saving && !blocked);
    m_restore->setEnabled(!saving && !blocked);
    m_flow->relayout();
}

// ---- SettingsMessageCard ----

SettingsMessageCard::SettingsMessageCard(const QColor &color, AppIcon icon, const QString &title,
                                         const QString &message, const QString &actionLabel, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    const AppThemeTokens tokens = tokensOf(this);
    auto *glyph = new GlyphView(icon, color, 22, this);
    m_title = createPlainLabel(chromeFont(this, 15, QFont::Bold), tokens.textPrimary, this);
    m_title->setObjectName(u"messageCardTitle"_s);
    m_title->setText(title);
    m_message = createPlainLabel(chromeFont(this, 14), tokens.textSecondary, this);
    m_message->setObjectName(u"messageCardText"_s);
    m_message->setText(message);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(glyph, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    layout->addLayout(heading);
    if (title.isEmpty()) {
        // A bare note: the message stands beside the icon.
        m_title->hide();
        heading->addWidget(m_message, 1);
    } else {
        heading->addWidget(m_title, 1);
        layout->addWidget(m_message);
    }
    if (!actionLabel.isEmpty()) {
        m_action = new AppSecondaryButton(actionLabel, AppIcon::refresh, this);
        m_action->setObjectName(u"messageCardAction"_s);
        // The end of the box (alignments mirror in right-to-left).
        layout->addWidget(m_action, 0, Qt::AlignTrailing);
        connect(m_action, &QAbstractButton::clicked, this, &SettingsMessageCard::actionTriggered);
    }
}

QString SettingsMessageCard::title() const
{
    return m_title->text();
}

QString SettingsMessageCard::message() const
{
    return m_message->text();
}

void SettingsMessageCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, 1.2));
    painter.setBrush(tokens.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 16, 16);
}

// ---- ChoiceChip ----

namespace {

constexpr int chipHeight = 38;
constexpr int chipDot = 12;

} // namespace

ChoiceChip::ChoiceChip(const QString &label, std::optional<QColor> color, bool showDot, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(std::move(color))
    , m_showDot(showDot)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFont(chromeFont(this, 14, QFont::Bold));
}

void ChoiceChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ChoiceChip::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return QSize(textWidth + 32 + (m_showDot ? chipDot + 8 : 0), chipHeight);
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = tokensOf(this);
    const QColor accent = m_color.value_or(tokens.primary);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setPen(QPen(accent, 1));
        painter.setBrush(accent);
    } else {
        painter.setPen(QPen(tokens.border, 1));
        painter.setBrush(underMouse() && isEnabled() ? tokens.surfaceAlt : tokens.surface);
    }
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    QColor textColor = m_selected ? QColor(Qt::white) : tokens.textPrimary;
    if (!isEnabled())
        textColor = withAlpha(textColor, 0.5);
    QRectF textArea = box.adjusted(16, 0, -16, 0);
    if (m_showDot) {
        // The dot leads the label: at the right in right-to-left.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal dotX = rtl ? textArea.right() - chipDot : textArea.left();
        const QRectF dot(dotX, box.center().y() - chipDot / 2.0, chipDot, chipDot);
        painter.setPen(m_selected ? QPen(Qt::white, 2) : Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(dot);
        textArea = rtl ? textArea.adjusted(0, 0, -(chipDot + 8), 0) : textArea.adjusted(chipDot + 8, 0, 0, 0);
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignCenter, text());
}

// ---- EndAlignedFlow ----

namespace {

constexpr int flowSpacing = 10;

} // namespace

EndAlignedFlow::EndAlignedFlow(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EndAlignedFlow::addWidget(QWidget *widget)
{
    widget->setParent(this);
    widget->show();
    m_widgets.append(widget);
    updateGeometry();
    arrange(width(), true);
}

void EndAlignedFlow::clear()
{
    // Later: clear() may run inside a signal of one of these widgets.
    for (QWidget *widget : std::as_const(m_widgets)) {
        widget->hide();
        widget->deleteLater();
    }
    m_widgets.clear();
    updateGeometry();
}

void EndAlignedFlow::relayout()
{
    updateGeometry();
    arrange(width(), true);
}

int EndAlignedFlow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize EndAlignedFlow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QWidget *widget : m_widgets) {
        const QSize hint = widget->sizeHint();
        width += hint.width() + (width > 0 ? flowSpacing : 0);
        height = std::max(height, hint.height());
    }
    return QSize(width, height);
}

QSize EndAlignedFlow::minimumSizeHint() const
{
    int width = 0;
    for (const QWidget *widget : m_widgets)
        width = std::max(width, widget->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

void EndAlignedFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

int EndAlignedFlow::arrange(int width, bool apply) const
{
    // Lines are filled in reading order; each line sits at the reading end as one block.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QList<QList<QWidget *>> lines(1);
    int lineWidth = 0;
    for (QWidget *widget : m_widgets) {
        const int w = widget->sizeHint().width();
        if (!lines.last().isEmpty() && lineWidth + flowSpacing + w > width) {
            lines.append(QList<QWidget *>());
            lineWidth = 0;
        }
        lineWidth += (lines.last().isEmpty() ? 0 : flowSpacing) + w;
        lines.last().append(widget);
    }
    int y = 0;
    for (const QList<QWidget *> &line : lines) {
        if (line.isEmpty())
            continue;
        int blockWidth = 0;
        int lineHeight = 0;
        for (const QWidget *widget : line) {
            blockWidth += (blockWidth > 0 ? flowSpacing : 0) + widget->sizeHint().width();
            lineHeight = std::max(lineHeight, widget->sizeHint().height());
        }
        if (apply) {
            // Right to left: the block hugs the left edge and its first widget is its rightmost.
            int x = rtl ? std::min(blockWidth, width) : width - blockWidth;
            for (QWidget *widget : line) {
                const QSize hint = widget->sizeHint();
                const int w = std::min(hint.width(), width);
                if (rtl) {
                    x -= w;
                    widget->setGeometry(std::max(0, x), y, w, lineHeight);
                    x -= flowSpacing;
                } else {
                    widget->setGeometry(x, y, w, lineHeight);
                    x += w + flowSpacing;
                }
            }
        }
        y += lineHeight + flowSpacing;
    }
    return std::max(0, y - flowSpacing);
}

#include "moc_settings_parts.cpp"
