/*
 * Gives each game's setup view its column: the error card first, then sections appended in order,
 * then a stretch that keeps them at the top. finishSections must follow the last addSection,
 * because it adds the stretch and ties showState to theme changes.
 */
#include "features/games/presentation/shared/game_setup_view.h"

#include "features/games/presentation/shared/setup_widgets.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GameSetupView::GameSetupView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"settingsContent"_s);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(false); // the page's own background shows through
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 16);
    m_layout->setSpacing(16);
    m_errorText = SetupWidgets::plainText(this, QString(), &AppThemeTokens::danger, AppType::label, QFont::Bold);
    m_errorText->setObjectName(u"errorText"_s);
    m_errorCard = SetupWidgets::errorCard(this, m_errorText);
    m_errorCard->setObjectName(u"errorCard"_s);
    m_layout->addWidget(m_errorCard);
}

void GameSetupView::addSection(QWidget *section)
{
    m_layout->addWidget(section);
}

void GameSetupView::finishSections()
{
    m_layout->addStretch(1);
    // Colours given at construction (a usage note, a tinted box, the summary's icon) take the new theme's.
    followTheme(this, [this](const AppThemeTokens &) { showState(); });
}

void GameSetupView::showError(const std::optional<QString> &error)
{
    // An empty optional hides the card and blanks its text. A present but empty string still shows
    // the card.
    m_errorCard->setVisible(error.has_value());
    m_errorText->setText(error.value_or(QString()));
}
