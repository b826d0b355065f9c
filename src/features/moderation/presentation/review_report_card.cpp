/*
 * Builds one report card from a QuestionReport, the viewer's ReviewActions and the
 * ReviewCardRequests callbacks. The card holds a header with a status-coloured tile and chip, the
 * reason box with optional details, a before/after ReviewComparison when the report carries a
 * proposed snapshot, a notice when the question is the viewer's own, and a flowing row of the
 * buttons that the action flags allow. Colours are read once from the style widget's palette; only
 * primary-toned status colours follow later theme changes. Each button calls one request function,
 * and while busy every button except history is disabled.
 */
#include "features/moderation/presentation/review_report_card.h"

#include "features/moderation/domain/review_snapshot.h"
#include "features/moderation/presentation/review_comparison.h"
#include "features/moderation/presentation/review_counter_chip.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_button_base.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A rounded box with an outline, filled with `fill`, around a column of lines.
AppSurface *createOutlinedBox(QColor fill, QColor outline, QWidget *parent)
{
    return new AppSurface(AppRadius::control, std::move(fill), AppTint(std::move(outline)), 1.0, parent);
}

QColor statusColor(const QString &status, const AppThemeTokens &tokens)
{
    // The primary tone falls out of the switch to tokens.primary, as any other value would.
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

// One boxed snapshot: a title, the question text, a bulleted line per option, and an answer line
// only when the correct answer is not blank. The closing stretch keeps the lines at the top when
// the box is stretched to its taller neighbour's height.
QWidget *snapshotBox(const QString &title, const QJsonObject &snapshot, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    const ReviewSnapshotContent content = reviewSnapshotContent(snapshot);
    auto *box = createOutlinedBox(tokens.surface, tokens.border, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    QLabel *heading = createPlainLabel(chromeFont(parent, AppType::body, QFont::Bold), tokens.textPrimary, box);
    alignToPageDirection(heading);
    heading->setObjectName(u"snapshotTitle"_s);
    heading->setText(title);
    layout->addWidget(heading);
    QLabel *text = createPlainLabel(chromeFont(parent, AppType::body), tokens.textPrimary, box);
    alignToPageDirection(text);
    text->setObjectName(u"snapshotText"_s);
    text->setText(content.text);
    layout->addWidget(text);
    for (const QString &option : content.options) {
        QLabel *line = createPlainLabel(chromeFont(parent, AppType::note), tokens.textSecondary, box);
        alignToPageDirection(line);
        line->setObjectName(u"snapshotOption"_s);
        // The bullet at the page's side, the option read as its words read beside it ("+2", not "2+").
        line->setText(u"• "_s + isolatedLines(option));
        layout->addWidget(line);
    }
    if (!content.correct.trimmed().isEmpty()) {
        QLabel *answer = createPlainLabel(chromeFont(parent, AppType::body, QFont::Bold), tokens.textPrimary, box);
        alignToPageDirection(answer);
        answer->setObjectName(u"snapshotAnswer"_s);
        // The answer is isolated like the options, so its signs stay where its words put them.
        answer->setText(u"الإجابة: "_s + isolatedLines(content.correct));
        layout->addWidget(answer);
    }
    layout->addStretch(1);
    return box;
}

QString scopeLine(const QuestionReport &report)
{
    // Stage, grade, period and subject in that order, joined by bullets.
    return QStringList{report.stage, report.grade, report.period, report.subject}.join(u" • "_s);
}

} // namespace

QWidget *createReviewReportCard(const QuestionReport &report, const ReviewActions &actions, bool busy,
                                const ReviewCardRequests &requests, const QWidget *style)
{
    // Colours come from the style widget, since the new widgets below take their colours at build
    // time.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(style->palette());
    const QColor ink = statusColor(report.status, tokens);

    auto *body = new QWidget;
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16));
    card->setObjectName(u"reportCard"_s);
    // The report's id is kept on the card as a dynamic property.
    card->setProperty("reportId", report.id);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *title = createPlainLabel(chromeFont(style, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(title);
    title->setObjectName(u"questionText"_s);
    title->setText(report.questionText()); // laid out by the kit's rule: "#1E3A5F" and "-5" keep their signs in front
    auto *scope = createPlainLabel(chromeFont(style, AppType::caption), tokens.textSecondary, body);
    alignToPageDirection(scope);
    scope->setObjectName(u"scopeLine"_s);
    scope->setText(scopeLine(report));
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(title);
    heading->addWidget(scope);
    auto *status = createReviewChip(ink, body);
    status->setObjectName(u"statusChip"_s);
    status->setText(report.statusLabel());
    // The report glyph on a square tinted with the status colour.
    auto *tile = new AppIconTile(AppIcon::flag, 40, withAlpha(ink, 0.12), ink, body);
    tile->setIconInset(9);
    // Only primary-toned statuses follow the theme; the chip and tile of the other tones keep the
    // colours they got at build time.
    if (reviewStatusTone(report.status) == ReviewStatusTone::primary) {
        followTheme(card, [status, tile](const AppThemeTokens &theme) {
            setReviewChipInk(status, theme.primary);
            tile->setColors(withAlpha(theme.primary, 0.12), theme.primary);
        });
    }
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(tile, 0, Qt::AlignTop);
    header->addLayout(heading, 1);
    header->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(header);

    // Fill and outline share one colour, so the reason box shows as a flat tinted block with no
    // visible border.
    auto *reasonBox = createOutlinedBox(tokens.surfaceAlt, tokens.surfaceAlt, body);
    auto *reasonLayout = new QVBoxLayout(reasonBox);
    reasonLayout->setContentsMargins(12, 10, 12, 10);
    reasonLayout->setSpacing(4);
    auto *reason = createPlainLabel(chromeFont(style, AppType::body, QFont::DemiBold), tokens.textPrimary, reasonBox);
    alignToPageDirection(reason);
    reason->setObjectName(u"reasonText"_s);
    reason->setText(u"سبب البلاغ: "_s + questionReportReasonLabel(report.reason));
    reasonLayout->addWidget(reason);
    // Details are shown only when they hold more than blanks.
    if (!report.details.trimmed().isEmpty()) {
        auto *details = createPlainLabel(chromeFont(style, AppType::note), tokens.textSecondary, reasonBox);
        alignToPageDirection(details);
        details->setObjectName(u"detailsText"_s);
        details->setText(report.details);
        reasonLayout->addWidget(details);
    }
    column->addWidget(reasonBox);

    // The comparison is added only when a proposed snapshot exists; the original snapshot is then
    // always the one before.
    if (report.proposedSnapshot) {
        column->addWidget(new ReviewComparison(snapshotBox(u"قبل التصحيح"_s, report.originalSnapshot, body),
                                               snapshotBox(u"بعد التصحيح"_s, *report.proposedSnapshot, body), body));
    }

    // Shown whenever the viewer owns the question, whichever buttons follow.
    if (actions.ownQuestion) {
        auto *notice = new QWidget(body);
        notice->setObjectName(u"ownQuestionNotice"_s);
        auto *shield = new QLabel(notice);
        shield->setPixmap(makeAppIcon(AppIcon::shield, tokens.warning).pixmap(22, 22));
        auto *text = createPlainLabel(chromeFont(style, AppType::note, QFont::Bold), tokens.textPrimary, notice);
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
    // Names each button, puts it in the flow layout and wires its click to its slot.
    const auto add = [&](AppButtonBase *button, const char *name, std::function<void()> slot) {
        button->setObjectName(QString::fromLatin1(name));
        flow->addWidget(button);
        // The button is the connection's context, so the slot is dropped along with it.
        QObject::connect(button, &QAbstractButton::clicked, button, std::move(slot));
    };
    if (actions.approveCorrection) {
        const bool curated = actions.curatedQuestion;
        add(new AppPrimaryButton(curated ? curatedApprovalTitle : u"اعتماد التصحيح"_s, AppIcon::checkCircle, buttons),
            "approveButton", [requests, curated] { requests.review(ReviewDecision::approveCorrection, curated); });
    }
    if (actions.requestChanges) {
        add(new AppSecondaryButton(u"طلب تعديل إضافي"_s, AppIcon::editNote, buttons), "requestChangesButton",
            [requests] { requests.review(ReviewDecision::requestChanges, false); });
    }
    if (actions.dismissReport) {
        add(new AppSecondaryButton(u"رفض البلاغ وإعادة النشر"_s, AppIcon::checklist, buttons), "dismissButton",
            [requests, curated = actions.curatedQuestion] { requests.review(ReviewDecision::dismissReport, curated); });
    }
    if (actions.selfOverride) {
        add(new AppPrimaryButton(u"اعتماد استثنائي لسؤالي"_s, AppIcon::adminShield, buttons), "selfOverrideButton",
            [requests] { requests.selfOverride(); });
    }
    if (actions.messageOwner) {
        add(new AppSecondaryButton(u"رسالة لصاحب السؤال"_s, AppIcon::help, buttons), "messageButton",
            [requests] { requests.message(); });
    }
    auto *history = new AppSecondaryButton(u"سجل المراجعة"_s, AppIcon::history, buttons);
    // The history may be read while an action runs.
    history->setProperty("whileBusy", true);
    add(history, "historyButton", [requests] { requests.history(); });
    // Every button is found once all are made; only those without the whileBusy property follow
    // busy, so history stays clickable.
    for (QAbstractButton *button : buttons->findChildren<QAbstractButton *>()) {
        if (!button->property("whileBusy").toBool())
            button->setEnabled(!busy);
    }
    column->addWidget(buttons);
    return card;
}
