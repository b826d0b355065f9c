#!/usr/bin/env python3
"""Reads every C++ file under a src/ folder and fails, naming the file and line, on one of three coroutine shapes:

  - a co_await that is part of a larger expression: anything but a statement of its own ("co_await f();"), the
    whole value of a declaration or assignment ("x = co_await f();") or of a co_return. A temporary around a
    suspension (GCC 12 destroys some twice or never) is then one step away from a crash;
  - a conditional operator in the awaited operand ("co_await f(a ? b() : c)"): GCC 12 destroys the temporary the
    conditional makes twice when the full-expression also suspends;
  - a lambda with captures that is itself a coroutine: its captures live in the closure object, not in the
    coroutine's frame, so they are gone whenever the closure dies before the coroutine ends;

and on two flows that cannot hold a FlowGuard (platform/async/flow_guard.h), the one guard a flow takes:

  - a QPointer to `this` made in a coroutine (a function whose own body holds a co_await), as
    "QPointer<Page> self(this)", "QPointer self(this)", "QPointer<Page> self{this}" or "= this", anywhere;
  - a member function that waits, of a class that is not a QObject, in the presentation (features/*/presentation,
    shared/presentation, theme/, app/): nothing can tell its flow after a wait that the object is gone. Its work
    belongs to a QObject that guards it, or to a free coroutine over values.

and, in a member coroutine of a class of the presentation (its pages, screens, sections, dialogs, panels, views and
their controllers and states), on any branch from a co_await: a touch of the object (`this`, an m_ member, Q_EMIT, or
one of its own non-static functions or of QObject's and QWidget's called unqualified) before a FlowGuard is asked
(`guard.alive()`, `guard.ownerAlive()`), or where the guard said no. The body is followed statement by statement
through if/else, loops, switch, try/catch, break, continue and co_return; the value a co_await gives is received
after the wait (`m_rows = co_await ...` touches), its operand before it. A no from alive() after ownerAlive() said
yes (a newer flow overtook this one) leaves the owner alive: such a flow may still end what it started.

Whether a class is a QObject is read from its definition under src/ (its header, or the source file for a class of
that file): the Q_OBJECT macro in its body, or in the body of a base class defined under src/ (a class template,
which cannot carry the macro, derives from one that does). Qt's own classes are not read, so a QObject without the
macro is reported too; the macro mends it, as moc reads every header. A class name defined in several places is
looked up in the function's own file first, then in its folder, then anywhere; a qualified name that names no class
under src/ (a namespace's function) is no member. The data classes of theme/data follow the data folders' rule
(check_member_coroutines.cmake) instead.

    check_coroutines.py <src folder>
"""

import os
import re
import sys

IDENT = re.compile(r"[A-Za-z0-9_]")
KEYWORDS_BEFORE_LAMBDA = {"return", "co_return", "co_await", "co_yield", "case", "else", "do", "throw"}


def blank(text):
    """The text with comments, string and character literals replaced by blanks, lines kept where they are."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end == -1 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end == -1 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not IDENT.match(text[i - 1]) or text[i - 1] in "uUL8"):
            # A raw string: R"delim( ... )delim"
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end == -1 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum())):
            # A string or character literal (a digit separator such as 1'000 is neither).
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def matching(text, position, opening, closing):
    """The position of the bracket that closes the one at position, or -1."""
    depth = 0
    for j in range(position, len(text)):
        if text[j] == opening:
            depth += 1
        elif text[j] == closing:
            depth -= 1
            if depth == 0:
                return j
    return -1


def previous_token(text, position):
    """The token ending just before position (skipping blanks): an identifier, or one character."""
    j = position - 1
    while j >= 0 and text[j].isspace():
        j -= 1
    if j < 0:
        return ""
    if IDENT.match(text[j]):
        k = j
        while k >= 0 and IDENT.match(text[k]):
            k -= 1
        return text[k + 1:j + 1]
    return text[j]


def lambdas(text):
    """(introducer position, captures text, body start, body end) of every lambda expression."""
    found = []
    i = 0
    while True:
        i = text.find("[", i)
        if i == -1:
            return found
        if text.startswith("[[", i):  # an attribute
            end = text.find("]]", i)
            i = i + 2 if end == -1 else end + 2
            continue
        before = previous_token(text, i)
        if before and (IDENT.match(before[-1]) and before not in KEYWORDS_BEFORE_LAMBDA or before in ")]"):
            i += 1  # a subscript, or "operator[]"
            continue
        close = matching(text, i, "[", "]")
        if close == -1:
            return found
        j = close + 1
        while j < len(text) and text[j].isspace():
            j += 1
        if j < len(text) and text[j] == "<":  # template parameters
            j = matching(text, j, "<", ">") + 1
            while j < len(text) and text[j].isspace():
                j += 1
        if j < len(text) and text[j] == "(":
            j = matching(text, j, "(", ")") + 1
        # Specifiers and a trailing return type run up to the body's brace.
        k = j
        depth = 0
        while k < len(text):
            ch = text[k]
            if ch in "(<":
                depth += 1
            elif ch in ")>" and not (ch == ">" and text[k - 1] == "-"):
                depth -= 1
            elif depth == 0 and ch in ";,)]=":
                k = -1
                break
            elif depth == 0 and ch == "{":
                break
            k += 1
        if k == -1 or k >= len(text) or depth < 0:
            i = close + 1
            continue
        body_end = matching(text, k, "{", "}")
        if body_end == -1:
            return found
        found.append((i, text[i + 1:close], k, body_end))
        i = close + 1


def own_text(text, start, end, nested):
    """text[start:end] with the bodies of the nested lambdas inside it blanked."""
    part = list(text[start:end])
    for (_, _, body_start, body_end) in nested:
        if start < body_start and body_end < end:
            for j in range(body_start - start, body_end - start + 1):
                if part[j] != "\n":
                    part[j] = " "
    return "".join(part)


COROUTINE_KEYWORD = re.compile(r"\b(co_await|co_return|co_yield)\b")


def capturing_lambda_coroutines(text):
    problems = []
    found = lambdas(text)
    for (introducer, captures, body_start, body_end) in found:
        if not captures.strip():
            continue
        body = own_text(text, body_start, body_end + 1, [l for l in found if l[0] != introducer])
        if COROUTINE_KEYWORD.search(body):
            problems.append((line_of(text, introducer), "a lambda with captures is a coroutine"))
    return problems


# A statement of its own, the whole value of a declaration or assignment, or of a co_return.
ALLOWED_STATEMENT = re.compile(
    r"^(?:co_return\s+|[^;{}()?=]*?[\w\]>*&]\s*=\s*|)co_await\b(?P<operand>.*);$", re.S)
# What may stand before a statement without being part of it.
CONTROL_PREFIX = re.compile(r"^\s*(?:else\b|do\b|try\b|default\s*:(?!:)|case\b[^;]*?[^:]:(?!:)|(?:if|while|for|switch)\s*(?=\())")


def statement_around(text, position):
    """The statement that holds position: from after the previous ';', '{' or '}' at the same depth, to its ';'."""
    start = position
    depth = 0
    while start > 0:
        ch = text[start - 1]
        if ch in ")]":
            depth += 1
        elif ch in "([":
            if depth == 0:
                break  # inside parentheses: a condition, an argument, a for header
            depth -= 1
        elif depth == 0 and ch in ";{}":
            break
        start -= 1
    end = position
    depth = 0
    while end < len(text):
        ch = text[end]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and ch == ";":
            end += 1
            break
        end += 1
    return start, end


def strip_control(statement):
    """The statement without the else, case labels and if/while/for heads before it; None when the co_await is in
    such a head."""
    while True:
        prefix = CONTROL_PREFIX.match(statement)
        if not prefix:
            return " ".join(statement.split())
        rest = prefix.end()
        if statement[rest:rest + 1] == "(":
            close = matching(statement, rest, "(", ")")
            if close == -1 or "co_await" in statement[rest:close]:
                return None
            rest = close + 1
        statement = statement[rest:]


def awaits_in_larger_expressions(text):
    problems = []
    for match in re.finditer(r"\bco_await\b", text):
        if declares_operator(text, match.start()):
            continue
        start, end = statement_around(text, match.start())
        statement = strip_control(text[start:end])
        if statement is None:
            problems.append((line_of(text, match.start()), "co_await inside a larger expression"))
            continue
        if text[start - 1:start] in "([" and start > 0:
            problems.append((line_of(text, match.start()), "co_await inside a larger expression"))
            continue
        allowed = ALLOWED_STATEMENT.match(statement)
        if not allowed:
            problems.append((line_of(text, match.start()), "co_await inside a larger expression"))
            continue
        # The awaited operand must not hold a second co_await.
        if "co_await" in allowed.group("operand"):
            problems.append((line_of(text, match.start()), "co_await inside a larger expression"))
            continue
        if "?" in allowed.group("operand"):
            problems.append((line_of(text, match.start()), "a conditional operator in an awaited expression"))
    return problems


def declares_operator(text, position):
    return text[max(0, position - 9):position].rstrip().endswith("operator")


# ---- flows that cannot hold a FlowGuard ----

CLASS_HEAD = re.compile(
    r"(?:^|[\s;{}>])(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z][A-Z0-9_]*_EXPORT\s+)?(?P<name>[A-Za-z_]\w*)"
    r"(?:\s+final)?\s*(?::[^{]*)?$")
FUNCTION_NAME = re.compile(r"(?P<name>~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)\s*$")
NOT_A_NAME = {"noexcept", "decltype", "requires", "alignas", "throw", "sizeof", "__attribute__"}
SELF_POINTER = re.compile(
    r"\bQPointer\s*(?:<[^;{}()]*>)?\s+[A-Za-z_]\w*\s*(?:\(\s*this\s*\)|\{\s*this\s*\}|=\s*this\s*;)")
PRESENTATION = re.compile(r"^src/(?:features/[^/]+/presentation|shared/presentation|theme(?!/data/)|app)/")


def function_name(head):
    """The name before a function head's parameters (the last parenthesis at the top level that follows a name
    other than noexcept and its kind), qualified as written; "" when there is none."""
    name = ""
    parentheses = 0
    for j, ch in enumerate(head):
        if ch == "(":
            if parentheses == 0:
                found = FUNCTION_NAME.search(head[:j])
                if found and found.group("name") not in NOT_A_NAME:
                    name = re.sub(r"\s+", "", found.group("name"))
            parentheses += 1
        elif ch == ")":
            parentheses -= 1
    return name


class Outline:
    """The classes and function bodies of one file, read from its text with comments and literals blanked: each
    class's name, the names of its bases and whether its own body holds Q_OBJECT; each function's name as written,
    the class whose body holds it (if any), the line its head starts on, and where its body lies."""

    def __init__(self, text):
        self.text = text
        self.classes = []
        self.class_bodies = {}
        self.functions = []
        self.lambdas = lambdas(text)
        self._read(0, len(text), None)

    def own_body(self, function):
        """A function's body with the bodies of the lambdas in it blanked."""
        return own_text(self.text, function["start"], function["end"] + 1, self.lambdas)

    def _read(self, start, end, enclosing):
        """Reads a file, namespace or class body; returns its text without the bodies nested in it."""
        text = self.text
        own = []
        head_start = start
        i = start
        while i < end:
            ch = text[i]
            if ch in ";}":
                own.append(text[head_start:i + 1])
                head_start = i = i + 1
                continue
            if ch == "(":
                close = matching(text, i, "(", ")")
                i = end if close == -1 else close + 1
                continue
            if ch != "{":
                i += 1
                continue
            close = matching(text, i, "{", "}")
            close = end - 1 if close == -1 or close >= end else close
            head = text[head_start:i]
            own.append(head)
            bare = " ".join(head.split())
            if re.search(r"\bnamespace\b", bare) or bare.startswith("extern \""):
                self._read(i + 1, close, enclosing)
            elif re.search(r"\benum\b", bare) or "=" in bare.replace("==", "").split("(")[0]:
                pass  # an enumeration, or a value's initialiser
            elif "(" not in bare and CLASS_HEAD.search(bare):
                found = CLASS_HEAD.search(bare)
                body = self._read(i + 1, close, found.group("name"))
                self.classes.append((found.group("name"), base_names(bare[found.end("name"):]),
                                     re.search(r"\bQ_OBJECT\b", body) is not None))
                self.class_bodies.setdefault(found.group("name"), []).append(body)
            elif re.search(r"\)[^()]*$", bare):
                self.functions.append({
                    "name": function_name(head),
                    "enclosing": enclosing,
                    "line": line_of(text, head_start + len(head) - len(head.lstrip())),
                    "start": i,
                    "end": close,
                })
            head_start = i = close + 1
        own.append(text[head_start:end])
        return "".join(own)


def base_names(rest):
    """The unqualified names of the bases in what follows a class's name ("final : public A, private B<C>")."""
    if ":" not in rest:
        return []
    names = []
    depth = 0
    current = ""
    for ch in rest[rest.index(":") + 1:] + ",":
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == "," and depth == 0:
            words = re.findall(r"[A-Za-z_]\w*", current)
            words = [w for w in words if w not in ("public", "protected", "private", "virtual")]
            if words:
                names.append(words[-1])
            current = ""
        elif depth == 0:
            current += ch
    return names


def awaits(body):
    return re.search(r"\bco_await\b", body) is not None


def self_pointers_in_coroutines(outline):
    problems = []
    for function in outline.functions:
        body = outline.own_body(function)
        if not awaits(body):
            continue
        for match in SELF_POINTER.finditer(body):
            problems.append((line_of(outline.text, function["start"] + match.start()),
                             "a QPointer to this guards a coroutine: take a FlowGuard"))
    return problems


def member_class(function):
    """The class a function is a member of, by where it is defined or by its qualified name."""
    if function["enclosing"]:
        return function["enclosing"], function["enclosing"] + "::" + function["name"].split("::")[-1]
    parts = function["name"].split("::")
    if len(parts) < 2:
        return None, None
    return parts[-2], function["name"]


def is_qobject(name, relative, classes, seen=()):
    """Whether the definitions of a class name nearest to the file (the file, its folder, anywhere) hold Q_OBJECT,
    or one of their bases does; None when no class of that name is defined."""
    definitions = classes.get(name, [])
    folder = os.path.dirname(relative)
    for nearest in ([d for d in definitions if d[0] == relative],
                    [d for d in definitions if os.path.dirname(d[0]) == folder],
                    definitions):
        if nearest:
            return any(qobject or any(base not in seen and is_qobject(base, where, classes, seen + (name,))
                                      for base in bases)
                       for (where, bases, qobject) in nearest)
    return None


def waiting_members_of_plain_classes(outline, relative, classes):
    problems = []
    if not PRESENTATION.match(relative):
        return problems
    for function in outline.functions:
        owner, name = member_class(function)
        if owner is None or not awaits(outline.own_body(function)):
            continue
        if is_qobject(owner, relative, classes) is False:
            problems.append((function["line"], f"{name} waits in a class that is not a QObject: it can hold no "
                                               "FlowGuard"))
    return problems


# ---- the guard asked after each wait ----

# What a member touches of its object without naming it: the QObject and QWidget functions a page calls as its own.
INHERITED_MEMBERS = {
    "update", "repaint", "show", "hide", "close", "setVisible", "setEnabled", "setFocus", "setCursor", "unsetCursor",
    "setToolTip", "setProperty", "property", "setStyleSheet", "window", "parentWidget", "parent", "deleteLater",
    "findChild", "findChildren", "adjustSize", "updateGeometry", "palette", "setPalette", "font", "width", "height",
    "size", "rect", "isVisible", "isEnabled", "metaObject", "sender", "layout", "setLayout", "accept", "reject",
    "done", "raise", "activateWindow", "setWindowTitle", "windowTitle", "mapToGlobal", "grab", "style", "disconnect",
}
NOT_MEMBERS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "noexcept", "static_cast", "alignas",
               "Q_OBJECT", "Q_PROPERTY", "Q_SIGNALS", "Q_SLOTS", "Q_INVOKABLE", "Q_DISABLE_COPY", "explicit",
               "operator", "requires", "co_await", "tr"}
GUARD_ASK = re.compile(r"\b[A-Za-z_]\w*\s*(?:\.|->)\s*(?:alive|ownerAlive)\s*\(\s*\)")
AWAIT = re.compile(r"\bco_await\b")


def member_names(bodies):
    """The names of the functions declared in a class's bodies, its static ones left out (they reach no object)."""
    names = set()
    for body in bodies:
        for match in re.finditer(r"(?<![\w.>:~])([A-Za-z_]\w*)\s*\(", body):
            declaration = re.split(r"[;{}]", body[:match.start()])[-1]
            if match.group(1) not in NOT_MEMBERS and not re.search(r"\bstatic\b", declaration):
                names.add(match.group(1))
    return names


def touches(text, members):
    """(position, what) of each place a piece of a member's body reaches its object: this, a m_ member, a signal
    emitted, or one of the object's own functions called unqualified."""
    found = []
    for match in re.finditer(r"(?<![\w.>])(?<!->)(?<!::)\b(this|m_\w+|Q_EMIT|emit)\b", text):
        found.append((match.start(), match.group(1)))
    for match in re.finditer(r"(?<![\w.:>~])([A-Za-z_]\w*)\s*\(", text):
        name = match.group(1)
        if (name in members or name in INHERITED_MEMBERS) and not text[:match.start()].rstrip().endswith(("->", ".", "::")):
            found.append((match.start(), name + "()"))
    return sorted(found)


class Statement:
    def __init__(self, kind, start, end, **parts):
        self.kind = kind
        self.start = start
        self.end = end
        self.__dict__.update(parts)


def skip_blanks(text, i, end):
    while i < end and text[i].isspace():
        i += 1
    return i


def word_at(text, i):
    match = re.match(r"[A-Za-z_]\w*", text[i:i + 40])
    return match.group(0) if match else ""


def statement_end(text, i, end):
    """The position just after the ';' that ends a simple statement starting at i."""
    depth = 0
    while i < end:
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif ch == ";" and depth == 0:
            return i + 1
        i += 1
    return end


def parse_block(text, i, end):
    statements = []
    while True:
        i = skip_blanks(text, i, end)
        if i >= end:
            return statements
        statement = parse_statement(text, i, end)
        statements.append(statement)
        i = max(statement.end, i + 1)


def parenthesised(text, i, end):
    """(inside start, inside end, position after) of the parentheses at or after i."""
    i = skip_blanks(text, i, end)
    if i >= end or text[i] != "(":
        return i, i, i
    close = matching(text, i, "(", ")")
    close = end - 1 if close == -1 else close
    return i + 1, close, close + 1


def parse_statement(text, i, end):
    """One statement of a function body, read far enough to follow where its branches go."""
    if text[i] == "{":
        close = matching(text, i, "{", "}")
        close = end - 1 if close == -1 else close
        return Statement("block", i, close + 1, body=parse_block(text, i + 1, close))
    if text[i] == ";":
        return Statement("simple", i, i + 1)
    word = word_at(text, i)
    after = i + len(word)
    if word == "if":
        after = skip_blanks(text, after, end)
        if word_at(text, after) == "constexpr":
            after += len("constexpr")
        cond_start, cond_end, after = parenthesised(text, after, end)
        then = parse_statement(text, skip_blanks(text, after, end), end)
        j = skip_blanks(text, then.end, end)
        otherwise = None
        if word_at(text, j) == "else":
            otherwise = parse_statement(text, skip_blanks(text, j + 4, end), end)
        return Statement("if", i, (otherwise or then).end, cond=(cond_start, cond_end), then=then,
                         otherwise=otherwise)
    if word in ("while", "for", "switch"):
        cond_start, cond_end, after = parenthesised(text, after, end)
        body = parse_statement(text, skip_blanks(text, after, end), end)
        return Statement("switch" if word == "switch" else "loop", i, body.end, cond=(cond_start, cond_end),
                         body=body, first=False)
    if word == "do":
        body = parse_statement(text, skip_blanks(text, after, end), end)
        j = skip_blanks(text, body.end, end)
        cond_start, cond_end, after = parenthesised(text, j + len("while"), end)
        return Statement("loop", i, statement_end(text, after, end), cond=(cond_start, cond_end), body=body,
                         first=True)
    if word == "try":
        body = parse_statement(text, skip_blanks(text, after, end), end)
        handlers = []
        j = skip_blanks(text, body.end, end)
        while word_at(text, j) == "catch":
            _, _, after = parenthesised(text, j + len("catch"), end)
            handler = parse_statement(text, skip_blanks(text, after, end), end)
            handlers.append(handler)
            j = skip_blanks(text, handler.end, end)
        return Statement("try", i, handlers[-1].end if handlers else body.end, body=body, handlers=handlers)
    if word in ("case", "default"):
        j = i
        while j < end and not (text[j] == ":" and text[j + 1:j + 2] != ":" and text[j - 1:j] != ":"):
            j += 1
        return Statement("label", i, j + 1)
    close = statement_end(text, i, end)
    if word in ("return", "co_return", "throw"):
        return Statement("exit", i, close)
    if word in ("break", "continue"):
        return Statement(word, i, close)
    return Statement("simple", i, close)


GUARDED, OWNER_ALIVE, WAITED, GONE = "guarded", "owner alive", "waited", "gone"


class GuardFlow:
    """Follows a member coroutine's body along each branch, knowing at each point whether it may be past a wait that
    no guard was asked about since (WAITED), past a guard that said the owner is gone (GONE), or neither."""

    def __init__(self, text, members):
        self.text = text
        self.members = members
        self.problems = {}
        self.loops = []  # per enclosing loop or switch: [kind, states at break, states at continue]

    def expression(self, start, end, states):
        """Reads an expression or simple statement in order; returns the states after it."""
        text = self.text[start:end]
        awaited = AWAIT.search(text)
        if awaited and states:
            # The operand runs before the wait, what receives its value after it.
            self.reach(start + awaited.end(), end, states)
            self.reach(start, start + awaited.start(), {WAITED})
            return {WAITED}
        return self.reach(start, end, states)

    def reach(self, start, end, states):
        text = self.text[start:end]
        events = [(m.start(), None) for m in GUARD_ASK.finditer(text)] + touches(text, self.members)
        for position, what in sorted(events, key=lambda e: e[0]):
            if what is None:
                states = {GUARDED} if states else states
            elif WAITED in states or GONE in states:
                self.problems.setdefault(start + position, (what, WAITED in states))
        return states

    def condition(self, start, end, states):
        """The states on the true and the false branch of a condition."""
        text = self.text[start:end]
        after = self.expression(start, end, states)
        ask = GUARD_ASK.search(text)
        if not ask or not after:
            return after, after
        yes = OWNER_ALIVE if "ownerAlive" in ask.group(0) else GUARDED
        # Overtaken by a newer flow, a flow whose owner is known to live may still end what it started.
        no = OWNER_ALIVE if yes == GUARDED and states == {OWNER_ALIVE} else GONE
        if text[:ask.start()].rstrip().endswith("!"):
            return {no} | ({yes} if "||" in text else set()), {yes}
        return {yes}, {no} | ({yes} if "&&" in text else set())

    def run(self, statement, states):
        kind = statement.kind
        if kind == "block":
            for inner in statement.body:
                if inner.kind == "label" and self.loops and self.loops[-1][0] == "switch":
                    states = states | self.loops[-1][3]
                states = self.run(inner, states)
            return states
        if kind == "simple" or kind == "label":
            return self.expression(statement.start, statement.end, states)
        if kind == "exit":
            self.expression(statement.start, statement.end, states)
            return set()
        if kind in ("break", "continue"):
            target = next((loop for loop in reversed(self.loops) if kind == "break" or loop[0] == "loop"), None)
            if target is not None:
                target[1 if kind == "break" else 2].update(states)
            return set()
        if kind == "if":
            yes, no = self.condition(*statement.cond, states)
            after = self.run(statement.then, yes)
            return after | (self.run(statement.otherwise, no) if statement.otherwise else no)
        if kind == "switch":
            entry = self.expression(*statement.cond, states)
            self.loops.append(["switch", set(), set(), set(entry)])
            after = self.run(statement.body, set())
            return after | self.loops.pop()[1] | entry
        if kind == "loop":
            head = set(states)
            for _ in range(4):
                self.loops.append(["loop", set(), set(), set()])
                if statement.first:
                    end = self.run(statement.body, head)
                    yes, no = self.condition(*statement.cond, end | self.loops[-1][2])
                else:
                    yes, no = self.condition(*statement.cond, head)
                    end = self.run(statement.body, yes)
                loop = self.loops.pop()
                new_head = head | end | loop[2] | (yes if statement.first else set())
                exit_states = no | loop[1] | (set() if statement.first else head)
                if new_head == head:
                    break
                head = new_head
            return exit_states
        if kind == "try":
            after = self.run(statement.body, states)
            thrown = set(states) | after
            if AWAIT.search(self.text[statement.body.start:statement.body.end]):
                thrown.add(WAITED)
            for handler in statement.handlers:
                after = after | self.run(handler, thrown)
            return after
        return states


def members_touched_before_the_guard(outline, relative, members_of):
    """Each place where a member coroutine of a presentation class reaches its object after a co_await, on some branch,
    before a FlowGuard was asked whether the object is alive (or after it said no)."""
    problems = []
    if not PRESENTATION.match(relative):
        return problems
    for function in outline.functions:
        owner, name = member_class(function)
        if owner is None or owner not in members_of:
            continue
        body = outline.own_body(function)
        if not awaits(body):
            continue
        flow = GuardFlow(outline.text[:function["start"]] + body, members_of[owner])
        start = function["start"]
        flow.run(Statement("block", start, start + len(body),
                           body=parse_block(flow.text, start + 1, start + len(body) - 1)), {GUARDED})
        lines = {}
        for position in sorted(flow.problems):
            lines.setdefault(line_of(outline.text, position), flow.problems[position])
        for line, (what, waited) in lines.items():
            reason = "after a co_await before its FlowGuard is asked" if waited else "where its FlowGuard said no"
            problems.append((line, f"{name} touches {what} {reason}"))
    return problems


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_coroutines.py <src folder>")
    root = sys.argv[1]
    files = []
    classes = {}
    bodies = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                text = blank(source.read())
            relative = os.path.relpath(path, os.path.dirname(os.path.abspath(root)))
            outline = Outline(text)
            for (class_name, bases, qobject) in outline.classes:
                classes.setdefault(class_name, []).append((relative, bases, qobject))
            for class_name, class_bodies in outline.class_bodies.items():
                bodies.setdefault(class_name, []).extend(class_bodies)
            files.append((relative, text, outline))
    members_of = {name: member_names(class_bodies) for name, class_bodies in bodies.items()}
    reported = []
    for relative, text, outline in files:
        problems = (awaits_in_larger_expressions(text) + capturing_lambda_coroutines(text)
                    + self_pointers_in_coroutines(outline)
                    + waiting_members_of_plain_classes(outline, relative, classes)
                    + members_touched_before_the_guard(outline, relative, members_of))
        for line, reason in set(problems):
            reported.append((relative, line, reason))
    reported.sort()
    for relative, line, reason in reported:
        print(f"{relative}:{line}: {reason}")
    if reported:
        print(f"{len(reported)} coroutine shape(s) to rewrite")
        sys.exit(1)


if __name__ == "__main__":
    main()
