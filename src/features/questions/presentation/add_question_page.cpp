/*
 * Builds the question editor's widgets and connects them to the AddQuestionController that the
 * page owns. The constructor builds the form. When editing, it fills the form from the
 * controller's initialForm(). It then stores readForm() as m_openedForm, and hasUnsavedEdits()
 * compares each later read with that. A save click passes readForm() to the controller's save();
 * the controller's changed() and messageRequested() signals drive render() and the message bar,
 * and a returned message closes the page through closePage(). Leaving by the navigator or by
 * Escape goes through mayLeave(), which asks before edits are lost, with other wording when the
 * controller says this very form may already be stored.
 */
#include "features/questions/presentation/add_question_page.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_reading_line_edit.h"
#include "shared/presentation/widgets/app_reading_text_edit.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// How long a timed message stays on the bar, both for a validation message and for the success
// message shown after the page closes.
constexpr std::chrono::milliseconds messageDuration{2000};
// Texts of the two true/false radio buttons only; readForm() stores whether m_true is checked,
// never these strings.
const QString trueAnswer = u"صح"_s;
const QString falseAnswer = u"خطأ"_s;

// A field caption tied to its field through setBuddy; its font and colour come from the parent's
// palette when built and do not change later.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold),
                                     AppThemeTokens::fromPalette(parent->palette()).textPrimary, parent);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

// A bold heading in the label type, coloured from the parent's palette at build time.
QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::label, QFont::Bold),
                                     AppThemeTokens::fromPalette(parent->palette()).textPrimary, parent);
    label->setText(text);
    return label;
}

} // namespace

// The controller gets no Qt parent: the unique_ptr alone owns it, and the destructor disconnects
// its signals before the member is destroyed.
AddQuestionPage::AddQuestionPage(QuestionPagesServices services, std::optional<Question> question, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_controller(std::make_unique<AddQuestionController>(std::move(services), std::move(question)))
{
    setObjectName(u"addQuestionPage"_s);
    setLayoutDirection(Qt::RightToLeft);

    auto *scroll = new AppScrollArea;
    // Only vertical scrolling; the card is laid out to the viewport's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(4, 4, 4, 12);
    // buildForm() sets every field member (m_unit, m_text, m_options and the rest), so it must run
    // before showForm(), readForm() or render() touch them.
    holderLayout->addWidget(new AppSectionCard(buildForm(), QMargins(22, 20, 22, 20)));
    holderLayout->addStretch(1);
    scroll->setWidget(holder);

    // isEditing() already works here because m_controller is made in the initializer list; title,
    // subtitle and icon all follow it.
    auto *shell = new AppPageShell(isEditing() ? u"تعديل سؤال"_s : u"إضافة سؤال"_s,
                                   isEditing() ? u"عدّل بيانات السؤال ثم احفظ التغييرات."_s
                                               : u"أدخل بيانات السؤال وسيتم ربطه بالمادة النشطة تلقائيًا."_s,
                                   scroll, isEditing() ? AppIcon::edit : AppIcon::add, 760, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    // A new question keeps the widget defaults instead: no unit, the first type, the first option
    // checked and the true answer chosen.
    if (isEditing())
        showForm(m_controller->initialForm());
    m_openedForm = readForm(); // as the fields show it, so that only the teacher's own change counts
    // Registered with the Navigator as this page's leave check; mayLeave() answers through a task,
    // so the check can wait on a dialog.
    Navigator::setLeaveHandler(this, [this] { return mayLeave(); });
    // Connected only after the form exists, since render() reaches into m_saveButton.
    connect(m_controller.get(), &AddQuestionController::changed, this, &AddQuestionPage::render);
    connect(m_controller.get(), &AddQuestionController::messageRequested, this,
            &AddQuestionPage::showValidationMessage);
}

AddQuestionPage::~AddQuestionPage()
{
    // Listening stops before the controller goes.
    disconnect(m_controller.get(), nullptr, this, nullptr);
}

// Lays out heading, intro, unit, text, type, the per-type answer fields and the two buttons,
// storing each input in its member; the returned widget has no parent until the constructor puts
// it in a card.
QWidget *AddQuestionPage::buildForm()
{
    auto *form = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    layout->addWidget(heading(isEditing() ? u"تعديل بيانات السؤال"_s : u"بيانات السؤال"_s, form));
    QLabel *intro = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, form);
    intro->setText(isEditing() ? u"عدّل بيانات السؤال ثم احفظ التغييرات."_s
                               : u"أدخل بيانات السؤال الأساسية، وسيتم ربطه بالمادة النشطة تلقائيًا."_s);
    layout->addWidget(intro);
    layout->addSpacing(6);

    m_unit = new QComboBox(form);
    m_unit->setObjectName(u"unit"_s);
    m_unit->setPlaceholderText(u"اختر الوحدة"_s);
    // Units 1 to 10, each holding its number as a string in the item data: readForm() returns "3"
    // for the third item, and showForm() finds a stored "3" with findData; a unit outside 1 to 10
    // is not found and shows as no selection.
    for (int unit = 1; unit <= 10; ++unit)
        m_unit->addItem(u"الوحدة "_s + QString::number(unit), QString::number(unit));
    // No unit at start, so the placeholder shows and readForm() leaves form.unit unset.
    m_unit->setCurrentIndex(-1);
    m_unit->setMinimumHeight(40);
    layout->addWidget(caption(u"الوحدة"_s, m_unit, form));
    layout->addWidget(m_unit);

    m_text = new AppReadingTextEdit(form);
    m_text->setObjectName(u"questionText"_s);
    m_text->setPlaceholderText(u"اكتب نص السؤال هنا"_s);
    keepHintAtReadingStart(m_text);
    // Four text lines plus 16 pixels of room; a line spacing of 20 gives a fixed height of 96.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 16);
    layout->addWidget(caption(u"نص السؤال"_s, m_text, form));
    layout->addWidget(m_text);

    m_type = new QComboBox(form);
    m_type->setObjectName(u"type"_s);
    // The item data is the enum's int value, which readForm() casts back and showForm() looks up.
    // The order here must match answerPages below, because the shown answer page is picked by
    // combo index, not by type.
    for (const QuestionType type : {QuestionType::multipleChoice, QuestionType::trueFalse, QuestionType::fillBlank})
        m_type->addItem(questionTypeLabel(type), int(type));
    m_type->setMinimumHeight(40);
    layout->addWidget(caption(u"نوع السؤال"_s, m_type, form));
    layout->addWidget(m_type);

    // Only the chosen type's fields show and take room: a stack would keep the four options' height for every type.
    m_answerFields = new QWidget(form);
    auto *answerLayout = new QVBoxLayout(m_answerFields);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    const QList<QWidget *> answerPages{buildMultipleChoiceFields(), buildTrueFalseFields(), buildFillBlankFields()};
    for (QWidget *page : answerPages)
        answerLayout->addWidget(page);
    layout->addSpacing(4);
    layout->addWidget(m_answerFields);
    // Takes the list by value so the slot still holds it after buildForm returns; with
    // m_answerFields as context, the connection ends with the widgets.
    const auto showAnswerPage = [answerPages](int index) {
        for (int i = 0; i < answerPages.size(); ++i)
            answerPages.at(i)->setVisible(i == index);
    };
    // Applied once now, because currentIndexChanged fires only on later changes; adding the first
    // item has already made index 0 current.
    showAnswerPage(m_type->currentIndex());
    connect(m_type, &QComboBox::currentIndexChanged, m_answerFields, showAnswerPage);

    m_saveButton = new AppPrimaryButton(isEditing() ? u"حفظ التعديل"_s : u"حفظ السؤال"_s, AppIcon::none, form);
    m_saveButton->setObjectName(u"saveButton"_s);
    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, form);
    cancel->setObjectName(u"cancelButton"_s);
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_saveButton, 1);
    buttons->addWidget(cancel, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // detach runs the save coroutine without awaiting it; a second click during a save is stopped
    // by render() disabling the button and by the controller itself.
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { detach(this, saveQuestion()); });
    // An empty message, so closePage() shows no success bar after cancelling.
    connect(cancel, &QAbstractButton::clicked, this, [this] { closePage(QString()); });
    return form;
}

// One row per option: a radio button with id i in m_correctOption and a line edit appended to
// m_options at index i, so checkedId() is the option's index in form.options.
QWidget *AddQuestionPage::buildMultipleChoiceFields()
{
    auto *fields = new QWidget;
    auto *layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading(u"الخيارات"_s, fields));
    m_correctOption = new QButtonGroup(fields);
    for (int i = 0; i < optionCount; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *toggle = new QRadioButton(fields);
        toggle->setObjectName(u"correctOption"_s + QString::number(i + 1));
        toggle->setToolTip(u"تحديد الخيار الصحيح"_s);
        m_correctOption->addButton(toggle, i);
        auto *text = new AppReadingLineEdit(fields);
        text->setObjectName(u"option"_s + QString::number(i + 1));
        text->setPlaceholderText(u"اكتب نص الخيار"_s);
        text->setMinimumHeight(38);
        m_options.append(text);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(caption(u"الخيار "_s + QString::number(i + 1), text, fields));
        column->addWidget(text);
        // As tall as its field and level with it: a bare circle at the row's bottom sat lower than the field's middle.
        toggle->setFixedHeight(std::max(text->minimumHeight(), text->sizeHint().height()));
        row->addWidget(toggle, 0, Qt::AlignBottom);
        row->addLayout(column, 1);
        layout->addLayout(row);
    }
    // The first option starts checked in the exclusive group, so checkedId() is not -1 for a new
    // question.
    m_correctOption->button(0)->setChecked(true);
    QLabel *note = createPlainLabel(chromeFont(this, AppType::note),
                                    AppThemeTokens::fromPalette(palette()).textSecondary, fields);
    note->setText(u"اختر الدائرة بجانب الخيار الصحيح."_s);
    layout->addWidget(note);
    return fields;
}

// The button group is local and owned by fields; its exclusivity keeps exactly one of m_true and
// m_false checked once one is set, so readForm() needs only m_true.
QWidget *AddQuestionPage::buildTrueFalseFields()
{
    auto *fields = new QWidget;
    auto *layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading(u"الإجابة الصحيحة"_s, fields));
    auto *choices = new QHBoxLayout;
    choices->setSpacing(12);
    auto *group = new QButtonGroup(fields);
    m_true = new QRadioButton(trueAnswer, fields);
    m_true->setObjectName(u"trueChoice"_s);
    m_false = new QRadioButton(falseAnswer, fields);
    m_false->setObjectName(u"falseChoice"_s);
    for (QRadioButton *choice : {m_true, m_false}) {
        choice->setMinimumHeight(40);
        group->addButton(choice);
        choices->addWidget(choice, 1);
        // Bold marks the chosen answer; toggled fires for both buttons of the exclusive pair, so
        // the one losing its check loses the bold too.
        connect(choice, &QAbstractButton::toggled, choice, [choice](bool on) {
            QFont font = choice->font();
            font.setBold(on);
            choice->setFont(font);
        });
    }
    // Set after the connections, so the true button starts bold.
    m_true->setChecked(true);
    layout->addLayout(choices);
    return fields;
}

// One line edit for the fill-in answer, read as text even when it holds a number; the stretch
// keeps it at the top of its page.
QWidget *AddQuestionPage::buildFillBlankFields()
{
    auto *fields = new QWidget;
    auto *layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_fillAnswer = new AppReadingLineEdit(fields);
    m_fillAnswer->setObjectName(u"fillAnswer"_s);
    m_fillAnswer->setPlaceholderText(u"مثال: الرياض أو 8 أو 3.5"_s);
    m_fillAnswer->setMinimumHeight(38);
    layout->addWidget(caption(u"الإجابة الصحيحة نصًا أو رقمًا"_s, m_fillAnswer, fields));
    layout->addWidget(m_fillAnswer);
    layout->addStretch(1);
    return fields;
}

// Pushes a stored form into the widgets; each type's fields are filled, not only the chosen
// type's, so switching type shows what was stored.
void AddQuestionPage::showForm(const QuestionForm &form)
{
    // An unset unit or one missing from the items gives index -1, the placeholder.
    m_unit->setCurrentIndex(form.unit ? m_unit->findData(*form.unit) : -1);
    m_text->setTypedText(form.text);
    m_type->setCurrentIndex(m_type->findData(int(form.type)));
    for (int i = 0; i < optionCount; ++i)
        m_options.at(i)->setTypedText(form.options.value(i));
    // button() is null for an id outside 0 to optionCount - 1; then the earlier check stays.
    if (QAbstractButton *correct = m_correctOption->button(form.correctOption))
        correct->setChecked(true);
    (form.trueAnswer ? m_true : m_false)->setChecked(true);
    m_fillAnswer->setTypedText(form.fillAnswer);
}

// Reads every field, including those of types not chosen, so a change on a hidden page also counts
// in hasUnsavedEdits() and mayHaveSaved().
QuestionForm AddQuestionPage::readForm() const
{
    QuestionForm form;
    if (m_unit->currentIndex() >= 0)
        form.unit = m_unit->currentData().toString();
    form.text = m_text->typedText();
    form.type = QuestionType(m_type->currentData().toInt());
    for (const AppReadingLineEdit *option : m_options)
        form.options.append(option->typedText());
    // -1 when no option is checked; otherwise the option's index, as the ids were given in
    // buildMultipleChoiceFields().
    form.correctOption = m_correctOption->checkedId();
    form.trueAnswer = m_true->isChecked();
    form.fillAnswer = m_fillAnswer->typedText();
    return form;
}

// Runs on every changed() signal: during a save the button is disabled and shows the saving text,
// afterwards the label that matches the mode.
void AddQuestionPage::render()
{
    const bool saving = m_controller->isSaving();
    m_saveButton->setEnabled(!saving);
    m_saveButton->setText(saving ? u"جاري الحفظ..."_s : isEditing() ? u"حفظ التعديل"_s : u"حفظ السؤال"_s);
}

void AddQuestionPage::showValidationMessage(const QString &text, bool staysUntilClosed)
{
    // A message marked to stay remains until the teacher closes it; every other message goes after
    // messageDuration.
    AppMessageBar::of(this)->showError(text, staysUntilClosed ? AppMessageBar::untilClosed : messageDuration);
}

// The guard is taken before awaiting because the page may be destroyed while save() runs; after
// the await nothing of the page is touched unless it is still alive.
QCoro::Task<> AddQuestionPage::saveQuestion()
{
    const FlowGuard guard(this);
    const std::optional<QString> done = co_await m_controller->save(readForm());
    // Nothing to do when the page is gone or nothing was stored; the controller has already
    // reported why through messageRequested().
    if (!guard.alive() || !done)
        co_return;
    closePage(*done);
}

// Compares with the form taken at construction. A save that stores the question closes the page,
// so that form is never refreshed.
bool AddQuestionPage::hasUnsavedEdits() const
{
    return readForm() != m_openedForm;
}

void AddQuestionPage::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as the back controls do, asking first when something typed would be lost.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only when this page is on top of its navigator. Escape is accepted either way, so it
        // does not reach the parent widget.
        if (Navigator *navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
            detach(navigator, navigator->maybePop());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Whether the page may be left: true at once without edits, otherwise the teacher's answer to one
// of two confirmations.
QCoro::Task<bool> AddQuestionPage::mayLeave()
{
    if (m_askingToLeave)
        co_return false; // a second press while asking: the one question stands
    if (!hasUnsavedEdits())
        co_return true;
    const FlowGuard guard(this);
    // Set only once the guard exists; while the dialog is open, every further leave request gets
    // false at once.
    m_askingToLeave = true;
    // After a save whose every answer was lost, what is typed here may be stored already: saying it is not would
    // have the teacher type it again.
    bool leave = false;
    if (m_controller->mayHaveSaved(readForm())) {
        leave = co_await m_dialogs.confirm(this, u"ربما حُفظ السؤال"_s,
                                           u"ربما حُفظ هذا السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. إذا "
                                           u"غادرت الصفحة فابحث عنه في قائمة الأسئلة، وإن لم تجده فأضفه من جديد. "
                                           u"هل تريد المغادرة؟"_s,
                                           u"المغادرة"_s, u"متابعة التحرير"_s, AppButtonTone::accent);
    } else {
        leave = co_await m_dialogs.confirm(
            this, u"تعديلات غير محفوظة"_s,
            u"لم يُحفظ ما كتبته في هذا السؤال بعد، وسيضيع إذا غادرت الصفحة. هل تريد المغادرة دون حفظ؟"_s,
            u"المغادرة دون حفظ"_s, u"متابعة التحرير"_s, AppButtonTone::danger);
    }
    // If the page died while the dialog was open, none of its members is touched and leaving is
    // refused.
    if (!guard.alive())
        co_return false;
    // Cleared before answering, so a later leave request asks again.
    m_askingToLeave = false;
    co_return leave;
}

// Emits finished() first, then pops the page when it is the navigator's current one, and shows any
// message on the page that is then on top.
void AddQuestionPage::closePage(const QString &message)
{
    // Held in a QPointer because a handler of finished() or the pop may destroy the navigator; it
    // is checked again before each use.
    const QPointer<Navigator> navigator = Navigator::of(this);
    Q_EMIT finished();
    // With no navigator, or with this page no longer on top, nothing is popped and the page shows
    // the message on its own bar.
    if (!navigator || navigator->currentPage() != this) {
        if (!message.isEmpty())
            AppMessageBar::of(this)->showSuccess(message, messageDuration);
        return;
    }
    navigator->pop();
    // The message is the page's the teacher lands on: a bar of the stack itself lies under the pages it shows.
    QWidget *landing = navigator ? navigator->currentPage() : nullptr;
    if (landing && !message.isEmpty())
        AppMessageBar::of(landing)->showSuccess(message, messageDuration);
}
