/*
 * Builds the add or edit form: six labeled line edits filled from the draft in a fixed order, the
 * active switch and, for an existing entry that users are linked to, a note, all in a scrolling
 * body above cancel and save buttons. draft() reads the fields back in that same order, and
 * trySave, reached from the save button or Enter in any field, accepts only a draft whose required
 * texts are filled. updateSwitch runs once at construction and again on every toggle, so the
 * switch is locked as soon as a linked entry is on.
 */
#include "features/admin/presentation/subject_catalog/admin_subject_editor_dialog.h"

#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminSubjectEditorDialog::AdminSubjectEditorDialog(const std::optional<AdminSubjectCatalogEntry> &entry,
                                                   const AdminSubjectCatalogDraft &draft, QWidget *parent)
    : AppFormDialog(entry ? u"تعديل المادة"_s : u"إضافة مادة"_s, parent)
    , m_entry(entry)
{
    setObjectName(u"adminSubjectEditorDialog"_s);
    setMinimumWidth(480);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    content->setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(6);
    // labels, values and m_fields share one index order, the order draft() reads back; changing it
    // in one place alone would put one field's text into another.
    const QString labels[] = {u"المرحلة *"_s,    u"الصف *"_s,           u"الفصل / الفترة *"_s,
                              u"اسم المادة *"_s, u"المسار الأكاديمي"_s, u"إصدار الكتالوج"_s};
    const QString values[] = {draft.stage,   draft.grade,         draft.period,
                              draft.subject, draft.academicTrack, draft.catalogVersion};
    for (int i = 0; i < 6; ++i) {
        QLabel *label = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                         content);
        alignToPageDirection(label);
        label->setText(labels[i]);
        auto *field = new QLineEdit(values[i], content);
        // The fields are named editorField0 to editorField5 by that index.
        field->setObjectName(u"editorField%1"_s.arg(i));
        field->setAccessibleName(labels[i]);
        field->setMinimumHeight(40);
        // What the backend keeps of an entry's text: 200 characters (and so never past its 600 bytes).
        field->setMaxLength(AdminSubjectEditorDialog::maxFieldLength);
        field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        connect(field, &QLineEdit::returnPressed, this, &AdminSubjectEditorDialog::trySave);
        column->addWidget(label);
        column->addWidget(field);
        m_fields.append(field);
    }

    m_active = new AppSwitch(content);
    m_active->setObjectName(u"activeSwitch"_s);
    m_active->setAccessibleName(u"المادة مفعلة"_s);
    m_active->setChecked(draft.isActive);
    QLabel *switchLabel = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, content);
    alignToPageDirection(switchLabel);
    switchLabel->setText(u"المادة مفعلة"_s);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(m_active);
    column->addSpacing(6);
    column->addLayout(switchRow);
    // A new entry, or one no user is linked to, gets no note.
    if (entry && entry->userLinks >= 1) {
        QLabel *note = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, content);
        alignToPageDirection(note);
        note->setObjectName(u"linksNote"_s);
        note->setText(u"هذه المادة مرتبطة بـ "_s
                      + arabicCount(entry->userLinks, ArabicNouns::user(), ArabicCase::genitive)
                      + u". يمكن تعديل بياناتها وسيتم تحديث ارتباطات المستخدمين تلقائيًا، لكن لا يمكن "
                        "إيقافها حتى تزال ارتباطاتها."_s);
        column->addWidget(note);
    }
    column->addStretch(1);
    connect(m_active, &QAbstractButton::toggled, this, &AdminSubjectEditorDialog::updateSwitch);
    updateSwitch();

    QScrollArea *scroll = addScrollingBody(content);
    scroll->setObjectName(u"editorScroll"_s);
    // The scroll area asks for the content's height plus 8, capped at 560, so a tall form scrolls
    // instead of growing the dialog.
    scroll->setMinimumHeight(qMin(560, content->sizeHint().height() + 8));

    AppPrimaryButton *save = addCancelAndConfirm(u"حفظ"_s);
    save->setObjectName(u"saveButton"_s);
    connect(save, &QAbstractButton::clicked, this, &AdminSubjectEditorDialog::trySave);
}

AdminSubjectCatalogDraft AdminSubjectEditorDialog::draft() const
{
    // Surrounding spaces are dropped, so a field holding only spaces gives an empty text.
    return {m_fields[0]->text().trimmed(), m_fields[1]->text().trimmed(), m_fields[2]->text().trimmed(),
            m_fields[3]->text().trimmed(), m_fields[4]->text().trimmed(), m_fields[5]->text().trimmed(),
            m_active->isChecked()};
}

void AdminSubjectEditorDialog::trySave()
{
    // With a required text empty the dialog simply stays open.
    if (draft().hasRequiredTexts())
        accept();
}

void AdminSubjectEditorDialog::updateSwitch()
{
    // An entry that teachers have chosen cannot be switched off here, once it is on.
    m_active->setEnabled(!(m_entry && m_entry->userLinks >= 1 && m_active->isChecked()));
}
