/*
 * Parses the REST query string and the Prefer and Accept headers into the plain structs of
 * rest_grammar.h, throwing QueryError with status 400 and code PGRST100 on any refusal. parseQuery
 * walks the parameters in order and routes each key to a parser: select, order, the count and
 * column-list parameters, logic trees, and otherwise a filter on the key as a column. The inner
 * readers share a cursor, a position passed by reference that each advances past what it consumed;
 * callers then look at the character under the cursor to decide what follows. Every error message
 * embeds the text being parsed as its context.
 */
#include "rest_grammar.h"

#include <algorithm>
#include <cctype>

namespace rest {

namespace {

// Bounds nested and()/or() groups, counted from 1 at the top-level tree. Deeply nested input fails
// with an error instead of recursing without limit through readTreeItem and readTreeList.
constexpr int maxTreeDepth = 24;

QueryError parseError(const std::string &message, const std::string &details = {})
{
    // Status and code keep their defaults, 400 and PGRST100.
    QueryError error;
    error.message = message;
    error.details = details;
    return error;
}

std::string trim(const std::string &text)
{
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    // For an all-whitespace string, end lands before begin, which the check below turns into an
    // empty result.
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string &text, std::size_t pos, const char *prefix)
{
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A double-quoted value: backslash takes the next character as it is. pos is on the opening quote.
std::string readQuoted(const std::string &text, std::size_t &pos, const std::string &context)
{
    // A backslash escapes any character, so "a\"b" gives a"b. A backslash as the last character is
    // kept literally, and the missing closing quote then raises the error.
    ++pos;
    std::string out;
    while (pos < text.size() && text[pos] != '"') {
        if (text[pos] == '\\' && pos + 1 < text.size())
            ++pos;
        out += text[pos++];
    }
    if (pos >= text.size())
        throw parseError(context, "a double quote is not closed");
    ++pos;
    return out;
}

// Names the grammar does not serve here get a clear refusal rather than a guess.
void refuseUnsupportedName(const std::string &name, const std::string &context)
{
    // Checks run most specific first, :: before : and ... before ., so a cast or a spread gets its
    // own message rather than the rename or embed one.
    if (name.find("->") != std::string::npos)
        throw parseError(context, "JSON paths (->, ->>) are not supported");
    if (name.find("::") != std::string::npos)
        throw parseError(context, "casts (::) are not supported");
    if (name.find(':') != std::string::npos)
        throw parseError(context, "renaming columns (alias:column) is not supported");
    if (name.find('!') != std::string::npos || name.find("...") != std::string::npos)
        throw parseError(context, "embedded resources are not supported");
    if (name.find('.') != std::string::npos)
        throw parseError(context, "embedded resources are not supported");
}

// A column name: "quoted" or plain up to one of stops (then trimmed).
std::string readField(const std::string &text, std::size_t &pos, const char *stops, const std::string &context)
{
    // Only spaces are skipped here; trim below handles other whitespace around a plain name.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && text[pos] == '"') {
        // A quoted name is taken as written, so dots, colons or commas inside quotes are allowed
        // and refuseUnsupportedName is not applied.
        std::string name = readQuoted(text, pos, context);
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (name.empty())
            throw parseError(context, "a column name is empty");
        return name;
    }
    const std::size_t start = pos;
    const std::string stopSet(stops);
    // With an empty stops string, as fieldOnly passes, the name runs to the end of the text.
    while (pos < text.size() && stopSet.find(text[pos]) == std::string::npos) {
        if (text[pos] == '-' && pos + 1 < text.size() && text[pos + 1] == '>')
            throw parseError(context, "JSON paths (->, ->>) are not supported");
        ++pos;
    }
    std::string name = trim(text.substr(start, pos - start));
    if (name.empty())
        throw parseError(context, "a column name is missing");
    refuseUnsupportedName(name, context);
    return name;
}

// Splits on commas outside double quotes.
std::vector<std::string> splitTopLevel(const std::string &text, const std::string &context)
{
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    // Quotes stay in each part so fieldOnly can still tell a quoted name. Inside quotes a
    // backslash copies the next character too, so \" does not end the quote: a,"b,c" splits into a
    // and "b,c", and empty text yields one empty part.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
            current += c;
        } else if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (quoted)
        throw parseError(context, "a double quote is not closed");
    parts.push_back(current);
    return parts;
}

std::string fieldOnly(const std::string &item, const std::string &context)
{
    std::size_t pos = 0;
    std::string name = readField(item, pos, "", context);
    // A plain name consumes the whole item, so leftover text remains only after a quoted name, as
    // in "a" b.
    if (pos != item.size())
        throw parseError(context, "unexpected text after a quoted column name");
    return name;
}

struct OperatorName {
    const char *name;
    FilterOperator op;
};
constexpr OperatorName operatorNames[] = {
    {"eq", FilterOperator::Eq}, {"neq", FilterOperator::Neq}, {"gt", FilterOperator::Gt},
    {"gte", FilterOperator::Gte}, {"lt", FilterOperator::Lt}, {"lte", FilterOperator::Lte},
    {"is", FilterOperator::Is}, {"in", FilterOperator::In},
};
// These names are known but not served, and get a message distinct from the one for a misspelled
// name.
constexpr const char *otherKnownOperators[] = {
    "like", "ilike", "match", "imatch", "fts", "plfts", "phfts", "wfts", "cs", "cd", "ov",
    "sl", "sr", "nxr", "nxl", "adj", "isdistinct", "all", "any",
};

FilterOperator lookupOperator(const std::string &name, const std::string &context)
{
    for (const auto &entry : operatorNames) {
        if (name == entry.name)
            return entry.op;
    }
    for (const char *known : otherKnownOperators) {
        if (name == known)
            throw parseError(context, "the operator '" + name + "' is not supported by this server");
    }
    throw parseError(context, "unknown operator '" + name + "'");
}

// Reads "op." (after an optional "not.") at pos; pos ends after the dot.
void readOperator(const std::string &text, std::size_t &pos, Condition &condition, const std::string &context)
{
    // For not.eq.5 this sets negated, reads eq and leaves pos on 5.
    if (startsWith(text, pos, "not.")) {
        condition.negated = true;
        pos += 4;
    }
    const std::size_t start = pos;
    // The name is letters only, so any other character ends it and must then be the dot.
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
        ++pos;
    const std::string name = text.substr(start, pos - start);
    if (pos < text.size() && text[pos] == '(')
        throw parseError(context, "operator modifiers such as eq(any) are not supported");
    if (name.empty() || pos >= text.size() || text[pos] != '.')
        throw parseError(context, "expected an operator followed by a dot, e.g. eq.value");
    condition.op = lookupOperator(name, context);
    ++pos;
}

void checkIsValue(Condition &condition, const std::string &context)
{
    // The value is accepted in any case and stored lowercased, so is.NULL stores null.
    const std::string value = lower(condition.value);
    if (value != "null" && value != "not_null" && value != "true" && value != "false" && value != "unknown")
        throw parseError(context, "is takes null, not_null, true, false or unknown");
    condition.value = value;
}

// "(a,"b,c",d)" at pos; pos ends after the closing parenthesis.
std::vector<std::string> readList(const std::string &text, std::size_t &pos, const std::string &context)
{
    if (pos >= text.size() || text[pos] != '(')
        throw parseError(context, "in takes a list in parentheses, e.g. in.(1,2)");
    ++pos;
    std::vector<std::string> values;
    // () is an empty list, returned without reading any value.
    if (pos < text.size() && text[pos] == ')') {
        ++pos;
        return values;
    }
    while (true) {
        std::string value;
        if (pos < text.size() && text[pos] == '"') {
            value = readQuoted(text, pos, context);
        } else {
            // An unquoted value runs to the next comma or closing parenthesis and may be empty or
            // contain spaces. A quoted one may hold either, so (1,"a,b",c) gives 1, a,b and c.
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] != ',' && text[pos] != ')')
                ++pos;
            value = text.substr(start, pos - start);
        }
        values.push_back(value);
        if (pos >= text.size())
            throw parseError(context, "the list is not closed with ')'");
        if (text[pos] == ')') {
            ++pos;
            return values;
        }
        // Only a quoted value can stop here on another character, as in ("a"b).
        if (text[pos] != ',')
            throw parseError(context, "expected ',' or ')' after a quoted list value");
        ++pos;
    }
}

std::vector<Condition> readTreeList(const std::string &text, std::size_t &pos, int depth, const std::string &context);

Condition readTreeItem(const std::string &text, std::size_t &pos, int depth, const std::string &context)
{
    if (depth > maxTreeDepth)
        throw parseError(context, "logic trees are nested too deeply");
    Condition condition;
    std::size_t at = pos;
    bool negated = false;
    // not. counts as negation only when directly followed by and( or or(; otherwise the text is
    // read as a comparison.
    if (startsWith(text, at, "not.and(") || startsWith(text, at, "not.or(")) {
        negated = true;
        at += 4;
    }
    if (startsWith(text, at, "and(") || startsWith(text, at, "or(")) {
        condition.kind = startsWith(text, at, "and(") ? Condition::Kind::And : Condition::Kind::Or;
        condition.negated = negated;
        // Skips the keyword from at, which is already past any not.: three characters for and, two
        // for or.
        pos = at + (condition.kind == Condition::Kind::And ? 3 : 2);
        ++pos;  // the opening parenthesis
        condition.children = readTreeList(text, pos, depth + 1, context);
        return condition;
    }

    // Inside a tree a column name ends at a dot, comma or parenthesis, and the value ends at a
    // comma or closing parenthesis. Unlike a top-level filter, a quoted value here loses its
    // quotes: a.eq."x,y" gives x,y.
    condition.column = readField(text, pos, ".,()", context);
    if (pos >= text.size() || text[pos] != '.')
        throw parseError(context, "expected column.operator.value");
    ++pos;
    readOperator(text, pos, condition, context);
    if (condition.op == FilterOperator::In) {
        condition.values = readList(text, pos, context);
    } else if (pos < text.size() && text[pos] == '"') {
        condition.value = readQuoted(text, pos, context);
    } else {
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != ')')
            ++pos;
        // An empty value such as a.eq. is accepted.
        condition.value = text.substr(start, pos - start);
    }
    if (condition.op == FilterOperator::Is)
        checkIsValue(condition, context);
    return condition;
}

// Items up to and including the closing parenthesis.
std::vector<Condition> readTreeList(const std::string &text, std::size_t &pos, int depth, const std::string &context)
{
    std::vector<Condition> children;
    while (true) {
        // At least one item is read, so and() fails with a missing column name.
        children.push_back(readTreeItem(text, pos, depth, context));
        if (pos >= text.size())
            throw parseError(context, "the logic tree is not closed with ')'");
        if (text[pos] == ')') {
            ++pos;
            return children;
        }
        if (text[pos] != ',')
            throw parseError(context, "expected ',' or ')' after a condition");
        ++pos;
    }
}

long long parseCount(const std::string &text, const std::string &name)
{
    const std::string context = "failed to parse " + name + " parameter (" + text + ")";
    // Allowing at most 15 digits keeps stoll within long long. A sign, a space or an empty value
    // is refused, so the result is never negative.
    if (text.empty() || text.size() > 15 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        }))
        throw parseError(context, name + " must be a whole number of at least 0");
    return std::stoll(text);
}

std::string columnFromKey(const std::string &key)
{
    const std::string context = "failed to parse filter on (" + key + ")";
    // A key counts as quoted only when the quotes enclose it exactly, so "a"b" fails. Plain keys
    // are only screened for unsupported syntax.
    if (key.size() >= 2 && key.front() == '"' && key.back() == '"') {
        std::size_t pos = 0;
        std::string name = readQuoted(key, pos, context);
        if (pos != key.size() || name.empty())
            throw parseError(context, "unexpected text after a quoted column name");
        return name;
    }
    refuseUnsupportedName(key, context);
    return key;
}

} // namespace

Condition parseFilter(const std::string &column, const std::string &expression)
{
    const std::string context = "failed to parse filter (" + expression + ")";
    Condition condition;
    condition.column = column;
    std::size_t pos = 0;
    readOperator(expression, pos, condition, context);
    if (condition.op == FilterOperator::In) {
        condition.values = readList(expression, pos, context);
        // The list must end the expression, so in.(1,2)x is refused.
        if (pos != expression.size())
            throw parseError(context, "unexpected text after the list");
    } else {
        // Outside logic trees the value is everything after the operator, quotes included.
        condition.value = expression.substr(pos);
        if (condition.op == FilterOperator::Is)
            checkIsValue(condition, context);
    }
    return condition;
}

Condition parseLogicTree(const std::string &key, const std::string &expression)
{
    const std::string context = "failed to parse logic tree (" + expression + ")";
    Condition condition;
    condition.negated = startsWith(key, 0, "not.");
    // Callers pass only or, and, not.or and not.and; anything other than and after the prefix is
    // read as or.
    const std::string kind = condition.negated ? key.substr(4) : key;
    condition.kind = kind == "and" ? Condition::Kind::And : Condition::Kind::Or;
    if (expression.empty() || expression.front() != '(')
        throw parseError(context, "a logic tree is written in parentheses, e.g. or=(a.eq.1,b.eq.2)");
    // Reading starts after the opening parenthesis at depth 1, and the whole expression must be
    // consumed.
    std::size_t pos = 1;
    condition.children = readTreeList(expression, pos, 1, context);
    if (pos != expression.size())
        throw parseError(context, "unexpected text after the closing parenthesis");
    return condition;
}

std::vector<std::string> parseSelect(const std::string &text)
{
    const std::string context = "failed to parse select parameter (" + text + ")";
    std::vector<std::string> columns;
    bool star = false;
    for (const std::string &part : splitTopLevel(text, context)) {
        const std::string item = trim(part);
        // A parenthesis refuses the item unless the item is quoted; "f(x)" is read as a column
        // name.
        if (item.find('(') != std::string::npos || item.find(')') != std::string::npos) {
            if (!item.empty() && item.front() != '"')
                throw parseError(context, "embedded resources and aggregates are not supported");
        }
        if (item == "*") {
            star = true;
            continue;
        }
        columns.push_back(fieldOnly(item, context));
    }
    // A lone * returns an empty list, which parseQuery reads as all columns, and * combined with
    // names is refused. Empty text fails earlier in fieldOnly with a missing name.
    if (star && !columns.empty())
        throw parseError(context, "'*' cannot be combined with other columns here");
    return columns;  // empty: all columns
}

std::vector<std::string> parseColumnList(const std::string &text, const std::string &parameter)
{
    const std::string context = "failed to parse " + parameter + " parameter (" + text + ")";
    std::vector<std::string> columns;
    for (const std::string &part : splitTopLevel(text, context))
        columns.push_back(fieldOnly(trim(part), context));
    return columns;
}

std::vector<OrderTerm> parseOrder(const std::string &text)
{
    const std::string context = "failed to parse order (" + text + ")";
    std::vector<OrderTerm> terms;
    for (const std::string &part : splitTopLevel(text, context)) {
        const std::string item = trim(part);
        if (item.find('(') != std::string::npos && item.front() != '"')
            throw parseError(context, "ordering by related tables is not supported");
        std::size_t pos = 0;
        OrderTerm term;
        // The column ends at the first dot, and each following dotted word is a modifier.
        // Direction must come before nulls and each may appear once: a.desc.nullslast is accepted,
        // a.nullsfirst.desc fails on desc, and a trailing dot gives an empty, unknown modifier.
        term.column = readField(item, pos, ".", context);
        bool directionSeen = false;
        bool nullsSeen = false;
        while (pos < item.size()) {
            if (item[pos] != '.')
                throw parseError(context, "expected column.asc|desc.nullsfirst|nullslast");
            ++pos;
            const std::size_t end = std::min(item.find('.', pos), item.size());
            const std::string modifier = item.substr(pos, end - pos);
            pos = end;
            if ((modifier == "asc" || modifier == "desc") && !directionSeen && !nullsSeen) {
                term.descending = modifier == "desc";
                directionSeen = true;
            } else if ((modifier == "nullsfirst" || modifier == "nullslast") && !nullsSeen) {
                term.nulls = modifier == "nullsfirst" ? OrderTerm::Nulls::First : OrderTerm::Nulls::Last;
                nullsSeen = true;
            } else {
                throw parseError(context, "unknown ordering '" + modifier + "'");
            }
        }
        terms.push_back(term);
    }
    return terms;
}

Query parseQuery(const QueryParams &params)
{
    Query query;
    bool selectSeen = false;
    bool orderSeen = false;
    // select and order use these flags; the optional fields below detect repeats by already
    // holding a value.
    const auto once = [](bool &seen, const std::string &key) {
        if (seen)
            throw parseError("failed to parse " + key + " parameter", key + " is given more than once");
        seen = true;
    };
    // Parameters are handled in their given order, and filters accumulate so that all must hold.
    for (const auto &[key, value] : params) {
        if (key == "select") {
            once(selectSeen, key);
            query.select = parseSelect(value);
            query.selectAll = query.select.empty();
        } else if (key == "order") {
            once(orderSeen, key);
            query.order = parseOrder(value);
        } else if (key == "limit") {
            if (query.limit)
                throw parseError("failed to parse limit parameter", "limit is given more than once");
            query.limit = parseCount(value, key);
        } else if (key == "offset") {
            if (query.offset)
                throw parseError("failed to parse offset parameter", "offset is given more than once");
            query.offset = parseCount(value, key);
        } else if (key == "on_conflict") {
            if (query.onConflict)
                throw parseError("failed to parse on_conflict parameter", "on_conflict is given more than once");
            query.onConflict = parseColumnList(value, key);
        } else if (key == "columns") {
            if (query.columns)
                throw parseError("failed to parse columns parameter", "columns is given more than once");
            query.columns = parseColumnList(value, key);
        } else if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
            query.filters.push_back(parseLogicTree(key, value));
        } else if (key.empty()) {
            if (!value.empty())
                throw parseError("failed to parse filter (" + value + ")", "the column name is missing");
        } else {
            query.filters.push_back(parseFilter(columnFromKey(key), value));
        }
    }
    return query;
}

Prefer parsePrefer(const std::vector<std::string> &headerValues)
{
    Prefer prefer;
    for (const std::string &header : headerValues) {
        std::size_t start = 0;
        // Each header is split on commas, and the loop runs once past the last comma, so a
        // trailing comma or an empty header gives an empty token that matches nothing. Tokens are
        // trimmed and lowercased; a later token overrides an earlier one, and unknown tokens are
        // ignored.
        while (start <= header.size()) {
            const std::size_t end = std::min(header.find(',', start), header.size());
            const std::string token = lower(trim(header.substr(start, end - start)));
            start = end + 1;
            if (token == "return=minimal")
                prefer.returnMode = Prefer::Return::Minimal;
            else if (token == "return=representation")
                prefer.returnMode = Prefer::Return::Representation;
            else if (token == "return=headers-only")
                prefer.returnMode = Prefer::Return::HeadersOnly;
            else if (token == "resolution=merge-duplicates")
                prefer.resolution = Prefer::Resolution::MergeDuplicates;
            else if (token == "resolution=ignore-duplicates")
                prefer.resolution = Prefer::Resolution::IgnoreDuplicates;
            else if (token == "missing=default")
                prefer.missingDefault = true;
            else if (token == "missing=null")
                prefer.missingDefault = false;
            else if (token == "count=exact")
                prefer.countExact = true;
        }
    }
    return prefer;
}

std::optional<Representation> parseAccept(const std::string &accept)
{
    // Blank content means the default array.
    if (trim(accept).empty())
        return Representation::Array;
    std::size_t start = 0;
    // Items are tried in header order and the first known type wins, without comparing q weights.
    // application/vnd.pgrst.object+json;nulls=stripped, application/json skips the first item and
    // answers Array.
    while (start <= accept.size()) {
        const std::size_t end = std::min(accept.find(',', start), accept.size());
        std::string item = accept.substr(start, end - start);
        start = end + 1;
        const std::size_t semicolon = item.find(';');
        std::string type = lower(trim(item.substr(0, semicolon)));
        std::string parameters = semicolon == std::string::npos ? std::string() : lower(item.substr(semicolon));
        // Stripped nulls would change the rows; refuse rather than ignore.
        if (parameters.find("nulls=stripped") != std::string::npos)
            continue;
        if (type == "application/json" || type == "*/*" || type == "application/*"
            || type == "application/vnd.pgrst.array+json" || type == "application/vnd.pgrst.array")
            return Representation::Array;
        if (type == "application/vnd.pgrst.object+json" || type == "application/vnd.pgrst.object")
            return Representation::SingleObject;
    }
    // Also reached when every item asked for stripped nulls.
    return std::nullopt;
}

} // namespace rest
