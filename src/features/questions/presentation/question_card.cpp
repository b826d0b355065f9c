/*
 * Builds the card for one question in a list. The card shows the question's text, its options as
 * one bulleted label and a non-blank correct answer in a tinted box. Its footer's controls depend
 * on the tab and on whether the question is the teacher's own. Each footer button emits a request
 * signal that carries the card's own copy of the question, so the list acts on the question as the
 * card shows it. Only the bank tab creates m_favoriteButton: there, setFavorite() relabels and
 * disables the button once the question is a favourite, and on the other tabs it does nothing.
 */
#include "features/questions/presentation/question_card.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal cardRadius = AppRadius::tile;

// A padded label on a filled background; setAutoFillBackground makes the palette's Window colour
// paint. Its colours are fixed when made and do not follow a later theme change.
QLabel *boxLabel(const QString &text, const QFont &font, const QColor &textColor, const QColor &fill, QWidget *parent)
{
    QLabel *label = createPlainLabel(font, textColor, parent);
    label->setText(text);
    label->setMargin(10);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, fill);
    label->setPalette(palette);
    return label;
}

// A footer button with an object name for lookup and the given tone; an empty text leaves only the
// icon until setFavorite() sets one.
AppSecondaryButton *footerButton(const QString &text, const QString &name, AppButtonTone tone, AppIcon icon,
                                 QWidget *parent)
{
    auto *button = new AppSecondaryButton(text, icon, parent);
    button->setObjectName(name);
    button->setTone(tone);
    return button;
}

// A tinted box with an icon before a text: the own-question chip and the moderation note. The label carries the
// object name so that its text can be read back. In the theme's colours, again after every theme change.
using ThemeColor = QColor AppThemeTokens::*;
QWidget *iconBox(AppIcon icon, ThemeColor iconColor, const QString &text, const QString &name, ThemeColor textColor,
                 ThemeColor fill, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    // Maximum width keeps the box as narrow as its content; the moderation note overrides this so
    // that it spans the column.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    auto *glyph = new QLabel(box);
    glyph->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The colour is left invalid here, because the theme callback sets it right away and again
    // later.
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), QColor(), box);
    // The lambda copies the widget pointers and the member pointers, so the same helper serves the
    // chip and the note, differing only in which tokens they pick.
    followTheme(parent, [=](const AppThemeTokens &tokens) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, tokens.*fill);
        box->setPalette(palette);
        glyph->setPixmap(makeAppIcon(icon, tokens.*iconColor).pixmap(18, 18));
        setLabelColor(label, tokens.*textColor);
    });
    label->setObjectName(name);
    label->setText(text);
    layout->addWidget(glyph);
    layout->addWidget(label, 1);
    return box;
}

} // namespace

// The tab and own choose the footer. favorite is applied last, after buildFooter() may have made
// m_favoriteButton.
QuestionListCard::QuestionListCard(Question question, QuestionsTab tab, bool own, bool favorite, QWidget *parent)
    : AppSurface(cardRadius, &AppThemeTokens::surface, parent)
    , m_question(std::move(question))
{
    // Read once: the labels built from these tokens keep these colours, and only the iconBox parts
    // follow a later theme change.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(8);

    QLabel *text = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary, this);
    text->setObjectName(u"questionText"_s);
    setReadingText(text, m_question.text);
    layout->addWidget(text);

    // Heading and list appear only for a question with options; without any, the card shows its
    // text and answer alone.
    if (!m_question.options.isEmpty()) {
        QLabel *heading = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                           this);
        heading->setObjectName(u"optionsHeading"_s);
        heading->setText(u"الخيارات"_s);
        layout->addWidget(heading);
        QStringList lines;
        for (const QuestionOption &option : std::as_const(m_question.options))
            lines.append(u"• "_s + isolatedLines(option.text));
        // One label for all options keeps a long list cheap to build.
        QLabel *options = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, this);
        options->setObjectName(u"optionsText"_s);
        // Bullets at the card's reading side, each option read in its own order ("+2", "-3") beside its bullet.
        setReadingText(options, lines.join(u'\n'));
        layout->addWidget(options);
    }

    // A missing answer or one of only spaces shows no answer box.
    const QString correct = m_question.correct.value_or(QString());
    if (!correct.trimmed().isEmpty()) {
        QLabel *answer = boxLabel(u"الإجابة: "_s + isolatedLines(correct),
                                  chromeFont(this, AppType::body, QFont::DemiBold), tokens.success, tokens.surfaceAlt,
                                  this);
        answer->setObjectName(u"answerText"_s);
        layout->addWidget(answer);
    }

    layout->addWidget(buildFooter(tab, own));
    setFavorite(favorite);
}

// Maps three moderation statuses to their notes; any other status gives an empty string, which
// shows an empty note.
QString QuestionListCard::moderationNote(const QString &status)
{
    if (status == u"reported")
        return u"موقوف بسبب بلاغ - راجع السؤال وصححه"_s;
    if (status == u"under_review")
        return u"تم إرسال التصحيح للمراجعة"_s;
    if (status == u"needs_changes")
        return u"يحتاج تعديلًا إضافيًا"_s;
    return {};
}

QWidget *QuestionListCard::buildFooter(QuestionsTab tab, bool own)
{
    auto *footer = new QWidget(this);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    // Captures by reference, which holds because it is only called inside this switch, while row
    // and footer still exist.
    const auto addReportButton = [&] {
        AppSecondaryButton *report = footerButton(u"إبلاغ عن خطأ"_s, u"reportButton"_s, AppButtonTone::danger,
                                                  AppIcon::flag, footer);
        connect(report, &QAbstractButton::clicked, this, [this] { Q_EMIT reportRequested(m_question); });
        row->addWidget(report);
    };

    switch (tab) {
    case QuestionsTab::bank:
        // In the bank tab, the teacher's own question gets the chip instead of a report button,
        // and every question gets the favourite button.
        if (own) {
            row->addWidget(iconBox(AppIcon::person, &AppThemeTokens::primary, u"سؤالك"_s, u"ownChip"_s,
                                   &AppThemeTokens::primary, &AppThemeTokens::primarySubtle, footer));
        } else {
            addReportButton();
        }
        row->addStretch(1);
        m_favoriteButton = footerButton(QString(), u"favoriteButton"_s, AppButtonTone::accent, AppIcon::heart, footer);
        connect(m_favoriteButton, &QAbstractButton::clicked, this, [this] { Q_EMIT addFavoriteRequested(m_question); });
        row->addWidget(m_favoriteButton);
        break;
    case QuestionsTab::favorites: {
        // In the favourites tab, a question by someone else can be reported. There is no favourite
        // button here, so setFavorite() changes nothing.
        if (!own)
            addReportButton();
        row->addStretch(1);
        AppSecondaryButton *remove = footerButton(u"إزالة من المفضلة"_s, u"removeFavoriteButton"_s,
                                                  AppButtonTone::danger, AppIcon::heartFilled, footer);
        connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeFavoriteRequested(m_question); });
        row->addWidget(remove);
        break;
    }
    case QuestionsTab::mine: {
        // An unpublished question shows its moderation note above the buttons, in the column
        // rather than in the row.
        if (!m_question.isPublished()) {
            QWidget *note = iconBox(AppIcon::info, &AppThemeTokens::warning,
                                    moderationNote(m_question.moderationStatus), u"moderationNote"_s,
                                    &AppThemeTokens::textPrimary, &AppThemeTokens::primarySubtle, footer);
            // Preferred width lets the note take the column's full width instead of shrinking to
            // its text.
            note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            column->addWidget(note);
        }
        AppSecondaryButton *remove = footerButton(u"حذف"_s, u"deleteButton"_s, AppButtonTone::danger, AppIcon::none,
                                                  footer);
        // Deleting is offered only for a published question; editing stays available for every
        // status.
        remove->setEnabled(m_question.isPublished());
        connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT deleteRequested(m_question); });
        AppSecondaryButton *edit = footerButton(u"تعديل"_s, u"editButton"_s, AppButtonTone::accent, AppIcon::none,
                                                footer);
        connect(edit, &QAbstractButton::clicked, this, [this] { Q_EMIT editRequested(m_question); });
        row->addWidget(remove);
        row->addStretch(1);
        row->addWidget(edit);
        break;
    }
    }
    column->addLayout(row);
    return footer;
}

// In the bank tab a favourite shows the filled heart and a disabled button, so it cannot be added
// twice; elsewhere m_favoriteButton is null and the call returns at once.
void QuestionListCard::setFavorite(bool favorite)
{
    if (!m_favoriteButton)
        return;
    m_favoriteButton->setText(favorite ? u"مضاف للمفضلة"_s : u"إضافة للمفضلة"_s);
    m_favoriteButton->setAppIcon(favorite ? AppIcon::heartFilled : AppIcon::heart);
    m_favoriteButton->setEnabled(!favorite);
}
