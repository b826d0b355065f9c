/*
 * Builds the role dialog in two modes that share build(). The granting constructor makes the
 * account picker from the candidates before build(), so build() lays the picker out, and the
 * confirm button stays off until an account is chosen. The changing constructor leaves m_account
 * null, so no picker appears and confirm is always available. After the dialog closes, the getters
 * read the chosen account, role and trimmed note from the widgets.
 */
#include "features/admin/presentation/administrators/admin_role_dialog.h"

#include "features/admin/presentation/shared/admin_account_picker.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminRoleDialog::AdminRoleDialog(const QList<AdminAdministratorCandidate> &candidates, QWidget *parent)
    : AppFormDialog(u"إضافة مدير"_s, parent)
{
    QList<AdminAccountPicker::Account> accounts;
    accounts.reserve(candidates.size());
    for (const AdminAdministratorCandidate &candidate : candidates)
        accounts.append({candidate.id, candidate.fullName, candidate.email});
    m_account = new AdminAccountPicker(std::move(accounts), 420, this);
    // The picker must exist before build(), because build() adds it to the layout only when
    // m_account is set.
    build(u"تعيين"_s, AdminAdministrators::adminRole.toString(), QString());
    // m_confirm exists only after build(), so it can be disabled only here; each later choice sets
    // it again from whether an id is chosen.
    m_confirm->setEnabled(false);
    m_account->onChoiceChanged([this] { m_confirm->setEnabled(!m_account->chosenId().isEmpty()); });
}

AdminRoleDialog::AdminRoleDialog(const AdminAdministratorAccount &administrator, QWidget *parent)
    : AppFormDialog(u"تعديل صلاحية "_s + AdminAdministrators::shownName(administrator), parent)
{
    build(u"حفظ"_s, AdminAdministrators::initialRole(administrator), administrator.note);
}

void AdminRoleDialog::build(const QString &confirmText, const QString &role, const QString &note)
{
    setObjectName(u"adminRoleDialog"_s);
    setMinimumWidth(460);

    m_role = new QComboBox(this);
    m_role->setObjectName(u"roleChoice"_s);
    m_role->setAccessibleName(u"الصلاحية"_s);
    m_role->setMinimumHeight(40);
    m_role->setFocusPolicy(Qt::StrongFocus);
    for (QStringView value : {AdminAdministrators::adminRole, AdminAdministrators::superAdminRole})
        m_role->addItem(AdminAdministrators::roleChoiceLabel(value), value.toString());
    // findData returns -1 for a role that is not listed, and qMax turns that into index 0, the
    // admin role. For example, an unknown role from initialRole opens with the first item
    // selected.
    m_role->setCurrentIndex(qMax(0, m_role->findData(role)));

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(u"noteField"_s);
    m_note->setAccessibleName(u"ملاحظة إدارية - اختياري"_s);
    m_note->setPlaceholderText(u"ملاحظة إدارية - اختياري"_s);
    keepHintAtReadingStart(m_note);
    QTextOption option = m_note->document()->defaultTextOption();
    // AlignAbsolute keeps the text on the right whatever the widget's layout direction.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_note->document()->setDefaultTextOption(option);
    m_note->setPlainText(note);
    const int line = QFontMetrics(m_note->font()).lineSpacing();
    // The field is three text lines high plus 18 pixels of room for frame and margins, whatever
    // the font size.
    m_note->setFixedHeight(line * 3 + 18);

    QVBoxLayout *layout = column();
    layout->setSpacing(8);
    layout->addSpacing(6);
    if (m_account) {
        layout->addWidget(AppFormDialog::fieldLabel(u"الحساب"_s, this));
        layout->addWidget(m_account);
    }
    layout->addWidget(AppFormDialog::fieldLabel(u"الصلاحية"_s, this));
    layout->addWidget(m_role);
    layout->addWidget(AppFormDialog::fieldLabel(u"ملاحظة إدارية - اختياري"_s, this));
    layout->addWidget(m_note);
    actionRow(8);
    m_confirm = addCancelAndConfirm(confirmText);
    m_confirm->setObjectName(u"confirmButton"_s);
    // Accepting checks the choice again, so in granting mode the dialog never closes as accepted
    // without an account, whatever the button's state.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (!m_account || !m_account->chosenId().isEmpty())
            accept();
    });
}

QComboBox *AdminRoleDialog::accountChoice() const
{
    // There is no account combo in changing mode, so callers get null.
    return m_account ? m_account->choice() : nullptr;
}

QString AdminRoleDialog::chosenUserId() const
{
    // In changing mode this is empty; assignAdministrator treats an empty id as nothing to grant.
    return m_account ? m_account->chosenId() : QString();
}

QString AdminRoleDialog::chosenRole() const
{
    // The role is read from the item's data, the stored value, not from its shown label.
    return m_role->currentData().toString();
}

QString AdminRoleDialog::note() const
{
    return m_note->toPlainText().trimmed();
}
