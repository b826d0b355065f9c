// How the page of a source's curated questions is built: the intro with the source's summary, the toolbar, the
// filters, the two pagers, the cards' box, the empty state and the error card.
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A small caption above a filter field, in the secondary text colour. Its colour comes from the
// parent's palette at the time it is created.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

} // namespace

// The error card keeps its text label in m_errorText so the error can be written into it later.
// Its retry button starts a fresh load, tied to the page.
QWidget *AdminSourceQuestionsPage::buildErrorCard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *icon = new QLabel(inner);
    icon->setPixmap(makeAppIcon(AppIcon::error, tokens.danger).pixmap(40, 40));
    m_errorText = createPlainLabel(chromeFont(this, AppType::label), tokens.textPrimary, inner);
    alignToPageDirection(m_errorText);
    m_errorText->setObjectName(u"errorText"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, inner);
    retry->setObjectName(u"retryButton"_s);
    // The load is started without waiting for it. Its progress and outcome reach the page through
    // the controller's signals.
    connect(retry, &QAbstractButton::clicked, this, [this] { detach(this, load()); });
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(12);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(m_errorText);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(inner, QMargins(24, 22, 24, 22));
    card->setObjectName(u"errorCard"_s);
    card->setMaximumWidth(620);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// The column stacks the intro, toolbar, filters, top pager, card box, empty state and bottom
// pager. The stretch at the end keeps a short list pinned to the top instead of spreading it out.
QWidget *AdminSourceQuestionsPage::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(u"content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 16);
    column->setSpacing(12);
    column->addWidget(buildIntro());
    column->addWidget(buildToolbar());
    column->addWidget(buildFilters());
    column->addWidget(buildPager(u"topPager"_s));
    // The cards sit in their own box with their own layout, so they can be cleared and rebuilt
    // without touching the widgets around them.
    m_cardsBox = new QWidget(content);
    m_cardsBox->setObjectName(u"cards"_s);
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addWidget(m_cardsBox);
    column->addWidget(buildEmptyState());
    column->addWidget(buildPager(u"bottomPager"_s));
    column->addStretch(1);

    auto *scroll = new AppScrollArea;
    m_contentScroll = scroll;
    scroll->setObjectName(u"contentScroll"_s);
    // With the horizontal scroll bar turned off, the content has to fit the viewport's width, and
    // the flow layouts wrap instead of scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no background fill of its own, the content lets the scroll area's background show
    // through.
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QWidget *AdminSourceQuestionsPage::buildIntro()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The source is read once here, so the name, code and status badge show the source as it was
    // when the page was built.
    const AdminQuestionSource &source = m_controller->source();
    auto *inner = new QWidget;

    auto *tile = new AppIconTile(AppIcon::globe, 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, inner);
    tile->setCornerRadius(AppRadius::tile);
    tile->setIconInset(11);
    tile->setObjectName(u"sourceTile"_s);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::title, QFont::Black), tokens.textPrimary, inner);
    alignToPageDirection(name);
    name->setObjectName(u"sourceName"_s);
    name->setText(source.nameAr);
    QLabel *code = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, inner);
    alignToPageDirection(code);
    code->setObjectName(u"sourceCode"_s);
    code->setText(u"الرمز: "_s + source.code);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(name);
    names->addWidget(code);
    // The badge's text is chosen from source.enabled at build time and is not updated afterwards
    // by anything in this code.
    auto *status = new AppBadge(source.enabled ? u"المصدر مفعّل"_s : u"المصدر متوقف"_s, &AppThemeTokens::primarySoft,
                                &AppThemeTokens::primarySoft, &AppThemeTokens::primary, inner);
    status->setTextWeight(QFont::DemiBold);
    status->setObjectName(u"statusBadge"_s);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(tile);
    head->addLayout(names, 1);
    head->addWidget(status, 0, Qt::AlignTop);

    auto *metricsBox = new QWidget(inner);
    metricsBox->setObjectName(u"metrics"_s);
    auto *metrics = new AppFlowLayout(8, 8, metricsBox);
    metrics->setContentsMargins(0, 0, 0, 0);
    // Every metric chip starts with empty text and shares the same colours and weight. The
    // returned pointers are kept so the counts can be filled in later.
    auto metric = [&](const QString &objectName) {
        auto *chip = new AppBadge(QString(), tokens.surfaceAlt, tokens.border, tokens.textPrimary, metricsBox);
        chip->setTextWeight(QFont::DemiBold);
        chip->setObjectName(objectName);
        metrics->addWidget(chip);
        return chip;
    };
    m_totalChip = metric(u"totalChip"_s);
    m_categoryCountChip = metric(u"categoryCountChip"_s);
    m_auditChip = metric(u"auditChip"_s);

    QLabel *note = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, inner);
    alignToPageDirection(note);
    note->setText(u"الأسئلة الجديدة والمعدلة تُنشر مباشرة بعد اعتمادك. أي إيقاف لاحق يتم فقط من مسار البلاغات "
                  u"والمراجعة."_s);

    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(head);
    column->addWidget(metricsBox);
    column->addWidget(note);
    auto *card = new AppSectionCard(inner, QMargins(18, 16, 18, 16));
    card->setObjectName(u"introCard"_s);
    return card;
}

QWidget *AdminSourceQuestionsPage::buildToolbar()
{
    auto *inner = new QWidget;
    inner->setObjectName(u"toolbar"_s);
    // A flow layout lets the seven buttons wrap onto more lines when the page is narrow.
    auto *flow = new AppFlowLayout(10, 10, inner);
    flow->setContentsMargins(0, 0, 0, 0);
    auto secondary = [&](const QString &label, AppIcon icon, const QString &objectName) {
        auto *button = new AppSecondaryButton(label, icon, inner);
        button->setObjectName(objectName);
        return button;
    };
    m_addButton = new AppPrimaryButton(u"إضافة سؤال"_s, AppIcon::add, inner);
    m_addButton->setObjectName(u"addQuestion"_s);
    m_importButton = secondary(u"استيراد Excel"_s, AppIcon::importExport, u"importExcel"_s);
    m_templateButton = secondary(u"نموذج Excel"_s, AppIcon::pagePortrait, u"templateExcel"_s);
    m_exportButton = secondary(u"تصدير Excel"_s, AppIcon::download, u"exportExcel"_s);
    m_deleteAllButton = secondary(u"حذف الكل"_s, AppIcon::cancel, u"deleteAll"_s);
    // Delete all is the only toolbar button given the danger tone.
    m_deleteAllButton->setTone(AppButtonTone::danger);
    m_auditButton = secondary(u"فحص الجودة"_s, AppIcon::checklist, u"qualityAudit"_s);
    m_refreshButton = secondary(u"تحديث"_s, AppIcon::refresh, u"refresh"_s);
    // Each button is cast to QWidget* so the braced list has a single element type and can be
    // iterated as one initializer_list.
    for (QWidget *button : {static_cast<QWidget *>(m_addButton), static_cast<QWidget *>(m_importButton),
                            static_cast<QWidget *>(m_templateButton), static_cast<QWidget *>(m_exportButton),
                            static_cast<QWidget *>(m_deleteAllButton), static_cast<QWidget *>(m_auditButton),
                            static_cast<QWidget *>(m_refreshButton)})
        flow->addWidget(button);

    // Every click starts its flow without waiting and tied to the page, so a flow stops once the
    // page is gone.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { detach(this, openQuestionDialog(std::nullopt)); });
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { detach(this, importExcel()); });
    connect(m_templateButton, &QAbstractButton::clicked, this, [this] { detach(this, createTemplate()); });
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { detach(this, exportExcel()); });
    connect(m_deleteAllButton, &QAbstractButton::clicked, this, [this] { detach(this, confirmDeleteAll()); });
    connect(m_auditButton, &QAbstractButton::clicked, this, [this] { detach(this, showQualityAudit()); });
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { detach(this, load()); });
    auto *card = new AppSectionCard(inner, QMargins(18, 14, 18, 14));
    card->setObjectName(u"toolbarCard"_s);
    return card;
}

QWidget *AdminSourceQuestionsPage::buildFilters()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The search part is added with weight 2 and the category part with weight 1, so the search
    // field gets the larger share of the row.
    auto *row = new SourceFiltersRow;
    row->setObjectName(u"filters"_s);

    auto *searchPart = new QWidget(row);
    auto *searchColumn = new QVBoxLayout(searchPart);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(4);
    searchColumn->addWidget(captionLabel(u"بحث في الأسئلة"_s, searchPart));
    m_search = new QLineEdit(searchPart);
    m_search->setObjectName(u"searchField"_s);
    // AlignAbsolute makes AlignRight mean the physical right, whatever the layout direction, so
    // the text stays on the right in this right-to-left page.
    m_search->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_search->setMinimumHeight(38);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);
    searchColumn->addWidget(m_search);

    auto *categoryPart = new QWidget(row);
    auto *categoryColumn = new QVBoxLayout(categoryPart);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->setSpacing(4);
    categoryColumn->addWidget(captionLabel(u"المجال"_s, categoryPart));
    m_categoryBox = new QComboBox(categoryPart);
    m_categoryBox->setObjectName(u"categoryBox"_s);
    m_categoryBox->setMinimumHeight(38);
    // The first entry stores the string form of allCategories as its data. The handler below
    // passes the item's data, not its visible text, to the controller.
    m_categoryBox->addItem(u"كل المجالات"_s, AdminSourceQuestionsController::allCategories.toString());
    categoryColumn->addWidget(m_categoryBox);

    row->addPart(searchPart, 2);
    row->addPart(categoryPart, 1);
    // textChanged fires on every edit, including text set by code, so the controller sees each
    // keystroke.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->setSearchText(text); });
    // Unlike currentIndexChanged, activated fires only when the user picks an item. Refilling or
    // re-selecting the combo from code therefore does not call setSelectedCategory.
    connect(m_categoryBox, &QComboBox::activated, this,
            [this](int index) { m_controller->setSelectedCategory(m_categoryBox->itemData(index).toString()); });
    auto *card = new AppSectionCard(row, QMargins(18, 14, 18, 14));
    card->setObjectName(u"filtersCard"_s);
    return card;
}

// This is called twice, for the top and bottom pagers. Each card is recorded in m_pagers so both
// can be updated together.
QWidget *AdminSourceQuestionsPage::buildPager(const QString &name)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    QLabel *range = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textSecondary, inner);
    alignToPageDirection(range);
    range->setObjectName(u"pagerRange"_s);
    range->setWordWrap(false);
    auto pageButton = [&](const QString &objectName, const QString &tip, bool pointsRight) {
        auto *button = new QToolButton(inner);
        button->setObjectName(objectName);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(22, 22));
        QIcon icon = makeAppIcon(AppIcon::chevronLeft, tokens.textPrimary);
        // Both buttons start from the left-pointing chevron, and the previous button's copy is
        // mirrored to point right. In this right-to-left page, previous therefore points towards
        // the start of the row.
        if (pointsRight) {
            // The line glyphs have no mirrored variant: the pixmaps are flipped instead.
            QIcon flipped;
            // Only the Normal and Disabled pixmaps are mirrored and added, so the flipped icon
            // carries these two modes.
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                flipped.addPixmap(icon.pixmap(QSize(22, 22), mode).transformed(QTransform().scale(-1, 1)), mode);
            icon = flipped;
        }
        button->setIcon(icon);
        return button;
    };
    QToolButton *previous = pageButton(u"previousPage"_s, u"الصفحة السابقة"_s, true);
    QToolButton *next = pageButton(u"nextPage"_s, u"الصفحة التالية"_s, false);
    QLabel *position = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, inner);
    alignToPageDirection(position);
    position->setObjectName(u"pagerPosition"_s);
    position->setWordWrap(false);
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(range);
    row->addStretch(1);
    row->addWidget(previous);
    row->addWidget(position);
    row->addWidget(next);
    // Both buttons move one page relative to the controller's shownPage rather than a value stored
    // in the pager. This keeps the two pagers in step, since they read the same state.
    connect(previous, &QAbstractButton::clicked, this,
            [this] { m_controller->setPage(m_controller->shownPage() - 1); });
    connect(next, &QAbstractButton::clicked, this, [this] { m_controller->setPage(m_controller->shownPage() + 1); });
    auto *card = new AppSectionCard(inner, QMargins(18, 8, 18, 8));
    card->setObjectName(name);
    m_pagers.append(card);
    return card;
}

// The title never changes. The hint label and the card are kept in m_emptyHint and m_emptyState so
// the hint can be written and the card shown or hidden later.
QWidget *AdminSourceQuestionsPage::buildEmptyState()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *icon = new QLabel(inner);
    // The icon uses the muted colour at 44 pixels, a little larger than the error card's 40.
    icon->setPixmap(makeAppIcon(AppIcon::quiz, tokens.textMuted).pixmap(44, 44));
    QLabel *title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, inner);
    alignToPageDirection(title);
    title->setObjectName(u"emptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"لا توجد أسئلة مطابقة"_s);
    m_emptyHint = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, inner);
    alignToPageDirection(m_emptyHint);
    m_emptyHint->setObjectName(u"emptyHint"_s);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(8);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(m_emptyHint);
    m_emptyState = new AppSectionCard(inner, QMargins(24, 28, 24, 28));
    m_emptyState->setObjectName(u"emptyState"_s);
    return m_emptyState;
}
