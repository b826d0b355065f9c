/*
 * Builds the review queue's toolbar from five controls placed in a flow layout that wraps onto
 * more lines as the width shrinks. The search field and the two menus each sit in a captioned
 * column made by labelledField. The refresh button and the count label are added without captions.
 * The constructor only creates and places the widgets and connects nothing. The status menu is
 * filled from the review rules, and the subject menu gets only its all-subjects entry here.
 */
#include "features/moderation/presentation/review_toolbar.h"

#include "features/moderation/domain/review_rules.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Puts a control in a column under its caption, 4 pixels apart. setBuddy links the caption to the
// control so the caption can pass focus to it. The control is reparented into the new column, gets
// a fixed width and is at least 40 pixels tall.
QWidget *labelledField(const QString &label, QWidget *field, int width, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, box);
    alignToPageDirection(caption);
    caption->setWordWrap(false);
    caption->setText(label);
    caption->setBuddy(field);
    field->setParent(box);
    field->setFixedWidth(width);
    field->setMinimumHeight(40);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

} // namespace

ReviewToolbar::ReviewToolbar(QWidget *parent)
    : QWidget(parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    setObjectName(u"toolbar"_s);
    auto *flow = new AppFlowLayout(12, 10, this);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setItemsFillLineHeight(false);

    m_search = new QLineEdit;
    m_search->setObjectName(u"searchField"_s);
    // Right-to-left with right alignment, so the typed text starts at the right edge and the
    // leading search icon sits on that side too.
    m_search->setLayoutDirection(Qt::RightToLeft);
    m_search->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textMuted), QLineEdit::LeadingPosition);
    flow->addWidget(labelledField(u"بحث في البلاغات"_s, m_search, 280, this));

    m_statusMenu = new QComboBox;
    m_statusMenu->setObjectName(u"statusFilter"_s);
    // Each item carries the entry's value as its user data beside the shown text, so the filter is
    // identified by value rather than by wording.
    for (const ReviewStatusFilterEntry &entry : reviewStatusFilterEntries())
        m_statusMenu->addItem(entry.text, entry.value);
    flow->addWidget(labelledField(u"حالة البلاغ"_s, m_statusMenu, 190, this));

    m_subjectMenu = new QComboBox;
    m_subjectMenu->setObjectName(u"subjectFilter"_s);
    // The only entry at construction is all subjects, whose data is reviewAllSubjects.
    m_subjectMenu->addItem(u"كل المواد"_s, reviewAllSubjects);
    flow->addWidget(labelledField(u"المادة"_s, m_subjectMenu, 220, this));

    m_refreshButton = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, this);
    m_refreshButton->setObjectName(u"refreshButton"_s);
    flow->addWidget(m_refreshButton);

    m_countLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary, this);
    alignToPageDirection(m_countLabel);
    m_countLabel->setObjectName(u"countText"_s);
    m_countLabel->setWordWrap(false);
    flow->addWidget(m_countLabel);
}
