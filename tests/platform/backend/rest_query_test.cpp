/*
 * Checks how RestQuery turns a table query into a percent-encoded query string: selected columns,
 * equality and list filters, or-groups, ordering, paging, conflict columns, and a time limit kept
 * outside the string. The helpers decode the string back into name/value pairs, so the tests
 * compare what the service parser would read, and a pattern check asserts that no raw reserved
 * character survives encoding. Two filter forms differ: after "eq." the value is taken raw, while
 * inside "in" lists and "or" groups reserved characters force double quotes with backslash
 * escapes.
 */
#include "platform/backend/rest_query.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

using Parameters = QList<std::pair<QString, QString>>;

// The query string split into its parameters, percent-decoded: what the service's parser sees.
Parameters decoded(const QByteArray &query)
{
    // Splits on '&' before percent-decoding, so an encoded %26 inside a value stays inside that
    // value instead of starting a new pair. The name is what precedes the first '='.
    Parameters parameters;
    for (const QByteArray &part : query.split('&')) {
        const qsizetype equals = part.indexOf('=');
        parameters.append({QString::fromUtf8(QByteArray::fromPercentEncoding(part.left(equals))),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(equals + 1)))});
    }
    return parameters;
}

QString valueOf(const RestQuery &query, const QString &name)
{
    // The first pair with a matching name wins. The "<absent>" marker can never equal an expected
    // filter value, so a missing parameter fails the comparison.
    for (const auto &[key, value] : decoded(query.encodedQuery())) {
        if (key == name)
            return value;
    }
    return u"<absent>"_s;
}

// Percent-encoding leaves only unreserved characters, so no value can add a parameter or end one early.
bool onlySafeCharacters(const QByteArray &query)
{
    // Only letters, digits, _ . ~ -, percent escapes and the separators = and & may appear. A raw
    // space, comma, quote, parenthesis or non-ASCII byte fails the match.
    static const QRegularExpression safe(u"^[A-Za-z0-9_.~%=&-]*$"_s);
    return safe.match(QString::fromLatin1(query)).hasMatch();
}

const QString commaValue = u"الصف الأول, متوسط"_s;
const QString parenthesesValue = u"(a)"_s;
const QString quoteValue = u"say \"hi\""_s;
const QString backslashValue = u"C:\\path"_s;
// Left unencoded, this value would add a separate "limit=1" parameter to the query.
const QString ampersandValue = u"a&limit=1"_s;

} // namespace

class RestQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAllColumnsWhenNoneAreNamed();
    void encodesEqualityValuesWithoutQuoting_data();
    void encodesEqualityValuesWithoutQuoting();
    void quotesListValuesThatTheGrammarReserves_data();
    void quotesListValuesThatTheGrammarReserves();
    void buildsEitherOrFiltersFromQuotedConditions();
    void ordersDescendingWithEmptyLastUnlessTold_data();
    void ordersDescendingWithEmptyLastUnlessTold();
    void pagesByLimitOffsetAndRange();
    void keepsFilterOrderAndRepeatedColumns();
    void namesConflictColumnsForUpserts();
    void carriesItsTimeLimit();
    void writesFlagsAndNumbersAsTheGrammarSpellsThem();
};

void RestQueryTest::readsAllColumnsWhenNoneAreNamed()
{
    RestQuery query(u"profiles"_s);
    QVERIFY(!query.hasSelect());
    // With no select call nothing is written, not even "select=".
    QCOMPARE(query.encodedQuery(), QByteArray());
    query.select();
    QVERIFY(query.hasSelect());
    // select() with no argument means "*", which the encoder writes as %2A.
    QCOMPARE(query.encodedQuery(), QByteArray("select=%2A"));
    query.select(u"id,full_name"_s);
    // valueOf returns the first "select", so this passes only if the later call replaces "*"
    // rather than adding a second parameter.
    QCOMPARE(valueOf(query, u"select"_s), u"id,full_name"_s);
}

void RestQueryTest::encodesEqualityValuesWithoutQuoting_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("arabic with comma") << commaValue;
    QTest::newRow("parentheses") << parenthesesValue;
    QTest::newRow("quotes") << quoteValue;
    QTest::newRow("backslash") << backslashValue;
    QTest::newRow("ampersand and equals") << ampersandValue;
    QTest::newRow("plus and percent") << u"1+1 = 100%"_s;
    QTest::newRow("hash and question mark") << u"#1?"_s;
    QTest::newRow("dots and colon") << u"v1.2:3"_s;
    // An empty value still yields "stage=eq." with nothing after the dot.
    QTest::newRow("empty") << QString();
}

void RestQueryTest::encodesEqualityValuesWithoutQuoting()
{
    QFETCH(QString, value);

    RestQuery query(u"questions"_s);
    query.eq(u"stage"_s, value);
    QVERIFY2(onlySafeCharacters(query.encodedQuery()), query.encodedQuery().constData());
    // After "eq." the whole rest is the value, so it needs no quotes.
    QCOMPARE(decoded(query.encodedQuery()), (Parameters{{u"stage"_s, u"eq."_s + value}}));
}

void RestQueryTest::quotesListValuesThatTheGrammarReserves_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("inList");

    QTest::newRow("plain") << u"abc"_s << u"abc"_s;
    QTest::newRow("arabic word") << u"رياضيات"_s << u"رياضيات"_s;
    QTest::newRow("comma") << u"a,b"_s << u"\"a,b\""_s;
    QTest::newRow("arabic with space and comma") << commaValue << u"\"الصف الأول, متوسط\""_s;
    QTest::newRow("parentheses") << parenthesesValue << u"\"(a)\""_s;
    QTest::newRow("dot") << u"v1.2"_s << u"\"v1.2\""_s;
    QTest::newRow("colon") << u"a:b"_s << u"\"a:b\""_s;
    QTest::newRow("quotes escaped") << quoteValue << u"\"say \\\"hi\\\"\""_s;
    QTest::newRow("backslash escaped") << backslashValue << u"\"C:\\\\path\""_s;
    QTest::newRow("braces") << u"{1,2}"_s << u"\"{1,2}\""_s;
    QTest::newRow("leading space") << u" a"_s << u"\" a\""_s;
    QTest::newRow("empty") << QString() << u"\"\""_s;
    QTest::newRow("the word null") << u"NULL"_s << u"\"NULL\""_s;
    // & is not reserved inside a list, so it stays unquoted; percent-encoding alone keeps it from
    // splitting the query string.
    QTest::newRow("ampersand needs no quotes") << ampersandValue << ampersandValue;
}

void RestQueryTest::quotesListValuesThatTheGrammarReserves()
{
    QFETCH(QString, value);
    QFETCH(QString, inList);

    RestQuery query(u"questions"_s);
    // The second element "x" shows that quoting is decided per element and that elements are
    // joined with a bare comma.
    query.in(u"subject"_s, {value, u"x"_s});
    QVERIFY2(onlySafeCharacters(query.encodedQuery()), query.encodedQuery().constData());
    QCOMPARE(valueOf(query, u"subject"_s), u"in.("_s + inList + u",x)"_s);
    QCOMPARE(RestQuery::quoted(value), inList);

    RestQuery excluding(u"questions"_s);
    excluding.notIn(u"subject"_s, {value, u"x"_s});
    // notIn writes the same list behind a "not." prefix.
    QCOMPARE(valueOf(excluding, u"subject"_s), u"not.in.("_s + inList + u",x)"_s);
}

void RestQueryTest::buildsEitherOrFiltersFromQuotedConditions()
{
    RestQuery query(u"questions"_s);
    // Each condition is written as column.op.value, joined by commas inside one "or" parameter.
    // Here even eq values are quoted as in lists, because a comma would otherwise end the
    // condition, and true is written as the bare word true.
    query.either({RestCondition::eq(u"stage"_s, commaValue), RestCondition::eq(u"is_public"_s, true),
                  RestCondition::in(u"unit"_s, {u"1"_s, parenthesesValue})});
    QVERIFY(onlySafeCharacters(query.encodedQuery()));
    QCOMPARE(valueOf(query, u"or"_s), u"(stage.eq.\"الصف الأول, متوسط\",is_public.eq.true,unit.in.(1,\"(a)\"))"_s);
}

void RestQueryTest::ordersDescendingWithEmptyLastUnlessTold_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("expected");

    // order(column) alone means descending with nulls last. The second argument asks for ascending
    // order and the third for nulls first.
    QTest::newRow("no direction") << 0 << u"created_at.desc.nullslast"_s;
    QTest::newRow("ascending") << 1 << u"created_at.asc.nullslast"_s;
    QTest::newRow("ascending, empty first") << 2 << u"created_at.asc.nullsfirst"_s;
    QTest::newRow("descending, empty first") << 3 << u"created_at.desc.nullsfirst"_s;
}

void RestQueryTest::ordersDescendingWithEmptyLastUnlessTold()
{
    QFETCH(int, form);
    QFETCH(QString, expected);

    RestQuery query(u"questions"_s);
    if (form == 0)
        query.order(u"created_at"_s);
    else if (form == 1)
        query.order(u"created_at"_s, true);
    else if (form == 2)
        query.order(u"created_at"_s, true, true);
    else
        query.order(u"created_at"_s, false, true);
    QCOMPARE(valueOf(query, u"order"_s), expected);
}

void RestQueryTest::pagesByLimitOffsetAndRange()
{
    RestQuery page(u"questions"_s);
    // Parameters come out in call order: limit first, then offset.
    page.limit(30).offset(60);
    QCOMPARE(page.encodedQuery(), QByteArray("limit=30&offset=60"));

    RestQuery range(u"questions"_s);
    // range takes inclusive bounds, so limit = 19 - 10 + 1 = 10 and offset = 10.
    range.range(10, 19);
    QCOMPARE(range.encodedQuery(), QByteArray("limit=10&offset=10"));

    RestQuery backwards(u"questions"_s);
    // Reversed bounds give 4 - 5 + 1 = 0, so limit 0 at offset 5 rather than a negative limit.
    backwards.range(5, 4);
    QCOMPARE(backwards.encodedQuery(), QByteArray("limit=0&offset=5"));
}

void RestQueryTest::keepsFilterOrderAndRepeatedColumns()
{
    RestQuery query(u"question_card_entries"_s);
    query.select(u"*"_s)
        .eq(u"owner_id"_s, u"u1"_s)
        .eq(u"owner_id"_s, u"u2"_s)
        .order(u"card_id"_s, true)
        .order(u"sort_order"_s, true);
    const Parameters expected{{u"select"_s, u"*"_s},
                              {u"owner_id"_s, u"eq.u1"_s},
                              {u"owner_id"_s, u"eq.u2"_s},
                              {u"order"_s, u"card_id.asc.nullslast,sort_order.asc.nullslast"_s}};
    // Repeated eq filters on one column stay as separate parameters in call order, while repeated
    // order calls merge into one comma-joined "order" value.
    QCOMPARE(decoded(query.encodedQuery()), expected);
}

void RestQueryTest::namesConflictColumnsForUpserts()
{
    RestQuery query(u"question_favorites"_s);
    query.onConflict(u"user_id,question_id"_s);
    QCOMPARE(valueOf(query, u"on_conflict"_s), u"user_id,question_id"_s);
}

void RestQueryTest::carriesItsTimeLimit()
{
    RestQuery query(u"app_theme_catalog"_s);
    QCOMPARE(query.limitOfTime(), std::nullopt);
    query.timeLimit(milliseconds(4000));
    QCOMPARE(query.limitOfTime(), std::optional<milliseconds>(4000));
    // The time limit is held apart from the query string and adds nothing to encodedQuery().
    QCOMPARE(query.encodedQuery(), QByteArray());
}

void RestQueryTest::writesFlagsAndNumbersAsTheGrammarSpellsThem()
{
    RestQuery query(u"t"_s);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so matching the exact digits shows
    // that 64-bit integers are printed without going through floating point. Booleans come out as
    // lowercase true and false.
    query.eq(u"a"_s, true).eq(u"b"_s, false).eq(u"c"_s, 42).eq(u"d"_s, qint64(9007199254740993)).eq(u"e"_s, 0.5);
    QCOMPARE(decoded(query.encodedQuery()),
             (Parameters{{u"a"_s, u"eq.true"_s},
                         {u"b"_s, u"eq.false"_s},
                         {u"c"_s, u"eq.42"_s},
                         {u"d"_s, u"eq.9007199254740993"_s},
                         {u"e"_s, u"eq.0.5"_s}}));
}

QTEST_GUILESS_MAIN(RestQueryTest)
#include "rest_query_test.moc"
