/*
 * Builds the two review dialogs. ReviewNoteDialog takes a note in a right-to-left field capped at
 * maxNoteLength; submit passes the raw text and the request's optional flag to acceptedReviewNote,
 * then either closes with the result or shows the missing-note line and grows the dialog, and
 * typing a non-blank note hides that line again. ReviewHistoryDialog lists the events in the order
 * given, one row each with an icon, the action label, an optional note and the date, split by
 * dividers, inside a fixed-size area that scrolls. With no events it shows a single centred line.
 */
#include "features/moderation/presentation/review_dialogs.h"

#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void paintDialogSurface(QDialog *dialog)
{
    // The dialog is filled with the theme's surface colour instead of the window colour its
    // palette carries.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QPalette background = dialog->palette();
    background.setColor(QPalette::Window, tokens.surface);
    dialog->setPalette(background);
    dialog->setAutoFillBackground(true);
}

QLabel *dialogTitle(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *title = createPlainLabel(chromeFont(parent, AppType::title, QFont::Bold), tokens.textPrimary, parent);
    alignToPageDirection(title);
    title->setObjectName(u"dialogTitle"_s);
    title->setText(text);
    return title;
}

} // namespace

ReviewNoteDialog::ReviewNoteDialog(ReviewNoteRequest request, QWidget *parent)
    : AppFormDialog(request.title, parent)
    , m_request(std::move(request))
{
    setObjectName(u"reviewNoteDialog"_s);
    fillWithSurface();
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_field = new AppLimitedTextEdit(maxNoteLength, this);
    m_field->setObjectName(u"noteField"_s);
    m_field->setLayoutDirection(Qt::RightToLeft);
    QTextOption option = m_field->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    // The alignment goes on the document's default text option, so every paragraph typed follows
    // it along with the direction.
    m_field->document()->setDefaultTextOption(option);
    m_field->setPlaceholderText(m_request.hint);
    m_field->setLineRange(3, 5);
    m_field->setMinimumWidth(440);

    m_missing = createPlainLabel(chromeFont(this, AppType::caption), tokens.danger, this);
    alignToPageDirection(m_missing);
    m_missing->setObjectName(u"noteMissing"_s);
    // The request's own missing-note text is used when it has one; an empty one falls back to a
    // fixed default.
    m_missing->setText(m_request.missing.isEmpty() ? u"الملاحظة مطلوبة"_s : m_request.missing);
    m_missing->hide();

    QVBoxLayout *layout = column();
    layout->setContentsMargins(22, 18, 22, 16);
    layout->setSpacing(14);
    // The message stands right under the note it is about, not a whole gap away.
    auto *note = new QVBoxLayout;
    note->setSpacing(4);
    note->addWidget(m_field);
    note->addWidget(m_missing);
    layout->addLayout(note);

    actionRow()->setSpacing(10);
    addCancelButton(CancelStyle::outlined);
    AppPrimaryButton *proceed = addConfirmButton(u"متابعة"_s);
    proceed->setObjectName(u"continueButton"_s);
    // A click runs submit(), which decides whether the dialog accepts.
    connect(proceed, &QAbstractButton::clicked, this, &ReviewNoteDialog::submit);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // It acts only while the warning shows and the field now holds more than blanks; typing
        // only blanks leaves it shown.
        if (!holdsANote() || m_missing->isHidden())
            return;
        m_missing->hide();
        fitHeight(); // the room the words took goes back
    });
}

// The height the dialog's texts take at its width, with the words under the note or without them: the window's least
// height alone would leave them short.
void ReviewNoteDialog::fitHeight()
{
    QLayout *column = layout();
    // The label's visibility has just changed: the layout is invalidated and activated so it
    // recomputes before its height at the current width is read.
    column->invalidate();
    column->activate();
    resize(width(), std::max(column->totalHeightForWidth(width()), minimumSizeHint().height()));
}

bool ReviewNoteDialog::holdsANote() const
{
    // Spaces and line breaks alone count as no note.
    return !m_field->toPlainText().trimmed().isEmpty();
}

void ReviewNoteDialog::submit()
{
    std::optional<QString> note = acceptedReviewNote(m_field->toPlainText(), m_request.optional);
    // No value from acceptedReviewNote keeps the dialog open; any value is taken as the note.
    if (!note) {
        m_missing->show();
        fitHeight();
        // Focus goes back to the field so the reviewer can type straight away.
        m_field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The note is stored before accept(), so note() already holds it when the dialog closes.
    m_note = std::move(note);
    accept();
}

ReviewHistoryDialog::ReviewHistoryDialog(const QList<QuestionModerationEvent> &events, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"reviewHistoryDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"سجل المراجعة"_s);
    paintDialogSurface(this);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget(this);
    content->setObjectName(u"historyContent"_s);
    // The content area keeps one size whether there are no events or many; a long list scrolls
    // inside it.
    content->setFixedSize(contentSize);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    if (events.isEmpty()) {
        QLabel *empty = createPlainLabel(chromeFont(this, AppType::label), tokens.textSecondary, content);
        alignToPageDirection(empty);
        empty->setObjectName(u"emptyHistory"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setText(u"لا توجد أحداث مسجلة"_s);
        contentLayout->addWidget(empty);
    } else {
        // The list is made without a parent; setWidget below hands it to the scroll area.
        auto *list = new QWidget;
        auto *listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(4, 4, 4, 4);
        listLayout->setSpacing(0);
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QuestionModerationEvent &event = events.at(i);
            // Every entry but the first has a divider before it, so n events get n - 1 lines.
            if (i > 0) {
                auto *divider = new QFrame(list);
                divider->setFrameShape(QFrame::HLine);
                divider->setFixedHeight(1);
                QPalette line = divider->palette();
                line.setColor(QPalette::WindowText, tokens.divider);
                divider->setPalette(line);
                listLayout->addWidget(divider);
            }
            auto *entry = new QWidget(list);
            entry->setObjectName(u"historyEntry"_s);
            auto *icon = new QLabel(entry);
            icon->setPixmap(makeAppIcon(AppIcon::history, tokens.primary).pixmap(22, 22));
            icon->setFixedSize(26, 26);
            QLabel *label = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, entry);
            alignToPageDirection(label);
            label->setObjectName(u"eventLabel"_s);
            label->setText(questionModerationActionLabel(event.action));
            auto *column = new QVBoxLayout;
            column->setSpacing(4);
            column->addWidget(label);
            // A note of only blanks is left out; any other note is shown as written, untrimmed.
            if (!event.note.trimmed().isEmpty()) {
                QLabel *note = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, entry);
                alignToPageDirection(note);
                note->setObjectName(u"eventNote"_s);
                note->setText(event.note);
                column->addWidget(note);
            }
            QLabel *date = createPlainLabel(chromeFont(this, AppType::caption), tokens.textMuted, entry);
            alignToPageDirection(date);
            date->setObjectName(u"eventDate"_s);
            // The date stays on one line while the middle column takes the stretch and wraps.
            date->setWordWrap(false);
            date->setText(shownDate(formatReviewDate(event.createdAt)));
            auto *row = new QHBoxLayout(entry);
            row->setContentsMargins(4, 10, 4, 10);
            row->setSpacing(12);
            row->addWidget(icon, 0, Qt::AlignTop);
            row->addLayout(column, 1);
            row->addWidget(date, 0, Qt::AlignTop);
            listLayout->addWidget(entry);
        }
        // The trailing stretch keeps a short list at the top of the scroll area instead of
        // spreading its entries.
        listLayout->addStretch(1);
        auto *scroll = new AppScrollArea;
        scroll->setWidget(list);
        contentLayout->addWidget(scroll);
    }

    auto *close = new AppSecondaryButton(u"إغلاق"_s, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    // Closing accepts; the dialog returns no data.
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(u"سجل المراجعة"_s, this));
    layout->addWidget(content);
    layout->addLayout(actions);
}
