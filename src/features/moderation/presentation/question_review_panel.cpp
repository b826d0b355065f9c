#include "features/moderation/presentation/question_review_panel.h"

#include "features/moderation/domain/review_snapshot.h"
#include "features/moderation/presentation/review_card_list.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_button_base.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A small bold pill: a counter ("مفتوحة: 3") or a report's status.
class ReviewCounterChip : public QWidget
{
public:
    ReviewCounterChip(QColor ink, QWidget *parent)
        : QWidget(parent)
        , m_ink(std::move(ink))
    {
        setFont(chromeFont(this, AppFontSize::caption, QFont::Bold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setCount(const QString &label, qsizetype count) { setText(label + u": "_s + QString::number(count)); }
    void setText(const QString &text)
    {
        if (m_text == text)
            return;
        m_text = text;
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    void setInk(QColor ink)
    {
        m_ink = std::move(ink);
        update();
    }

    QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(m_text) + 24, fontMetrics().height() + 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_ink, 0.12));
        const QRectF box(rect());
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(m_ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, fittedText(font(), m_text, width() - 16));
    }

private:
    QColor m_ink;
    QString m_text;
};

namespace {

// The square at the head of a card, tinted with the status colour, holding the report glyph.
class StatusTile : public QWidget
{
public:
    StatusTile(QColor ink, QWidget *parent)
        : QWidget(parent)
        , m_ink(std::move(ink))
    {
        setFixedSize(40, 40);
    }

    void setInk(QColor ink)
    {
        m_ink = std::move(ink);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_ink, 0.12));
        painter.drawRoundedRect(QRectF(rect()), AppRadius::control, AppRadius::control);
        paintAppIcon(painter, QRectF(rect()).adjusted(9, 9, -9, -9), AppIcon::flag, m_ink);
    }

private:
    QColor m_ink;
};

// A rounded box with an outline, filled with `fill`, around a column of lines.
class OutlinedBox : public QWidget
{
public:
    OutlinedBox(QColor fill, QColor outline, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_outline(std::move(outline))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_outline, 1));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);
    }

private:
    QColor m_fill;
    QColor m_outline;
};

QColor statusColor(const QString &status, const AppThemeTokens &tokens)
{
    switch (reviewStatusTone(status)) {
    case ReviewStatusTone::warning:
        return tokens.warning;
    case ReviewStatusTone::danger:
        return tokens.danger;
    case ReviewStatusTone::success:
        return tokens.success;
    case ReviewStatusTone::muted:
        return tokens.textMuted;
    case ReviewStatusTone::primary:
        break;
    }
    return tokens.primary;
}

QWidget *labelledField(const QString &label, QWidget *field, int width, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = createPlainLabel(chromeFont(parent, AppFontSize::small, QFont::DemiBold), tokens.textSecondary,
                                       box);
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

QWidget *snapshotBox(const QString &title, const QJsonObject &snapshot, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    const ReviewSnapshotContent content = reviewSnapshotContent(snapshot);
    auto *box = new OutlinedBox(tokens.surface, tokens.border, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    QLabel *heading = createPlainLabel(chromeFont(parent, AppFontSize::body, QFont::Bold), tokens.textPrimary, box);
    alignToPageDirection(heading);
    heading->setObjectName(u"snapshotTitle"_s);
    heading->setText(title);
    layout->addWidget(heading);
    QLabel *text = createPlainLabel(chromeFont(parent, AppFontSize::body), tokens.textPrimary, box);
    alignToPageDirection(text);
    text->setObjectName(u"snapshotText"_s);
    text->setText(content.text);
    layout->addWidget(text);
    for (const QString &option : content.options) {
        QLabel *line = createPlainLabel(chromeFont(parent, AppFontSize::small), tokens.textSecondary, box);
        alignToPageDirection(line);
        line->setObjectName(u"snapshotOption"_s);
        // The bullet at the page's side, the option read in its own order beside it ("+2", not "2+").
        line->setText(u"• "_s + isolated(option));
        layout->addWidget(line);
    }
    if (!content.correct.trimmed().isEmpty()) {
        QLabel *answer = createPlainLabel(chromeFont(parent, AppFontSize::body, QFont::Bold), tokens.textPrimary, box);
        alignToPageDirection(answer);
        answer->setObjectName(u"snapshotAnswer"_s);
        answer->setText(u"الإجابة: "_s + isolated(content.correct));
        layout->addWidget(answer);
    }
    layout->addStretch(1);
    return box;
}

QString scopeLine(const QuestionReport &report)
{
    return QStringList{report.stage, report.grade, report.period, report.subject}.join(u" • "_s);
}

enum BodyPage { loadingPage, errorPage, emptyPage, listPage };

constexpr int subjectTextWidth = 190;

} // namespace

ReviewComparison::ReviewComparison(QWidget *before, QWidget *after, QWidget *parent)
    : QWidget(parent)
    , m_before(before)
    , m_after(after)
{
    setObjectName(u"comparison"_s);
    m_before->setParent(this);
    m_after->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ReviewComparison::boxHeight(const QWidget *box, int width)
{
    const int height = box->hasHeightForWidth() ? box->heightForWidth(width) : -1;
    return height >= 0 ? height : box->sizeHint().height();
}

int ReviewComparison::heightForWidth(int width) const
{
    if (width >= sideBySideWidth) {
        const int half = (width - gap) / 2;
        return qMax(boxHeight(m_before, half), boxHeight(m_after, half));
    }
    return boxHeight(m_before, width) + gap + boxHeight(m_after, width);
}

QSize ReviewComparison::sizeHint() const
{
    return QSize(sideBySideWidth, heightForWidth(sideBySideWidth));
}

QSize ReviewComparison::minimumSizeHint() const
{
    return QSize(0, 0);
}

void ReviewComparison::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = this->width();
    if (width >= sideBySideWidth) {
        const int half = (width - gap) / 2;
        const int height = this->height();
        // The one before correction stands at the reading start.
        const QRect start = QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, half, height));
        const QRect end = QStyle::visualRect(layoutDirection(), rect(), QRect(width - half, 0, half, height));
        m_before->setGeometry(start);
        m_after->setGeometry(end);
    } else {
        const int beforeHeight = boxHeight(m_before, width);
        m_before->setGeometry(0, 0, width, beforeHeight);
        m_after->setGeometry(0, beforeHeight + gap, width, boxHeight(m_after, width));
    }
}

QuestionReviewPanel::QuestionReviewPanel(ModerationPagesServices services, ModerationAccessSnapshot access,
                                         QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(services.backend, std::move(access))
{
    setObjectName(u"questionReviewPanel"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *counters = new QWidget(this);
    counters->setObjectName(u"counters"_s);
    auto *countersLayout = new AppFlowLayout(8, 8, counters);
    countersLayout->setContentsMargins(0, 0, 0, 0);
    m_openCounter = new ReviewCounterChip(tokens.primary, counters);
    m_openCounter->setObjectName(u"openCounter"_s);
    followTheme(counters, [chip = m_openCounter](const AppThemeTokens &theme) { chip->setInk(theme.primary); });
    m_awaitingCounter = new ReviewCounterChip(tokens.warning, counters);
    m_awaitingCounter->setObjectName(u"awaitingReviewCounter"_s);
    m_needsChangesCounter = new ReviewCounterChip(tokens.danger, counters);
    m_needsChangesCounter->setObjectName(u"needsChangesCounter"_s);
    m_closedCounter = new ReviewCounterChip(tokens.textSecondary, counters);
    m_closedCounter->setObjectName(u"closedCounter"_s);
    for (QWidget *chip : {m_openCounter, m_awaitingCounter, m_needsChangesCounter, m_closedCounter})
        countersLayout->addWidget(chip);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(u"queueArea"_s);

    auto *loading = new QWidget;
    auto *spinner = new AppSpinner(44, 4, 4, loading);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_body->insertWidget(loadingPage, loading);

    // The error card scrolls, so that a low box still reaches its retry button.
    auto *errorBody = new QWidget;
    m_errorLabel = createPlainLabel(chromeFont(this, AppFontSize::body), tokens.danger, errorBody);
    alignToPageDirection(m_errorLabel);
    m_errorLabel->setObjectName(u"errorText"_s);
    auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, errorBody);
    retry->setObjectName(u"retryButton"_s);
    auto *errorLayout = new QVBoxLayout(errorBody);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(12);
    errorLayout->addWidget(m_errorLabel);
    errorLayout->addWidget(retry, 0, Qt::AlignLeading);
    auto *errorScroll = new AppScrollArea;
    auto *errorHolder = new QWidget;
    auto *errorHolderLayout = new QVBoxLayout(errorHolder);
    errorHolderLayout->setContentsMargins(4, 4, 4, 4);
    errorHolderLayout->addWidget(new AppSectionCard(errorBody, QMargins(20, 18, 20, 18)));
    errorHolderLayout->addStretch(1);
    errorScroll->setWidget(errorHolder);
    errorHolder->setAutoFillBackground(false);
    m_body->insertWidget(errorPage, errorScroll);

    auto *empty = new QWidget;
    auto *emptyBody = new QWidget;
    auto *emptyIcon = new QLabel(emptyBody);
    emptyIcon->setPixmap(makeAppIcon(AppIcon::checklist, tokens.textMuted).pixmap(48, 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    QLabel *emptyText = createPlainLabel(chromeFont(this, AppFontSize::bodyLarge, QFont::Bold), tokens.textPrimary,
                                         emptyBody);
    alignToPageDirection(emptyText);
    emptyText->setObjectName(u"emptyText"_s);
    // One line: a centred card takes its width from the text, which wrapped would be cut short.
    emptyText->setWordWrap(false);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setText(u"لا توجد بلاغات ضمن نطاق صلاحيتك"_s);
    auto *emptyBodyLayout = new QVBoxLayout(emptyBody);
    emptyBodyLayout->setContentsMargins(0, 0, 0, 0);
    emptyBodyLayout->setSpacing(12);
    emptyBodyLayout->addWidget(emptyIcon);
    emptyBodyLayout->addWidget(emptyText);
    auto *emptyCard = new AppSectionCard(emptyBody, QMargins(36, 26, 36, 26));
    emptyCard->setObjectName(u"emptyState"_s);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyCard, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_body->insertWidget(emptyPage, empty);

    m_cardList = new ReviewCardList([this](qsizetype index) { return buildCard(index); });
    m_cardList->setObjectName(u"reportList"_s);
    m_body->insertWidget(listPage, m_cardList);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(counters);
    layout->addWidget(buildToolbar());
    layout->addWidget(m_body, 1);

    connect(&m_controller, &QuestionReviewController::listChanged, this, [this] { m_cardList->clear(); });
    connect(&m_controller, &QuestionReviewController::changed, this, &QuestionReviewPanel::render);
    connect(&m_controller, &QuestionReviewController::message, this, &QuestionReviewPanel::showMessage);
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    connect(retry, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });

    render();
    detach(this, m_controller.load());
}

QuestionReviewPanel::~QuestionReviewPanel() = default;

QWidget *QuestionReviewPanel::buildToolbar()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(u"toolbar"_s);
    auto *flow = new AppFlowLayout(12, 10, toolbar);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setItemsFillLineHeight(false);

    m_search = new QLineEdit;
    m_search->setObjectName(u"searchField"_s);
    m_search->setLayoutDirection(Qt::RightToLeft);
    m_search->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textMuted), QLineEdit::LeadingPosition);
    flow->addWidget(labelledField(u"بحث في البلاغات"_s, m_search, 280, toolbar));

    m_statusMenu = new QComboBox;
    m_statusMenu->setObjectName(u"statusFilter"_s);
    for (const ReviewStatusFilterEntry &entry : reviewStatusFilterEntries())
        m_statusMenu->addItem(entry.text, entry.value);
    flow->addWidget(labelledField(u"حالة البلاغ"_s, m_statusMenu, 190, toolbar));

    m_subjectMenu = new QComboBox;
    m_subjectMenu->setObjectName(u"subjectFilter"_s);
    m_subjectMenu->addItem(u"كل المواد"_s, reviewAllSubjects);
    flow->addWidget(labelledField(u"المادة"_s, m_subjectMenu, 220, toolbar));

    m_refreshButton = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, toolbar);
    m_refreshButton->setObjectName(u"refreshButton"_s);
    flow->addWidget(m_refreshButton);

    m_countLabel = createPlainLabel(chromeFont(this, AppFontSize::small, QFont::DemiBold), tokens.textSecondary,
                                    toolbar);
    alignToPageDirection(m_countLabel);
    m_countLabel->setObjectName(u"countText"_s);
    m_countLabel->setWordWrap(false);
    flow->addWidget(m_countLabel);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearch(text); });
    connect(m_statusMenu, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatusFilter(m_statusMenu->itemData(index).toString()); });
    connect(m_subjectMenu, &QComboBox::activated, this,
            [this](int index) { m_controller.setSubjectFilter(m_subjectMenu->itemData(index).toString()); });
    return toolbar;
}

void QuestionReviewPanel::render()
{
    const ReviewCounters &counters = m_controller.counters();
    m_openCounter->setCount(u"مفتوحة"_s, counters.open);
    m_awaitingCounter->setCount(u"بانتظار مراجعة"_s, counters.awaitingReview);
    m_needsChangesCounter->setCount(u"تحتاج تعديل"_s, counters.needsChanges);
    m_closedCounter->setCount(u"مغلقة"_s, counters.closed);
    m_refreshButton->setEnabled(!m_controller.isLoading());
    m_countLabel->setText(m_controller.countText());
    renderMenus();
    renderBody();
    renderBusy();
}

void QuestionReviewPanel::renderMenus()
{
    const ReviewFilter &filter = m_controller.filter();
    {
        const QSignalBlocker blocker(m_statusMenu);
        m_statusMenu->setCurrentIndex(qMax(0, m_statusMenu->findData(filter.status)));
    }
    const QSignalBlocker blocker(m_subjectMenu);
    if (m_listedSubjects != m_controller.subjects()) {
        m_listedSubjects = m_controller.subjects();
        m_subjectMenu->clear();
        m_subjectMenu->addItem(u"كل المواد"_s, reviewAllSubjects);
        for (const QString &subject : std::as_const(m_listedSubjects)) {
            m_subjectMenu->addItem(fittedText(m_subjectMenu->font(), subject, subjectTextWidth), subject);
            m_subjectMenu->setItemData(m_subjectMenu->count() - 1, subject, Qt::ToolTipRole);
        }
    }
    // A subject no longer listed shows as all subjects.
    m_subjectMenu->setCurrentIndex(qMax(0, m_subjectMenu->findData(filter.subject)));
}

void QuestionReviewPanel::renderBody()
{
    if (m_controller.isLoading()) {
        m_body->setCurrentIndex(loadingPage);
        return;
    }
    if (m_controller.errorText()) {
        m_errorLabel->setText(*m_controller.errorText());
        m_body->setCurrentIndex(errorPage);
        return;
    }
    if (m_controller.passing().isEmpty()) {
        m_cardList->setRows({});
        m_body->setCurrentIndex(emptyPage);
        return;
    }
    m_body->setCurrentIndex(listPage);
    m_cardList->setRows(m_controller.passing());
}

void QuestionReviewPanel::renderBusy()
{
    const bool busy = m_controller.isBusy();
    for (QWidget *card : m_cardList->cards()) {
        for (QAbstractButton *button : card->findChildren<QAbstractButton *>()) {
            if (button->property("whileBusy").toBool() == false)
                button->setEnabled(!busy);
        }
    }
}

QWidget *QuestionReviewPanel::cardOf(const QString &reportId)
{
    const QList<QuestionReport> &reports = m_controller.reports();
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (reports.at(i).id == reportId)
            return m_cardList->showRow(i);
    }
    return nullptr;
}

QWidget *QuestionReviewPanel::buildCard(qsizetype index)
{
    const QuestionReport &report = m_controller.reports().at(index);
    const ReviewActions actions = m_controller.actionsFor(report);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor ink = statusColor(report.status, tokens);

    auto *body = new QWidget;
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16));
    card->setObjectName(u"reportCard"_s);
    card->setProperty("reportId", report.id);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *title = createPlainLabel(chromeFont(this, AppFontSize::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(title);
    title->setObjectName(u"questionText"_s);
    title->setText(report.questionText());
    auto *scope = createPlainLabel(chromeFont(this, AppFontSize::caption), tokens.textSecondary, body);
    alignToPageDirection(scope);
    scope->setObjectName(u"scopeLine"_s);
    scope->setText(scopeLine(report));
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(title);
    heading->addWidget(scope);
    auto *status = new ReviewCounterChip(ink, body);
    status->setObjectName(u"statusChip"_s);
    status->setText(report.statusLabel());
    auto *tile = new StatusTile(ink, body);
    if (reviewStatusTone(report.status) == ReviewStatusTone::primary) {
        followTheme(card, [status, tile](const AppThemeTokens &theme) {
            status->setInk(theme.primary);
            tile->setInk(theme.primary);
        });
    }
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(tile, 0, Qt::AlignTop);
    header->addLayout(heading, 1);
    header->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *reasonBox = new OutlinedBox(tokens.surfaceAlt, tokens.surfaceAlt, body);
    auto *reasonLayout = new QVBoxLayout(reasonBox);
    reasonLayout->setContentsMargins(12, 10, 12, 10);
    reasonLayout->setSpacing(4);
    auto *reason = createPlainLabel(chromeFont(this, AppFontSize::body, QFont::DemiBold), tokens.textPrimary,
                                    reasonBox);
    alignToPageDirection(reason);
    reason->setObjectName(u"reasonText"_s);
    reason->setText(u"سبب البلاغ: "_s + questionReportReasonLabel(report.reason));
    reasonLayout->addWidget(reason);
    if (!report.details.trimmed().isEmpty()) {
        auto *details = createPlainLabel(chromeFont(this, AppFontSize::small), tokens.textSecondary, reasonBox);
        alignToPageDirection(details);
        details->setObjectName(u"detailsText"_s);
        details->setText(report.details);
        reasonLayout->addWidget(details);
    }
    column->addWidget(reasonBox);

    if (report.proposedSnapshot) {
        column->addWidget(new ReviewComparison(snapshotBox(u"قبل التصحيح"_s, report.originalSnapshot, body),
                                               snapshotBox(u"بعد التصحيح"_s, *report.proposedSnapshot, body), body));
    }

    if (actions.ownQuestion) {
        auto *notice = new QWidget(body);
        notice->setObjectName(u"ownQuestionNotice"_s);
        auto *shield = new QLabel(notice);
        shield->setPixmap(makeAppIcon(AppIcon::shield, tokens.warning).pixmap(22, 22));
        auto *text = createPlainLabel(chromeFont(this, AppFontSize::small, QFont::Bold), tokens.textPrimary, notice);
        alignToPageDirection(text);
        text->setText(u"هذا السؤال من إضافتك؛ لا يمكنك مراجعته أو اعتماد تصحيحه بصفتك مراجعًا. إذا كنت المدير الأعلى "
                      u"ولا يوجد أي مراجع مؤهل آخر، يمكن استخدام الاعتماد الاستثنائي مع سبب إلزامي مسجل."_s);
        auto *noticeLayout = new QHBoxLayout(notice);
        noticeLayout->setContentsMargins(0, 0, 0, 0);
        noticeLayout->setSpacing(8);
        noticeLayout->addWidget(shield, 0, Qt::AlignTop);
        noticeLayout->addWidget(text, 1);
        column->addWidget(notice);
    }

    auto *buttons = new QWidget(body);
    auto *flow = new AppFlowLayout(8, 8, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString id = report.id;
    const auto add = [&](AppButtonBase *button, const char *name, auto slot) {
        button->setObjectName(QString::fromLatin1(name));
        flow->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, slot);
    };
    if (actions.approveCorrection) {
        const bool curated = actions.curatedQuestion;
        add(new AppPrimaryButton(curated ? curatedApprovalTitle : u"اعتماد التصحيح"_s, AppIcon::checkCircle, buttons),
            "approveButton",
            [this, id, curated] { detach(this, review(id, ReviewDecision::approveCorrection, curated)); });
    }
    if (actions.requestChanges) {
        add(new AppSecondaryButton(u"طلب تعديل إضافي"_s, AppIcon::editNote, buttons), "requestChangesButton",
            [this, id] { detach(this, review(id, ReviewDecision::requestChanges)); });
    }
    if (actions.dismissReport) {
        add(new AppSecondaryButton(u"رفض البلاغ وإعادة النشر"_s, AppIcon::checklist, buttons), "dismissButton",
            [this, id, curated = actions.curatedQuestion] {
                detach(this, review(id, ReviewDecision::dismissReport, curated));
            });
    }
    if (actions.selfOverride) {
        add(new AppPrimaryButton(u"اعتماد استثنائي لسؤالي"_s, AppIcon::adminShield, buttons), "selfOverrideButton",
            [this, id] { detach(this, selfOverride(id)); });
    }
    if (actions.messageOwner) {
        add(new AppSecondaryButton(u"رسالة لصاحب السؤال"_s, AppIcon::help, buttons), "messageButton",
            [this, id] { detach(this, sendMessage(id)); });
    }
    auto *history = new AppSecondaryButton(u"سجل المراجعة"_s, AppIcon::history, buttons);
    // The history may be read while an action runs.
    history->setProperty("whileBusy", true);
    add(history, "historyButton", [this, id] { detach(this, showHistory(id)); });
    for (QAbstractButton *button : buttons->findChildren<QAbstractButton *>()) {
        if (!button->property("whileBusy").toBool())
            button->setEnabled(!m_controller.isBusy());
    }
    column->addWidget(buttons);
    return card;
}

void QuestionReviewPanel::showMessage(const QString &text, bool failed)
{
    AppMessageBar::of(this)->showMessage(text, failed ? AppMessageBar::Kind::error : AppMessageBar::Kind::success);
}

QCoro::Task<std::optional<QString>> QuestionReviewPanel::askNote(ReviewNoteRequest request)
{
    const FlowGuard guard(this);
    const QPointer<ReviewNoteDialog> dialog = new ReviewNoteDialog(std::move(request), this);
    co_await m_services.dialogs.open(dialog);
    std::optional<QString> note;
    if (dialog) {
        note = dialog->note();
        dialog->deleteLater();
    }
    if (!guard.alive())
        co_return std::nullopt;
    co_return note;
}

QCoro::Task<> QuestionReviewPanel::review(QString reportId, ReviewDecision decision, bool curatedQuestion)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> note = co_await askNote(reviewNoteRequest(decision, curatedQuestion));
    if (!guard.alive() || !note)
        co_return;
    co_await m_controller.review(reportId, decision, *note);
}

QCoro::Task<> QuestionReviewPanel::sendMessage(QString reportId)
{
    const FlowGuard guard(this);
    const std::optional<QString> note = co_await askNote(reviewerMessageRequest());
    if (!guard.alive() || !note || note->isEmpty())
        co_return;
    co_await m_controller.sendMessage(reportId, *note);
}

QCoro::Task<> QuestionReviewPanel::selfOverride(QString reportId)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool eligible = co_await m_controller.checkSelfOverride(reportId);
    if (!guard.alive() || !eligible)
        co_return;
    const std::optional<QString> reason = co_await askNote(selfOverrideReasonRequest());
    if (!guard.alive() || !reason || reason->isEmpty())
        co_return;
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"تأكيد الاعتماد الاستثنائي"_s,
        u"أنت صاحب هذا السؤال. يسمح بهذا الإجراء للمدير الأعلى فقط عند عدم وجود مراجع مؤهل آخر، وسيُحفظ السبب في "
        u"سجل المراجعة. هل تريد المتابعة؟"_s,
        u"اعتماد استثنائي"_s, u"إلغاء"_s);
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller.selfOverride(reportId, *reason);
}

QCoro::Task<> QuestionReviewPanel::showHistory(QString reportId)
{
    const FlowGuard guard(this);
    const std::optional<QList<QuestionModerationEvent>> events = co_await m_controller.loadHistory(reportId);
    if (!guard.alive() || !events)
        co_return;
    const QPointer<ReviewHistoryDialog> dialog = new ReviewHistoryDialog(*events, this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
}

#include "moc_question_review_panel.cpp"
