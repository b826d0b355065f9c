/*
 * Lets the user choose one account: the list is sorted once when built, and each change of the
 * search text refills the drop-down through fill(). m_chosenId holds the choice apart from the
 * box, because refilling clears it. m_filling mutes the index handler while the box is rebuilt,
 * and fill() itself reports the one change a refill can cause, which is the loss of the chosen
 * account.
 */
#include "features/admin/presentation/shared/admin_account_picker.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "theme/app_theme_tokens.h"

#include <QCollator>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A name of spaces only counts as missing, so the account sorts by its trimmed e-mail.
QString sortName(const AdminAccountPicker::Account &account)
{
    const QString name = account.name.trimmed();
    return name.isEmpty() ? account.email.trimmed() : name;
}

// Case-insensitive substring match on the name or the e-mail; an empty search matches every
// account.
bool matchesSearch(const AdminAccountPicker::Account &account, const QString &search)
{
    return search.isEmpty() || account.name.contains(search, Qt::CaseInsensitive)
        || account.email.contains(search, Qt::CaseInsensitive);
}

} // namespace

AdminAccountPicker::AdminAccountPicker(QList<Account> accounts, int textWidth, QWidget *parent)
    : QWidget(parent)
    , m_accounts(std::move(accounts))
    , m_textWidth(textWidth)
{
    setObjectName(u"accountPicker"_s);
    sortAccounts(m_accounts);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"accountSearch"_s);
    m_search->setPlaceholderText(u"ابحث بالاسم أو البريد"_s);
    m_search->setAccessibleName(u"البحث عن حساب"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);

    m_choice = new QComboBox(this);
    m_choice->setObjectName(u"accountChoice"_s);
    m_choice->setAccessibleName(u"الحساب"_s);
    m_choice->setPlaceholderText(u"اختر حسابًا"_s);
    m_choice->setMinimumHeight(40);
    m_choice->setFocusPolicy(Qt::StrongFocus);
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_choice->setMinimumContentsLength(24);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(m_choice);

    // Every keystroke filters the whole list again.
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling)
            return;
        // Index -1, as when the box is cleared, gives an empty id.
        m_chosenId = index < 0 ? QString() : m_choice->itemData(index).toString();
        if (m_onChange)
            m_onChange();
    });
    fill();
}

void AdminAccountPicker::sortAccounts(QList<Account> &accounts)
{
    // Compares with Arabic locale rules, ignoring case. Equal names fall back to the e-mail and
    // then to the id, so equal entries still get a fixed order.
    QCollator collator{QLocale(QLocale::Arabic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(accounts.begin(), accounts.end(), [&collator](const Account &a, const Account &b) {
        if (const int byName = collator.compare(sortName(a), sortName(b)))
            return byName < 0;
        if (const int byEmail = collator.compare(a.email, b.email))
            return byEmail < 0;
        return a.id < b.id;
    });
}

void AdminAccountPicker::fill()
{
    const QString search = m_search->text().trimmed();
    const QString before = m_chosenId;
    m_filling = true;
    m_choice->clear();
    const QFontMetrics metrics(m_choice->font());
    for (const Account &account : std::as_const(m_accounts)) {
        if (!matchesSearch(account, search))
            continue;
        // An account with neither name nor e-mail is shown by its id.
        const QString shown = account.name.trimmed().isEmpty() && account.email.trimmed().isEmpty()
                                  ? account.id
                                  : fittedNameAndEmail(metrics, account.name, account.email, m_textWidth);
        m_choice->addItem(shown, account.id);
    }
    // The choice survives a search that still lists it; nothing else is ever chosen for the administrator.
    m_choice->setCurrentIndex(before.isEmpty() ? -1 : m_choice->findData(before));
    // If the search hid the chosen account, the choice is dropped. Example: with X chosen,
    // searching "zz" clears the choice and calls the callback; clearing the search lists X again
    // but leaves nothing chosen.
    m_chosenId = m_choice->currentIndex() < 0 ? QString() : before;
    m_filling = false;
    if (m_chosenId != before && m_onChange)
        m_onChange();
}
