// The /rest/v1 grammar and the SQL built from it, without a server: what each query string becomes,
// that hostile values only ever travel as bound parameters, and that unknown or unsupported syntax
// is refused rather than guessed.

#include "rest_query.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace rest;

namespace {

// Every read and write test runs against this one table, built once on first call. Its columns
// include a non-Latin name and one with a double quote inside, so identifier quoting is exercised.
// The "upsert on the primary key" row expects the last list, {"id"}, as the conflict target when
// no on_conflict is given.
const TableInfo &notes()
{
    static const TableInfo table{
        "notes",
        {"id", "owner", "title", "rank", "body", "الاسم", "we\"ird"},
        {"id"},
    };
    return table;
}

// "key=value" items, split at the first '=' only (values keep every other character).
QueryParams paramsOf(const QStringList &items)
{
    QueryParams params;
    for (const QString &item : items) {
        // For example "a=b=c" gives ("a", "b=c"), and a bare "select" with no '=' gives ("select",
        // "").
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            params.emplace_back(item.toStdString(), std::string());
        else
            params.emplace_back(item.left(equals).toStdString(), item.mid(equals + 1).toStdString());
    }
    return params;
}

// Turns bound parameters into a QStringList so QCOMPARE can match them against the data rows and
// print both sides on a mismatch.
QStringList toStringList(const std::vector<std::string> &values)
{
    QStringList out;
    for (const std::string &value : values)
        out << QString::fromStdString(value);
    return out;
}

// What a read of the notes becomes: its SQL and parameters, or the refusal ("QueryError PGRST100",
// "UnknownColumn name").
struct Outcome {
    // Left default-constructed when the build was refused.
    Sql sql;
    // Empty exactly when the builder returned normally; the tests use that emptiness as their
    // success check.
    QString refusal;
};

// Runs any builder lambda and turns its two known exception types into refusal text. A QueryError
// reports its code, and an UnknownColumn reports the offending name verbatim. Any other exception
// is not caught and fails the test.
template<typename Build>
Outcome attempt(const Build &build)
{
    Outcome outcome;
    try {
        outcome.sql = build();
    } catch (const QueryError &error) {
        outcome.refusal = u"QueryError "_s + QString::fromStdString(error.code);
    } catch (const UnknownColumn &unknown) {
        outcome.refusal = u"UnknownColumn "_s + QString::fromStdString(unknown.column);
    }
    return outcome;
}

// Parses the items, then builds a plain array-shaped select. A missing offset becomes 0, and the
// parsed limit is passed through as it is.
Outcome readNotes(const QStringList &items)
{
    return attempt([&] {
        const Query query = parseQuery(paramsOf(items));
        return buildSelect(notes(), query, query.limit, query.offset.value_or(0), Representation::Array);
    });
}

} // namespace

// Each *_data slot fills a table of rows, and QtTest runs the slot of the same name once per row.
class RestGrammarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBecomeBoundSql_data();
    void readsBecomeBoundSql();
    void unknownNamesAndBadSyntaxAreRefused_data();
    void unknownNamesAndBadSyntaxAreRefused();
    void deepLogicTreesAreRefusedNotOverflowed();
    void identifiersAreQuoted();
    void writesBecomeBoundSqlOrAreRefused_data();
    void writesBecomeBoundSqlOrAreRefused();
    void anRpcCallPicksTheOverloadItsArgumentNamesFit_data();
    void anRpcCallPicksTheOverloadItsArgumentNamesFit();
    void rpcCallsBecomeOneBoundStatement_data();
    void rpcCallsBecomeOneBoundStatement();
    void preferAndAcceptHeadersChooseTheAnswersShape();
};

void RestGrammarTest::readsBecomeBoundSql_data()
{
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QString>("fragment");  // must appear in the SQL
    QTest::addColumn<QStringList>("params");

    // Even a bare read is wrapped: the table select sits inside a subquery aliased _r.
    QTest::newRow("select all") << QStringList{} << u"SELECT _t.* FROM public.\"notes\" AS _t) AS _r"_s << QStringList{};
    QTest::newRow("select columns") << QStringList{u"select=id, title"_s}
                                    << u"SELECT _t.\"id\", _t.\"title\" FROM"_s << QStringList{};
    // Placeholders are numbered in the order the filters are given. The next row binds five
    // filters as $1 to $5 and joins them with AND.
    QTest::newRow("eq") << QStringList{u"title=eq.alpha"_s} << u"WHERE _t.\"title\" = $1"_s << QStringList{u"alpha"_s};
    QTest::newRow("each comparison")
        << QStringList{u"rank=neq.1"_s, u"id=gt.2"_s, u"owner=gte.3"_s, u"body=lt.4"_s, u"title=lte.5"_s}
        << u"_t.\"rank\" <> $1 AND _t.\"id\" > $2 AND _t.\"owner\" >= $3 AND _t.\"body\" < $4 AND _t.\"title\" <= $5"_s
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    // Outside a logic tree, everything after "eq." is one value, so commas, parentheses and quotes
    // go into the parameter unchanged.
    QTest::newRow("value kept whole outside trees")
        << QStringList{u"title=eq.a,b)(\"c\".d"_s} << u"_t.\"title\" = $1"_s << QStringList{u"a,b)(\"c\".d"_s};
    // An empty value still binds one parameter, "", rather than dropping the filter.
    QTest::newRow("empty value") << QStringList{u"title=eq."_s} << u"_t.\"title\" = $1"_s << QStringList{u""_s};
    QTest::newRow("sql in a value")
        << QStringList{u"title=eq.'; DROP TABLE notes; --"_s} << u"WHERE _t.\"title\" = $1"_s
        << QStringList{u"'; DROP TABLE notes; --"_s};
    QTest::newRow("arabic column and value") << QStringList{u"الاسم=eq.قلم أحمر"_s} << u"_t.\"الاسم\" = $1"_s
                                             << QStringList{u"قلم أحمر"_s};
    // A double-quoted key is unquoted before the column lookup, so it matches the plain title
    // column.
    QTest::newRow("quoted column key") << QStringList{u"\"title\"=eq.x"_s} << u"_t.\"title\" = $1"_s << QStringList{u"x"_s};
    QTest::newRow("is null") << QStringList{u"rank=is.null"_s} << u"_t.\"rank\" IS NULL"_s << QStringList{};
    // The is operator accepts its keyword in any letter case and always renders it in upper case.
    QTest::newRow("is any case") << QStringList{u"rank=is.NULL"_s} << u"_t.\"rank\" IS NULL"_s << QStringList{};
    QTest::newRow("is not_null") << QStringList{u"rank=is.not_null"_s} << u"_t.\"rank\" IS NOT NULL"_s << QStringList{};
    QTest::newRow("is true") << QStringList{u"rank=is.true"_s} << u"_t.\"rank\" IS TRUE"_s << QStringList{};
    // A not. prefix wraps the whole condition in NOT (...) and changes nothing else.
    QTest::newRow("not is null") << QStringList{u"rank=not.is.null"_s} << u"NOT (_t.\"rank\" IS NULL)"_s << QStringList{};
    QTest::newRow("in") << QStringList{u"id=in.(1,2,3)"_s} << u"_t.\"id\" IN ($1, $2, $3)"_s
                        << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // Inside an in list, a quoted item may hold commas and parentheses, and a backslash escapes a
    // quote or a backslash. The C++ literal doubles every backslash, so the second item reaches
    // the parser as "say \"hi\"" and binds as say "hi".
    QTest::newRow("in quoted with escapes")
        << QStringList{u"title=in.(\"a,b\",\"say \\\"hi\\\"\",\"back\\\\slash\",\"(x)\")"_s}
        << u"_t.\"title\" IN ($1, $2, $3, $4)"_s
        << QStringList{u"a,b"_s, u"say \"hi\""_s, u"back\\slash"_s, u"(x)"_s};
    QTest::newRow("in arabic and sql")
        << QStringList{u"title=in.(عربي,\"x'); DROP TABLE notes;--\")"_s} << u"_t.\"title\" IN ($1, $2)"_s
        << QStringList{u"عربي"_s, u"x'); DROP TABLE notes;--"_s};
    // An empty list becomes WHERE false with no parameter instead of an IN with nothing inside.
    QTest::newRow("in empty list") << QStringList{u"id=in.()"_s} << u"WHERE false"_s << QStringList{};
    // This differs from one empty quoted item, which binds a single "".
    QTest::newRow("in empty string") << QStringList{u"id=in.(\"\")"_s} << u"_t.\"id\" IN ($1)"_s << QStringList{u""_s};
    QTest::newRow("not in") << QStringList{u"id=not.in.(1)"_s} << u"NOT (_t.\"id\" IN ($1))"_s << QStringList{u"1"_s};
    // Inside a tree, each condition is written column.operator.value. A nested and(...) gets its
    // own parentheses in the SQL.
    QTest::newRow("or with nested and")
        << QStringList{u"or=(rank.eq.1,and(id.gt.2,body.is.null))"_s}
        << u"WHERE (_t.\"rank\" = $1 OR (_t.\"id\" > $2 AND _t.\"body\" IS NULL))"_s << QStringList{u"1"_s, u"2"_s};
    // Inside a tree, a value that contains a comma or ')' must be quoted. The unquoted z in the
    // nested list is still accepted.
    QTest::newRow("or quoted values")
        << QStringList{u"or=(title.eq.\"a,b)\",title.eq.\"q\\\"\",body.in.(\"x,y\",z))"_s}
        << u"(_t.\"title\" = $1 OR _t.\"title\" = $2 OR _t.\"body\" IN ($3, $4))"_s
        << QStringList{u"a,b)"_s, u"q\""_s, u"x,y"_s, u"z"_s};
    // Parameters follow their textual order, which gives 1, 1, 5 here. The outer not. negates the
    // whole tree.
    QTest::newRow("or negations")
        << QStringList{u"not.or=(id.not.eq.1,not.and(rank.gt.1,rank.lt.5))"_s}
        << u"NOT ((NOT (_t.\"id\" = $1) OR NOT ((_t.\"rank\" > $2 AND _t.\"rank\" < $3))))"_s
        << QStringList{u"1"_s, u"1"_s, u"5"_s};
    // A tree given beside a plain filter is ANDed with it. Here the plain filter takes $1.
    QTest::newRow("and tree beside a filter")
        << QStringList{u"title=eq.t"_s, u"and=(rank.gte.1,rank.lte.2)"_s}
        << u"WHERE _t.\"title\" = $1 AND (_t.\"rank\" >= $2 AND _t.\"rank\" <= $3)"_s
        << QStringList{u"t"_s, u"1"_s, u"2"_s};
    QTest::newRow("arabic inside a tree") << QStringList{u"or=(الاسم.eq.سلام,title.eq.\"مرحبا، عالم\")"_s}
                                          << u"(_t.\"الاسم\" = $1 OR _t.\"title\" = $2)"_s
                                          << QStringList{u"سلام"_s, u"مرحبا، عالم"_s};
    // A column with no direction sorts ASC, and the nulls modifier is optional.
    QTest::newRow("order") << QStringList{u"order=rank.desc.nullslast,title,id.nullsfirst"_s}
                           << u" ORDER BY _t.\"rank\" DESC NULLS LAST, _t.\"title\" ASC, _t.\"id\" ASC NULLS FIRST"_s
                           << QStringList{};
    // Limit and offset appear as literal numbers in the text and bind no parameter.
    QTest::newRow("limit and offset") << QStringList{u"limit=5"_s, u"offset=10"_s} << u" LIMIT 5 OFFSET 10"_s
                                      << QStringList{};
}

void RestGrammarTest::readsBecomeBoundSql()
{
    QFETCH(QStringList, query);
    QFETCH(QString, fragment);
    QFETCH(QStringList, params);
    const Outcome outcome = readNotes(query);
    QVERIFY2(outcome.refusal.isEmpty(), qPrintable(outcome.refusal));
    const QString sql = QString::fromStdString(outcome.sql.text);
    // Each row pins only the part it tests, so a substring check is used rather than equality.
    QVERIFY2(sql.contains(fragment), qPrintable(sql));
    QCOMPARE(toStringList(outcome.sql.params), params);
    // Values never reach the statement text.
    for (const QString &param : params) {
        // Values of one or two characters are skipped because they would match by chance. For
        // example "1" occurs in "$1", and "t" occurs in "_t".
        if (param.size() > 2)
            QVERIFY2(!sql.contains(param), qPrintable(sql));
    }
}

void RestGrammarTest::unknownNamesAndBadSyntaxAreRefused_data()
{
    QTest::addColumn<QStringList>("query");
    // The expected text in the form attempt() produces: "QueryError <code>" or "UnknownColumn
    // <name>".
    QTest::addColumn<QString>("refusal");

    QTest::newRow("unknown column") << QStringList{u"nope=eq.1"_s} << u"UnknownColumn nope"_s;
    // A name not in the table's column list is reported verbatim, even when it holds SQL or a
    // quote.
    QTest::newRow("sql as a column") << QStringList{u"id; DROP TABLE notes=eq.1"_s} << u"UnknownColumn id; DROP TABLE notes"_s;
    QTest::newRow("quote in a column") << QStringList{u"ti\"tle=eq.1"_s} << u"UnknownColumn ti\"tle"_s;
    QTest::newRow("unknown select column") << QStringList{u"select=id,secret"_s} << u"UnknownColumn secret"_s;
    // A parenthesis inside select is a syntax error, not an unknown name, unlike the row just
    // above.
    QTest::newRow("sql in select") << QStringList{u"select=id,(select 1)"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("unknown order column") << QStringList{u"order=nope.desc"_s} << u"UnknownColumn nope"_s;
    QTest::newRow("unknown column in a tree") << QStringList{u"or=(id.eq.1,nope.eq.2)"_s} << u"UnknownColumn nope"_s;
    // A filter value must start with an operator followed by a dot.
    QTest::newRow("no operator") << QStringList{u"id=1"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("no dot after operator") << QStringList{u"id=eq"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("unknown operator") << QStringList{u"id=equals.1"_s} << u"QueryError PGRST100"_s;
    // Known but unsupported operators get the same refusal as unknown ones.
    QTest::newRow("operator not served") << QStringList{u"title=like.a*"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("operator modifier") << QStringList{u"id=eq(any).{1,2}"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("is other") << QStringList{u"rank=is.maybe"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("in without parentheses") << QStringList{u"id=in.1,2"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("in not closed") << QStringList{u"id=in.(1,2"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("in text after list") << QStringList{u"id=in.(1);drop"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("in quote not closed") << QStringList{u"id=in.(\"1)"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("tree not closed") << QStringList{u"or=(id.eq.1"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("tree without parentheses") << QStringList{u"or=id.eq.1"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("tree empty") << QStringList{u"or=()"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("tree trailing text") << QStringList{u"or=(id.eq.1)x"_s} << u"QueryError PGRST100"_s;
    // Inside a tree, an unquoted value may not contain a parenthesis. This contrasts with the
    // plain filter row, which keeps parentheses.
    QTest::newRow("tree parenthesis in a plain value") << QStringList{u"or=(title.eq.f(x),id.eq.1)"_s}
                                                      << u"QueryError PGRST100"_s;
    // Embedding, aliases, casts and JSON paths are outside the grammar, so each is refused as a
    // syntax error rather than partly applied.
    QTest::newRow("embedding") << QStringList{u"select=*,authors(*)"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("alias") << QStringList{u"select=name:title"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("cast") << QStringList{u"select=id::text"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("json path select") << QStringList{u"select=body->x"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("json path filter") << QStringList{u"body->>x=eq.1"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("embedded filter") << QStringList{u"authors.name=eq.x"_s} << u"QueryError PGRST100"_s;
    // select needs at least one column, and "*" must stand alone.
    QTest::newRow("empty select") << QStringList{u"select="_s} << u"QueryError PGRST100"_s;
    QTest::newRow("star mixed") << QStringList{u"select=*,id"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("unknown ordering") << QStringList{u"order=id.up"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("related ordering") << QStringList{u"order=authors(name).desc"_s} << u"QueryError PGRST100"_s;
    // limit and offset must be plain non-negative integers. Twenty nines exceed even the unsigned
    // 64-bit range, so the offset is refused rather than wrapped.
    QTest::newRow("negative limit") << QStringList{u"limit=-1"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("limit not a number") << QStringList{u"limit=1;drop"_s} << u"QueryError PGRST100"_s;
    QTest::newRow("huge offset") << QStringList{u"offset=99999999999999999999"_s} << u"QueryError PGRST100"_s;
    // A repeated select is refused; the last one does not win.
    QTest::newRow("select twice") << QStringList{u"select=id"_s, u"select=title"_s} << u"QueryError PGRST100"_s;
    // The NUL is spliced in with QChar(0) so that it sits in the middle of the value.
    QTest::newRow("nul in a value") << QStringList{u"title=eq.a"_s + QChar(0) + u"b"_s} << u"QueryError PGRST100"_s;
}

void RestGrammarTest::unknownNamesAndBadSyntaxAreRefused()
{
    QFETCH(QStringList, query);
    QFETCH(QString, refusal);
    QCOMPARE(readNotes(query).refusal, refusal);
}

// Two hundred nested and(...) levels inside or=(...) make 201 levels. These must end in a
// QueryError, not unbounded recursion.
void RestGrammarTest::deepLogicTreesAreRefusedNotOverflowed()
{
    QString tree = u"id.eq.1"_s;
    for (int i = 0; i < 200; ++i)
        tree = u"and("_s + tree + u")"_s;
    QCOMPARE(readNotes({u"or=("_s + tree + u")"_s}).refusal, u"QueryError PGRST100"_s);

    // The outer and=(...) plus five nested or(...) levels make 6, which must still be accepted. So
    // the depth limit lies somewhere between 6 and 201.
    QString shallow = u"id.eq.1"_s;
    for (int i = 0; i < 5; ++i)
        shallow = u"or("_s + shallow + u",rank.eq.2)"_s;
    QVERIFY(readNotes({u"and=("_s + shallow + u")"_s}).refusal.isEmpty());
}

// quoteIdent wraps a name in double quotes and doubles any quote inside it. An injected quote
// therefore stays part of one identifier.
void RestGrammarTest::identifiersAreQuoted()
{
    QCOMPARE(QString::fromStdString(quoteIdent("plain")), u"\"plain\""_s);
    QCOMPARE(QString::fromStdString(quoteIdent("we\"ird")), u"\"we\"\"ird\""_s);
    QCOMPARE(QString::fromStdString(quoteIdent("x\"; DROP TABLE t; --")), u"\"x\"\"; DROP TABLE t; --\""_s);
    const Outcome outcome = readNotes({u"select=\"we\"\"ird\""_s});
    // A quoted name in the query string takes a backslash escape, not a doubled quote.
    QCOMPARE(outcome.refusal, u"QueryError PGRST100"_s);
    // The backslash form works both in select and as a filter key. The SQL still carries the
    // doubled-quote form that quoteIdent produces.
    const Outcome escaped = readNotes({u"select=\"we\\\"ird\""_s, u"\"we\\\"ird\"=eq.1"_s});
    QVERIFY2(escaped.refusal.isEmpty(), qPrintable(escaped.refusal));
    QVERIFY(QString::fromStdString(escaped.sql.text).contains(u"_t.\"we\"\"ird\""_s));
}

void RestGrammarTest::writesBecomeBoundSqlOrAreRefused_data()
{
    // kind picks the builder, prefer is a single Prefer header value, every fragment must appear,
    // and an empty refusal means success.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QString>("prefer");
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QString>("refusal");

    const QStringList none;
    // Rows come from the JSON body bound as $1. The column list comes from the columns argument
    // (title, rank), not from the body's keys.
    QTest::newRow("insert") << u"insert"_s << none << u""_s
                            << QStringList{u"INSERT INTO public.\"notes\" AS _t (\"title\", \"rank\") SELECT _p.\"title\", _p.\"rank\" FROM json_populate_recordset(NULL::public.\"notes\", $1::json) AS _p"_s}
                            << u""_s;
    // return=representation wraps the write in a CTE and returns its rows as JSON text plus a
    // count. select=id narrows RETURNING.
    QTest::newRow("insert representation") << u"insert"_s << QStringList{u"select=id"_s} << u"return=representation"_s
                                           << QStringList{u"WITH _w AS (INSERT"_s, u"RETURNING _t.\"id\")"_s,
                                                          u"coalesce(json_agg(_w.*), '[]')::text, count(*) FROM _w"_s}
                                           << u""_s;
    // With merge-duplicates and no on_conflict, the conflict target is the table's key list. Each
    // written column is updated from EXCLUDED.
    QTest::newRow("upsert on the primary key") << u"insert"_s << none << u"resolution=merge-duplicates"_s
                                               << QStringList{u"ON CONFLICT (\"id\") DO UPDATE SET \"title\" = EXCLUDED.\"title\", \"rank\" = EXCLUDED.\"rank\""_s}
                                               << u""_s;
    QTest::newRow("upsert on named columns") << u"insert"_s << QStringList{u"on_conflict=owner,title"_s}
                                             << u"resolution=merge-duplicates"_s
                                             << QStringList{u"ON CONFLICT (\"owner\", \"title\") DO UPDATE SET"_s} << u""_s;
    QTest::newRow("ignore duplicates") << u"insert"_s << QStringList{u"on_conflict=title"_s}
                                       << u"resolution=ignore-duplicates"_s
                                       << QStringList{u"ON CONFLICT (\"title\") DO NOTHING"_s} << u""_s;
    // on_conflict without a resolution preference gives a plain insert. The check on an empty
    // prefer below confirms there is no ON CONFLICT.
    QTest::newRow("on_conflict alone is a plain insert") << u"insert"_s << QStringList{u"on_conflict=title"_s} << u""_s
                                                         << QStringList{u"AS _p"_s} << u""_s;
    QTest::newRow("unknown conflict column") << u"insert"_s << QStringList{u"on_conflict=nope"_s}
                                             << u"resolution=merge-duplicates"_s << QStringList{} << u"UnknownColumn nope"_s;
    // An order on a write is applied inside json_agg, so the returned rows come back sorted.
    QTest::newRow("ordered representation") << u"insert"_s << QStringList{u"order=rank.desc"_s}
                                            << u"return=representation"_s
                                            << QStringList{u"json_agg(_w.* ORDER BY _w.\"rank\" DESC)"_s} << u""_s;
    // limit, and offset on the delete row below, are refused on writes.
    QTest::newRow("limit on a write") << u"insert"_s << QStringList{u"limit=1"_s} << u""_s << QStringList{}
                                      << u"QueryError PGRST100"_s;
    // The body takes $1, so the filters number from $2.
    QTest::newRow("update") << u"update"_s << QStringList{u"id=eq.7"_s, u"title=in.(a,b)"_s} << u""_s
                            << QStringList{u"UPDATE public.\"notes\" AS _t SET \"title\" = _b.\"title\", \"rank\" = _b.\"rank\" FROM (SELECT * FROM json_populate_record(NULL::public.\"notes\", $1::json)) AS _b WHERE _t.\"id\" = $2 AND _t.\"title\" IN ($3, $4)"_s}
                            << u""_s;
    QTest::newRow("delete") << u"delete"_s << QStringList{u"or=(id.eq.1,rank.is.null)"_s} << u"return=representation"_s
                            << QStringList{u"WITH _w AS (DELETE FROM public.\"notes\" AS _t WHERE (_t.\"id\" = $1 OR _t.\"rank\" IS NULL) RETURNING _t.*)"_s}
                            << u""_s;
    QTest::newRow("delete with offset") << u"delete"_s << QStringList{u"id=eq.1"_s, u"offset=2"_s} << u""_s
                                        << QStringList{} << u"QueryError PGRST100"_s;
}

void RestGrammarTest::writesBecomeBoundSqlOrAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, query);
    QFETCH(QString, prefer);
    QFETCH(QStringList, fragments);
    QFETCH(QString, refusal);

    // These are the same two written columns for every row. The body's value looks like SQL so
    // that it can be checked never to reach the text.
    const std::vector<std::string> columns{"title", "rank"};
    const std::string body = R"([{"title":"x'); DROP TABLE notes;--","rank":1}])";
    const Outcome outcome = attempt([&] {
        const Query parsed = parseQuery(paramsOf(query));
        const Prefer preferences = parsePrefer({prefer.toStdString()});
        // Only return=representation yields rows back; any other return mode, including none,
        // gives WriteResult::None.
        const WriteResult result = preferences.returnMode == Prefer::Return::Representation ? WriteResult::Representation
                                                                                             : WriteResult::None;
        if (kind == u"insert"_s)
            return buildInsert(notes(), parsed, columns, body, preferences, result, Representation::Array);
        if (kind == u"update"_s)
            return buildUpdate(notes(), parsed, columns, body, result, Representation::Array);
        // Any kind other than insert or update is built as a delete.
        return buildDelete(notes(), parsed, result, Representation::Array);
    });
    QCOMPARE(outcome.refusal, refusal);
    if (!refusal.isEmpty())
        return;
    const QString sql = QString::fromStdString(outcome.sql.text);
    for (const QString &fragment : fragments)
        QVERIFY2(sql.contains(fragment), qPrintable(u"missing "_s + fragment + u"\nin "_s + sql));
    // The body's DROP appears only in the bound parameter and never in the statement text.
    QVERIFY(!sql.contains(u"DROP"_s));
    if (prefer.isEmpty())
        QVERIFY(!sql.contains(u"ON CONFLICT"_s));
    // Insert and update bind the body unchanged as their first parameter. Delete has no body to
    // compare.
    if (kind != u"delete"_s)
        QCOMPARE(outcome.sql.params.front(), body);
}

void RestGrammarTest::anRpcCallPicksTheOverloadItsArgumentNamesFit_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("chosen");  // index into the overloads, -1 for none, -2 for ambiguous

    QTest::newRow("exact names") << QStringList{u"p_a"_s, u"p_b"_s} << 0;
    QTest::newRow("order does not matter") << QStringList{u"p_b"_s, u"p_a"_s} << 0;
    QTest::newRow("missing a required one") << QStringList{u"p_a"_s} << -1;
    QTest::newRow("an unknown name") << QStringList{u"p_a"_s, u"p_b"_s, u"p_c"_s} << -1;
    // defaults = 1 lets the last input, p_limit, be left out, so p_tags alone fits overload 1.
    QTest::newRow("defaults may be left out") << QStringList{u"p_tags"_s} << 1;
    QTest::newRow("defaults may be given") << QStringList{u"p_tags"_s, u"p_limit"_s} << 1;
    // Only overload 2 fits an empty call. Every other overload has at least one input that is not
    // defaulted.
    QTest::newRow("no arguments") << QStringList{} << 2;
    // p_x fits overload 3 exactly, and it fits overload 4 with p_y defaulted, so the choice is
    // ambiguous.
    QTest::newRow("two overloads fit") << QStringList{u"p_x"_s} << -2;
}

void RestGrammarTest::anRpcCallPicksTheOverloadItsArgumentNamesFit()
{
    QFETCH(QStringList, keys);
    QFETCH(int, chosen);
    using Input = FunctionInfo::Input;
    // All six overloads share the name "f", so only their inputs can tell them apart.
    std::vector<FunctionInfo> overloads(6);
    overloads[0].inputs = {Input{"p_a", "integer"}, Input{"p_b", "integer"}};
    overloads[1].inputs = {Input{"p_tags", "text[]"}, Input{"p_limit", "integer"}};
    overloads[1].defaults = 1;
    overloads[2].inputs = {};
    overloads[3].inputs = {Input{"p_x", "integer"}};
    overloads[4].inputs = {Input{"p_x", "integer"}, Input{"p_y", "integer"}};
    overloads[4].defaults = 1;
    overloads[5].inputs = {Input{"", "json"}};  // unnamed: never matched by name
    for (std::size_t i = 0; i < overloads.size(); ++i)
        overloads[i].name = "f";

    std::vector<std::string> names;
    for (const QString &key : keys)
        names.push_back(key.toStdString());
    try {
        const FunctionInfo *function = chooseFunction(overloads, names);
        // Pointer subtraction turns the chosen overload back into its index; null maps to -1.
        QCOMPARE(function ? int(function - overloads.data()) : -1, chosen);
    } catch (const QueryError &error) {
        QCOMPARE(chosen, -2);
        QCOMPARE(error.status, 300);
        QCOMPARE(QString::fromStdString(error.code), u"PGRST203"_s);
    }
}

void RestGrammarTest::rpcCallsBecomeOneBoundStatement_data()
{
    // The return kind is stored as an int and cast back to the enum in the test slot.
    QTest::addColumn<int>("returns");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("expected");

    // The whole arguments object is bound once as $1 and unpacked by json_to_record, one typed
    // column per named argument. The quote in we"ird is doubled in both places.
    const QString args = u"json_to_record($1::json) AS _a(\"p_a\" integer, \"we\"\"ird\" text[])"_s;
    const QString call = u"public.\"f\"(\"p_a\" => _a.\"p_a\", \"we\"\"ird\" => _a.\"we\"\"ird\")"_s;
    // Scalar results are wrapped in to_json. Composite results go through LATERAL so that _f.* can
    // be used. Each non-set form reports a count of 1.
    QTest::newRow("scalar") << int(FunctionInfo::Returns::Scalar) << false
                            << u"SELECT to_json("_s + call + u")::text, 1 FROM "_s + args;
    QTest::newRow("record") << int(FunctionInfo::Returns::Composite) << false
                            << u"SELECT to_json(_f.*)::text, 1 FROM "_s + args + u", LATERAL "_s + call + u" AS _f"_s;
    QTest::newRow("void") << int(FunctionInfo::Returns::Void) << false
                          << u"SELECT "_s + call + u"::text, 1 FROM "_s + args;
    // Set forms aggregate through a subquery that applies the limit 50, which is passed to
    // buildRpc below.
    QTest::newRow("set of rows") << int(FunctionInfo::Returns::Composite) << true
                                 << u"SELECT coalesce(json_agg(_r.*), '[]')::text, count(*) FROM (SELECT _f.* FROM "_s + args
                                        + u", LATERAL "_s + call + u" AS _f LIMIT 50) AS _r"_s;
    // A set of scalars names its column v so that json_agg can collect _r.v.
    QTest::newRow("set of scalars") << int(FunctionInfo::Returns::Scalar) << true
                                    << u"SELECT coalesce(json_agg(_r.v), '[]')::text, count(*) FROM (SELECT _f.v FROM "_s + args
                                           + u", LATERAL "_s + call + u" AS _f(v) LIMIT 50) AS _r"_s;
}

void RestGrammarTest::rpcCallsBecomeOneBoundStatement()
{
    QFETCH(int, returns);
    QFETCH(bool, set);
    QFETCH(QString, expected);
    FunctionInfo function;
    function.name = "f";
    // The third input is covered by defaults = 1 and is not named in the call. So p_unused appears
    // in neither args nor call.
    function.inputs = {FunctionInfo::Input{"p_a", "integer"}, FunctionInfo::Input{"we\"ird", "text[]"},
                       FunctionInfo::Input{"p_unused", "text"}};
    function.defaults = 1;
    function.returns = static_cast<FunctionInfo::Returns>(returns);
    function.returnsSet = set;
    // The SQL-looking array element must travel only inside this one parameter.
    const std::string argsJson = R"({"p_a":1,"we\"ird":["'); DROP TABLE t;--"]})";
    const Sql sql = buildRpc(function, {"p_a", "we\"ird"}, argsJson, 50, Representation::Array);
    QCOMPARE(QString::fromStdString(sql.text), expected);
    QCOMPARE(sql.params, std::vector<std::string>{argsJson});
}

void RestGrammarTest::preferAndAcceptHeadersChooseTheAnswersShape()
{
    // Each header value may hold several comma-separated items, and the items may come in any
    // order. missing=default sets a flag of its own.
    const Prefer prefer = parsePrefer({"return=representation, resolution=merge-duplicates", "missing=default"});
    QVERIFY(prefer.returnMode == Prefer::Return::Representation);
    QVERIFY(prefer.resolution == Prefer::Resolution::MergeDuplicates);
    QVERIFY(prefer.missingDefault);
    // An item the parser does not use, such as count=exact, leaves every field at its default.
    const Prefer plain = parsePrefer({"count=exact"});
    QVERIFY(plain.returnMode == Prefer::Return::Unspecified);
    QVERIFY(plain.resolution == Prefer::Resolution::None);
    QVERIFY(parsePrefer({"resolution=ignore-duplicates,return=minimal"}).resolution
            == Prefer::Resolution::IgnoreDuplicates);

    QCOMPARE(parseAccept(""), std::optional<Representation>(Representation::Array));
    QCOMPARE(parseAccept("application/json"), std::optional<Representation>(Representation::Array));
    QCOMPARE(parseAccept("*/*"), std::optional<Representation>(Representation::Array));
    QCOMPARE(parseAccept("application/vnd.pgrst.object+json"), std::optional<Representation>(Representation::SingleObject));
    // A charset parameter on the object type is tolerated.
    QCOMPARE(parseAccept("application/vnd.pgrst.object+json; charset=utf-8"),
             std::optional<Representation>(Representation::SingleObject));
    // In a list, an unservable type is passed over when a servable one follows.
    QCOMPARE(parseAccept("text/csv, application/json;q=0.5"), std::optional<Representation>(Representation::Array));
    // When nothing servable is offered, the result is empty rather than a fallback shape.
    QVERIFY(!parseAccept("text/csv"));
    // Unlike charset, a nulls=stripped parameter on the object type makes it unservable.
    QVERIFY(!parseAccept("application/vnd.pgrst.object+json;nulls=stripped"));
}

// This runs the tests without creating an application object. The .moc include that follows is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(RestGrammarTest)
#include "rest_grammar_test.moc"
