/*
 * Form for appointing a moderator or editing an assignment. When editing, the account is fixed and
 * shown in a disabled combo; when appointing, an AdminAccountPicker is used and Save stays
 * disabled until an account is picked. m_userId, m_role and m_subjectIds hold the working state,
 * and the widgets' signals keep them current. shown() takes a snapshot of that state; submit()
 * checks it, stores it as m_result, and accepts. The role choice shows or hides the subjects block
 * through syncRole().
 */
#include "features/admin/presentation/moderators/moderator_editor_dialog.h"

#include "features/admin/presentation/shared/admin_account_picker.h"
#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::choiceBox;

namespace {

// Also used by resize at the end of the constructor, so the fixed width and the starting size
// agree.
constexpr int editorDialogWidth = 650;

} // namespace

ModeratorEditorDialog::ModeratorEditorDialog(QList<AdminUserSummary> users, QList<AdminSubjectCatalogItem> subjects,
                                             std::optional<QuestionModeratorAssignment> assignment, QWidget *parent)
    : AppFormDialog(assignment ? u"تعديل صلاحية المشرف"_s : u"تعيين مشرف"_s, parent)
{
    const bool editing = assignment.has_value();
    // Appointing starts with no account: a right goes only to an account the administrator picked.
    m_userId = editing ? assignment->userId : QString();
    // A new assignment starts with the subject role.
    m_role = editing ? assignment->role : u"subject"_s;
    if (editing) {
        // Drops repeated subject ids and keeps the first occurrence of each, in their original
        // order.
        for (const QString &id : std::as_const(assignment->subjectIds)) {
            if (!m_subjectIds.contains(id))
                m_subjectIds.append(id);
        }
    }

    setObjectName(u"moderatorEditorDialog"_s);
    setFixedWidth(editorDialogWidth);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(6);

    if (editing) {
        m_user = choiceBox(u"userChoice"_s, u"المستخدم"_s, content);
        const auto listed = std::find_if(users.cbegin(), users.cend(),
                                         [this](const AdminUserSummary &user) { return user.id == m_userId; });
        // An assignment whose account is not listed still names its user.
        if (listed == users.cend())
            m_user->addItem(m_userId, m_userId);
        else if (listed->fullName.isEmpty() && listed->email.isEmpty())
            m_user->addItem(listed->label(), m_userId);
        else
            m_user->addItem(fittedNameAndEmail(QFontMetrics(m_user->font()), listed->fullName, listed->email, 520),
                            m_userId);
        m_user->setCurrentIndex(0);
        // Disabled so that editing can never move an assignment to another account.
        m_user->setEnabled(false);
    } else {
        QList<AdminAccountPicker::Account> accounts;
        accounts.reserve(users.size());
        for (const AdminUserSummary &user : std::as_const(users))
            accounts.append({user.id, user.fullName, user.email});
        m_picker = new AdminAccountPicker(std::move(accounts), 520, content);
        m_picker->choice()->setObjectName(u"userChoice"_s);
        m_picker->choice()->setAccessibleName(u"المستخدم"_s);
        m_user = m_picker->choice();
        // Each picker change updates m_userId, and an empty id disables Save again.
        m_picker->onChoiceChanged([this] {
            m_userId = m_picker->chosenId();
            m_save->setEnabled(!m_userId.isEmpty());
        });
    }
    form->addWidget(AppFormDialog::fieldLabel(u"المستخدم"_s, content));
    // When appointing, the whole picker is added, not just its combo.
    form->addWidget(m_picker ? static_cast<QWidget *>(m_picker) : m_user);

    m_roleChoice = choiceBox(u"roleChoice"_s, u"نوع الإشراف"_s, content);
    m_roleChoice->addItem(u"مشرف عام - جميع المواد"_s, u"general"_s);
    m_roleChoice->addItem(u"مشرف مادة - مواد محددة"_s, u"subject"_s);
    // A role stored as another word shows no choice and is kept unless one is made.
    m_roleChoice->setCurrentIndex(m_roleChoice->findData(m_role));
    connect(m_roleChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_role = m_roleChoice->currentData().toString();
        syncRole();
    });
    form->addWidget(AppFormDialog::fieldLabel(u"نوع الإشراف"_s, content));
    form->addWidget(m_roleChoice);

    m_subjectsBlock = new QWidget(content);
    m_subjectsBlock->setObjectName(u"subjectsBlock"_s);
    auto *subjectsLayout = new QVBoxLayout(m_subjectsBlock);
    subjectsLayout->setContentsMargins(0, 6, 0, 0);
    subjectsLayout->setSpacing(6);
    QLabel *subjectsHeading = createPlainLabel(chromeFont(this, AppType::body, QFont::ExtraBold), tokens.textPrimary,
                                               m_subjectsBlock);
    alignToPageDirection(subjectsHeading);
    subjectsHeading->setText(u"المواد المسندة"_s);
    subjectsLayout->addWidget(subjectsHeading);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(10, 6, 10, 6);
    listLayout->setSpacing(2);
    for (const AdminSubjectCatalogItem &subject : std::as_const(subjects)) {
        auto *check = new QCheckBox(subject.label(), list);
        check->setObjectName(u"subjectCheck"_s);
        check->setProperty("subjectId", subject.id);
        check->setChecked(m_subjectIds.contains(subject.id));
        // Keeps m_subjectIds free of repeats. Ids in the assignment that have no catalog entry get
        // no checkbox, so they stay in the list.
        connect(check, &QCheckBox::toggled, this, [this, id = subject.id](bool on) {
            if (on && !m_subjectIds.contains(id))
                m_subjectIds.append(id);
            else if (!on)
                m_subjectIds.removeAll(id);
        });
        listLayout->addWidget(check);
        m_subjectChecks.append(check);
    }
    listLayout->addStretch(1);
    auto *box = new AppScrollArea(m_subjectsBlock);
    box->setObjectName(u"subjectsBox"_s);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::StyledPanel);
    box->setWidget(list);
    // Lower than the 280 px it may take, so that the note and the switch below it stay in view in a 768 px window.
    box->setMaximumHeight(180);
    subjectsLayout->addWidget(box);
    form->addWidget(m_subjectsBlock);

    m_note = new QPlainTextEdit(content);
    m_note->setObjectName(u"noteField"_s);
    m_note->setAccessibleName(u"ملاحظة إدارية - اختيارية"_s);
    m_note->setPlaceholderText(u"ملاحظة إدارية - اختيارية"_s);
    keepHintAtReadingStart(m_note);
    QTextOption option = m_note->document()->defaultTextOption();
    // AlignAbsolute keeps the note right-aligned whatever the layout direction.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_note->document()->setDefaultTextOption(option);
    m_note->setPlainText(editing ? assignment->note : QString());
    // Three lines plus 18 px; with a line spacing of 20 px the field is 78 px high.
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 3 + 18);
    form->addWidget(AppFormDialog::fieldLabel(u"ملاحظة إدارية - اختيارية"_s, content));
    form->addWidget(m_note);

    m_enabled = new AppSwitch(content);
    m_enabled->setObjectName(u"enabledSwitch"_s);
    m_enabled->setAccessibleName(u"الصلاحية مفعلة"_s);
    // A new assignment starts enabled.
    m_enabled->setChecked(editing ? assignment->enabled : true);
    QLabel *enabledLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary,
                                            content);
    alignToPageDirection(enabledLabel);
    enabledLabel->setText(u"الصلاحية مفعلة"_s);
    auto *enabledRow = new QHBoxLayout;
    enabledRow->setContentsMargins(0, 0, 0, 0);
    enabledRow->addWidget(enabledLabel, 1);
    enabledRow->addWidget(m_enabled);
    form->addLayout(enabledRow);
    form->addStretch(1);

    AppScrollArea *scroll = addScrollingBody(content);
    m_save = addCancelAndConfirm(u"حفظ"_s, AppIcon::save);
    m_save->setObjectName(u"saveButton"_s);
    // When editing, m_userId comes from the assignment, so Save starts enabled; when appointing it
    // starts empty and disabled.
    m_save->setEnabled(!m_userId.isEmpty());
    connect(m_save, &QAbstractButton::clicked, this, &ModeratorEditorDialog::submit);
    resize(editorDialogWidth, 640);

    // Over the form's lower edge, not over Save and Cancel, which stay usable while it shows.
    m_messages = new AdminMessages(scroll);
    // Called last so the subjects block already matches the starting role; it is hidden for
    // general and for any unknown role.
    syncRole();
}

ModeratorEditorDialog::~ModeratorEditorDialog() = default;

void ModeratorEditorDialog::syncRole()
{
    m_subjectsBlock->setVisible(m_role == u"subject");
}

ModeratorEditorResult ModeratorEditorDialog::shown() const
{
    // A general role sends no subject ids, but m_subjectIds is kept, so switching back to subject
    // restores the checks.
    return ModeratorEditorResult{m_userId, m_role, m_enabled->isChecked(), m_note->toPlainText().trimmed(),
                                 m_role == u"general" ? QStringList() : m_subjectIds};
}

void ModeratorEditorDialog::submit()
{
    // Also guards against a click while no account is chosen.
    if (m_userId.isEmpty())
        return;
    // Only the subject role requires at least one subject; an unknown role passes without this
    // check.
    if (m_role == u"subject" && m_subjectIds.isEmpty()) {
        m_messages->show(u"اختر مادة واحدة على الأقل لمشرف المادة"_s, AdminMessageKind::failure);
        return;
    }
    // The result is the same snapshot the close check compares against.
    m_result = shown();
    accept();
}
