#include "features/source_bank/presentation/source_question_widgets.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int dialogMargin = 24;

} // namespace

SourcePill::SourcePill(AppIcon icon, const QString &text, QColor fill, QColor border, QColor ink, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_fill(fill)
    , m_border(border)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);
    if (icon != AppIcon::none) {
        auto *glyph = new QLabel(this);
        glyph->setObjectName(u"pillIcon"_s);
        glyph->setPixmap(makeAppIcon(icon, ink).pixmap(16, 16));
        layout->addWidget(glyph);
        m_glyph = glyph;
    }
    m_label = createPlainLabel(chromeFont(this, AppType::caption, QFont::DemiBold), ink, this);
    alignToPageDirection(m_label);
    m_label->setObjectName(u"pillText"_s);
    m_label->setWordWrap(false);
    m_label->setText(text);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString SourcePill::text() const
{
    return m_label->text();
}

void SourcePill::setText(const QString &text)
{
    m_label->setText(text);
}

void SourcePill::setColors(QColor fill, QColor border, QColor ink)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    if (m_glyph)
        m_glyph->setPixmap(makeAppIcon(m_icon, ink).pixmap(16, 16));
    setLabelColor(m_label, ink);
    update();
}

void SourcePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

SourceIconTile::SourceIconTile(AppIcon icon, QColor fill, QColor ink, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_fill(fill)
    , m_ink(ink)
{
    setFixedSize(48, 48);
}

void SourceIconTile::setColors(QColor fill, QColor ink)
{
    m_fill = std::move(fill);
    m_ink = std::move(ink);
    update();
}

void SourceIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), AppRadius::tile, AppRadius::tile);
    paintAppIcon(painter, QRectF(rect()).adjusted(11, 11, -11, -11), m_icon, m_ink);
}

SourceFiltersRow::SourceFiltersRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

void SourceFiltersRow::addPart(QWidget *part, int stretch)
{
    m_layout->addWidget(part, stretch);
}

bool SourceFiltersRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void SourceFiltersRow::resizeEvent(QResizeEvent *event)
{
    // LeftToRight follows the widget's direction: the search field stands at the reading start.
    m_layout->setDirection(width() >= wideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
}

QString sourceQualityChipText(const std::optional<QuestionQualityReport> &report)
{
    if (!report || report->isClean())
        return u"الجودة جيدة"_s;
    if (report->hasErrors())
        return u"أخطاء بنيوية "_s + QString::number(report->errorCount());
    return u"تنبيهات جودة "_s + QString::number(report->warningCount());
}

QString sourceDifficultyLabel(const QString &difficulty)
{
    if (difficulty == AdminSourceDifficulty::easy)
        return u"سهل"_s;
    if (difficulty == AdminSourceDifficulty::hard)
        return u"صعب"_s;
    return u"متوسط"_s;
}

SourceQuestionCard::SourceQuestionCard(const AdminSourceQuestion &question, const std::optional<QString> &qualityChip,
                                       bool sourceEnabled, QWidget *parent)
    : QWidget(parent)
    , m_question(question)
{
    setObjectName(u"sourceQuestionCard"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *body = new QWidget;

    QLabel *text = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(text);
    text->setObjectName(u"questionText"_s);
    text->setText(question.text);

    auto *chipsBox = new QWidget(body);
    chipsBox->setObjectName(u"chips"_s);
    auto *chips = new AppFlowLayout(8, 8, chipsBox);
    chips->setContentsMargins(0, 0, 0, 0);
    auto addChip = [&](AppIcon icon, const QString &label, const QString &name) {
        auto *chip = new SourcePill(icon, label, tokens.surfaceAlt, tokens.border, tokens.textPrimary, chipsBox);
        chip->setObjectName(name);
        chips->addWidget(chip);
    };
    if (!question.category.trimmed().isEmpty())
        addChip(AppIcon::source, question.category, u"categoryChip"_s);
    addChip(AppIcon::tune, sourceDifficultyLabel(question.difficulty), u"difficultyChip"_s);
    addChip(AppIcon::quiz, questionTypeLabel(question.type), u"typeChip"_s);
    // A unit typed as "الوحدة الأولى" already names itself.
    if (const QString unit = question.unit.trimmed(); !unit.isEmpty())
        addChip(AppIcon::book, unit.startsWith(u"الوحدة"_s) ? unit : u"الوحدة "_s + question.unit, u"unitChip"_s);
    if (qualityChip)
        addChip(AppIcon::checklist, *qualityChip, u"qualityChip"_s);

    QLabel *answer = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textSecondary, body);
    alignToPageDirection(answer);
    answer->setObjectName(u"answer"_s);
    answer->setText(u"الإجابة: "_s + isolated(question.correct));

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text);
    column->addWidget(chipsBox);
    column->addWidget(answer);
    if (!question.options.isEmpty()) {
        auto *optionsBox = new QWidget(body);
        optionsBox->setObjectName(u"options"_s);
        auto *options = new AppFlowLayout(8, 8, optionsBox);
        options->setContentsMargins(0, 0, 0, 0);
        for (const QuestionOption &option : question.options) {
            auto *pill = new SourcePill(option.isCorrect ? AppIcon::checkCircle : AppIcon::radioEmpty, option.text,
                                        option.isCorrect ? tokens.primarySubtle : tokens.surface, tokens.border,
                                        option.isCorrect ? tokens.primary : tokens.textPrimary, optionsBox);
            pill->setObjectName(option.isCorrect ? u"correctOption"_s : u"option"_s);
            if (option.isCorrect) {
                followTheme(pill, [pill](const AppThemeTokens &theme) {
                    pill->setColors(theme.primarySubtle, theme.border, theme.primary);
                });
            }
            options->addWidget(pill);
        }
        column->addWidget(optionsBox);
    }

    auto *edit = new AppSecondaryButton(u"تعديل"_s, AppIcon::edit, body);
    edit->setObjectName(u"editQuestion"_s);
    auto *remove = new QPushButton(u"حذف"_s, body);
    remove->setObjectName(u"deleteQuestion"_s);
    remove->setFlat(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setIcon(makeAppIcon(AppIcon::cancel, tokens.danger));
    remove->setIconSize(QSize(18, 18));
    remove->setFont(chromeFont(this, AppType::body, QFont::DemiBold));
    QPalette removePalette = remove->palette();
    removePalette.setColor(QPalette::ButtonText, tokens.danger);
    remove->setPalette(removePalette);
    QLabel *available = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold),
                                         sourceEnabled ? tokens.success : tokens.textMuted, body);
    alignToPageDirection(available);
    available->setObjectName(u"availableLabel"_s);
    available->setWordWrap(false);
    available->setText(sourceEnabled ? u"متاح في الألعاب"_s : u"غير متاح في الألعاب: المصدر متوقف"_s);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(edit);
    actions->addWidget(remove);
    actions->addStretch(1);
    actions->addWidget(available);
    column->addLayout(actions);
    m_edit = edit;
    m_delete = remove;

    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    connect(edit, &QAbstractButton::clicked, this, [this] { Q_EMIT editRequested(m_question); });
    connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT deleteRequested(m_question); });
}

QStringList SourceQuestionCard::chipTexts() const
{
    QStringList texts;
    for (const SourcePill *pill : findChild<QWidget *>(u"chips"_s)->findChildren<SourcePill *>())
        texts.append(pill->text());
    return texts;
}

void SourceQuestionCard::setActionsEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_delete->setEnabled(enabled);
}

SourceLinesDialog::SourceLinesDialog(const QString &title, const QStringList &lines, int contentWidth, QWidget *parent,
                                     const QString &intro, const QString &yesText, const QString &noText)
    : QDialog(parent)
    , m_asks(!noText.isEmpty())
{
    setObjectName(u"sourceLinesDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette surface = palette();
    surface.setColor(QPalette::Window, tokens.surface);
    setPalette(surface);
    setAutoFillBackground(true);

    QLabel *heading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, this);
    alignToPageDirection(heading);
    heading->setObjectName(u"title"_s);
    heading->setText(title);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!intro.isEmpty()) {
        QLabel *label = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, content);
        alignToPageDirection(label);
        label->setObjectName(u"intro"_s);
        label->setText(intro);
        column->addWidget(label);
    }
    for (const QString &line : lines) {
        QLabel *label = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, content);
        alignToPageDirection(label);
        label->setObjectName(u"line"_s);
        label->setText(line);
        column->addWidget(label);
    }
    column->addStretch(1);
    auto *scroll = new AppScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->setMinimumHeight(std::min(420, int(lines.size() + (intro.isEmpty() ? 0 : 2)) * 26 + 8));

    auto *close = new AppPrimaryButton(yesText.isEmpty() ? u"حسنًا"_s : yesText, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    if (m_asks) {
        auto *no = new AppSecondaryButton(noText, AppIcon::none, this);
        no->setObjectName(u"noButton"_s);
        buttons->addWidget(no);
        connect(no, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, 22, dialogMargin, 20);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    setFixedWidth(contentWidth + 2 * dialogMargin);
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
}

QStringList SourceLinesDialog::lines() const
{
    QStringList texts;
    for (const QLabel *label : findChildren<QLabel *>(u"line"_s))
        texts.append(label->text());
    return texts;
}
