/*
 * Builds the form that adds or edits one source question and turns it into an AdminSourceQuestion
 * on save. The constructor fills the fields from the optional question and builds three answer
 * pages: choices, true/false and fill-blank. renderAnswers shows the page matching the type box
 * and repaints the answer marks. A snapshot of formValues taken at the end of construction lets
 * hasEdits tell whether anything changed. submit either shows per-field or general messages and
 * stops, or builds a published question stamped by the injected clock and accepts. reject closes
 * at once when nothing changed; otherwise it awaits the discard callback in a coroutine that
 * checks the dialog still exists afterwards.
 */
#include "features/source_bank/presentation/admin_source_question_dialog.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_reading_line_edit.h"
#include "shared/presentation/widgets/app_reading_text_edit.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The dialog's fixed width is formWidth plus both margins: 680 + 2 × 24 = 728 px.
constexpr int formWidth = 680;
constexpr int dialogMargin = 24;

// These texts are both shown on the true/false choices and stored as the correct answer. An opened
// true/false question counts as true only when its correct text equals trueText exactly.
const QString trueText = u"صح"_s;
const QString falseText = u"خطأ"_s;

struct DifficultyItem {
    QString label;
    QString value;
};

// Each item pairs the label shown in the box with the value stored on the question. The static
// list is built on the first call and shared afterwards.
const QList<DifficultyItem> &difficultyItems()
{
    static const QList<DifficultyItem> items{{u"سهل"_s, u"easy"_s}, {u"متوسط"_s, u"medium"_s}, {u"صعب"_s, u"hard"_s}};
    return items;
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    // The label takes its colour from the parent's palette at creation time, so the parent's
    // palette must already be set.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

QLabel *errorLabel(const QString &name, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    // The error line starts hidden; showFieldError shows it only while it holds text.
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::caption), tokens.danger, parent);
    alignToPageDirection(label);
    label->setObjectName(name);
    label->hide();
    return label;
}

// A name the administrator gives (a category, a unit) in a plain field; a text of the question itself (an option, the
// answer) in one that reads as the cards show it.
template <typename Field = QLineEdit>
Field *lineField(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    // Field must offer QLineEdit's setAlignment, setPlaceholderText, setText and setMinimumHeight.
    // It is used with QLineEdit and with AppReadingLineEdit.
    auto *field = new Field(parent);
    field->setObjectName(name);
    // Absolute: in a right-to-left dialog a plain AlignRight would mean the left.
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field->setPlaceholderText(hint);
    field->setText(text);
    field->setMinimumHeight(38);
    return field;
}

// A label above its field (and the field's error line below it).
QWidget *labelled(const QString &label, QWidget *field, QLabel *error, QWidget *parent)
{
    // The field and the optional error line are reparented into the box, so they are deleted with
    // it. A null error adds no line below the field.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(fieldLabel(label, box));
    field->setParent(box);
    layout->addWidget(field);
    if (error) {
        error->setParent(box);
        layout->addWidget(error);
    }
    return box;
}

} // namespace

// A custom-painted, full-width button for the true or false answer. Its selected look is set from
// outside through setSelected, not from its own checked state.
SourceTrueFalseChoice::SourceTrueFalseChoice(QString label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFont(chromeFont(this, AppType::body, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SourceTrueFalseChoice::setSelected(bool selected)
{
    // Repaints only when the state actually changes.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize SourceTrueFalseChoice::sizeHint() const
{
    return {200, 48};
}

void SourceTrueFalseChoice::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A selected choice gets a 1.6 px primary border; an unselected one gets a 1 px light grey
    // border on the same light fill.
    painter.setPen(QPen(m_selected ? tokens.primary : QColor(0xE3, 0xE6, 0xEF), m_selected ? 1.6 : 1));
    painter.setBrush(QColor(0xFA, 0xFB, 0xFD));
    painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);

    // The radio mark at the reading start, 8 px before the label.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal markSize = 20;
    // In a right-to-left layout the 20 px mark sits 14 px in from the right edge; otherwise it
    // sits 14 px in from the left.
    const qreal markX = rightToLeft ? box.right() - 14 - markSize : box.left() + 14;
    const QRectF mark(markX, box.center().y() - markSize / 2, markSize, markSize);
    paintAppIcon(painter, mark, m_selected ? AppIcon::circleCheck : AppIcon::radioEmpty,
                 m_selected ? tokens.primary : tokens.textSecondary, m_selected);
    // Both sides are inset by 14 + 20 + 8 = 42 px, so the text clears the mark whichever side it
    // is on.
    QRectF textBox = box.adjusted(14 + markSize + 8, 0, -(14 + markSize + 8), 0);
    painter.setPen(tokens.textPrimary);
    painter.drawText(textBox, Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), text());
}

AdminSourceQuestionDialog::AdminSourceQuestionDialog(QString sourceCode, std::optional<AdminSourceQuestion> question,
                                                     Purpose purpose, Clock now, QWidget *parent)
    : QDialog(parent)
    , m_sourceCode(std::move(sourceCode))
    , m_question(std::move(question))
    , m_purpose(purpose)
    , m_now(now ? std::move(now) : systemClock())
{
    setObjectName(u"adminSourceQuestionDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    const QString title = purpose == Purpose::add ? u"إضافة سؤال للمصدر"_s : u"تعديل سؤال المصدر"_s;
    setWindowTitle(title);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette surface = palette();
    surface.setColor(QPalette::Window, tokens.surface);
    setPalette(surface);
    setAutoFillBackground(true);

    // Without a question the form starts from a default AdminSourceQuestion, so every field begins
    // at its default.
    const AdminSourceQuestion start = m_question.value_or(AdminSourceQuestion{});
    if (start.type == QuestionType::multipleChoice) {
        const auto correct = std::find_if(start.options.cbegin(), start.options.cend(),
                                          [](const QuestionOption &option) { return option.isCorrect; });
        // The first option marked correct sets the marked row, and row 0 is marked when none is.
        // For other types m_correctIndex keeps the value it was initialised with.
        m_correctIndex = correct == start.options.cend() ? 0 : int(correct - start.options.cbegin());
    }
    // The answer starts on true unless the question is true/false and its correct text differs
    // from trueText. New questions and other types therefore open on true.
    m_trueFalseAnswer = start.type != QuestionType::trueFalse || start.correct == trueText;

    auto *form = new QWidget;
    form->setObjectName(u"questionForm"_s);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);

    m_category = lineField(u"categoryField"_s, start.category, u"مثال: الجغرافيا، العلوم، الرياضيات"_s, form);
    m_categoryError = errorLabel(u"categoryError"_s, form);
    m_difficulty = new QComboBox(form);
    m_difficulty->setObjectName(u"difficultyBox"_s);
    m_difficulty->setMinimumHeight(38);
    for (const DifficultyItem &item : difficultyItems())
        m_difficulty->addItem(item.label, item.value);
    int difficultyIndex = m_difficulty->findData(start.difficulty);
    // A stored difficulty outside the three items is not in the box.
    if (difficultyIndex < 0) {
        // A stored value outside the three stays what it is until the administrator chooses another.
        m_difficulty->addItem(start.difficulty, start.difficulty);
        difficultyIndex = m_difficulty->count() - 1;
    }
    m_difficulty->setCurrentIndex(difficultyIndex);
    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(10);
    firstRow->addWidget(labelled(u"المجال"_s, m_category, m_categoryError, form), 3);
    firstRow->addWidget(labelled(u"الصعوبة"_s, m_difficulty, nullptr, form), 1, Qt::AlignTop);
    column->addLayout(firstRow);

    m_unit = lineField(u"unitField"_s, start.unit, u"اتركها فارغة للمصادر العامة"_s, form);
    column->addWidget(labelled(u"الوحدة - اختياري"_s, m_unit, nullptr, form));

    m_type = new QComboBox(form);
    m_type->setObjectName(u"typeBox"_s);
    m_type->setMinimumHeight(38);
    for (const QuestionType type : {QuestionType::multipleChoice, QuestionType::trueFalse, QuestionType::fillBlank})
        m_type->addItem(questionTypeLabel(type), int(type));
    // The type box stores int(type) as item data, and this lookup selects the opened question's
    // type.
    m_type->setCurrentIndex(m_type->findData(int(start.type)));
    column->addWidget(labelled(u"نوع السؤال"_s, m_type, nullptr, form));

    m_text = new AppReadingTextEdit(form);
    m_text->setObjectName(u"textField"_s);
    m_text->setTabChangesFocus(true);
    m_text->setTypedText(start.text);
    const int lineHeight = QFontMetrics(m_text->font()).lineSpacing();
    // Four text lines plus 16 px for frame and padding.
    m_text->setFixedHeight(lineHeight * 4 + 16);
    m_textError = errorLabel(u"textError"_s, form);
    column->addWidget(labelled(u"نص السؤال"_s, m_text, m_textError, form));

    QLabel *guidance = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, form);
    alignToPageDirection(guidance);
    guidance->setObjectName(u"guidance"_s);
    guidance->setText(
        u"قاعدة الصياغة المعتمدة: تبدأ القرائن عامة ثم تضيق تدريجيًا حتى تحسم الإجابة دون ذكرها نصًا داخل السؤال. "
        u"اختر خاتمة السؤال بحسب نوع الإجابة: «من هو؟» للشخص، «ما هذه السورة/المدينة/الدولة؟» بحسب السياق، "
        u"و«ما هذا المصطلح؟» للمصطلحات. سيظهر اسم المجال للمستخدم قبل نص السؤال تلقائيًا."_s);
    column->addWidget(guidance);

    // buildAnswerPages creates m_options and m_correct, so it must run before the loop and the
    // line below fill them.
    column->addWidget(buildAnswerPages());
    // Only the first optionRows options are shown; any further stored options are not loaded into
    // the form.
    for (int row = 0; row < optionRows && row < start.options.size(); ++row)
        m_options[row]->setTypedText(start.options.at(row).text);
    // The typed answer field is filled only for fill-blank; for the other types it starts empty.
    m_correct->setTypedText(start.type == QuestionType::fillBlank ? start.correct : QString());

    QLabel *note = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, form);
    alignToPageDirection(note);
    note->setObjectName(u"note"_s);
    note->setText(u"بعد اعتماد الحفظ يُنشر السؤال مباشرة. إذا أبلغ المستخدمون عن مشكلة فيه، يتولى نظام البلاغات "
                  u"إيقافه حتى المراجعة."_s);
    column->addWidget(note);
    column->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    scroll->setObjectName(u"formScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    form->setAutoFillBackground(false);

    QLabel *heading = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), tokens.textPrimary, this);
    alignToPageDirection(heading);
    heading->setObjectName(u"title"_s);
    heading->setText(title);

    m_problem = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.danger, this);
    alignToPageDirection(m_problem);
    m_problem->setObjectName(u"problemLabel"_s);
    m_problem->hide();
    // submit reports general problems through messageRequested, and this connection shows them in
    // the red line above the buttons.
    connect(this, &AdminSourceQuestionDialog::messageRequested, this, &AdminSourceQuestionDialog::showProblem);

    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *save = new AppPrimaryButton(u"حفظ"_s, AppIcon::save, this);
    save->setObjectName(u"saveButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, 22, dialogMargin, 20);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
    setFixedWidth(formWidth + 2 * dialogMargin);
    // The width is fixed, while the 720 px height is only the starting size.
    resize(width(), 720);

    // Called once before the type box is connected, so the visible page and marks match the
    // opening type.
    renderAnswers();
    connect(m_type, &QComboBox::currentIndexChanged, this, &AdminSourceQuestionDialog::renderAnswers);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(save, &QAbstractButton::clicked, this, &AdminSourceQuestionDialog::submit);
    // A field's message goes once the field holds text again; the next save checks every field anew.
    connect(m_category, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            showFieldError(m_categoryError, QString());
    });
    connect(m_text, &AppReadingTextEdit::typedTextChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            showFieldError(m_textError, QString());
    });
    connect(m_correct, &AppReadingLineEdit::typedTextChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            showFieldError(m_correctError, QString());
    });
    // Taken last, after every field is filled. An untouched dialog then compares equal, and reject
    // closes without asking.
    m_openedWith = formValues();
}

AdminSourceQuestionDialog::~AdminSourceQuestionDialog() = default;

QStringList AdminSourceQuestionDialog::formValues() const
{
    // The order matters only for comparison with m_openedWith. The marked row and the true/false
    // answer are included, so changing only a mark counts as an edit.
    QStringList values{m_category->text(),
                       difficulty(),
                       m_unit->text(),
                       m_type->currentData().toString(),
                       m_text->typedText(),
                       m_correct->typedText(),
                       QString::number(m_correctIndex),
                       m_trueFalseAnswer ? u"1"_s : u"0"_s};
    for (const AppReadingLineEdit *option : m_options)
        values.append(option->typedText());
    return values;
}

bool AdminSourceQuestionDialog::hasEdits() const
{
    return formValues() != m_openedWith;
}

void AdminSourceQuestionDialog::reject()
{
    // While the discard question is pending, further rejects such as Escape or a second cancel are
    // ignored.
    if (m_askingDiscard)
        return;
    // Closes at once when no discard callback is set or nothing changed.
    if (!m_askDiscard || !hasEdits()) {
        QDialog::reject();
        return;
    }
    // detach starts the coroutine without waiting, so reject returns and the dialog stays open
    // until the answer arrives.
    detach(this, rejectIfConfirmed());
}

QCoro::Task<> AdminSourceQuestionDialog::rejectIfConfirmed()
{
    // The dialog may be destroyed while the question is open. The guard, checked after the await,
    // keeps the code from touching members of a deleted dialog.
    const FlowGuard guard(this);
    m_askingDiscard = true;
    const bool discard = co_await m_askDiscard();
    if (!guard.alive())
        co_return;
    // Reset only when the dialog survived. After a keep answer the dialog stays open and a later
    // reject asks again.
    m_askingDiscard = false;
    if (discard)
        QDialog::reject();
}

QWidget *AdminSourceQuestionDialog::buildAnswerPages()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_answers = new QStackedWidget;
    m_answers->setObjectName(u"answerPages"_s);
    const QFont headingFont = chromeFont(this, AppType::body, QFont::Bold);

    auto *choices = new QWidget;
    auto *choiceColumn = new QVBoxLayout(choices);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(8);
    QLabel *choicesHeading = createPlainLabel(headingFont, tokens.textPrimary, choices);
    alignToPageDirection(choicesHeading);
    choicesHeading->setText(u"الخيارات"_s);
    choiceColumn->addWidget(choicesHeading);
    // Each row pairs a radio with an option field. row is captured by value, so each radio marks
    // its own index.
    for (int row = 0; row < optionRows; ++row) {
        auto *radio = new QToolButton(choices);
        radio->setObjectName(u"correctRadio"_s + QString::number(row + 1));
        radio->setToolTip(u"تحديد الإجابة الصحيحة"_s.toHtmlEscaped());
        radio->setAutoRaise(true);
        radio->setIconSize(QSize(22, 22));
        radio->setCursor(Qt::PointingHandCursor);
        // Clicking a radio only moves the mark; the option's text is untouched.
        connect(radio, &QAbstractButton::clicked, this, [this, row] { setCorrectIndex(row); });
        auto *field = lineField<AppReadingLineEdit>(u"option"_s + QString::number(row + 1), QString(), QString(),
                                                    choices);
        field->setPlaceholderText(u"الخيار "_s + QString::number(row + 1));
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(radio);
        line->addWidget(field, 1);
        choiceColumn->addLayout(line);
        m_radios.append(radio);
        m_options.append(field);
    }
    QLabel *hint = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, choices);
    alignToPageDirection(hint);
    hint->setText(u"أدخل خيارين على الأقل وحدد الدائرة بجانب الإجابة الصحيحة."_s);
    choiceColumn->addWidget(hint);

    auto *trueFalse = new QWidget;
    auto *trueFalseColumn = new QVBoxLayout(trueFalse);
    trueFalseColumn->setContentsMargins(0, 0, 0, 0);
    trueFalseColumn->setSpacing(8);
    QLabel *trueFalseHeading = createPlainLabel(headingFont, tokens.textPrimary, trueFalse);
    alignToPageDirection(trueFalseHeading);
    trueFalseHeading->setText(u"الإجابة الصحيحة"_s);
    trueFalseColumn->addWidget(trueFalseHeading);
    m_true = new SourceTrueFalseChoice(trueText, trueFalse);
    m_true->setObjectName(u"trueChoice"_s);
    m_false = new SourceTrueFalseChoice(falseText, trueFalse);
    m_false->setObjectName(u"falseChoice"_s);
    trueFalseColumn->addWidget(m_true);
    trueFalseColumn->addWidget(m_false);
    trueFalseColumn->addStretch(1);
    connect(m_true, &QAbstractButton::clicked, this, [this] { setTrueFalseAnswer(true); });
    connect(m_false, &QAbstractButton::clicked, this, [this] { setTrueFalseAnswer(false); });

    auto *blank = new QWidget;
    auto *blankColumn = new QVBoxLayout(blank);
    blankColumn->setContentsMargins(0, 0, 0, 0);
    m_correct = lineField<AppReadingLineEdit>(u"correctField"_s, QString(), QString(), blank);
    m_correctError = errorLabel(u"correctError"_s, blank);
    blankColumn->addWidget(labelled(u"الإجابة الصحيحة"_s, m_correct, m_correctError, blank));
    blankColumn->addStretch(1);

    // renderAnswers selects the page by int(type()), so this page order must follow the integer
    // values of the three QuestionType entries.
    m_answers->addWidget(choices);
    m_answers->addWidget(trueFalse);
    m_answers->addWidget(blank);
    return m_answers;
}

void AdminSourceQuestionDialog::setCorrectIndex(int index)
{
    m_correctIndex = index;
    renderAnswers();
}

void AdminSourceQuestionDialog::setTrueFalseAnswer(bool answer)
{
    m_trueFalseAnswer = answer;
    renderAnswers();
}

QString AdminSourceQuestionDialog::difficulty() const
{
    // Returns the stored value, not the label. A kept out-of-list difficulty returns its own text.
    return m_difficulty->currentData().toString();
}

QuestionType AdminSourceQuestionDialog::type() const
{
    // Casts back the int(type) stored as each item's data.
    return QuestionType(m_type->currentData().toInt());
}

void AdminSourceQuestionDialog::renderAnswers()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // Switches to the page of the chosen type; the answers kept on other pages stay and come back
    // if the type is chosen again.
    m_answers->setCurrentIndex(int(type()));
    for (int row = 0; row < optionRows; ++row) {
        // Exactly one radio shows the check icon: the one at m_correctIndex.
        const bool marked = row == m_correctIndex;
        m_radios[row]->setIcon(makeAppIcon(marked ? AppIcon::circleCheck : AppIcon::radioEmpty,
                                           marked ? tokens.primary : tokens.textSecondary, marked));
        m_radios[row]->setChecked(marked);
    }
    // The two choices always show opposite states.
    m_true->setSelected(m_trueFalseAnswer);
    m_false->setSelected(!m_trueFalseAnswer);
    // The stacked pages keep their largest page's height otherwise.
    for (int page = 0; page < m_answers->count(); ++page)
        m_answers->widget(page)->setSizePolicy(
            QSizePolicy::Preferred, page == m_answers->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // Recomputes the stack's size now that only the current page has a preferred size.
    m_answers->adjustSize();
}

void AdminSourceQuestionDialog::showFieldError(QLabel *label, const QString &text)
{
    label->setText(text);
    // Empty text hides the label, so it takes no space under its field.
    label->setVisible(!text.isEmpty());
}

void AdminSourceQuestionDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void AdminSourceQuestionDialog::submit()
{
    // Clears the last save's general message, so only this attempt's problem shows.
    showProblem({});
    const QuestionType questionType = type();
    const QString category = m_category->text().trimmed();
    const QString text = m_text->typedText().trimmed();
    const QString correctText = m_correct->typedText().trimmed();
    // All three field checks run before any return, so every empty required field shows its
    // message at once.
    showFieldError(m_categoryError, category.isEmpty() ? u"حدد مجال السؤال"_s : QString());
    showFieldError(m_textError, text.isEmpty() ? u"أدخل نص السؤال"_s : QString());
    // Only fill-blank needs a typed answer; the other types take their answer from the radios or
    // the true/false choices.
    const bool answerMissing = questionType == QuestionType::fillBlank && correctText.isEmpty();
    showFieldError(m_correctError, answerMissing ? u"أدخل الإجابة الصحيحة"_s : QString());
    // A field error stops the save before the options are checked.
    if (category.isEmpty() || text.isEmpty() || answerMissing)
        return;

    QList<QuestionOption> options;
    QString correct;
    switch (questionType) {
    case QuestionType::fillBlank:
        correct = correctText;
        break;
    case QuestionType::trueFalse:
        // True/false is stored as two options with fixed ids, true and false, exactly one of them
        // correct, and the chosen text as correct.
        options = {{u"true"_s, trueText, m_trueFalseAnswer}, {u"false"_s, falseText, !m_trueFalseAnswer}};
        correct = m_trueFalseAnswer ? trueText : falseText;
        break;
    case QuestionType::multipleChoice: {
        bool correctKept = false;
        for (int row = 0; row < optionRows; ++row) {
            const QString optionText = m_options[row]->typedText().trimmed();
            // Empty rows are dropped and ids are numbered over the kept rows, so options typed in
            // rows 1, 3 and 4 become opt_1, opt_2 and opt_3.
            if (optionText.isEmpty())
                continue;
            const bool isCorrect = row == m_correctIndex;
            correctKept = correctKept || isCorrect;
            options.append({u"opt_"_s + QString::number(options.size() + 1), optionText, isCorrect});
            if (isCorrect)
                correct = optionText;
        }
        // Fewer than two kept options is reported through messageRequested, not under a field.
        if (options.size() < 2) {
            Q_EMIT messageRequested(u"أدخل خيارين على الأقل"_s);
            return;
        }
        // A marked row left empty was skipped, so no kept option is correct and correct stays
        // empty.
        if (!correctKept) {
            Q_EMIT messageRequested(u"الخيار الصحيح المحدد فارغ؛ اختر خيارًا مكتوبًا"_s);
            return;
        }
        break;
    }
    }

    // The clock is read once, so createdAt and updatedAt of a new question are the same instant.
    const QDateTime now = m_now();
    const AdminSourceQuestion start = m_question.value_or(AdminSourceQuestion{});
    AdminSourceQuestion question;
    // The id comes from the opened question: an add keeps an empty id, and an edit keeps the
    // question's own.
    question.id = start.id;
    question.sourceType = m_sourceCode;
    question.category = category;
    question.difficulty = difficulty();
    question.unit = m_unit->text().trimmed();
    question.text = text;
    question.type = questionType;
    question.options = options;
    question.correct = correct;
    question.reviewStatus = u"published"_s;
    // An add, or an edit whose stored creation time is invalid, is stamped now; otherwise the
    // original creation time is kept.
    question.createdAt = m_purpose == Purpose::add || !start.createdAt.isValid() ? now : start.createdAt;
    question.updatedAt = now;
    // m_result is set before accept, so it already holds the question when the dialog reports
    // acceptance.
    m_result = question;
    accept();
}
