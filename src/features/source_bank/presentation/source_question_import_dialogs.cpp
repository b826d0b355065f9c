#include "features/source_bank/presentation/source_question_import_dialogs.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxBodyHeight = 460;
constexpr int shownErrorLines = 20;

QString count(int value)
{
    return QString::number(value);
}

} // namespace

SourceQuestionImportDialog::SourceQuestionImportDialog(const QString &title, int width, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"sourceQuestionImportDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    // The width the dialog asks for, but never wider than the window it opens over.
    const int available = parent ? parent->window()->width() - 32 : width;
    setFixedWidth(qMax(320, qMin(width, available)));
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    QLabel *heading = createPlainLabel(chromeFont(this, AppFontSize::heading, QFont::Bold), tokens.textPrimary, this);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setText(title);

    m_body = new QWidget;
    m_body->setObjectName(u"dialogBody"_s);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(8);
    m_scroll = new AppScrollArea(this);
    m_scroll->setObjectName(u"dialogScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_body);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_actions = actions;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(actions);
}

QLabel *SourceQuestionImportDialog::addText(const QString &text, bool bold)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *label = createPlainLabel(chromeFont(this, AppFontSize::body, bold ? QFont::Bold : QFont::Normal),
                                     tokens.textPrimary, m_body);
    label->setText(text);
    // Right-aligned even when the text opens with a digit or a Latin word.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    m_bodyLayout->addWidget(label);
    return label;
}

QLabel *SourceQuestionImportDialog::addNote(const QString &text, const QColor &color)
{
    QLabel *label = addText(text);
    setLabelColor(label, color);
    return label;
}

void SourceQuestionImportDialog::addAction(const QString &text, ActionStyle style, int result, AppIcon icon)
{
    QAbstractButton *button = nullptr;
    switch (style) {
    case ActionStyle::plain: {
        auto *flat = new QPushButton(text, this);
        flat->setFlat(true);
        flat->setFont(chromeFont(this, AppFontSize::body, QFont::DemiBold));
        flat->setCursor(Qt::PointingHandCursor);
        flat->setMinimumHeight(40);
        button = flat;
        break;
    }
    case ActionStyle::outlined:
        button = new AppSecondaryButton(text, icon, this);
        break;
    case ActionStyle::filled:
        button = new AppPrimaryButton(text, icon, this);
        break;
    }
    button->setObjectName(u"action%1"_s.arg(result));
    button->setProperty("importResult", result);
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
    m_actions->addWidget(button);
}

void SourceQuestionImportDialog::showEvent(QShowEvent *event)
{
    // The texts wrap to the dialog's width; the area takes their height up to a bound and scrolls past it.
    const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : this->width() - 48;
    const int wanted = m_body->layout()->hasHeightForWidth() ? m_body->layout()->heightForWidth(width)
                                                             : m_body->sizeHint().height();
    int limit = maxBodyHeight;
    if (const QScreen *screen = this->screen())
        limit = qMin(limit, screen->availableGeometry().height() - 200);
    m_scroll->setMinimumHeight(qMax(40, qMin(wanted, limit)));
    QDialog::showEvent(event);
}

SourceQuestionImportDialog *createParsedErrorsDialog(const QStringList &errors, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    auto *dialog = new SourceQuestionImportDialog(u"صفوف تعذر تحليلها من Excel"_s, 680, parent);
    dialog->addText(u"تعذر تحليل "_s + count(int(errors.size()))
                    + u" صفًا تقنيًا، لذلك لا يمكن إرسالها إلى الخادم قبل إصلاح الملف. القرار لك: ألغِ الاستيراد "
                      u"لإصلاحها أو تابع بالصفوف التي تمت قراءتها."_s);
    for (const QString &line : errors.mid(0, shownErrorLines))
        dialog->addText(u"• "_s + line);
    dialog->addAction(u"إلغاء وإصلاح الملف"_s, SourceQuestionImportDialog::ActionStyle::plain, stopImport);
    dialog->addAction(u"متابعة بالبقية"_s, SourceQuestionImportDialog::ActionStyle::filled, continueImport);
    return dialog;
}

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

SourceQuestionImportDialog *createImportDecisionDialog(int position, const QuestionQualityReport &report,
                                                       const QJsonObject &row, int rowsWithNotes, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    using Style = SourceQuestionImportDialog::ActionStyle;
    auto *dialog = new SourceQuestionImportDialog(SourceQuestionImport::decisionTitle(position, rowsWithNotes, row),
                                                  700, parent);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    dialog->addText(row.value(u"text"_s).toString(), true)->setObjectName(u"questionText"_s);
    dialog->addText(u"الإجابة: "_s + row.value(u"correct"_s).toString())->setObjectName(u"answerText"_s);
    const QSet<QString> &blocking = QuestionQualityValidator::blockingCodes();
    for (const QuestionQualityIssue &issue : report.issues) {
        const bool blocks = blocking.contains(issue.code);
        dialog->addNote((blocks ? u"⛔ "_s : u"⚠ "_s) + issue.message, blocks ? tokens.danger : tokens.warning);
    }
    if (report.hasBlockingIssues()) {
        dialog->addNote(u"هذا السؤال يحتوي خطأً بنيويًا يمنع حفظه تقنيًا؛ يمكنك تعديله أو استبعاده، ولا يمكن قبوله كما "
                        u"هو."_s,
                        tokens.danger);
    }
    const auto result = [](ImportReviewAction action) { return decisionBase + int(action); };
    dialog->addAction(u"إلغاء الاستيراد"_s, Style::plain, result(ImportReviewAction::cancelAll));
    dialog->addAction(u"استبعاد السؤال"_s, Style::plain, result(ImportReviewAction::exclude));
    dialog->addAction(u"تعديل"_s, Style::outlined, result(ImportReviewAction::edit), AppIcon::edit);
    if (!report.hasBlockingIssues())
        dialog->addAction(u"قبول ونشر كما هو"_s, Style::filled, result(ImportReviewAction::accept));
    return dialog;
}

SourceQuestionImportDialog *createDuplicatePolicyDialog(int duplicateCount, QWidget *parent)
{
    using namespace SourceQuestionImportDialogResult;
    using Style = SourceQuestionImportDialog::ActionStyle;
    auto *dialog = new SourceQuestionImportDialog(u"تم العثور على أسئلة مكررة"_s, 560, parent);
    dialog->addText(u"تم العثور على "_s + count(duplicateCount)
                    + u" سؤالًا موجودًا مسبقًا بنفس النص والمجال داخل هذا المصدر. كيف تريد التعامل معها؟"_s);
    dialog->addAction(u"إلغاء"_s, Style::plain, cancelDuplicates);
    dialog->addAction(u"تجاهل المكرر"_s, Style::outlined, skipDuplicates);
    dialog->addAction(u"استبدال المكرر"_s, Style::filled, replaceDuplicates);
    return dialog;
}

#include "moc_source_question_import_dialogs.cpp"
