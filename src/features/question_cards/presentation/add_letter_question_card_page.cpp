/*
 * Builds the page for making a letter card: a white top bar with a back arrow and a centred title,
 * over a scrolling white panel of capped width. The panel holds a letter combo box, one chip per
 * offered unit, and create and cancel buttons. The selection and the save live in the state taken
 * from controller.creations(). The state's changed signal drives render, and messageRequested
 * brings results back. Widget signals feed the state through setLetter and toggleUnit, and render
 * copies the state back into the widgets. Create awaits the state's save, then pops the page and
 * shows the success message on the page below.
 */
#include "features/question_cards/presentation/add_letter_question_card_page.h"

#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The page's green, given to the unit chips and to both buttons.
const QColor AddLetterQuestionCardPage::accent(0x00, 0x68, 0x47);

namespace {

const QColor pageBackground(0xEF, 0xF4, 0xF1);
const QColor letterInk(0x1F, 0x2A, 0x25);
const QColor letterSoftInk(0x55, 0x65, 0x5D);

} // namespace

AddLetterQuestionCardPage::AddLetterQuestionCardPage(QuestionCardsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_state(controller.creations())
{
    setObjectName(u"addLetterQuestionCard"_s);
    // In a right-to-left layout the first widget added sits on the right, which the button row
    // relies on.
    setLayoutDirection(Qt::RightToLeft);
    QPalette green = palette();
    green.setColor(QPalette::Window, pageBackground);
    setPalette(green);
    // Without autoFillBackground the palette's Window colour would not be painted behind the page.
    setAutoFillBackground(true);

    // The top bar: the back arrow at the start and the title centred.
    auto *topBar = new QWidget(this);
    topBar->setObjectName(u"topBar"_s);
    topBar->setFixedHeight(60);
    QPalette barPalette = topBar->palette();
    barPalette.setColor(QPalette::Window, Qt::white);
    topBar->setPalette(barPalette);
    topBar->setAutoFillBackground(true);
    auto *back = new QToolButton(topBar);
    back->setObjectName(u"backButton"_s);
    back->setIcon(makeAppIcon(AppIcon::arrowRight, letterInk));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(u"رجوع"_s);
    auto *title = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle, QFont::Bold), letterInk, topBar);
    title->setObjectName(u"pageTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"إنشاء بطاقة حرف"_s);
    auto *barRow = new QHBoxLayout(topBar);
    barRow->setContentsMargins(12, 0, 12, 0);
    barRow->addWidget(back);
    barRow->addWidget(title, 1);
    // Without this spacing the stretched title would be centred in the space after the arrow, not
    // on the whole bar.
    barRow->addSpacing(back->sizeHint().width()); // keeps the title centred on the page

    // panelBody gets no parent here; it is handed to the AppSectionCard below as its body.
    auto *panelBody = new QWidget;
    auto *heading = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), letterInk, panelBody);
    heading->setText(u"بطاقة حروف من أسئلتي"_s);
    auto *explanation = createPlainLabel(chromeFont(this, AppType::body), letterSoftInk, panelBody);
    explanation->setText(u"سيتم إنشاء بطاقة تحتوي فقط على الأسئلة التي تبدأ إجاباتها بالحرف المحدد، مع تجاهل \"ال\" في "
                         u"بداية الإجابة العربية و \"al\" في بداية الإجابة الإنجليزية."_s);

    auto *letterLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), letterSoftInk, panelBody);
    letterLabel->setText(u"حرف البطاقة"_s);
    m_letterBox = new QComboBox(panelBody);
    m_letterBox->setObjectName(u"letterBox"_s);
    m_letterBox->setMinimumHeight(44);
    // Each item shows the letter with a prefix and keeps the bare letter as its data, which
    // setLetter receives and render looks up with findData.
    for (const QString &letter : QuestionCardRules::cardLetterChoices())
        m_letterBox->addItem(u"حرف "_s + letter, letter);

    auto *unitsHeading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), letterInk, panelBody);
    unitsHeading->setText(u"اختر الوحدات"_s);
    auto *chips = new AppFlowLayout(8, 8);
    // Chips are appended in offeredUnits order; render relies on this to match chip i to unit i.
    for (const QString &unit : QuestionCardRules::offeredUnits()) {
        auto *chip = new AppChoiceChip(u"الوحدة "_s + unit, AppChoiceChip::Look::filled, panelBody);
        chip->setObjectName(u"unit_"_s + unit);
        chip->setColor(accent);
        chips->addWidget(chip);
        m_unitChips.append(chip);
        // Each chip captures its own unit. The selection lives in the state, and render copies it
        // back to every chip.
        connect(chip, &QAbstractButton::clicked, this, [this, unit] { m_state.toggleUnit(unit); });
    }

    m_createButton = new AppPrimaryButton(u"إنشاء البطاقة"_s, AppIcon::stackedCards, panelBody);
    m_createButton->setObjectName(u"createButton"_s);
    m_createButton->setColor(accent);
    m_cancelButton = new AppSecondaryButton(u"إلغاء"_s, AppIcon::cancel, panelBody);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    m_cancelButton->setColor(accent);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_createButton, 1); // the start of a right-to-left row: on the right
    buttons->addWidget(m_cancelButton, 1);

    auto *panelColumn = new QVBoxLayout(panelBody);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(14);
    panelColumn->addWidget(heading);
    panelColumn->addWidget(explanation);
    panelColumn->addSpacing(4);
    panelColumn->addWidget(letterLabel);
    panelColumn->addWidget(m_letterBox);
    panelColumn->addSpacing(4);
    panelColumn->addWidget(unitsHeading);
    panelColumn->addLayout(chips);
    panelColumn->addSpacing(8);
    panelColumn->addLayout(buttons);
    auto *panel = new AppSectionCard(panelBody, QMargins(24, 24, 24, 24), Qt::white);
    // The Expanding policy lets the panel fill narrower windows up to the maxPanelWidth cap.
    panel->setMaximumWidth(maxPanelWidth);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *scroll = new AppScrollArea(this);
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 24, 16, 24);
    // Centred by stretches, not by an alignment: an aligned item gets its one-line height and the chips would
    // wrap over the buttons.
    auto *centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(panel, 1);
    centred->addStretch(0);
    contentColumn->addLayout(centred);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(scroll, 1);

    connect(&m_state, &AddLetterQuestionCardPageState::changed, this, &AddLetterQuestionCardPage::render);
    connect(&m_state, &AddLetterQuestionCardPageState::messageRequested, this,
            [this](const QuestionCardsMessage &message) {
                // A success message is only stored here. Create shows it after popping, on
                // whichever page is then on top, so it never appears on a page that is leaving.
                // Errors show at once.
                if (message.kind == QuestionCardsMessage::Kind::success) {
                    m_success = message;
                    return;
                }
                AppMessageBar::of(this)->showError(message.text, message.duration);
            });
    connect(m_letterBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no current item; that is not passed on as a letter.
        if (index >= 0)
            m_state.setLetter(m_letterBox->itemData(index).toString());
    });
    // Back pops with no result, cancel with false and a successful create with true, so the page
    // below can tell the three apart.
    connect(back, &QAbstractButton::clicked, this, [this] { leave(std::nullopt); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { leave(false); });
    // The click starts create without waiting for it to finish.
    connect(m_createButton, &QAbstractButton::clicked, this, [this] { detach(this, create()); });

    // The first render puts the state's current letter, units and saving flag into the widgets.
    render();
}

AddLetterQuestionCardPage::~AddLetterQuestionCardPage() = default;

void AddLetterQuestionCardPage::render()
{
    const int index = m_letterBox->findData(m_state.selectedLetter());
    // A letter that is not among the items leaves the box as it is.
    if (index >= 0 && index != m_letterBox->currentIndex())
        m_letterBox->setCurrentIndex(index);
    const QStringList &units = QuestionCardRules::offeredUnits();
    for (int i = 0; i < m_unitChips.size(); ++i)
        m_unitChips.at(i)->setSelected(m_state.isSelected(units.at(i)));
    const bool saving = m_state.isSaving();
    m_createButton->setText(saving ? u"جاري الإنشاء..."_s : u"إنشاء البطاقة"_s);
    // While saving, create and cancel are disabled so neither runs during the save; the back arrow
    // stays enabled.
    m_createButton->setEnabled(!saving);
    m_cancelButton->setEnabled(!saving);
}

void AddLetterQuestionCardPage::leave(std::optional<bool> answer)
{
    Navigator *navigator = Navigator::of(this);
    // The page pops only when it is on top, so a late click cannot pop some other page.
    if (!navigator || navigator->currentPage() != this)
        return;
    navigator->pop(answer ? QVariant(*answer) : QVariant());
}

QCoro::Task<> AddLetterQuestionCardPage::create()
{
    // The guard tells, after the await, whether this page still exists. Clearing m_success first
    // means only a message from this save is shown.
    const FlowGuard guard(this);
    m_success.reset();
    const bool made = co_await m_state.create();
    // A failed save keeps the page open; its error has already been shown through
    // messageRequested.
    if (!guard.alive() || !made)
        co_return;
    const std::optional<QuestionCardsMessage> success = m_success;
    Navigator *navigator = Navigator::of(this);
    // If the page is no longer on top (for example, after back was pressed during the save), the
    // success shows through this page's message bar, and nothing is popped.
    if (!navigator || navigator->currentPage() != this) {
        if (success)
            AppMessageBar::of(this)->showSuccess(success->text, success->duration);
        co_return;
    }
    navigator->pop(true); // this page goes; the message belongs to the list below
    // The message bar is looked up from the page that is now on top, so the success shows there.
    if (QWidget *below = navigator->currentPage(); below && success)
        AppMessageBar::of(below)->showSuccess(success->text, success->duration);
}
