/*
 * Builds a right-to-left page with a centred note inside a section card, placed in the shared page
 * shell under the given title and icon. The card sits at the top of a column that stretches below
 * it, and the shell fills the widget with no margins.
 */
#include "features/home/presentation/stand_ins/preparing_page.h"

#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PreparingPage::PreparingPage(QString title, AppIcon icon, QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // Created without a parent and handed to the section card on the next lines.
    auto *note = createPlainLabel(chromeFont(this, 16), tokens.textSecondary, nullptr);
    // The object name lets the note be looked up by name.
    note->setObjectName(u"preparingNote"_s);
    note->setAlignment(Qt::AlignCenter);
    note->setText(u"هذا القسم قيد الإعداد، وسيتوفر قريبًا."_s);
    auto *card = new AppSectionCard(note, QMargins(24, 32, 24, 32));

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 24, 0, 0);
    columnLayout->addWidget(card);
    // The stretch keeps the card at the top instead of spreading it over the page height.
    columnLayout->addStretch(1);

    auto *shell = new AppPageShell(title, u"قيد الإعداد"_s, column, icon, 720, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Zero margins let the shell draw its own chrome to the widget's edges.
    layout->addWidget(shell);
}

#include "moc_preparing_page.cpp"
