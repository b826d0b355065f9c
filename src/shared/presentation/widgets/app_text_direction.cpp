#include "shared/presentation/widgets/app_text_direction.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_text_label.h"
#include "shared/presentation/widgets/page_direction_text.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBrowser>
#include <QTextEdit>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const char *followsTextDirection = "zelvoraFollowsTextDirection";

Qt::Alignment pageSide(Qt::LayoutDirection pageDirection)
{
    // Absolute: a paragraph's own direction (left to right for "+2" or "Paris") must not pull it to the other side.
    return Qt::AlignAbsolute | (pageDirection == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// A single-line field already reads its text in its own order; only its side is the page's, unless it was centred.
void alignLineEdit(QLineEdit *field)
{
    const Qt::Alignment alignment = field->alignment();
    if (alignment & Qt::AlignHCenter)
        return;
    const Qt::Alignment wanted = pageSide(field->layoutDirection());
    if ((alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) != wanted)
        field->setAlignment((alignment & Qt::AlignVertical_Mask) | wanted);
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
    const Qt::Alignment wanted = pageSide(field->layoutDirection());
    // Every paragraph in the direction of the whole text's words, not of its own first letter: a line beginning with
    // "DNA" in an Arabic question runs right to left with the rest. A text without letters reads in its own order.
    // The marks a field shows its text with are none of its words.
    const Qt::LayoutDirection reading = readingDirection(withoutDirectionMarks(document->toPlainText()));
    if ((option.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) == wanted
        && option.textDirection() == reading)
        return;
    option.setAlignment((option.alignment() & Qt::AlignVertical_Mask) | wanted);
    option.setTextDirection(reading);
    document->setDefaultTextOption(option);
}

// A question or a note never holds a tab character, and a teacher filling in a form expects Tab to go on to the
// next field, as it does from a single-line one.
void moveOnWithTab(QWidget *widget)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setTabChangesFocus(true);
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        rich->setTabChangesFocus(true);
}

// A scroll bar is the page's own way to scroll, and keeps the wheel.
bool takesWheelOnlyWhenFocused(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object)
           || qobject_cast<const QSlider *>(object);
}

// A drop-down's open list gets the wheel itself; the closed field never does.
bool refusesWheel(const QObject *object)
{
    if (qobject_cast<const QComboBox *>(object))
        return true;
    return takesWheelOnlyWhenFocused(object) && !static_cast<const QWidget *>(object)->hasFocus();
}

bool isHandOn(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// A selectable label's copy, by keys or its menu, without the marks its text carries for display alone.
class PlainTextCopy : public QObject
{
public:
    static inline const QString name = QStringLiteral("plainTextCopy");

    explicit PlainTextCopy(QLabel *label)
        : QObject(label)
    {
        setObjectName(name);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            copySelection(label);
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // The label's own menu, with a copy of ours; it closes by itself, as the label's does.
            auto *menu = new QMenu(label);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setLayoutDirection(label->layoutDirection());
            QAction *copy = menu->addAction(u"نسخ"_s);
            copy->setEnabled(label->hasSelectedText());
            QObject::connect(copy, &QAction::triggered, label, [label] { copySelection(label); });
            QAction *all = menu->addAction(u"تحديد الكل"_s);
            QObject::connect(all, &QAction::triggered, label,
                             [label] { label->setSelection(0, int(label->text().size())); });
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    static void copySelection(const QLabel *label)
    {
        if (!label->hasSelectedText())
            return;
        // The selection's lines end in paragraph separators; a pasted text ends them as typed.
        QString text = label->selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        QGuiApplication::clipboard()->setText(withoutDirectionMarks(std::move(text)));
    }
};

} // namespace

void setReadingText(QLabel *label, const QString &text)
{
    // A kit label isolates as it lays out a wrapped text; one line or a selectable text is drawn by QLabel, which needs
    // the isolates given.
    const bool selectable = label->textInteractionFlags()
                            & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    const bool laysOutItself = qobject_cast<AppTextLabel *>(label) && label->wordWrap() && !selectable;
    label->setText(laysOutItself ? text : isolatedLines(text));
    if (selectable && !label->findChild<QObject *>(PlainTextCopy::name, Qt::FindDirectChildrenOnly))
        new PlainTextCopy(label);
    alignToPageDirection(label);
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
            moveOnWithTab(widget);
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                alignLineEdit(line);
            // Wheel focus would give the field the focus under a scrolling wheel, and with it the wheel.
            if (takesWheelOnlyWhenFocused(widget) && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::LayoutDirectionChange:
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            alignLineEdit(line);
        else if (auto *widget = qobject_cast<QWidget *>(watched);
                 widget && widget->property(followsTextDirection).toBool())
            alignDocument(widget);
        break;
    case QEvent::Wheel:
        if (refusesWheel(watched)) {
            // Ignored, the event goes on to the parents: the page around the field scrolls.
            event->ignore();
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            followFocusOut(widget, static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusIn:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            followFocusIn(widget, static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::EnabledChange:
        if (watched == m_returnFocusTo && m_returnFocusTo->isEnabled())
            returnFocus(std::exchange(m_returnFocusTo, nullptr));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AppInputConventions::followFocusOut(QWidget *widget, Qt::FocusReason reason)
{
    // A Tab pressed on a control leaves an enabled, shown control: this is Qt handing the focus on.
    if (isHandOn(reason) && (!widget->isEnabled() || !widget->isVisible()))
        m_pushedAway = widget;
    else
        m_pushedAway.clear();
}

void AppInputConventions::followFocusIn(QWidget *widget, Qt::FocusReason reason)
{
    if (m_holding)
        return;
    const QPointer<QWidget> pushedAway = std::exchange(m_pushedAway, nullptr);
    if (!pushedAway || !isHandOn(reason)) {
        // The teacher (or the page) put the focus here.
        m_returnFocusTo.clear();
        m_holder.clear();
        return;
    }
    // Cleared before the scroll area that handed the focus on asks where it went, so it scrolls nowhere.
    widget->clearFocus();
    m_returnFocusTo = pushedAway->isEnabled() ? nullptr : pushedAway.data();
    QWidget *holder = pushedAway->parentWidget();
    while (holder && !holder->isWindow() && (!holder->isVisible() || !holder->isEnabled()))
        holder = holder->parentWidget();
    // Once the hand-on is over: given now, the scroll area would scroll to the holder instead.
    QMetaObject::invokeMethod(this, [this, holder = QPointer<QWidget>(holder)] { holdFocus(holder); },
                              Qt::QueuedConnection);
}

void AppInputConventions::holdFocus(QWidget *holder)
{
    if (!holder || QApplication::focusWidget() || !holder->isVisible())
        return;
    m_holder = holder;
    m_holding = true;
    holder->setFocus(Qt::OtherFocusReason);
    m_holding = false;
}

void AppInputConventions::returnFocus(QWidget *widget)
{
    QWidget *focused = QApplication::focusWidget();
    const bool waiting = !focused || (focused == m_holder && m_holder);
    m_holder.clear();
    if (waiting && widget && widget->isVisible()) {
        m_holding = true; // given back, not put here by the teacher
        widget->setFocus(Qt::OtherFocusReason);
        m_holding = false;
    }
}
