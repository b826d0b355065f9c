#!/usr/bin/env python3
"""Reads every C++ file under a src/ folder and fails, naming the file and line, on one of three coroutine shapes:

  - a co_await that is part of a larger expression: anything but a statement of its own ("co_await f();"), the
    whole value of a declaration or assignment ("x = co_await f();") or of a co_return. A temporary around a
    suspension (GCC 12 destroys some twice or never) is then one step away from a crash;
  - a conditional operator in the awaited operand ("co_await f(a ? b() : c)"): GCC 12 destroys the temporary the
    conditional makes twice when the full-expression also suspends;
  - a lambda with captures that is itself a coroutine: its captures live in the closure object, not in the
    coroutine's frame, so they are gone whenever the closure dies before the coroutine ends.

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


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_coroutines.py <src folder>")
    root = sys.argv[1]
    reported = []
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                text = blank(source.read())
            relative = os.path.relpath(path, os.path.dirname(os.path.abspath(root)))
            problems = awaits_in_larger_expressions(text) + capturing_lambda_coroutines(text)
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
