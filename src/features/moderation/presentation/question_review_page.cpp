/*
 * Builds the review page: inside the page shell sits a stack that starts on a spinner, and the
 * constructor starts loadAccess() in the background. When the access read returns, that flow adds
 * one widget to the stack and switches to it. Administrators and moderators get a review panel
 * built with the same services; anyone else gets a centred refusal card. The flow stops without
 * touching the page if the page was destroyed while it waited.
 */
#include "features/moderation/presentation/question_review_page.h"

#include "features/moderation/presentation/question_review_panel.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds the refusal view: an icon over a one-line sentence, inside a card held between two
// stretches so it sits in the middle both ways. The colours come from the page's palette once,
// when the card is built. The returned widget has no parent until the caller puts it in the stack.
QWidget *accessDenied(QWidget *page)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(page->palette());
    auto *holder = new QWidget;
    holder->setObjectName(u"reviewAccessDenied"_s);
    auto *body = new QWidget;
    auto *icon = new QLabel(body);
    icon->setPixmap(makeAppIcon(AppIcon::personOutline, tokens.danger).pixmap(52, 52));
    icon->setAlignment(Qt::AlignCenter);
    QLabel *text = createPlainLabel(chromeFont(page, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(text);
    text->setObjectName(u"deniedText"_s);
    // One line: a centred card takes its width from the text, which wrapped would be cut short.
    text->setWordWrap(false);
    text->setAlignment(Qt::AlignCenter);
    text->setText(u"لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب"_s);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addWidget(text);
    auto *centre = new QVBoxLayout(holder);
    centre->addStretch(1);
    centre->addWidget(new AppSectionCard(body, QMargins(40, 30, 40, 30)), 0, Qt::AlignHCenter);
    centre->addStretch(1);
    return holder;
}

} // namespace

QuestionReviewPage::QuestionReviewPage(ModerationPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_access(services.backend)
{
    setObjectName(u"questionReviewPage"_s);
    setLayoutDirection(Qt::RightToLeft);

    // Index 0 of the stack is the spinner page. It stays visible until loadAccess() adds the real
    // content and selects it.
    m_content = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new AppSpinner(44, 4, 4, loading), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_content->addWidget(loading);

    auto *shell = new AppPageShell(u"مراجعة الأسئلة"_s, u"مراجعة البلاغات والتصحيحات ضمن نطاق الصلاحية الممنوح لك."_s,
                                   m_content, AppIcon::checklist, 1180, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    // The access read finishes outside the constructor, so isLoading() stays true until
    // loadAccess() has put its content in place.
    detach(this, loadAccess());
}

QuestionReviewPage::~QuestionReviewPage() = default;

QCoro::Task<> QuestionReviewPage::loadAccess()
{
    const FlowGuard guard(this);
    const ModerationAccessSnapshot access = co_await m_access.getCurrentAccess();
    // The page may have been destroyed during the await. Touching m_content after that would use a
    // freed widget.
    if (!guard.alive())
        co_return;
    // The rights are read once: a change of them shows on the next visit.
    QWidget *shown = access.isAdmin || access.isModerator
        ? static_cast<QWidget *>(new QuestionReviewPanel(m_services, access))
        : accessDenied(this);
    m_content->addWidget(shown);
    m_content->setCurrentWidget(shown);
    // Cleared only after the content is selected, so a false isLoading() means the stack already
    // shows the panel or the refusal.
    m_loading = false;
}
