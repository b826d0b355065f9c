/*
 * Builds the small views of the source questions page. SourceFiltersRow is a box layout that
 * changes direction with its own width. Two free functions give the quality and difficulty chip
 * texts. SourceQuestionCard lays out a question's text, chips, answer, options and action buttons
 * inside a section card, and it reports edits and deletes through signals that carry its own copy
 * of the question. SourceLinesDialog shows a title over a scrolling column of lines and closes
 * with a filled button, plus an optional outlined "no" button that turns it into a question.
 */
#include "features/source_bank/presentation/source_question_widgets.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_badge.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Used both for the dialog's side margins and for its fixed width, so the content column always
// gets exactly contentWidth.
constexpr int dialogSideMargin = 24;

} // namespace

// Starts stacked; the first resizeEvent picks the real direction.
SourceFiltersRow::SourceFiltersRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

void SourceFiltersRow::addPart(QWidget *part, int stretch)
{
    // The stretch is kept per part, so it holds in either direction the row later switches to.
    m_layout->addWidget(part, stretch);
}

bool SourceFiltersRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

// The boundary belongs to the wide side: at 720 px the parts sit side by side, and at 719 px they
// stack.
void SourceFiltersRow::resizeEvent(QResizeEvent *event)
{
    // LeftToRight follows the widget's direction: the search field stands at the reading start.
    m_layout->setDirection(width() >= wideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
}

QString sourceQualityChipText(const std::optional<QuestionQualityReport> &report)
{
    // No report (no audit yet) and a clean report both read as good.
    if (!report || report->isClean())
        return u"الجودة جيدة"_s;
    // Errors take precedence: a report with both errors and warnings shows only the error count.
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
    // Colors are read from the palette once, at construction.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *body = new QWidget;

    QLabel *text = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(text);
    text->setObjectName(u"questionText"_s);
    text->setText(question.text); // laid out by the kit's rule: "#1E3A5F" and "-5" keep their signs in front

    auto *chipsBox = new QWidget(body);
    chipsBox->setObjectName(u"chips"_s);
    auto *chips = new AppFlowLayout(8, 8, chipsBox);
    chips->setContentsMargins(0, 0, 0, 0);
    // Captures by reference, so it is only valid while the constructor runs; each chip gets an
    // object name by which it can be found.
    auto addChip = [&](AppIcon icon, const QString &label, const QString &name) {
        auto *chip = new AppBadge(label, tokens.surfaceAlt, tokens.border, tokens.textPrimary, chipsBox);
        chip->setTextWeight(QFont::DemiBold);
        chip->setIcon(icon);
        chip->setObjectName(name);
        chips->addWidget(chip);
    };
    // A blank category gives no chip, while difficulty and type always get one.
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
    // isolatedLines keeps the answer's own text direction inside the fixed prefix.
    answer->setText(u"الإجابة: "_s + isolatedLines(question.correct));

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text);
    column->addWidget(chipsBox);
    column->addWidget(answer);
    // Questions without options, as the answer line alone describes them, get no options box.
    if (!question.options.isEmpty()) {
        auto *optionsBox = new QWidget(body);
        optionsBox->setObjectName(u"options"_s);
        auto *options = new AppFlowLayout(8, 8, optionsBox);
        options->setContentsMargins(0, 0, 0, 0);
        for (const QuestionOption &option : question.options) {
            // Correct options stand out by their primary colors, the checkCircle icon and the
            // object name correctOption; the others use the surface colors and radioEmpty.
            auto *pill = option.isCorrect
                ? new AppBadge(option.text, &AppThemeTokens::primarySubtle, &AppThemeTokens::border,
                               &AppThemeTokens::primary, optionsBox)
                : new AppBadge(option.text, tokens.surface, tokens.border, tokens.textPrimary, optionsBox);
            pill->setTextWeight(QFont::DemiBold);
            pill->setIcon(option.isCorrect ? AppIcon::checkCircle : AppIcon::radioEmpty);
            pill->setObjectName(option.isCorrect ? u"correctOption"_s : u"option"_s);
            options->addWidget(pill);
        }
        column->addWidget(optionsBox);
    }

    auto *edit = new AppSecondaryButton(u"تعديل"_s, AppIcon::edit, body);
    edit->setObjectName(u"editQuestion"_s);
    // A plain flat QPushButton, marked as destructive only by the danger color of its icon and its
    // ButtonText palette entry.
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
    // Both the color and the text follow sourceEnabled; turning off word wrap keeps the label on
    // one line at the end of the actions row.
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
    // The stretch pushes the availability label to the far end, away from the two buttons.
    actions->addStretch(1);
    actions->addWidget(available);
    column->addLayout(actions);
    m_edit = edit;
    m_delete = remove;

    // The body sits in a section card with 18/16 padding, and the outer layout has no margins, so
    // the card fills the widget.
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    // The signals carry m_question, the card's copy from construction, not anything read back from
    // the labels.
    connect(edit, &QAbstractButton::clicked, this, [this] { Q_EMIT editRequested(m_question); });
    connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT deleteRequested(m_question); });
}

// Only the badges under the "chips" box are collected, so option pills are left out; the order is
// the one findChildren gives.
QStringList SourceQuestionCard::chipTexts() const
{
    QStringList texts;
    for (const AppBadge *pill : findChild<QWidget *>(u"chips"_s)->findChildren<AppBadge *>())
        texts.append(pill->text());
    return texts;
}

// Disables both buttons together, for example while the page is busy.
void SourceQuestionCard::setActionsEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_delete->setEnabled(enabled);
}

// Whether the dialog asks depends only on noText: any non-empty text adds the "no" button and
// changes how Enter behaves.
SourceLinesDialog::SourceLinesDialog(const QString &title, const QStringList &lines, int contentWidth, QWidget *parent,
                                     const QString &intro, const QString &yesText, const QString &noText)
    : QDialog(parent)
    , m_asks(!noText.isEmpty())
{
    setObjectName(u"sourceLinesDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The Window color together with auto-fill paints the whole dialog in the surface color; the
    // content widget turns auto-fill off so the scroll area's background shows through.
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
        // The "line" name is what lines() looks for, so the intro (named "intro") and the heading
        // are never returned as lines.
        label->setObjectName(u"line"_s);
        label->setText(line);
        column->addWidget(label);
    }
    // The trailing stretch keeps a short list at the top of the scroll area instead of spread over
    // it.
    column->addStretch(1);
    auto *scroll = new AppScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    // Each line is counted as 26 px plus 8, and an intro counts as two lines, capped at 420: three
    // lines alone need 86, three with an intro need 138, and twenty lines are held to 420 and
    // scroll.
    scroll->setMinimumHeight(std::min(420, int(lines.size() + (intro.isEmpty() ? 0 : 2)) * 26 + 8));

    // An empty yesText falls back to "حسنًا"; this button always accepts.
    auto *close = new AppPrimaryButton(yesText.isEmpty() ? u"حسنًا"_s : yesText, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // The "no" button rejects, the same result as closing the window.
    if (m_asks) {
        auto *no = new AppSecondaryButton(noText, AppIcon::none, this);
        no->setObjectName(u"noButton"_s);
        buttons->addWidget(no);
        connect(no, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogSideMargin, 22, dialogSideMargin, 20);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // A fixed width of contentWidth plus 48; the horizontal scroll bar stays off, so the lines
    // wrap inside that width.
    setFixedWidth(contentWidth + 2 * dialogSideMargin);
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
}

void SourceLinesDialog::keyPressEvent(QKeyEvent *event)
{
    // A report is read and closed; a question waits until its answer is chosen.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // When the dialog asks a question, Enter goes to QDialog's own handling instead of accepting.
    if (enter && !m_asks) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QStringList SourceLinesDialog::lines() const
{
    QStringList texts;
    for (const QLabel *label : findChildren<QLabel *>(u"line"_s))
        texts.append(label->text());
    return texts;
}
