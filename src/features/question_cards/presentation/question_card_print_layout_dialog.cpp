/*
 * Builds the dialog that asks how many card images go on each A4 sheet: three tappable tiles, each
 * ending the dialog with its own value (1, 2 or 4), and a cancel button that rejects it. The tiles
 * sit in a right-to-left column on the theme's surface colour, and the two-per-sheet tile carries
 * a recommended badge. While it is visible the dialog is non-modal and filters mouse presses for
 * the whole application, so a press in any other window rejects it and is consumed there.
 */
#include "features/question_cards/presentation/question_card_print_layout_dialog.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One tile's contents: value is the result the dialog finishes with when the tile is tapped, and
// recommended adds the badge beside the title.
struct LayoutOption {
    int value;
    AppIcon icon;
    QString title;
    QString subtitle;
    bool recommended;
};

// A word-wrapped label in the chrome font sized against dialog, coloured color, and owned by
// parent, which may be a tile's body rather than the dialog itself.
QLabel *label(QDialog *dialog, const QString &text, int size, QFont::Weight weight, const QColor &color,
              QWidget *parent)
{
    QLabel *created = createPlainLabel(chromeFont(dialog, size, weight), color, parent);
    created->setText(text);
    created->setWordWrap(true);
    return created;
}

} // namespace

QuestionCardPrintLayoutDialog::QuestionCardPrintLayoutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"printLayoutDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"تخطيط طباعة البطاقات"_s);
    setMaximumWidth(460);
    setMinimumWidth(360);
    // The tokens are read once, from the palette the dialog has at construction, and nothing in
    // this file recolours the surface afterwards.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette surface = palette();
    surface.setColor(QPalette::Window, tokens.surface);
    setPalette(surface);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 18);
    column->setSpacing(12);
    QLabel *title = label(this, windowTitle(), AppType::title, QFont::Bold, tokens.textPrimary, this);
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    column->addWidget(label(this, u"اختر عدد البطاقات التي تريد وضعها في كل ورقة A4."_s, AppType::body, QFont::Normal,
                            tokens.textSecondary, this));

    // The array's order is the order the tiles take down the column, under the title and the
    // prompt.
    const LayoutOption options[] = {
        {1, AppIcon::pagePortrait, u"بطاقة واحدة في الصفحة"_s, u"A4 عمودي — أكبر حجم وأعلى وضوح للنص."_s, false},
        {2, AppIcon::pageColumns, u"بطاقتان في الصفحة"_s, u"A4 أفقي — بطاقتان متجاورتان بحجم مريح للطباعة."_s, true},
        {4, AppIcon::pageGrid, u"4 بطاقات في الصفحة"_s, u"A4 عمودي — شبكة 2 × 2 لتوفير أكبر في الورق."_s, false},
    };
    for (const LayoutOption &option : options) {
        auto *body = new QWidget;
        auto *icon = new QLabel(body);
        icon->setPixmap(makeAppIcon(option.icon, tokens.primary).pixmap(26, 26));
        icon->setFixedSize(30, 30);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        titleRow->addWidget(label(this, option.title, AppType::label, QFont::Bold, tokens.textPrimary, body));
        if (option.recommended) {
            QLabel *badge = label(this, u"موصى به"_s, AppType::caption, QFont::Bold, Qt::white, body);
            badge->setObjectName(u"recommendedBadge"_s);
            // The badge stays on one line so it remains a small filled pill beside the title; its
            // margins give the fill room around the text.
            badge->setWordWrap(false);
            badge->setContentsMargins(8, 2, 8, 2);
            badge->setAutoFillBackground(true);
            QPalette fill = badge->palette();
            fill.setColor(QPalette::Window, tokens.primary);
            badge->setPalette(fill);
            titleRow->addWidget(badge);
        }
        titleRow->addStretch(1);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addLayout(titleRow);
        // The subtitles open with "A4": a right-to-left mark keeps the Arabic sentence reading from the right.
        texts->addWidget(
            label(this, u"\u200F"_s + option.subtitle, AppType::note, QFont::Normal, tokens.textSecondary, body));
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(texts, 1);

        auto *tile = new AppTappableCard(body, QMargins(14, 12, 14, 12), tokens.surfaceAlt, this);
        tile->setObjectName(u"layoutOption"_s + QString::number(option.value));
        // The value is copied into the lambda because options is local to the constructor and is
        // gone by the time a tile is tapped.
        const int value = option.value;
        // done(value) makes the result code the count itself, so the caller reads 1, 2 or 4
        // directly, while reject gives QDialog::Rejected, which is 0 and never one of the counts.
        connect(tile, &AppTappableCard::tapped, this, [this, value] { done(value); });
        column->addWidget(tile);
    }

    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, this);
    cancel->setObjectName(u"cancelButton"_s);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    column->addSpacing(4);
    column->addLayout(actions);
}

// A click anywhere outside the dialog closes it without a value, as a tap outside a sheet does.
bool QuestionCardPrintLayoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on widgets count; a press whose widget belongs to a window other than this
    // dialog, while the dialog is shown, rejects it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != this && isVisible()) {
            reject();
            // Returning true consumes the press, so the click that closes the dialog does nothing
            // on the page below.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QuestionCardPrintLayoutDialog::setVisible(bool visible)
{
    // The filter is installed on show and removed on hide, so once the dialog closes clicks
    // elsewhere reach their widgets normally; NonModal is set on every show, overriding any
    // modality set before it.
    if (visible) {
        setWindowModality(Qt::NonModal);
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    QDialog::setVisible(visible);
}
