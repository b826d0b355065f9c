/*
 * Builds the question import and export section: three chips for how an import treats a duplicate
 * question, a line showing the default export folder, and buttons to choose a folder or drop back
 * to Downloads. Chip clicks and the Downloads button copy the section's edited settings, change
 * one field and store the copy through setEdited. Choosing a folder is started through the screen
 * state and detached with this view as its context. showSection redraws everything from the edited
 * value and disables the controls while a save runs.
 */
#include "features/settings/presentation/question_io_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuestionIoSettingsView::QuestionIoSettingsView(SettingsScreenState &state, QWidget *parent)
    : StoredSettingsSectionView(state.questionIo(), parent)
    , m_state(state)
{
    QWidget *const fields = controlsBox();
    QVBoxLayout *controls = controlsColumn();
    controls->addWidget(createCardTitle(u"عند العثور على سؤال مكرر أثناء الاستيراد"_s, fields));
    controls->addWidget(createNote(u"يُعد السؤال مكررًا إذا تطابق نصه مع سؤال موجود في المادة والوحدة نفسها. خيار "
                                   u"الاستبدال يسمح بتحديث الإجابة أو الخيارات دون إنشاء نسخة ثانية."_s,
                                   fields));
    // Both button rows are end-aligned, so in a right-to-left screen they sit under the text they
    // belong to.
    auto *chips = createEndAlignedRow(fields);
    m_ask = new AppChoiceChip(u"اسألني"_s, AppChoiceChip::Look::filled);
    m_replace = new AppChoiceChip(u"استبدال الموجود"_s, AppChoiceChip::Look::filled);
    m_skip = new AppChoiceChip(u"تجاهل المكرر"_s, AppChoiceChip::Look::filled);
    chips->addWidget(m_ask);
    chips->addWidget(m_replace);
    chips->addWidget(m_skip);
    controls->addWidget(chips);
    controls->addWidget(createDivider(fields));
    controls->addWidget(createCardTitle(u"مجلد التصدير الافتراضي"_s, fields));
    m_folder = createPlainLabel(chromeFont(this, AppType::body), AppThemeTokens::fromPalette(palette()).textSecondary,
                                fields);
    m_folder->setObjectName(u"folderLine"_s);
    controls->addWidget(m_folder);
    auto *folderButtons = createEndAlignedRow(fields);
    m_chooseFolder = new AppSecondaryButton(u"اختيار مجلد"_s, AppIcon::folder);
    m_useDownloads = new AppSecondaryButton(u"استخدام Downloads"_s, AppIcon::download);
    folderButtons->addWidget(m_chooseFolder);
    folderButtons->addWidget(m_useDownloads);
    controls->addWidget(folderButtons);
    finish();

    // Replaces only duplicatePolicy; the export folder in the same edited value is carried over as
    // it is.
    const auto choosePolicy = [this](DuplicateQuestionPolicy policy) {
        UserQuestionIoSettings edited = m_state.questionIo().edited();
        edited.duplicatePolicy = policy;
        m_state.questionIo().setEdited(edited);
    };
    connect(m_ask, &QAbstractButton::clicked, this, [choosePolicy] { choosePolicy(DuplicateQuestionPolicy::ask); });
    connect(m_replace, &QAbstractButton::clicked, this,
            [choosePolicy] { choosePolicy(DuplicateQuestionPolicy::replace); });
    connect(m_skip, &QAbstractButton::clicked, this, [choosePolicy] { choosePolicy(DuplicateQuestionPolicy::skip); });
    // This handler writes nothing into the settings itself; the folder choice runs through
    // chooseExportDirectory and is left to finish on its own.
    connect(m_chooseFolder, &QAbstractButton::clicked, this, [this] { detach(this, m_state.chooseExportDirectory()); });
    // An empty exportDirectory is the no-folder-chosen state; once it is cleared, showSection
    // disables this button.
    connect(m_useDownloads, &QAbstractButton::clicked, this, [this] {
        UserQuestionIoSettings edited = m_state.questionIo().edited();
        edited.exportDirectory.clear();
        m_state.questionIo().setEdited(edited);
    });
}

void QuestionIoSettingsView::showSection()
{
    const bool saving = m_state.questionIo().isSaving();
    const UserQuestionIoSettings &edited = m_state.questionIo().edited();
    // At most one chip is marked, the one whose policy equals the edited value; the comparison
    // picks it, not the last chip clicked.
    m_ask->setSelected(edited.duplicatePolicy == DuplicateQuestionPolicy::ask);
    m_replace->setSelected(edited.duplicatePolicy == DuplicateQuestionPolicy::replace);
    m_skip->setSelected(edited.duplicatePolicy == DuplicateQuestionPolicy::skip);
    for (AppChoiceChip *chip : {m_ask, m_replace, m_skip})
        chip->setEnabled(!saving);
    // folderLineText is given the directory even when it is empty, so the line always has text to
    // show.
    m_folder->setText(folderLineText(edited.exportDirectory));
    m_chooseFolder->setEnabled(!saving);
    // Enabled only with a folder set and no save running; for example, with an empty directory a
    // second clear would change nothing, so the button is off.
    m_useDownloads->setEnabled(!saving && !edited.exportDirectory.isEmpty());
}
