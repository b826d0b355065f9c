/*
 * Builds the add-or-edit form for a question source around a QuestionSourceForm that holds every
 * value; the widgets only show that state and write edits back into it. The constructor must run
 * build() before sync(), since sync() fills and selects the widgets build() creates. A change of
 * type, stage, grade or period writes to the form and then calls sync(), which rewrites every
 * widget from the form while m_syncing is set, so that signals raised by the refill are not
 * written back. Messages are shown only by submit(); clearFixedErrors() later hides each one whose
 * field now passes validate().
 */
#include "features/admin/presentation/question_sources/question_source_dialog.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::choiceBox;

namespace {

constexpr int dialogWidth = 650;
constexpr int elidedChoiceWidth = 520;

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    // The colour is read from the parent's palette at the time of the call.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note), tokens.textSecondary, parent);
    alignToPageDirection(label);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// Starts hidden and takes no room until showError() gives it a non-empty text; the object name
// lets it be found by name.
QLabel *errorLabel(const QString &name, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::caption), tokens.danger, parent);
    alignToPageDirection(label);
    label->setObjectName(name);
    label->hide();
    return label;
}

void showError(QLabel *label, const QString &text)
{
    // An empty text hides the label, so one call both clears a message and removes its space.
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The 40 px minimum height matches the one choiceBox() gives the drop-downs.
QLineEdit *textField(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    field->setMinimumHeight(40);
    return field;
}

// Heading above the given line on one side, the switch vertically centred on the other; the texts
// take stretch 1 so the switch keeps its own size.
QWidget *switchRow(AppSwitch *toggle, const QString &title, QLabel *line, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *row = new QWidget(parent);
    QLabel *heading = createPlainLabel(chromeFont(parent, AppType::body, QFont::DemiBold), tokens.textPrimary, row);
    alignToPageDirection(heading);
    heading->setText(title);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(heading);
    texts->addWidget(line);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addLayout(texts, 1);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// m_form is built from m_source after the move, which works because m_source is declared before
// m_form; an empty clock falls back to the system clock.
QuestionSourceDialog::QuestionSourceDialog(std::optional<AdminQuestionSource> source,
                                           QList<AdminSubjectCatalogItem> subjects, Clock now, QWidget *parent)
    : AppFormDialog(source ? u"تعديل مصدر الأسئلة"_s : u"إضافة مصدر أسئلة"_s, parent)
    , m_source(std::move(source))
    , m_subjects(std::move(subjects))
    , m_form(QuestionSourceForm::forSource(m_source))
    , m_now(now ? std::move(now) : systemClock())
{
    build();
    sync();
}

QuestionSourceDialog::~QuestionSourceDialog() = default;

// The type is locked and a note is added only when an existing source is a system source.
void QuestionSourceDialog::build()
{
    const bool editing = m_source.has_value();
    const bool system = editing && m_source->isSystem;
    setObjectName(u"questionSourceDialog"_s);
    setFixedWidth(dialogWidth);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(6);

    m_nameAr = textField(u"nameArField"_s, u"الاسم بالعربية"_s, content);
    m_nameAr->setText(m_form.nameAr);
    m_nameArError = errorLabel(u"nameArError"_s, content);
    // Each keystroke updates the form and hides the message for this field once the new text
    // passes validation.
    connect(m_nameAr, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.nameAr = text;
        clearFixedErrors();
    });
    form->addWidget(AppFormDialog::fieldLabel(u"الاسم بالعربية"_s, content));
    form->addWidget(m_nameAr);
    form->addWidget(m_nameArError);

    m_nameEn = textField(u"nameEnField"_s, u"الاسم بالإنجليزية - اختياري"_s, content);
    // The English name is laid out left to right and aligned to the absolute left, whatever the
    // page direction.
    m_nameEn->setLayoutDirection(Qt::LeftToRight);
    m_nameEn->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_nameEn->setText(m_form.nameEn);
    m_nameEnError = errorLabel(u"nameEnError"_s, content);
    connect(m_nameEn, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.nameEn = text;
        clearFixedErrors();
    });
    form->addWidget(AppFormDialog::fieldLabel(u"الاسم بالإنجليزية - اختياري"_s, content));
    form->addWidget(m_nameEn);
    form->addWidget(m_nameEnError);

    m_type = choiceBox(u"typeChoice"_s, u"نوع المصدر"_s, content);
    // The item's data is the type key that sync() selects by, and the text is its display name;
    // the list is asked for with the current type.
    for (const QString &type : QuestionSourceFormChoices::sourceTypeItems(m_form.sourceType))
        m_type->addItem(QuestionSourceFormChoices::sourceTypeText(type), type);
    m_type->setEnabled(!system);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        // sync() sets the index itself; without this guard that change would write back and call
        // sync() again.
        if (m_syncing)
            return;
        m_form.setSourceType(m_type->currentData().toString());
        // The type decides which of the scope and subject blocks shows, so every widget is
        // refreshed.
        sync();
    });
    form->addWidget(AppFormDialog::fieldLabel(u"نوع المصدر"_s, content));
    form->addWidget(m_type);

    m_scopeBlock = new QWidget(content);
    m_scopeBlock->setObjectName(u"scopeBlock"_s);
    auto *scope = new QVBoxLayout(m_scopeBlock);
    scope->setContentsMargins(0, 6, 0, 0);
    scope->setSpacing(6);
    QLabel *scopeHeading = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary,
                                            m_scopeBlock);
    alignToPageDirection(scopeHeading);
    scopeHeading->setText(u"النطاق الأكاديمي للمصدر المجمّع"_s);
    scope->addWidget(scopeHeading);
    scope->addWidget(noteLabel(u"يجمع هذا المصدر الأسئلة المنشورة في بنك الأسئلة من جميع مواد المرحلة والصف والفصل "
                               u"المحددة، ولا ينشئ نسخة ثانية من الأسئلة."_s,
                               m_scopeBlock));
    scope->addWidget(noteLabel(u"المادة النشطة لا تقيد هذا المصدر. فإذا كان النطاق يضم مواد عربية وإنجليزية، يمكن "
                               u"استخدام لوحة «حروف عربية + إنجليزية» في خلية التحدي."_s,
                               m_scopeBlock));
    m_stage = choiceBox(u"stageChoice"_s, u"المرحلة"_s, m_scopeBlock);
    m_stageError = errorLabel(u"stageError"_s, m_scopeBlock);
    m_grade = choiceBox(u"gradeChoice"_s, u"الصف"_s, m_scopeBlock);
    m_gradeError = errorLabel(u"gradeError"_s, m_scopeBlock);
    m_period = choiceBox(u"periodChoice"_s, u"الفصل / الفترة الدراسية"_s, m_scopeBlock);
    m_periodError = errorLabel(u"periodError"_s, m_scopeBlock);
    // Setting the stage may empty the grade and period in the form; sync() then refills the grade
    // list for the new stage.
    connect(m_stage, &QComboBox::currentIndexChanged, this, [this] {
        if (m_syncing)
            return;
        m_form.setStage(m_stage->currentData().toString(), m_subjects);
        sync();
    });
    connect(m_grade, &QComboBox::currentIndexChanged, this, [this] {
        if (m_syncing)
            return;
        m_form.setGrade(m_grade->currentData().toString(), m_subjects);
        sync();
    });
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] {
        if (m_syncing)
            return;
        // The period is the last level of the cascade, so it is stored directly.
        m_form.scopePeriod = m_period->currentData().toString();
        sync();
    });
    scope->addWidget(AppFormDialog::fieldLabel(u"المرحلة"_s, m_scopeBlock));
    scope->addWidget(m_stage);
    scope->addWidget(m_stageError);
    scope->addWidget(AppFormDialog::fieldLabel(u"الصف"_s, m_scopeBlock));
    scope->addWidget(m_grade);
    scope->addWidget(m_gradeError);
    scope->addWidget(AppFormDialog::fieldLabel(u"الفصل / الفترة الدراسية"_s, m_scopeBlock));
    scope->addWidget(m_period);
    scope->addWidget(m_periodError);
    form->addWidget(m_scopeBlock);

    m_subjectBlock = new QWidget(content);
    m_subjectBlock->setObjectName(u"subjectBlock"_s);
    auto *link = new QVBoxLayout(m_subjectBlock);
    link->setContentsMargins(0, 0, 0, 0);
    link->setSpacing(6);
    m_subject = choiceBox(u"subjectChoice"_s, u"ربط المصدر بمادة محددة"_s, m_subjectBlock);
    // Labels are elided at the right end to 520 px; the item data keeps the full id.
    const QFontMetrics metrics(m_subject->font());
    // Index 0, with an empty id, means no link; sync() falls back to it when an id is not found.
    m_subject->addItem(u"غير مرتبط بمادة محددة"_s, QString());
    // With no stored link there is nothing to keep, so the extra entry below is not needed.
    bool linkOffered = m_form.subjectCatalogId.isEmpty();
    for (const AdminSubjectCatalogItem &subject : std::as_const(m_subjects)) {
        m_subject->addItem(metrics.elidedText(subject.label(), Qt::ElideRight, elidedChoiceWidth), subject.id);
        linkOffered = linkOffered || subject.id == m_form.subjectCatalogId;
    }
    // A link to an entry no longer active stays a choice: dropping it silently would offer the source everywhere.
    if (!linkOffered)
        m_subject->addItem(u"مادة مرتبطة"_s, m_form.subjectCatalogId);
    // The items were added before this connection, so filling the box wrote nothing into the form.
    connect(m_subject, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_syncing)
            m_form.subjectCatalogId = m_subject->currentData().toString();
    });
    link->addWidget(AppFormDialog::fieldLabel(u"ربط المصدر بمادة محددة"_s, m_subjectBlock));
    link->addWidget(m_subject);
    form->addWidget(m_subjectBlock);

    m_board = choiceBox(u"boardChoice"_s, u"قاعدة نوع لوحة خلية التحدي"_s, content);
    // Items are added and the stored rule selected before the handler is connected, so the first
    // item added does not overwrite the stored rule.
    bool boardOffered = false;
    for (const auto &[value, text] : QuestionSourceFormChoices::boardChoices()) {
        m_board->addItem(text, value);
        boardOffered = boardOffered || value == m_form.forcedBoardType;
    }
    // A stored rule outside the five stays as it is unless another is chosen.
    if (!boardOffered)
        m_board->addItem(m_form.forcedBoardType, m_form.forcedBoardType);
    m_board->setCurrentIndex(m_board->findData(m_form.forcedBoardType));
    connect(m_board, &QComboBox::currentIndexChanged, this,
            [this] { m_form.forcedBoardType = m_board->currentData().toString(); });
    form->addWidget(AppFormDialog::fieldLabel(u"قاعدة نوع لوحة خلية التحدي"_s, content));
    form->addWidget(m_board);

    m_sortOrder = textField(u"sortOrderField"_s, u"ترتيب الظهور"_s, content);
    // Only a hint to input methods: any text is accepted and kept as typed in sortOrderText.
    m_sortOrder->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_sortOrder->setText(m_form.sortOrderText);
    connect(m_sortOrder, &QLineEdit::textChanged, this, [this](const QString &text) { m_form.sortOrderText = text; });
    form->addWidget(AppFormDialog::fieldLabel(u"ترتيب الظهور"_s, content));
    form->addWidget(m_sortOrder);

    m_enabled = new AppSwitch(content);
    m_enabled->setObjectName(u"enabledSwitch"_s);
    m_enabled->setAccessibleName(u"المصدر مفعّل"_s);
    // Set before the handler is connected, so setting it writes nothing back; sync() leaves this
    // switch alone.
    m_enabled->setChecked(m_form.enabled);
    connect(m_enabled, &AppSwitch::toggled, this, [this](bool on) { m_form.enabled = on; });
    form->addWidget(switchRow(m_enabled, u"المصدر مفعّل"_s,
                              noteLabel(u"المصدر المتوقف لا يظهر للمستخدم في الألعاب."_s, content), content));

    m_lockUnits = new AppSwitch(content);
    m_lockUnits->setObjectName(u"lockUnitsSwitch"_s);
    m_lockUnits->setAccessibleName(u"قفل اختيار الوحدات"_s);
    // The line's text depends on the type and is set by sync().
    m_lockUnitsLine = noteLabel(QString(), content);
    // sync() forces the switch to the form's value; the guard keeps that from being written back.
    connect(m_lockUnits, &AppSwitch::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_form.lockUnits = on;
    });
    form->addWidget(switchRow(m_lockUnits, u"قفل اختيار الوحدات"_s, m_lockUnitsLine, content));

    if (system) {
        QLabel *note = noteLabel(u"هذا مصدر أساسي؛ يمكن تعديل خصائصه أو إيقافه، لكن لا يمكن حذفه أو تغيير رمزه "
                                 u"الداخلي."_s,
                                 content);
        note->setObjectName(u"systemNote"_s);
        form->addWidget(note);
    }
    form->addStretch(1);

    addScrollingBody(content);
    // The save button runs submit() rather than accept(), so the checks decide whether the dialog
    // closes.
    AppPrimaryButton *save = addCancelAndConfirm(u"حفظ"_s, AppIcon::save);
    save->setObjectName(u"saveButton"_s);
    connect(save, &QAbstractButton::clicked, this, &QuestionSourceDialog::submit);
    // Only the height takes effect from this size, since the width was fixed above.
    resize(dialogWidth, 640);
}

// Rebuilds a scope list whose texts are also its values. Example: values {A, B} and current C give
// A, B, C with C selected; an empty current leaves index -1, so the placeholder shows. clear()
// emits an index change, so callers run this only while m_syncing is set.
void QuestionSourceDialog::fillChoice(QComboBox *box, const QStringList &values, const QString &current)
{
    box->clear();
    for (const QString &value : values)
        box->addItem(value, value);
    // A stored scope text the catalog no longer offers still shows, and is saved unless another is chosen.
    if (!current.isEmpty() && !values.contains(current))
        box->addItem(current, current);
    box->setCurrentIndex(current.isEmpty() ? -1 : box->findData(current));
}

void QuestionSourceDialog::sync()
{
    // Set first so that every index and check change below is ignored by the handlers.
    m_syncing = true;
    const bool aggregate = m_form.isAggregate();
    m_type->setCurrentIndex(m_type->findData(m_form.sourceType));
    m_scopeBlock->setVisible(aggregate);
    m_subjectBlock->setVisible(!aggregate);
    m_stage->setPlaceholderText(u"اختر المرحلة"_s);
    m_grade->setPlaceholderText(u"اختر الصف"_s);
    m_period->setPlaceholderText(u"اختر الفصل أو الفترة"_s);
    // Each list depends on the levels above it: grades on the stage, periods on stage and grade.
    fillChoice(m_stage, QuestionSourceFormChoices::stages(m_subjects), m_form.scopeStage);
    fillChoice(m_grade, QuestionSourceFormChoices::grades(m_subjects, m_form.scopeStage), m_form.scopeGrade);
    fillChoice(m_period, QuestionSourceFormChoices::periods(m_subjects, m_form.scopeStage, m_form.scopeGrade),
               m_form.scopePeriod);
    // A lower level stays disabled until the level above it has a value.
    m_grade->setEnabled(!m_form.scopeStage.isEmpty());
    m_period->setEnabled(!m_form.scopeGrade.isEmpty());
    // An id not in the box gives -1, which qMax turns into index 0, the no-link entry.
    m_subject->setCurrentIndex(qMax(0, m_subject->findData(m_form.subjectCatalogId)));
    m_lockUnits->setChecked(m_form.lockUnits);
    // An aggregate source shows the form's lock-units value but cannot change it here.
    m_lockUnits->setEnabled(!aggregate);
    m_lockUnitsLine->setText(aggregate ? u"مفعّل تلقائيًا للمصدر المجمّع لأنه يجمع عدة مواد."_s
                                       : u"مناسب للمصادر العامة المستقلة عن وحدات المقرر."_s);
    // Cleared before clearFixedErrors(), which touches only labels and does not need the guard.
    m_syncing = false;
    clearFixedErrors();
}

void QuestionSourceDialog::clearFixedErrors()
{
    // A field's message goes as soon as the field is put right; a new one waits for "حفظ".
    const QuestionSourceForm::Errors errors = m_form.validate();
    // Pairs each message label with its current error; this only hides labels, never shows one.
    for (const auto &[label, text] :
         {std::pair{m_nameArError, errors.nameAr}, std::pair{m_nameEnError, errors.nameEn},
          std::pair{m_stageError, errors.stage}, std::pair{m_gradeError, errors.grade},
          std::pair{m_periodError, errors.period}}) {
        if (label && text.isEmpty())
            showError(label, QString());
    }
}

void QuestionSourceDialog::submit()
{
    // Every label is set, so a message that is now empty is hidden and a new one appears.
    const QuestionSourceForm::Errors errors = m_form.validate();
    showError(m_nameArError, errors.nameAr);
    showError(m_nameEnError, errors.nameEn);
    showError(m_stageError, errors.stage);
    showError(m_gradeError, errors.grade);
    showError(m_periodError, errors.period);
    // On any error the dialog stays open and m_result stays unset.
    if (errors.any())
        return;
    // Stored before accept() so that it can be read as soon as the dialog has closed; the time is
    // passed in milliseconds since the epoch.
    m_result = m_form.toSource(m_source, m_now().toMSecsSinceEpoch());
    accept();
}
