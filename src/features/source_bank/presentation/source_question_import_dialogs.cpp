/*
 * Builds the modal dialogs that the curated Excel import asks its questions with, and turns each
 * dialog's closing code back into an answer. A SourceQuestionImportDialog has three parts: a
 * scrolling body of texts, a pinned column of texts below it that stays in view, and an action row
 * whose buttons close the dialog with their own result codes. Each create function fills one
 * dialog for one prompt kind, and createImportPromptDialog picks among them. importAnswerOf then
 * maps the code that done() produced, read against the same prompt, into a SourceImportAnswer.
 * Enter presses the focused action, or else the filled one.
 */
#include "features/source_bank/presentation/source_question_import_dialogs.h"

#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Upper bound in pixels on the scroll area's minimum height set in showEvent; the pinned texts and
// the actions come on top of it.
constexpr int maxBodyHeight = 460;
// Only the first 20 unreadable rows are listed, while the lead text still counts all of them.
constexpr int shownErrorLines = 20;

// A plain decimal figure, used where no noun has to agree with the number.
QString count(int value)
{
    return QString::number(value);
}

} // namespace

// The pinned layout is added to the column after the scrolling body, so its texts sit below the
// part that scrolls.
SourceQuestionImportDialog::SourceQuestionImportDialog(const QString &title, int width, QWidget *parent)
    : AppFormDialog(title, parent)
{
    setObjectName(u"sourceQuestionImportDialog"_s);
    setFixedWidthWithinWindow(width);

    m_body = new QWidget;
    m_body->setObjectName(u"dialogBody"_s);
    m_bodyLayout = new QVBoxLayout(m_body);
    // A gap on the scroll bar's side (the left, right to left), so that no line runs into the bar.
    m_bodyLayout->setContentsMargins(14, 0, 0, 0);
    m_bodyLayout->setSpacing(8);
    column()->setSpacing(12);
    m_scroll = addScrollingBody(m_body);
    m_scroll->setObjectName(u"dialogScroll"_s);

    m_pinned = new QVBoxLayout;
    m_pinned->setContentsMargins(0, 0, 0, 0);
    m_pinned->setSpacing(6);
    column()->addLayout(m_pinned);

    // Kept so that addAction appends the buttons in the order it is called.
    m_actions = actionRow();
    m_actions->setSpacing(8);
}

// Labels go into m_body and so scroll with it; the label is returned so callers can name or
// recolour it.
QLabel *SourceQuestionImportDialog::addText(const QString &text, bool bold)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *label = createPlainLabel(chromeFont(this, AppType::body, bold ? QFont::Bold : QFont::Normal),
                                     tokens.textPrimary, m_body);
    label->setText(text);
    // Right-aligned even when the text opens with a digit or a Latin word.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    m_bodyLayout->addWidget(label);
    return label;
}

// Same as addText, with the label recoloured to the given colour.
QLabel *SourceQuestionImportDialog::addNote(const QString &text, const QColor &color)
{
    QLabel *label = addText(text);
    setLabelColor(label, color);
    return label;
}

// Parented to the dialog and laid in m_pinned, outside the scroll area, so the text stays visible
// however long the body is; showEvent subtracts its height from the room the body gets.
QLabel *SourceQuestionImportDialog::addPinnedText(const QString &text, bool bold)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *label = createPlainLabel(chromeFont(this, AppType::body, bold ? QFont::Bold : QFont::Normal),
                                     tokens.textPrimary, this);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    m_pinned->addWidget(label);
    return label;
}

QLabel *SourceQuestionImportDialog::addPinnedNote(const QString &text, const QColor &color)
{
    QLabel *label = addPinnedText(text);
    setLabelColor(label, color);
    return label;
}

// The result code is stored both in the object name (e.g. "action3") and in the "importResult"
// property, which keyPressEvent uses to tell these actions from any other button. A click closes
// the dialog through done(result), so that code is what opening the dialog returns.
void SourceQuestionImportDialog::addAction(const QString &text, ActionStyle style, int result, AppIcon icon)
{
    QAbstractButton *button = nullptr;
    switch (style) {
    case ActionStyle::plain: {
        auto *flat = new QPushButton(text, this);
        flat->setFlat(true);
        flat->setFont(chromeFont(this, AppType::body, QFont::DemiBold));
        flat->setCursor(Qt::PointingHandCursor);
        flat->setMinimumHeight(40);
        // Else QDialog makes the first flat action ("إلغاء الاستيراد") the one Enter presses.
        flat->setAutoDefault(false);
        button = flat;
        break;
    }
    case ActionStyle::outlined:
        button = new AppSecondaryButton(text, icon, this);
        break;
    case ActionStyle::filled:
        button = new AppPrimaryButton(text, icon, this);
        // The last filled action added becomes Enter's target. When no filled action exists, as in
        // a decision dialog with a blocking issue, Enter presses only a focused action.
        m_defaultAction = button;
        break;
    }
    button->setObjectName(u"action%1"_s.arg(result));
    button->setProperty("importResult", result);
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
    m_actions->addWidget(button);
}

// Return or Enter presses the focused button if it is one of these actions, and the default filled
// action otherwise. A disabled button is not pressed, and the event is accepted either way, so
// QDialog's own default-button handling never sees Enter. Every other key goes to the base class.
void SourceQuestionImportDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) {
        AppFormDialog::keyPressEvent(event);
        return;
    }
    auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
    QAbstractButton *pressed = focused && focused->property("importResult").isValid() ? focused : m_defaultAction;
    if (pressed && pressed->isEnabled())
        pressed->click();
    event->accept();
}

// Before the first show the viewport can still be 0 wide, so the dialog's width less 48 stands in
// for it when the body's wrapped height is measured.
void SourceQuestionImportDialog::showEvent(QShowEvent *event)
{
    // The texts wrap to the dialog's width; the area takes their height up to a bound and scrolls past it.
    const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : this->width() - 48;
    const int wanted = m_body->layout()->hasHeightForWidth() ? m_body->layout()->heightForWidth(width)
                                                             : m_body->sizeHint().height();
    // The whole dialog fits the screen and the window it opens over, the texts kept below the scrolling part
    // included: the scrolling part gives way.
    int room = QWIDGETSIZE_MAX;
    // room is the smaller of the screen's available height and the height of the parent's window;
    // with neither it stays unbounded, and the 460 bound alone applies.
    if (const QScreen *screen = this->screen())
        room = screen->availableGeometry().height();
    if (const QWidget *over = parentWidget())
        room = qMin(room, over->window()->height());
    // The extra 12 matches the column spacing set in the constructor, and it counts only when
    // something is pinned.
    const int pinned = m_pinned->count() > 0 ? m_pinned->sizeHint().height() + 12 : 0;
    // Example: room 700 and a pinned sizeHint of 150 give pinned 162 and a limit of min(460, 700 −
    // 200 − 162) = 338. A body that wants 500 is then held to 338 and scrolls.
    const int limit = qMin(maxBodyHeight, room - 200 - pinned);
    // The floor of 40 keeps a strip of the body visible even when the limit comes out smaller or
    // negative, and a short body still gets at least 40.
    m_scroll->setMinimumHeight(qMax(40, qMin(wanted, limit)));
    QDialog::showEvent(event);
}

// Offers two choices, stopImport and continueImport; going on with the readable rows is the filled
// action, so it is the one Enter picks.
SourceQuestionImportDialog *createParsedErrorsDialog(const QStringList &errors, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    auto *dialog = new SourceQuestionImportDialog(u"صفوف تعذر تحليلها من Excel"_s, 680, parent);
    dialog->addText(u"تعذر تحليل "_s + arabicCount(errors.size(), ArabicNouns::row(), ArabicCase::genitive)
                    + u" تقنيًا، لذلك لا يمكن إرسالها إلى الخادم قبل إصلاح الملف. القرار لك: ألغِ الاستيراد "
                      u"لإصلاحها أو تابع بالصفوف التي تمت قراءتها."_s);
    for (const QString &line : errors.mid(0, shownErrorLines))
        dialog->addText(u"• "_s + line);
    dialog->addAction(u"إلغاء وإصلاح الملف"_s, SourceQuestionImportDialog::ActionStyle::plain, stopImport);
    dialog->addAction(u"متابعة بالبقية"_s, SourceQuestionImportDialog::ActionStyle::filled, continueImport);
    return dialog;
}

// Shows four counts from prepared: the rows read, the clean ones, those that need a decision, and
// the blocking ones among the latter.
SourceQuestionImportDialog *createStartReviewDialog(const PreparedImportQuality &prepared, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    auto *dialog = new SourceQuestionImportDialog(u"مراجعة الأسئلة قبل الاستيراد"_s, 640, parent);
    dialog->addText(u"إجمالي الصفوف المقروءة: "_s + count(int(prepared.candidates.size())));
    dialog->addText(u"أسئلة بلا ملاحظات: "_s + count(prepared.cleanCount()));
    dialog->addText(u"أسئلة تحتاج قرارك: "_s + count(prepared.issueCount()));
    dialog->addText(u"منها أخطاء بنيوية لا يمكن قبولها دون تعديل: "_s + count(prepared.blockingCount()));
    dialog->addText(u"لن يستبعد البرنامج سؤالًا ولن يحوله إلى مسودة من تلقاء نفسه. سنعرض كل سؤال عليه ملاحظة، وأنت "
                    u"تختار: تعديل، استبعاد، أو قبول كما هو عندما تكون بنيته قابلة للحفظ."_s);
    dialog->addAction(u"إلغاء الاستيراد"_s, SourceQuestionImportDialog::ActionStyle::plain, stopImport);
    dialog->addAction(u"بدء المراجعة"_s, SourceQuestionImportDialog::ActionStyle::filled, continueImport);
    return dialog;
}

// The question's text is the only scrolling line. The title comes from decisionTitle with the
// row's position among rowsWithNotes.
SourceQuestionImportDialog *createImportDecisionDialog(int position, const QuestionQualityReport &report,
                                                       const QJsonObject &row, int rowsWithNotes, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    using Style = SourceQuestionImportDialog::ActionStyle;
    auto *dialog = new SourceQuestionImportDialog(SourceQuestionImport::decisionTitle(position, rowsWithNotes, row),
                                                  700, parent);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    // Laid out as the curated list's cards are, by the kit's rule: "(212°F)" among Arabic words keeps its order.
    dialog->addText(row.value(u"text"_s).toString(), true)->setObjectName(u"questionText"_s);
    // Only the question's text scrolls: its options, answer and notes stay in view below it, so that a note about
    // them can be checked here whatever the text's length.
    if (row.value(u"type"_s).toString() == u"multiple_choice") {
        static const QStringList letters{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s};
        const QJsonArray options = row.value(u"options"_s).toArray();
        // Options are lettered from the four-letter list. From the fifth on, the number i + 1 is
        // used instead, so the fifth option shows 5.
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QJsonObject option = options.at(i).toObject();
            const QString letter = i < letters.size() ? letters.at(i) : QString::number(i + 1);
            // The correct option is both bold and marked with a check, so it stands out without
            // relying on colour.
            QLabel *line = dialog->addPinnedText(
                u"الخيار "_s + letter + u": "_s + option.value(u"text"_s).toString()
                    + (option.value(u"is_correct"_s).toBool() ? u"  ✓"_s : QString()),
                option.value(u"is_correct"_s).toBool());
            line->setObjectName(u"optionText"_s);
        }
    }
    dialog->addPinnedText(u"الإجابة: "_s + row.value(u"correct"_s).toString())
        ->setObjectName(u"answerText"_s);
    // Each issue's mark and colour follow whether its code is in blockingCodes, while
    // hasBlockingIssues below decides whether accepting is offered at all.
    const QSet<QString> &blocking = QuestionQualityValidator::blockingCodes();
    for (const QuestionQualityIssue &issue : report.issues) {
        const bool blocks = blocking.contains(issue.code);
        dialog->addPinnedNote((blocks ? u"⛔ "_s : u"⚠ "_s) + issue.message, blocks ? tokens.danger : tokens.warning);
    }
    if (report.hasBlockingIssues()) {
        dialog->addPinnedNote(u"هذا السؤال يحتوي خطأً بنيويًا يمنع حفظه تقنيًا؛ يمكنك تعديله أو استبعاده، ولا يمكن قبوله كما "
                        u"هو."_s,
                        tokens.danger);
    }
    // Each review action is offset by decisionBase; importAnswerOf subtracts decisionBase again to
    // recover the action.
    const auto result = [](ImportReviewAction action) { return decisionBase + int(action); };
    dialog->addAction(u"إلغاء الاستيراد"_s, Style::plain, result(ImportReviewAction::cancelAll));
    dialog->addAction(u"استبعاد السؤال"_s, Style::plain, result(ImportReviewAction::exclude));
    dialog->addAction(u"تعديل"_s, Style::outlined, result(ImportReviewAction::edit), AppIcon::edit);
    // A row with a blocking issue gets no accept action, and so no filled default for Enter
    // either.
    if (!report.hasBlockingIssues())
        dialog->addAction(u"قبول ونشر كما هو"_s, Style::filled, result(ImportReviewAction::accept));
    return dialog;
}

// Three wordings: duplicates only of loaded questions, only within the workbook, or of both kinds
// with the two counts shown and total() as the headline. When both counts are zero, the first
// wording is still the one taken.
SourceQuestionImportDialog *createDuplicatePolicyDialog(const ImportDuplicateCount &duplicates, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    using Style = SourceQuestionImportDialog::ActionStyle;
    auto *dialog = new SourceQuestionImportDialog(u"تم العثور على أسئلة مكررة"_s, 560, parent);
    // The nouns agree with each number ("سؤال واحد", "سؤالين", "3 أسئلة", "11 سؤالًا"), and so does "معها".
    const auto withThem = [](qint64 total) {
        return total == 1 ? u"معه"_s : total == 2 ? u"معهما"_s : u"معها"_s;
    };
    QString text;
    if (duplicates.withinWorkbook == 0) {
        text = u"تم العثور على "_s
            + arabicCount(duplicates.ofLoaded,
                          ArabicCountForms{u"سؤال واحد موجود"_s, u"سؤالين موجودين"_s, u"أسئلة موجودة"_s,
                                           u"سؤالًا موجودًا"_s, u"سؤال موجود"_s})
            + u" مسبقًا بنفس النص والمجال داخل هذا المصدر. كيف تريد التعامل "_s + withThem(duplicates.ofLoaded) + u"؟"_s;
    } else if (duplicates.ofLoaded == 0) {
        text = u"تم العثور على "_s
            + arabicCount(duplicates.withinWorkbook,
                          ArabicCountForms{u"سؤال واحد يكرر"_s, u"سؤالين يكرر كل منهما"_s, u"أسئلة يكرر كل منها"_s,
                                           u"سؤالًا يكرر كل منها"_s, u"سؤال يكرر كل منها"_s})
            + u" سؤالًا سابقًا بنفس النص والمجال داخل الملف نفسه. كيف تريد التعامل "_s
            + withThem(duplicates.withinWorkbook) + u"؟"_s;
    } else {
        text = u"تم العثور على "_s
            + arabicCount(duplicates.total(),
                          ArabicCountForms{u"سؤال واحد مكرر"_s, u"سؤالين مكررين"_s, u"أسئلة مكررة"_s, u"سؤالًا مكررًا"_s,
                                           u"سؤال مكرر"_s})
            + u" بنفس النص والمجال (مع أسئلة هذا المصدر: "_s + count(duplicates.ofLoaded) + u"، وداخل الملف نفسه: "_s
            + count(duplicates.withinWorkbook) + u"). كيف تريد التعامل "_s + withThem(duplicates.total()) + u"؟"_s;
    }
    dialog->addText(text);
    // cancelDuplicates has no case of its own in importAnswerOf, so it ends up as stop.
    dialog->addAction(u"إلغاء"_s, Style::plain, cancelDuplicates);
    dialog->addAction(u"تجاهل المكرر"_s, Style::outlined, skipDuplicates);
    dialog->addAction(u"استبدال المكرر"_s, Style::filled, replaceDuplicates);
    return dialog;
}

// The lead text depends on whether any decision was taken yet, and only the non-zero counts are
// listed under it.
SourceQuestionImportDialog *createCancelReviewDialog(const ReviewedImport &decided, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    using Style = SourceQuestionImportDialog::ActionStyle;
    auto *dialog = new SourceQuestionImportDialog(u"إلغاء الاستيراد؟"_s, 560, parent);
    const bool anyDecided = decided.acceptedCount + decided.excludedCount + decided.editedCount > 0;
    dialog->addText(anyDecided
                        ? u"إلغاء الاستيراد الآن يُسقط قراراتك في المراجعة حتى الآن، ولن يُستورد أي سؤال من الملف:"_s
                        : u"إلغاء الاستيراد الآن يُنهي المراجعة، ولن يُستورد أي سؤال من الملف."_s);
    if (decided.acceptedCount > 0)
        dialog->addText(u"• أسئلة قبلتها كما هي: "_s + count(decided.acceptedCount));
    if (decided.excludedCount > 0)
        dialog->addText(u"• أسئلة استبعدتها: "_s + count(decided.excludedCount));
    if (decided.editedCount > 0)
        dialog->addText(u"• تعديلات أجريتها: "_s + count(decided.editedCount));
    // Going back to the review is outlined while stopping is filled, so Enter confirms the
    // cancellation.
    dialog->addAction(u"متابعة المراجعة"_s, Style::outlined, continueImport);
    dialog->addAction(u"إلغاء الاستيراد"_s, Style::filled, stopImport);
    return dialog;
}

// Returns nullptr for editRow, the one kind that is answered by the question editor rather than by
// one of these dialogs, so callers have to handle that kind themselves.
SourceQuestionImportDialog *createImportPromptDialog(const SourceImportPrompt &prompt, QWidget *parent)
{
    switch (prompt.kind) {
    case SourceImportPrompt::Kind::unreadableRows:
        return createParsedErrorsDialog(prompt.errors, parent);
    case SourceImportPrompt::Kind::startReview:
        return createStartReviewDialog(prompt.prepared, parent);
    case SourceImportPrompt::Kind::decision:
        return createImportDecisionDialog(prompt.position, prompt.report, prompt.row, prompt.rowsWithNotes, parent);
    case SourceImportPrompt::Kind::cancelReview:
        return createCancelReviewDialog(prompt.decided, parent);
    case SourceImportPrompt::Kind::duplicates:
        return createDuplicatePolicyDialog(prompt.duplicates, parent);
    case SourceImportPrompt::Kind::editRow:
        break;
    }
    return nullptr;
}

// Has to be called with the same prompt the dialog was built from, because the same result code
// means different things for different kinds.
SourceImportAnswer importAnswerOf(const SourceImportPrompt &prompt, int dialogResult)
{
    using namespace SourceQuestionImportDialogResult;
    using Choice = SourceImportAnswer::Choice;
    switch (prompt.kind) {
    case SourceImportPrompt::Kind::decision:
        // cancelAll, and any code that is not one of the three decision actions, stops the import.
        switch (dialogResult - decisionBase) {
        case int(ImportReviewAction::exclude):
            return {Choice::exclude, std::nullopt};
        case int(ImportReviewAction::edit):
            return {Choice::edit, std::nullopt};
        case int(ImportReviewAction::accept):
            return {Choice::accept, std::nullopt};
        default:
            return {Choice::stop, std::nullopt};
        }
    case SourceImportPrompt::Kind::cancelReview:
        // Only stopImport ends the import here; any other result goes back to the review.
        return {dialogResult == stopImport ? Choice::stop : Choice::proceed, std::nullopt};
    case SourceImportPrompt::Kind::duplicates:
        if (dialogResult == skipDuplicates)
            return {Choice::skipDuplicates, std::nullopt};
        if (dialogResult == replaceDuplicates)
            return {Choice::replaceDuplicates, std::nullopt};
        // cancelDuplicates, and any result other than the two policies, stops the import.
        return {Choice::stop, std::nullopt};
    case SourceImportPrompt::Kind::unreadableRows:
    case SourceImportPrompt::Kind::startReview:
    case SourceImportPrompt::Kind::editRow:
        break;
    }
    // unreadableRows and startReview go on only with continueImport, and any other result stops.
    // editRow also lands here, although no dialog is built for it.
    return {dialogResult == continueImport ? Choice::proceed : Choice::stop, std::nullopt};
}
