#include "shared/presentation/widgets/reading_text_field.h"

#include "platform/text/isolated_text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStyleHints>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr QChar leftToRightMark(0x200E);
constexpr QChar rightToLeftMark(0x200F);
constexpr QChar popDirectionalIsolate(0x2069);
// More marks than this never stand together: a key pressed this often has done all it will.
constexpr int maxRepeats = 16;

// The invisible characters that only order a text for display: none of them is part of what a person writes.
bool isDirectionMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

QString withoutMarks(QString text)
{
    text.removeIf(isDirectionMark);
    return text;
}

int typedOffset(const QString &shown, int position)
{
    const auto end = shown.cbegin() + std::clamp(position, 0, int(shown.size()));
    return int(std::count_if(shown.cbegin(), end, [](QChar c) { return !isDirectionMark(c); }));
}

// Right after the character that comes before the offset, ahead of any marks that follow it: the caret stays with what
// was typed last ("212°|" inside the run's isolate, so that the next letter joins the run) and a line's start is its
// very start.
int shownPosition(const QString &shown, int offset)
{
    int seen = 0;
    for (int i = 0; i < shown.size() && seen < offset; ++i) {
        if (!isDirectionMark(shown.at(i)) && ++seen == offset)
            return i + 1;
    }
    return offset <= 0 ? 0 : int(shown.size());
}

// A line's end closes what it left open, and a caret after a Latin run that ends the line is drawn beside its last
// letter only when no closing mark follows that letter: Qt draws it at the run's far end otherwise.
QString withoutClosingAtLineEnds(QString shown)
{
    for (qsizetype i = shown.size(); i > 0; --i) {
        const bool lineEnd = i == shown.size() || shown.at(i) == u'\n';
        if (lineEnd) {
            qsizetype start = i;
            while (start > 0 && shown.at(start - 1) == popDirectionalIsolate)
                --start;
            shown.remove(start, i - start);
            i = start;
        }
    }
    return shown;
}

// The direction of the first letter outside any isolate, as a field that finds its own direction reads it.
Qt::LayoutDirection firstStrongDirection(const QString &shown)
{
    int depth = 0;
    for (const QChar c : shown) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI)
            ++depth;
        else if (direction == QChar::DirPDI)
            depth = std::max(0, depth - 1);
        else if (depth == 0 && direction == QChar::DirL)
            return Qt::LeftToRight;
        else if (depth == 0 && (direction == QChar::DirR || direction == QChar::DirAL))
            return Qt::RightToLeft;
    }
    return Qt::LayoutDirectionAuto;
}

// A key that writes text ("a", "٣"), not one that steps, deletes or ends a line, nor a shortcut (Ctrl+V); AltGr, which
// writes, is Ctrl+Alt on Windows.
bool writesText(const QKeyEvent *event)
{
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shortcut = modifiers & (Qt::ControlModifier | Qt::MetaModifier) && !(modifiers & Qt::AltModifier);
    return !shortcut && !text.isEmpty() && text.front() >= u' ' && text.front() != QChar(0x7F);
}

QString menuText(const char *source, QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    QString text = QCoreApplication::translate("QLineEdit", source);
    if (key != QKeySequence::UnknownKey && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        && QGuiApplication::styleHints()->showShortcutsInContextMenus())
        text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return text;
}

} // namespace

ReadingTextField::ReadingTextField(bool oneLine)
    : m_oneLine(oneLine)
{
}

ReadingTextField::PersonEdit::PersonEdit(ReadingTextField &field, bool typing)
    : m_field(field)
    , m_typing(typing)
{
    if (m_field.m_editDepth++ == 0) {
        m_field.m_editStart = m_field.typedPlace();
        m_field.m_changedInEdit = false;
    }
}

ReadingTextField::PersonEdit::~PersonEdit()
{
    if (--m_field.m_editDepth == 0 && m_field.m_changedInEdit)
        m_field.settle(true, m_typing);
}

void ReadingTextField::shownChanged()
{
    if (m_showing)
        return;
    if (m_editDepth > 0) {
        m_changedInEdit = true;
        return;
    }
    settle(false, false);
}

void ReadingTextField::setComposing(bool composing)
{
    // The marks that waited are placed once the composition ends.
    if (m_composing && !composing)
        m_changedInEdit = true;
    m_composing = composing;
}

void ReadingTextField::keyPress(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->matches(QKeySequence::Undo) ? undoEdit() : redoEdit();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    const bool writes = writesText(event);
    const bool deletesOne = (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        && !(event->modifiers() & Qt::ControlModifier);
    const PersonEdit edit(*this, writes || deletesOne);
    if (event->matches(QKeySequence::Cut)) {
        if (!selectedTypedText().isEmpty()) {
            copySelection();
            deleteSelectedText();
        }
        event->accept();
        return;
    }
    const Place before = typedPlace();
    Place shown = shownPlace();
    baseKeyPress(event);
    if (writes)
        return;
    // A key that stepped over marks alone, or deleted only a mark, goes on until it has passed or removed something
    // the person sees: one press, one visible character.
    for (int repeat = 0; repeat < maxRepeats && event->isAccepted(); ++repeat) {
        const Place after = shownPlace();
        if (after == shown || typedPlace() != before)
            break; // the key did nothing more, or something the person sees
        shown = after;
        const std::unique_ptr<QKeyEvent> again(event->clone());
        baseKeyPress(again.get());
    }
}

void ReadingTextField::undoEdit()
{
    if (m_undo.isEmpty())
        return;
    m_redo.append(typedPlace());
    restore(m_undo.takeLast());
}

void ReadingTextField::redoEdit()
{
    if (m_redo.isEmpty())
        return;
    m_undo.append(typedPlace());
    restore(m_redo.takeLast());
}

QString ReadingTextField::selectedTypedText() const
{
    const QString shown = shownText();
    const int from = std::min(shownAnchor(), shownCursor());
    const int to = std::max(shownAnchor(), shownCursor());
    return withoutMarks(shown.mid(from, to - from));
}

void ReadingTextField::copySelection(QClipboard::Mode mode) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString selected = selectedTypedText();
    if (selected.isEmpty() || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return;
    clipboard->setText(selected, mode);
}

QMenu *ReadingTextField::createMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool selected = !selectedTypedText().isEmpty();
    const auto add = [menu](const QString &text, bool enabled, auto act) {
        QAction *action = menu->addAction(text);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, act);
    };
    add(menuText("&Undo", QKeySequence::Undo), !m_undo.isEmpty(), [this] { undoEdit(); });
    add(menuText("&Redo", QKeySequence::Redo), !m_redo.isEmpty(), [this] { redoEdit(); });
    menu->addSeparator();
    add(menuText("Cu&t", QKeySequence::Cut), selected, [this] {
        const PersonEdit edit(*this, false);
        copySelection();
        deleteSelectedText();
    });
    add(menuText("&Copy", QKeySequence::Copy), selected, [this] { copySelection(); });
    add(menuText("&Paste", QKeySequence::Paste), !QGuiApplication::clipboard()->text().isEmpty(), [this] {
        const PersonEdit edit(*this, false);
        pasteFromClipboard();
    });
    add(menuText("Delete"), selected, [this] {
        const PersonEdit edit(*this, false);
        deleteSelectedText();
    });
    menu->addSeparator();
    add(menuText("Select All", QKeySequence::SelectAll), !m_typed.isEmpty(), [this] { selectEverything(); });
    return menu;
}

ReadingTextField::Place ReadingTextField::shownPlace() const
{
    return {shownText(), shownAnchor(), shownCursor()};
}

ReadingTextField::Place ReadingTextField::typedPlace() const
{
    const QString shown = shownText();
    return {withoutMarks(shown), typedOffset(shown, shownAnchor()), typedOffset(shown, shownCursor())};
}

QString ReadingTextField::shownFor(const QString &typed) const
{
    QString shown = withoutClosingAtLineEnds(isolatedRuns(typed));
    // A multi-line field sets its paragraphs' direction itself; a one-line field reads its direction from the first
    // letter outside the isolates, which a mark sets where it is not the text's own ("ماء is plain water").
    const Qt::LayoutDirection direction = readingDirection(typed);
    if (m_oneLine && direction != Qt::LayoutDirectionAuto && firstStrongDirection(shown) != direction)
        shown.prepend(direction == Qt::RightToLeft ? rightToLeftMark : leftToRightMark);
    return shown;
}

void ReadingTextField::show(const Place &place)
{
    const QString wanted = shownFor(place.text);
    if (wanted == shownText())
        return; // the caret stays where the person put it
    m_showing = true;
    showText(wanted, shownPosition(wanted, place.anchor), shownPosition(wanted, place.cursor));
    m_showing = false;
}

void ReadingTextField::settle(bool byPerson, bool typing)
{
    const Place now = typedPlace();
    const bool changed = now.text != m_typed;
    if (!byPerson) {
        m_undo.clear();
        m_redo.clear();
        m_lastChange = {};
        m_lastWasTyping = false;
    } else if (changed) {
        // What changed: the common start and end of the two texts left aside.
        const qsizetype common = std::min(m_typed.size(), now.text.size());
        qsizetype head = 0;
        while (head < common && m_typed.at(head) == now.text.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < common - head && m_typed.at(m_typed.size() - 1 - tail) == now.text.at(now.text.size() - 1 - tail))
            ++tail;
        const Change change{head, m_typed.size() - head - tail, now.text.size() - head - tail};
        // Typing on where the last letter went, or deleting on from where the last deletion was, joins its step;
        // typing after a deletion is a step of its own.
        const bool typesOn = m_lastChange.inserted > 0 && change.removed == 0
            && change.at == m_lastChange.at + m_lastChange.inserted;
        const bool deletesOn = m_lastChange.inserted == 0 && m_lastChange.removed > 0 && change.inserted == 0
            && (change.at + change.removed == m_lastChange.at || change.at == m_lastChange.at);
        if (!(typing && m_lastWasTyping && (typesOn || deletesOn)))
            m_undo.append(m_editStart);
        m_redo.clear();
        m_lastChange = change;
        m_lastWasTyping = typing;
    }
    m_typed = now.text;
    if (!m_composing)
        show(now);
    if (changed)
        announceTypedText(m_typed);
}

void ReadingTextField::restore(const Place &place)
{
    const QString wanted = shownFor(place.text);
    m_showing = true;
    showText(wanted, shownPosition(wanted, place.anchor), shownPosition(wanted, place.cursor));
    m_showing = false;
    m_lastChange = {};
    m_lastWasTyping = false;
    if (std::exchange(m_typed, place.text) != place.text)
        announceTypedText(m_typed);
}
