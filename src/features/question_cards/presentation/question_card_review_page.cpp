/*
 * Builds a page that steps through one card's questions one at a time and redraws itself from
 * QuestionCardReviewPageState whenever that state signals a change. The body is a load-state stack
 * showing a spinner, a failure card, an empty card, or a content stack with two pages: the review
 * (progress, the question with its badges and options, a reveal-or-answer area and the navigation
 * buttons) and a completion card. Buttons call the state's slots directly and render reads
 * everything back from the state; the only position the widgets keep is m_shownEntry, which
 * decides whether the answer area fades in. Loading starts on the first show, not at construction,
 * and theme changes repaint the pieces drawn with theme colours.
 */
#include "features/question_cards/presentation/question_card_review_page.h"

#include "features/question_cards/domain/question_card_content.h"
#include "platform/async/detach.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Positions in m_content: insertWidget uses them as indices, so the completion card must be
// inserted before the review, as the constructor does.
enum ReviewContentPage { completedPage, reviewPage };
// Positions in m_answerArea: the reveal button's holder and the answer box.
enum AnswerPage { revealPage, answerPage };

// Fixed colours for the correct answer, independent of the theme, so no theme callback repaints
// them.
const QColor correctGreen(0x15, 0x80, 0x3D);
const QColor correctFill(0xE8, 0xF7, 0xEE);

QLabel *iconLabel(AppIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(makeAppIcon(icon, color).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Setting the Window role and auto-fill makes the widget paint its own background in fill, which
// is how tiles, badges and the number square get their colour.
void setTint(QWidget *widget, const QColor &fill)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, fill);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A small badge: an icon and a text, in the theme colour of owner, again after every theme change.
QWidget *badge(QWidget *owner, AppIcon icon, QLabel **text)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    QLabel *glyph = iconLabel(icon, QColor(), 14, box);
    row->addWidget(glyph);
    QLabel *label = createPlainLabel(chromeFont(owner, AppType::caption, QFont::DemiBold), QColor(), box);
    row->addWidget(label);
    followTheme(owner, [box, glyph, label, icon](const AppThemeTokens &tokens) {
        setTint(box, withAlpha(tokens.primary, 0.1));
        glyph->setPixmap(makeAppIcon(icon, tokens.primary).pixmap(14, 14));
        setLabelColor(label, tokens.primary);
    });
    *text = label;
    return box;
}

} // namespace

QuestionCardReviewPage::QuestionCardReviewPage(QuestionCard card, QuestionCardsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(card), controller)
{
    setObjectName(u"questionCardReview"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // m_body and m_content start without parents; the page shell and setContent adopt them further
    // down.
    m_body = new AppLoadStateStack;
    m_body->setObjectName(u"reviewBody"_s);
    m_content = new QStackedWidget;

    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new AppSpinner(44, 4, 2, loading);
    spinner->setColor(tokens.primary);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->setLoadingPage(loading);

    // Leaving and opening the review again is its retry.
    QWidget *failurePage = messagePage(m_failureMessage);
    m_body->setFailurePage(failurePage, m_failureMessage.text, nullptr);
    m_body->setEmptyPage(messagePage(m_emptyMessage));
    // The empty card's text is fixed here once; render only sets its icon and title.
    m_emptyMessage.text->setText(u"هذه البطاقة لا تحتوي حاليًا على أسئلة مرتبطة بها."_s);

    // The completion card.
    {
        auto *body = new QWidget;
        QLabel *heading = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), tokens.textPrimary, body);
        heading->setText(u"اكتملت مراجعة البطاقة"_s);
        heading->setAlignment(Qt::AlignCenter);
        m_completedText = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
        m_completedText->setObjectName(u"completedText"_s);
        m_completedText->setAlignment(Qt::AlignCenter);
        m_completedText->setWordWrap(true);
        auto *restart = new AppPrimaryButton(u"مراجعة مرة أخرى"_s, AppIcon::refresh, body);
        restart->setObjectName(u"restartButton"_s);
        auto *back = new AppSecondaryButton(u"العودة للبطاقة"_s, AppIcon::arrowRight, body);
        back->setObjectName(u"backToCardButton"_s);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addStretch(1);
        buttons->addWidget(restart);
        buttons->addWidget(back);
        buttons->addStretch(1);
        auto *column = new QVBoxLayout(body);
        column->setSpacing(14);
        column->addWidget(iconLabel(AppIcon::checkCircle, correctGreen, 72, body));
        column->addWidget(heading);
        column->addWidget(m_completedText);
        column->addSpacing(6);
        column->addLayout(buttons);
        auto *holder = new QWidget;
        auto *holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 16, 0, 0);
        holderColumn->addWidget(new AppSectionCard(body, QMargins(24, 32, 24, 32)));
        holderColumn->addStretch(1);
        m_content->insertWidget(completedPage, holder);
        // Restart and back act on the state and the navigator respectively; any change of page
        // follows from the state's changed signal, not from these connections.
        connect(restart, &QAbstractButton::clicked, &m_state, &QuestionCardReviewPageState::restartReview);
        connect(back, &QAbstractButton::clicked, this, &QuestionCardReviewPage::leave);
    }

    // The review: the progress, the question and the navigation.
    auto *review = new QWidget;
    // Declared outside the block so the theme callback at the end of the constructor can repaint
    // the book icon.
    QLabel *bookIcon = nullptr;
    {
        auto *progressBody = new QWidget;
        m_progressTitle = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary,
                                           progressBody);
        m_progressTitle->setObjectName(u"progressTitle"_s);
        m_progressTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // cut, never widening the page
        m_position = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.primary, progressBody);
        m_position->setObjectName(u"positionText"_s);
        m_progress = new QProgressBar(progressBody);
        m_progress->setObjectName(u"progressBar"_s);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(8);
        auto *top = new QHBoxLayout;
        top->setSpacing(10);
        bookIcon = iconLabel(AppIcon::book, tokens.primary, 22, progressBody);
        top->addWidget(bookIcon);
        top->addWidget(m_progressTitle, 1);
        top->addWidget(m_position);
        auto *column = new QVBoxLayout(progressBody);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addLayout(top);
        column->addWidget(m_progress);

        auto *questionBody = new QWidget;
        QLabel *typeText = nullptr;
        QWidget *typeBadge = badge(this, AppIcon::quiz, &typeText);
        // For the type and subject badges only the text label is kept, while the unit badge keeps
        // its whole box because render hides it for questions without a unit, its words living in
        // m_unitBadgeText.
        m_typeBadge = typeText;
        m_typeBadge->setObjectName(u"typeBadge"_s);
        m_unitBadge = badge(this, AppIcon::book, &m_unitBadgeText);
        m_unitBadge->setObjectName(u"unitBadge"_s);
        m_unitBadgeText->setObjectName(u"unitBadgeText"_s);
        QLabel *subjectText = nullptr;
        QWidget *subjectBadge = badge(this, AppIcon::school, &subjectText);
        m_subjectBadge = subjectText;
        m_subjectBadge->setObjectName(u"subjectBadge"_s);
        auto *badges = new AppFlowLayout(8, 8);
        badges->addWidget(typeBadge);
        badges->addWidget(m_unitBadge);
        badges->addWidget(subjectBadge);
        // White digits on a primary-tinted 52 px square; the tint is redone on every theme change.
        m_number = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), Qt::white, questionBody);
        m_number->setObjectName(u"entryNumber"_s);
        m_number->setAlignment(Qt::AlignCenter);
        m_number->setFixedSize(52, 52);
        setTint(m_number, tokens.primary);
        m_questionText = createPlainLabel(chromeFont(this, AppTypeOffScale::cardText, QFont::Bold), tokens.textPrimary,
                                          questionBody);
        m_questionText->setObjectName(u"questionText"_s);
        m_questionText->setWordWrap(true);
        m_optionsColumn = new QVBoxLayout;
        m_optionsColumn->setSpacing(8);

        m_answerArea = new QStackedWidget(questionBody);
        m_answerArea->setObjectName(u"answerArea"_s);
        auto *revealHolder = new QWidget;
        auto *reveal = new AppPrimaryButton(u"إظهار الإجابة"_s, AppIcon::eye, revealHolder);
        reveal->setObjectName(u"showAnswerButton"_s);
        auto *revealRow = new QHBoxLayout(revealHolder);
        revealRow->setContentsMargins(0, 0, 0, 0);
        revealRow->addWidget(reveal);
        revealRow->addStretch(1);
        auto *answerBox = new QWidget;
        answerBox->setObjectName(u"answerBox"_s);
        setTint(answerBox, correctFill);
        QLabel *answerHeading = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), correctGreen, answerBox);
        answerHeading->setText(u"الإجابة الصحيحة"_s);
        m_answerText = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), correctGreen, answerBox);
        m_answerText->setObjectName(u"answerText"_s);
        m_answerText->setWordWrap(true);
        auto *answerHead = new QHBoxLayout;
        answerHead->addWidget(iconLabel(AppIcon::checkCircle, correctGreen, 20, answerBox));
        answerHead->addWidget(answerHeading, 1);
        auto *answerColumn = new QVBoxLayout(answerBox);
        answerColumn->setContentsMargins(16, 12, 16, 12);
        answerColumn->addLayout(answerHead);
        answerColumn->addWidget(m_answerText);
        m_answerArea->insertWidget(revealPage, revealHolder);
        m_answerArea->insertWidget(answerPage, answerBox);
        connect(reveal, &QAbstractButton::clicked, &m_state, &QuestionCardReviewPageState::showCurrentAnswer);

        auto *questionColumn = new QVBoxLayout(questionBody);
        questionColumn->setContentsMargins(0, 0, 0, 0);
        questionColumn->setSpacing(14);
        questionColumn->addLayout(badges);
        questionColumn->addWidget(m_number);
        questionColumn->addWidget(m_questionText);
        questionColumn->addLayout(m_optionsColumn);
        questionColumn->addWidget(m_answerArea);

        // The next button is added first, so under right-to-left layout it sits on the right, and
        // both buttons share the row's width equally.
        m_nextButton = new AppPrimaryButton(u"السؤال التالي"_s, AppIcon::arrowLeft, review);
        m_nextButton->setObjectName(u"nextButton"_s);
        m_previousButton = new AppSecondaryButton(u"السؤال السابق"_s, AppIcon::arrowRight, review);
        m_previousButton->setObjectName(u"previousButton"_s);
        auto *navigation = new QHBoxLayout;
        navigation->setSpacing(12);
        navigation->addWidget(m_nextButton, 1);
        navigation->addWidget(m_previousButton, 1);
        connect(m_nextButton, &QAbstractButton::clicked, &m_state, &QuestionCardReviewPageState::nextQuestion);
        connect(m_previousButton, &QAbstractButton::clicked, &m_state, &QuestionCardReviewPageState::previousQuestion);

        auto *content = new QWidget;
        auto *contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 16, 0, 24);
        contentColumn->setSpacing(16);
        contentColumn->addWidget(new AppSectionCard(progressBody, QMargins(20, 16, 20, 16)));
        contentColumn->addWidget(new AppSectionCard(questionBody, QMargins(22, 22, 22, 22)));
        contentColumn->addLayout(navigation);
        contentColumn->addStretch(1);
        auto *scroll = new AppScrollArea(review);
        scroll->setWidget(content);
        // The scrolled content paints no background of its own, leaving the scroll area's
        // background visible behind the cards.
        content->setAutoFillBackground(false);
        auto *reviewColumn = new QVBoxLayout(review);
        reviewColumn->setContentsMargins(0, 0, 0, 0);
        reviewColumn->addWidget(scroll);
    }
    m_content->insertWidget(reviewPage, review);
    m_body->setContent(m_content);

    auto *shell = new AppPageShell(u"مراجعة البطاقة"_s,
                                   u"راجع سؤالًا واحدًا في كل مرة، ثم اكشف الإجابة عندما تكون مستعدًا."_s, m_body,
                                   AppIcon::book, maxContentWidth, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    // Every state change redraws the whole page through render.
    connect(&m_state, &QuestionCardReviewPageState::changed, this, &QuestionCardReviewPage::render);
    connect(&m_state, &QuestionCardReviewPageState::messageRequested, this, [this](const QString &failure) {
        AppMessageBar::of(this)->showMessage(failure, AppMessageBar::Kind::error, std::chrono::seconds(6));
    });
    // Drawn once before any signal so the stack shows whatever the state holds at construction.
    render();
    // Repaints the pieces given explicit theme colours at construction; the labels, option tiles
    // and message cards created with tokens are recoloured only through render.
    followTheme(this, [this, spinner, bookIcon](const AppThemeTokens &theme) {
        spinner->setColor(theme.primary);
        setLabelColor(m_position, theme.primary);
        bookIcon->setPixmap(makeAppIcon(AppIcon::book, theme.primary).pixmap(22, 22));
        setTint(m_number, theme.primary);
        // The message shown takes the new colour too; nothing else of the state is shown again.
        if (m_body->state() == AppLoadStateStack::State::failed || m_body->state() == AppLoadStateStack::State::empty)
            render();
    });
}

QuestionCardReviewPage::~QuestionCardReviewPage() = default;

void QuestionCardReviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started keeps the load to the first show, so showing the page again (after a page over it
    // is popped) keeps the review where it was.
    if (m_started)
        return;
    m_started = true;
    detach(this, m_state.load());
}

void QuestionCardReviewPage::render()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const int count = m_state.entryCount();
    // follow chooses the stack's page from loading, error and whether there are no entries; only
    // the loaded case goes on to draw the review.
    switch (m_body->follow(m_state.isLoading(), m_state.error(), count == 0)) {
    case AppLoadStateStack::State::loading:
        return;
    case AppLoadStateStack::State::failed:
        showMessage(m_failureMessage, AppIcon::error, tokens.danger, u"تعذر بدء المراجعة"_s);
        return;
    case AppLoadStateStack::State::empty:
        showMessage(m_emptyMessage, AppIcon::info, tokens.primary, u"لا توجد أسئلة للمراجعة"_s);
        return;
    case AppLoadStateStack::State::loaded:
        break;
    }
    // The count goes through arabicCount in the accusative case; m_shownEntry is reset to -1 so
    // the first entry after a restart does not count as the same entry and its answer area is not
    // faded.
    if (m_state.isCompleted()) {
        m_completedText->setText(u"راجعت "_s + arabicCount(count, ArabicNouns::question(), ArabicCase::accusative)
                                 + u" من البطاقة. هذه المرحلة للمراجعة فقط ولا تسجل درجات أو نتائج."_s);
        m_content->setCurrentIndex(completedPage);
        m_shownEntry = -1;
        return;
    }

    // The position is 1-based: entry index 0 of 5 shows 1 of 5 with the bar at 1/5, so the bar is
    // never empty on the first question and is full on the last.
    const int position = m_state.entryIndex() + 1;
    // The title is cut to 520 px in its own font; together with its Ignored horizontal size
    // policy, a long title never widens the page.
    m_progressTitle->setText(fittedText(m_progressTitle->font(), m_state.card().title, 520));
    m_position->setText(QString::number(position) + u" من "_s + QString::number(count));
    m_progress->setRange(0, count);
    m_progress->setValue(position);

    // An entry may have no question; then the type label is computed from an empty optional, the
    // unit badge is hidden, the fallback text is shown and there are no options.
    const std::optional<Question> question = m_state.currentQuestion();
    const QString answer = m_state.answerText();
    m_typeBadge->setText(QuestionCardContent::reviewTypeLabel(question));
    // A unit of only spaces counts as none and hides the badge.
    const bool hasUnit = question && !question->unit.trimmed().isEmpty();
    m_unitBadge->setVisible(hasUnit);
    m_unitBadgeText->setText(hasUnit ? u"الوحدة "_s + question->unit : QString());
    m_subjectBadge->setText(m_state.card().subject);
    m_number->setText(QString::number(position));
    setReadingText(m_questionText, question ? question->text : QuestionCardContent::missingQuestionText);

    const QList<QuestionOption> options = question ? question->options : QList<QuestionOption>();
    // Option tiles are created only when a question has more options than any tile set so far and
    // are never removed: after a four-option question, a two-option question reuses tiles 1 and 2
    // and hides 3 and 4.
    while (m_options.size() < options.size()) {
        auto *tile = new QWidget;
        tile->setObjectName(u"option"_s);
        auto *mark = new QLabel(tile);
        mark->setObjectName(u"optionMark"_s);
        mark->setFixedSize(22, 22);
        QLabel *text = createPlainLabel(chromeFont(this, AppType::label), tokens.textPrimary, tile);
        text->setObjectName(u"optionText"_s);
        text->setWordWrap(true);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        row->addWidget(mark);
        row->addWidget(text, 1);
        m_optionsColumn->addWidget(tile);
        m_options.append(OptionTile{tile, mark, text});
    }
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const bool used = i < options.size();
        m_options.at(i).tile->setVisible(used);
        if (used) {
            // An option is marked correct only while the answer is revealed, so the options do not
            // give it away before.
            renderOption(m_options.at(i), options.at(i).text,
                         m_state.isAnswerVisible() && QuestionCardContent::isMarkedCorrect(options.at(i), answer));
        }
    }

    // The answer text is filled even while hidden, so revealing only switches the stack page.
    setReadingText(m_answerText, answer.isEmpty() ? u"غير محددة"_s : answer);
    const int answerIndex = m_state.isAnswerVisible() ? answerPage : revealPage;
    const bool sameEntry = m_shownEntry == m_state.entryIndex();
    // The fade runs only when the area changes page within the same entry, that is on reveal;
    // moving to another entry drops back to the reveal button without animation.
    if (m_answerArea->currentIndex() != answerIndex) {
        m_answerArea->setCurrentIndex(answerIndex);
        if (sameEntry)
            fadeIn(m_answerArea->currentWidget());
    }
    // Recorded after the comparison above, which needs the entry shown by the previous render.
    m_shownEntry = m_state.entryIndex();
    // On the last entry the next button reads as finishing the review, with a flag icon, while
    // still calling nextQuestion.
    m_nextButton->setText(m_state.isLastEntry() ? u"إنهاء المراجعة"_s : u"السؤال التالي"_s);
    m_nextButton->setAppIcon(m_state.isLastEntry() ? AppIcon::flag : AppIcon::arrowLeft);
    // Previous is disabled on the first entry, where there is nothing before it.
    m_previousButton->setEnabled(m_state.entryIndex() > 0);
    m_content->setCurrentIndex(reviewPage);
}

// The message card: an icon on a tinted square, a title and a text, centred, at the top of its page.
QWidget *QuestionCardReviewPage::messagePage(MessageCard &card)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *body = new QWidget;
    card.icon = new QLabel(body);
    card.icon->setFixedSize(64, 64);
    card.icon->setAlignment(Qt::AlignCenter);
    card.title = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, body);
    card.title->setObjectName(u"messageTitle"_s);
    card.title->setAlignment(Qt::AlignCenter);
    card.text = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
    card.text->setObjectName(u"messageText"_s);
    card.text->setAlignment(Qt::AlignCenter);
    card.text->setWordWrap(true);
    auto *column = new QVBoxLayout(body);
    column->setSpacing(12);
    column->addWidget(card.icon, 0, Qt::AlignHCenter);
    column->addWidget(card.title);
    column->addWidget(card.text);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 16, 0, 0);
    holderColumn->addWidget(new AppSectionCard(body, QMargins(24, 32, 24, 32)));
    holderColumn->addStretch(1);
    return holder;
}

void QuestionCardReviewPage::showMessage(const MessageCard &card, AppIcon icon, const QColor &color,
                                         const QString &title)
{
    // A 64 px transparent tile holding a rounded square in color at 10% opacity, with the 32 px
    // icon centred by a 16 px margin on every side.
    QPixmap tile(64, 64);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, 0.1));
        painter.drawRoundedRect(QRectF(0, 0, 64, 64), AppRadius::card, AppRadius::card);
        paintAppIcon(painter, QRectF(16, 16, 32, 32), icon, color);
    }
    card.icon->setPixmap(tile);
    card.title->setText(title);
    // Only the title takes the colour; the text keeps the colour it was given when the card was
    // built.
    setLabelColor(card.title, color);
}

void QuestionCardReviewPage::renderOption(const OptionTile &option, const QString &text, bool correct)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    setReadingText(option.text, text);
    // The mark is also exposed as a dynamic property on the tile.
    option.tile->setProperty("markedCorrect", correct);
    setTint(option.tile, correct ? correctFill : tokens.surfaceAlt);
    QPixmap mark(22, 22);
    mark.fill(Qt::transparent);
    {
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(correct ? correctGreen : tokens.border, 2));
        painter.setBrush(correct ? correctGreen : QColor(Qt::transparent));
        // The 20 px circle is inset by 1 px in the 22 px pixmap so the 2 px pen is not clipped; a
        // correct option gets a filled green circle with a 14 px white check inside.
        painter.drawEllipse(QRectF(1, 1, 20, 20));
        if (correct)
            paintAppIcon(painter, QRectF(4, 4, 14, 14), AppIcon::check, Qt::white);
    }
    option.mark->setPixmap(mark);
    setLabelColor(option.text, correct ? correctGreen : tokens.textPrimary);
}

// The answer area's new form comes in over 180 ms.
void QuestionCardReviewPage::fadeIn(QWidget *widget)
{
    // setGraphicsEffect replaces and deletes any effect already on the widget; the animation is
    // the effect's child, so both go when the effect is removed at the end, restoring normal
    // painting.
    auto *effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(answerFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start();
}

// Pops only when this page is the navigator's current one and something lies beneath it; without a
// navigator, or with another page on top, the button does nothing.
void QuestionCardReviewPage::leave()
{
    Navigator *navigator = Navigator::of(this);
    if (navigator && navigator->currentPage() == this && navigator->canPop())
        navigator->pop();
}
