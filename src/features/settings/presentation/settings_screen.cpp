#include "features/settings/presentation/settings_screen.h"

#include "features/settings/presentation/appearance_settings_view.h"
#include "features/settings/presentation/backup_settings_view.h"
#include "features/settings/presentation/general_settings_view.h"
#include "features/settings/presentation/question_io_settings_view.h"
#include "features/settings/presentation/settings_navigation.h"
#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "features/settings/presentation/sound_settings_view.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "features/settings/presentation/subject_settings_view.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/file_picker.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The scroll area never lets its content be shorter than the content's minimum, which a layout of wrapped texts takes
// at its narrowest width: a section that fits the window would still scroll by the difference. The content is always
// as wide as the area, so its minimum is the height it needs at that width.
class SectionContent : public QWidget
{
public:
    QSize minimumSizeHint() const override
    {
        QSize minimum = QWidget::minimumSizeHint();
        if (hasHeightForWidth() && width() > 0)
            minimum.setHeight(heightForWidth(width()));
        return minimum;
    }
};

constexpr int settingsContentWidth = 1180;

} // namespace

SettingsScreen::SettingsScreen(SettingsPagesServices services, QWidget *parent)
    : AppPageShell(u"الإعدادات"_s, u"إعدادات حسابك الشخصية مرتبة حسب التخصيص والمحتوى والبيانات والنظام."_s, nullptr,
                   AppIcon::settings, settingsContentWidth, true, parent)
    , m_body(new QWidget)
    , m_updatesCard(services.updatesCard)
{
    setLayoutDirection(Qt::RightToLeft);
    FilePicker *picker = &services.filePicker; // process-wide, or the test's: outlives the screen
    SettingsScreenServices screenServices{
        services.backend,
        services.preferences,
        services.themeController,
        services.soundSettings,
        std::move(services.audioPlayers),
        // Called by the state, the screen's child, only while it lives: the screen is there to parent the dialog.
        [picker, this](QString title) { return picker->chooseFolder(this, std::move(title), QString()); },
    };
    m_state = new SettingsScreenState(std::move(screenServices), this);

    m_body->setObjectName(u"settingsBody"_s);
    m_navigation = new SettingsNavigation(m_body);
    m_compactHeader = new SettingsCompactHeader(m_body);
    m_scroll = new AppScrollArea(m_body);
    m_scroll->setObjectName(u"sectionScroll"_s);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(20);
    m_bodyLayout->addWidget(m_navigation);
    m_bodyLayout->addWidget(m_compactHeader);
    m_bodyLayout->addWidget(m_scroll, 1);
    m_body->installEventFilter(this);
    setChild(m_body);

    connect(m_navigation, &SettingsNavigation::sectionChosen, this, &SettingsScreen::selectSection);
    connect(m_compactHeader, &SettingsCompactHeader::sectionChosen, this, &SettingsScreen::selectSection);
    connect(m_state, &SettingsScreenState::changed, this, &SettingsScreen::refreshNavigation);
    connect(m_state, &SettingsScreenState::messageRequested, this, [this](const QString &text, bool staysUntilClosed) {
        AppMessageBar::of(this)->showMessage(text, AppMessageBar::Kind::info,
                                             staysUntilClosed ? AppMessageBar::untilClosed
                                                              : AppMessageBar::defaultDuration);
    });

    arrangeForWidth(m_body->width());
    showSelectedSection();
    refreshNavigation();
    m_navigation->setClock(services.clock); // the first highlight stands at once; later ones move
    m_state->start();
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::selectSection(SettingsSection section)
{
    if (section == m_selected)
        return;
    m_selected = section;
    showSelectedSection();
    refreshNavigation();
}

bool SettingsScreen::sectionHasUnsavedChanges(SettingsSection section) const
{
    // The theme applies at once; the subjects and the updates save on their own.
    const StoredSettingsSection *stored = m_state->storedSection(section);
    return stored && stored->isDirty();
}

bool SettingsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        arrangeForWidth(m_body->width());
    return AppPageShell::eventFilter(watched, event);
}

void SettingsScreen::arrangeForWidth(int width)
{
    m_wide = width >= wideLayoutMinimumWidth;
    // Right to left, the first item of a left-to-right box stands at the right edge.
    m_bodyLayout->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_navigation->setVisible(m_wide);
    m_compactHeader->setVisible(!m_wide);
}

void SettingsScreen::showSelectedSection()
{
    QWidget *view = nullptr;
    switch (m_selected) {
    case SettingsSection::general:
        view = new GeneralSettingsView(*m_state);
        break;
    case SettingsSection::appearance:
        view = new AppearanceSettingsView(*m_state);
        break;
    case SettingsSection::sounds:
        view = new SoundSettingsView(*m_state);
        break;
    case SettingsSection::subject:
        view = new SubjectSettingsView(m_state->subjects());
        break;
    case SettingsSection::questionsImportExport:
        view = new QuestionIoSettingsView(*m_state);
        break;
    case SettingsSection::dataBackup:
        view = new BackupSettingsView(*m_state);
        break;
    case SettingsSection::updates:
        if (m_updatesCard)
            view = m_updatesCard();
        break;
    }
    const SettingsSectionMeta &meta = settingsSectionMeta(m_selected);
    QWidget *column = createSectionFrame(view, meta.icon, meta.headerTitle, meta.headerDescription);
    column->setObjectName(u"sectionColumn"_s);
    auto *padded = new SectionContent;
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(4, 2, 4, 24);
    paddedLayout->addWidget(column);
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_sectionView = view;
    m_scroll->setWidget(padded);
    padded->setAutoFillBackground(false); // setWidget turned it on; the page's own background shows through
    m_scroll->verticalScrollBar()->setValue(0);
}

void SettingsScreen::refreshNavigation()
{
    const auto unsaved = [this](SettingsSection section) { return sectionHasUnsavedChanges(section); };
    m_navigation->showState(m_selected, unsaved);
    m_compactHeader->showState(m_selected, unsaved);
}
