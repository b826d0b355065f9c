#include "shared/presentation/widgets/app_text_direction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

const char *followsTextDirection = "zelvoraFollowsTextDirection";

Qt::Alignment horizontalAlignment(const QString &text, Qt::LayoutDirection pageDirection)
{
    // Absolute: a left-to-right text in a right-to-left page stays at the left.
    return Qt::AlignAbsolute
        | (readingDirection(text, pageDirection) == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

QTextDocument *documentOf(QWidget *field)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(field); rich && !qobject_cast<QTextBrowser *>(field))
        return rich->document();
    return nullptr;
}

void alignDocument(QWidget *field)
{
    QTextDocument *document = documentOf(field);
    if (!document)
        return;
    QTextOption option = document->defaultTextOption();
    const Qt::Alignment wanted = horizontalAlignment(document->toPlainText(), field->layoutDirection());
    if ((option.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) == wanted)
        return;
    option.setAlignment((option.alignment() & Qt::AlignVertical_Mask) | wanted);
    document->setDefaultTextOption(option);
}

bool takesWheelOnlyWhenFocused(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object);
}

} // namespace

Qt::LayoutDirection readingDirection(const QString &text, Qt::LayoutDirection pageDirection)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return pageDirection == Qt::LayoutDirectionAuto ? Qt::LeftToRight : pageDirection;
}

void setReadingText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAlignment((label->alignment() & Qt::AlignVertical_Mask)
                        | horizontalAlignment(text, label->layoutDirection()));
}

AppInputConventions::AppInputConventions(QObject *parent)
    : QObject(parent)
{
}

void AppInputConventions::install(QCoreApplication &application)
{
    if (application.findChild<AppInputConventions *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new AppInputConventions(&application));
}

void AppInputConventions::followTextDirection(QWidget *textField)
{
    QTextDocument *document = documentOf(textField);
    if (!document || textField->property(followsTextDirection).toBool())
        return;
    textField->setProperty(followsTextDirection, true);
    alignDocument(textField);
    connect(document, &QTextDocument::contentsChanged, textField, [textField] { alignDocument(textField); });
}

bool AppInputConventions::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            followTextDirection(widget);
            // Wheel focus would give the field the focus under a scrolling wheel, and with it the wheel.
            if (takesWheelOnlyWhenFocused(widget) && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::LayoutDirectionChange:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->property(followsTextDirection).toBool())
            alignDocument(widget);
        break;
    case QEvent::Wheel:
        if (takesWheelOnlyWhenFocused(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
            // Ignored, the event goes on to the parents: the page around the field scrolls.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
