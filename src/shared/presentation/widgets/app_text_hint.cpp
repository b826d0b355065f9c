/*
 * Draws a plain-text field's placeholder at the top of the side the text reads from.
 * keepHintAtReadingStart makes Qt's own placeholder transparent in every colour group, then
 * installs a HintPainter on the field's viewport. On each viewport paint, while the document is
 * empty, the painter draws placeholderText() word-wrapped in the theme's muted colour and lets the
 * event through. The painter is a child of the field, so it lives as long as the field.
 */
#include "shared/presentation/widgets/app_text_hint.h"

#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextOption>

namespace {

// Paints before the field does: the viewport's fill is already drawn, and an empty document draws nothing over it.
class HintPainter : public QObject
{
public:
    explicit HintPainter(QPlainTextEdit *field)
        : QObject(field)
        , m_field(field)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Draws only while the document is empty and there is a hint; any other event, or a typed
        // character, leaves painting to the field alone.
        if (event->type() == QEvent::Paint && watched == m_field->viewport() && m_field->document()->isEmpty()
            && !m_field->placeholderText().isEmpty()) {
            QWidget *viewport = m_field->viewport();
            const bool rightToLeft = m_field->layoutDirection() == Qt::RightToLeft;
            const qreal margin = m_field->document()->documentMargin();
            // AlignAbsolute keeps AlignRight on the physical right, so a right-to-left layout does
            // not mirror it back to the left.
            QTextOption option(Qt::AlignTop | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
            option.setWrapMode(QTextOption::WordWrap);
            option.setTextDirection(m_field->layoutDirection());
            QPainter painter(viewport);
            painter.setFont(m_field->font());
            painter.setPen(AppThemeTokens::fromPalette(m_field->palette()).textMuted);
            // Inset by the document margin on three sides so the hint starts where typed text
            // would; e.g. margin 4 in a 200×100 viewport gives (4, 4, 192, 96).
            painter.drawText(QRectF(viewport->rect()).adjusted(margin, margin, -margin, 0), m_field->placeholderText(),
                             option);
        }
        // Never consumes the event, so the field's own paint still runs after the hint.
        return false;
    }

private:
    QPlainTextEdit *m_field;
};

} // namespace

void keepHintAtReadingStart(QPlainTextEdit *field)
{
    // Qt's own hint is drawn in a colour that does not show.
    QPalette palette = field->palette();
    // All three groups, so Qt's hint stays hidden whether the field is focused, unfocused or
    // disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, Qt::transparent);
    field->setPalette(palette);
    field->viewport()->installEventFilter(new HintPainter(field));
}
