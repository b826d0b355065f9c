// What the procedures trim from the texts they store, through the gateway: a leading or trailing "v" is a
// letter, never white space; each trim drops its own set of white space; and where a procedure refuses a blank
// text, a text of no-break or zero-width spaces alone is blank.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// QtTest runs initTestCase once, then each private slot with a matching _data function once per
// row that function adds, calling cleanup after every row, and cleanupTestCase at the end; every
// test stores or tries to store a text through a gateway procedure and then reads the database
// directly.
class ProcedureTrimsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void textsKeepTheirLeadingAndTrailingV_data();
    void textsKeepTheirLeadingAndTrailingV();
    void eachTrimDropsItsWhiteSpaceAndNothingElse_data();
    void eachTrimDropsItsWhiteSpaceAndNothingElse();
    void textsOfInvisibleSpacesAloneAreRefusedAsBlank_data();
    void textsOfInvisibleSpacesAloneAreRefusedAsBlank();
    void roleTextsAreComparedWithTheirV_data();
    void roleTextsAreComparedWithTheirV();
    void themeColoursKeepTheirV_data();
    void themeColoursKeepTheirV();

private:
    // Stores text through the procedure that owns place and returns it as stored; nothing with *error set.
    std::optional<QString> storeThrough(const QString &place, const QString &text, QString *error);
    // A new client is taken from the environment for each call, and the arguments are posted as a
    // JSON object to the procedure's path under /rest/v1/rpc/.
    httplib::Result rpc(const std::string &name, const httplib::Headers &headers, const QJsonObject &arguments);
    // Each call creates another administrator, with role admin passed in the user's data; on
    // failure createUser has set *error and the empty headers tell the caller to stop.
    httplib::Headers adminHeaders(QString *error);
    std::optional<QString> createdTicketId(const TestUser &user, const QJsonObject &overrides, QString *error);

    GatewayTestEnv m_env;
    // Built in initTestCase only once the environment reports itself ready; every other slot reads
    // and writes through it.
    std::unique_ptr<TestDatabase> m_sql;
    QStringList m_ticketOwners; // users whose tickets notified the administrators
};

namespace {

// The places whose trim counts Unicode white space and zero-width characters as blank, and those that keep
// the ASCII set.
const QStringList unicodeTrimmed{u"ticket subject"_s, u"ticket message"_s, u"reply"_s, u"theme label"_s};
// Tests pick these by index, at(0) for the app version, at(1) for the occasion name and at(2) for
// the background path, so the order matters; "default theme key" is in neither list.
const QStringList asciiTrimmed{u"ticket app version"_s, u"occasion name"_s, u"background path"_s};

// A procedure's single value (text, boolean), which JSON documents do not hold on their own.
QJsonValue scalarOf(const httplib::Result &result)
{
    // A failed call yields a null value, which reads as an empty string or as false.
    if (!result)
        return {};
    // Wrapping the body in brackets lets a bare scalar parse: a body of "violet" becomes
    // ["violet"], whose first element is the string.
    return QJsonDocument::fromJson("[" + QByteArray::fromStdString(result->body) + "]").array().first();
}

// The baseline for a ticket; createdTicketId and the blank tests replace single keys of it.
QJsonObject ticketArguments()
{
    return QJsonObject{{u"p_product_key"_s, u"zelvora"_s}, {u"p_subject"_s, u"تعذر فتح بنك الأسئلة"_s},
                       {u"p_category"_s, u"technical"_s},  {u"p_message"_s, u"تظهر رسالة خطأ عند فتح البنك."_s},
                       {u"p_app_version"_s, u"1.0.0"_s},   {u"p_platform_info"_s, u"Windows Desktop"_s}};
}

// Matches the values cleanup writes back, and every key is p_ followed by a column name, since
// storeThrough builds the key to override from the column.
QJsonObject visualSettingsArguments()
{
    return QJsonObject{{u"p_default_theme_id"_s, u"purple"_s},
                       {u"p_default_theme_color"_s, u"#5B3FD6"_s},
                       {u"p_occasion_enabled"_s, false},
                       {u"p_occasion_theme_id"_s, u"purple"_s},
                       {u"p_occasion_theme_color"_s, u"#5B3FD6"_s},
                       {u"p_login_background_enabled"_s, false},
                       {u"p_occasion_name"_s, QString()},
                       {u"p_login_background_path"_s, QJsonValue()},
                       {u"p_login_background_fit"_s, u"fill"_s},
                       {u"p_starts_at"_s, QJsonValue()},
                       {u"p_ends_at"_s, QJsonValue()},
                       {u"p_overlay_opacity"_s, 0.58}};
}

} // namespace

void ProcedureTrimsTest::initTestCase()
{
    // A failure here makes QtTest skip every test function, with the environment's list of what is
    // missing as the message.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
}

// The owners become a text array literal, for example {id1,id2}; with no owners it is {}, which
// matches no ticket.
void ProcedureTrimsTest::cleanupTestCase()
{
    // Every administrator's list would otherwise carry these tickets' notifications into other tests.
    m_sql->query(u"delete from public.admin_notifications n using public.support_tickets t "
                 "where n.related_entity_type = 'support_ticket' and n.related_entity_id = t.id::text "
                 "and t.requester_id::text = any($1::text[])"_s,
                 {u"{"_s + m_ticketOwners.join(u',') + u"}"_s});
}

void ProcedureTrimsTest::cleanup()
{
    // The visual settings are one shared row: back to what a fresh backend holds.
    m_sql->execute(
        u"update public.app_visual_settings set default_theme_id = 'purple', default_theme_color = '#5B3FD6', "
        "occasion_enabled = false, occasion_theme_id = 'purple', occasion_theme_color = '#5B3FD6', "
        "login_background_enabled = false, occasion_name = '', login_background_path = null, "
        "starts_at = null, ends_at = null, overlay_opacity = 0.58, login_background_fit = 'fill' "
        "where id = 'global'"_s);
    // The shared row is reset first, so by the time this catalog row goes the settings no longer
    // name it as their default theme.
    m_sql->execute(u"delete from public.app_theme_catalog where theme_key = 'violet'"_s);
}

httplib::Result ProcedureTrimsTest::rpc(const std::string &name, const httplib::Headers &headers,
                                        const QJsonObject &arguments)
{
    auto http = m_env.client();
    return http.Post("/rest/v1/rpc/" + name, headers, GatewayTestEnv::toBody(arguments), "application/json");
}

httplib::Headers ProcedureTrimsTest::adminHeaders(QString *error)
{
    // The role value shown is the one every administrator helper here uses; the role tests pass
    // other spellings the same way.
    const auto admin = m_env.createUser(u"trims-admin"_s, error, QJsonObject{{u"role"_s, u"admin"_s}});
    return admin ? m_env.userHeaders(admin->accessToken) : httplib::Headers();
}

std::optional<QString> ProcedureTrimsTest::createdTicketId(const TestUser &user, const QJsonObject &overrides,
                                                           QString *error)
{
    QJsonObject arguments = ticketArguments();
    // insert replaces an existing key, so each override swaps out one baseline argument.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        arguments.insert(it.key(), it.value());
    const auto result = rpc("create_my_support_ticket", m_env.userHeaders(user.accessToken), arguments);
    // The id comes from the first element of the returned array; a failed call, a status other
    // than 200 or an empty id all report the response through describe.
    const QString id = GatewayTestEnv::jsonArray(result).first().toObject().value(u"id"_s).toString();
    if (!result || result->status != 200 || id.isEmpty()) {
        *error = u"creating the ticket: "_s + GatewayTestEnv::describe(result);
        return std::nullopt;
    }
    return id;
}

std::optional<QString> ProcedureTrimsTest::storeThrough(const QString &place, const QString &text, QString *error)
{
    // Exactly one row must come back; a NULL value reads as an empty string through value_or.
    auto stored = [&](const QString &sql, const QString &parameter) -> std::optional<QString> {
        const auto rows = m_sql->query(sql, {parameter});
        if (rows.size() != 1) {
            *error = u"nothing stored for "_s + place;
            return std::nullopt;
        }
        return rows.first().first().value_or(QString());
    };

    // The prefix covers the subject, the message and the app version.
    if (place.startsWith(u"ticket"_s) || place == u"reply"_s) {
        const auto user = m_env.createUser(u"trims"_s, error);
        if (!user)
            return std::nullopt;
        // Recorded so cleanupTestCase can delete the notifications these tickets raise.
        m_ticketOwners.append(user->id);
        // For "reply" no argument matches, so the ticket is opened with the baseline arguments and
        // the text goes only into the reply.
        const QString argument = place == u"ticket subject"_s ? u"p_subject"_s
            : place == u"ticket message"_s                    ? u"p_message"_s
            : place == u"ticket app version"_s                ? u"p_app_version"_s
                                                              : QString();
        const QJsonObject overrides = argument.isEmpty() ? QJsonObject() : QJsonObject{{argument, text}};
        const std::optional<QString> ticket = createdTicketId(*user, overrides, error);
        if (!ticket)
            return std::nullopt;
        if (place == u"ticket subject"_s)
            return stored(u"select subject from public.support_tickets where id = $1::uuid"_s, *ticket);
        if (place == u"ticket app version"_s)
            return stored(u"select app_version from public.support_tickets where id = $1::uuid"_s, *ticket);
        // The ticket has only its opening message at this point, so the lookup by ticket gives the
        // single row stored requires.
        if (place == u"ticket message"_s)
            return stored(u"select body from public.support_ticket_messages where ticket_id = $1::uuid"_s, *ticket);
        const auto reply = rpc("add_my_support_message", m_env.userHeaders(user->accessToken),
                               QJsonObject{{u"p_ticket_id"_s, *ticket}, {u"p_message"_s, text}});
        if (!reply || reply->status != 200) {
            *error = u"replying: "_s + GatewayTestEnv::describe(reply);
            return std::nullopt;
        }
        // The opening message is also stored for this ticket, so the newest one is taken, with id
        // breaking ties between equal times.
        return stored(u"select body from public.support_ticket_messages where ticket_id = $1::uuid "
                      "order by created_at desc, id limit 1"_s,
                      *ticket);
    }

    const httplib::Headers admin = adminHeaders(error);
    if (admin.empty())
        return std::nullopt;
    if (place == u"theme label"_s) {
        // Inactive, so that no other test's list of themes changes.
        const auto result = rpc("admin_save_theme_catalog", admin,
                                QJsonObject{{u"p_label_ar"_s, text},
                                            {u"p_color_hex"_s, u"#1E3A5F"_s},
                                            {u"p_is_active"_s, false},
                                            {u"p_sort_order"_s, 500}});
        if (!result || result->status != 200) {
            *error = u"saving the theme: "_s + GatewayTestEnv::describe(result);
            return std::nullopt;
        }
        // The procedure returns the saved theme's key as a bare scalar, which locates the row.
        return stored(u"select label_ar from public.app_theme_catalog where theme_key = $1"_s,
                      scalarOf(result).toString());
    }

    // Any place not named falls to the background path column, which is how "background path" is
    // handled.
    const QString column = place == u"occasion name"_s ? u"occasion_name"_s
        : place == u"default theme key"_s              ? u"default_theme_id"_s
                                                       : u"login_background_path"_s;
    if (place == u"default theme key"_s) {
        // The default theme must be an active theme of the catalog: one whose key begins with a v, for this check.
        m_sql->execute(u"insert into public.app_theme_catalog (theme_key, label_ar, color_hex, is_active, is_system) "
                       "values ('violet', 'بنفسجي فاتح', '#7C3AED', true, false) on conflict (theme_key) do nothing"_s);
    }
    QJsonObject arguments = visualSettingsArguments();
    // The key is built from the column, for example p_occasion_name, and replaces the baseline
    // value.
    arguments.insert(u"p_"_s + column, text);
    const auto result = rpc("admin_save_visual_settings", admin, arguments);
    if (!result || result->status != 200) {
        *error = u"saving the visual settings: "_s + GatewayTestEnv::describe(result);
        return std::nullopt;
    }
    // coalesce turns an unset path into an empty string; arg fills in the column name, and $1
    // stays as the query parameter.
    return stored(u"select coalesce(%1, '') from public.app_visual_settings where id = $1"_s.arg(column), u"global"_s);
}

// Each row is a place, the text sent, and the text expected back after the procedure's trim.
void ProcedureTrimsTest::textsKeepTheirLeadingAndTrailingV_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    QTest::newRow("ticket/subject") << u"ticket subject"_s << u"vpn error in nav"_s << u"vpn error in nav"_s;
    // Tab, space and newline around the text are dropped, while the v starting "vpn" stays.
    QTest::newRow("ticket/subject, padded")
        << u"ticket subject"_s << u" \tvpn error in nav \n"_s << u"vpn error in nav"_s;
    QTest::newRow("ticket/message") << u"ticket message"_s << u"vpn drops; see attached csv"_s
                                    << u"vpn drops; see attached csv"_s;
    // A text made only of v's is stored whole, so the app version trim never treats v as blank.
    QTest::newRow("ticket/app version of v's") << u"ticket app version"_s << u"vvv"_s << u"vvv"_s;
    QTest::newRow("reply/body") << u"reply"_s << u"see attached csv"_s << u"see attached csv"_s;
    QTest::newRow("theme/label") << u"theme label"_s << u"vivid violet v"_s << u"vivid violet v"_s;
    QTest::newRow("visual settings/occasion name") << u"occasion name"_s << u"vacation v"_s << u"vacation v"_s;
    // The key is trimmed and lowered, so " Violet \t" reaches the catalog row "violet" inserted by
    // storeThrough.
    QTest::newRow("visual settings/theme key") << u"default theme key"_s << u" Violet \t"_s << u"violet"_s;
    QTest::newRow("visual settings/background path") << u"background path"_s << u"v/nav"_s << u"v/nav"_s;
}

void ProcedureTrimsTest::textsKeepTheirLeadingAndTrailingV()
{
    QFETCH(QString, place);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QString error;
    const std::optional<QString> result = storeThrough(place, text, &error);
    QVERIFY2(result, qPrintable(error));
    QCOMPARE(*result, stored);
}

void ProcedureTrimsTest::eachTrimDropsItsWhiteSpaceAndNothingElse_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("edge"); // put before and after the text
    QTest::addColumn<bool>("dropped");

    // unicodeDrops is what the places of unicodeTrimmed do with the character at the edges, and
    // asciiDrops what the ASCII trim does.
    struct Edge {
        const char *name;
        QString text;
        bool unicodeDrops;
        bool asciiDrops;
    };
    const Edge edges[] = {
        {"space", u" "_s, true, true},
        {"tab", u"\t"_s, true, true},
        {"carriage return", u"\r"_s, true, true},
        {"form feed", u"\f"_s, true, true},
        {"vertical tab", u"\v"_s, true, true},
        {"no-break space", u"\u00A0"_s, true, false},
        {"ideographic space", u"\u3000"_s, true, false},
        {"zero-width space", u"\u200B"_s, true, false},
        {"byte order mark", u"\uFEFF"_s, true, false},
        {"letter v", u"v"_s, false, false},
        {"tatweel", u"\u0640"_s, false, false},
    };
    // Every edge runs against every Unicode-trimmed place: eleven edges by four places give
    // forty-four rows.
    for (const Edge &edge : edges) {
        for (const QString &place : unicodeTrimmed)
            QTest::addRow("%s/%s", qPrintable(place), edge.name) << place << edge.text << edge.unicodeDrops;
    }
    // The texts whose blanks are not refused keep their trim of ASCII white space.
    for (const Edge &edge : edges) {
        // The app version gets the five ASCII white-space edges as dropped, plus the no-break
        // space and v as kept, which makes seven rows.
        if (edge.asciiDrops || QStringView(edge.text) == u"\u00A0" || QStringView(edge.text) == u"v")
            QTest::addRow("%s/%s", qPrintable(asciiTrimmed.at(0)), edge.name)
                << asciiTrimmed.at(0) << edge.text << edge.asciiDrops;
    }
    // The other two ASCII places get spot checks rather than the full set.
    QTest::newRow("occasion name/vertical tab") << asciiTrimmed.at(1) << u"\v"_s << true;
    QTest::newRow("occasion name/no-break space") << asciiTrimmed.at(1) << u"\u00A0"_s << false;
    QTest::newRow("background path/form feed") << asciiTrimmed.at(2) << u"\f"_s << true;
}

void ProcedureTrimsTest::eachTrimDropsItsWhiteSpaceAndNothingElse()
{
    QFETCH(QString, place);
    QFETCH(QString, edge);
    QFETCH(bool, dropped);
    // The core has spaces of its own, which must survive, showing the trim touches only the ends.
    const QString core = u"مشكلة في الدخول"_s;
    // Two copies lead, so a trim that removed just one would fail; with a space the text is two
    // spaces, the core and one space, and it is expected back either as the bare core or entirely
    // unchanged.
    const QString text = edge + edge + core + edge;
    QString error;
    const std::optional<QString> result = storeThrough(place, text, &error);
    QVERIFY2(result, qPrintable(error));
    QCOMPARE(*result, dropped ? core : text);
}

// Each text is made only of characters the Unicode trim treats as blank, so each must be refused.
void ProcedureTrimsTest::textsOfInvisibleSpacesAloneAreRefusedAsBlank_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");

    QTest::newRow("ticket subject/three zero-width spaces") << u"ticket subject"_s << u"\u200B\u200B\u200B"_s;
    QTest::newRow("ticket subject/no-break spaces") << u"ticket subject"_s << u"\u00A0\u00A0\u00A0\u00A0"_s;
    QTest::newRow("ticket subject/line breaks and joiners") << u"ticket subject"_s << u"\u200D\n\u200C\u2028"_s;
    QTest::newRow("ticket message/mixed invisible spaces")
        << u"ticket message"_s << u"\uFEFF\u00A0\u2007\u3000\u200B\u200C"_s;
    QTest::newRow("reply/one zero-width space") << u"reply"_s << u"\u200B"_s;
    QTest::newRow("theme label/no-break and joiner") << u"theme label"_s << u"\u00A0\u200D\u202F"_s;
}

void ProcedureTrimsTest::textsOfInvisibleSpacesAloneAreRefusedAsBlank()
{
    QFETCH(QString, place);
    QFETCH(QString, text);
    QString error;
    // Each branch fills this in, and the check after the branches fails the row if none did.
    std::optional<httplib::Result> result;
    QString countSql;
    QString owner;
    if (place == u"theme label"_s) {
        const httplib::Headers admin = adminHeaders(&error);
        QVERIFY2(!admin.empty(), qPrintable(error));
        result.emplace(
            rpc("admin_save_theme_catalog", admin,
                QJsonObject{{u"p_label_ar"_s, text}, {u"p_color_hex"_s, u"#1E3A5F"_s}, {u"p_is_active"_s, false}}));
        // A refused label must leave no catalog row with that label, so the text itself is the
        // query's parameter.
        countSql = u"select count(*) from public.app_theme_catalog where label_ar = $1"_s;
        owner = text;
    } else {
        const auto user = m_env.createUser(u"blank"_s, &error);
        QVERIFY2(user, qPrintable(error));
        owner = user->id;
        m_ticketOwners.append(user->id);
        if (place == u"reply"_s) {
            const std::optional<QString> ticket = createdTicketId(*user, {}, &error);
            QVERIFY2(ticket, qPrintable(error));
            result.emplace(rpc("add_my_support_message", m_env.userHeaders(user->accessToken),
                               QJsonObject{{u"p_ticket_id"_s, *ticket}, {u"p_message"_s, text}}));
            // Opening the ticket stores one message, so a refused reply leaves a count of one,
            // read here as zero.
            countSql = u"select count(*) - 1 from public.support_ticket_messages m join public.support_tickets t "
                       "on t.id = m.ticket_id where t.requester_id = $1::uuid"_s;
        } else {
            const QString argument = place == u"ticket subject"_s ? u"p_subject"_s : u"p_message"_s;
            QJsonObject arguments = ticketArguments();
            arguments.insert(argument, text);
            result.emplace(rpc("create_my_support_ticket", m_env.userHeaders(user->accessToken), arguments));
            // A refused ticket leaves the new user with no tickets at all.
            countSql = u"select count(*) from public.support_tickets where requester_id = $1::uuid"_s;
        }
    }
    QVERIFY(result);
    // A call that got no response fails here with its description rather than at the status check.
    QVERIFY2(*result, qPrintable(GatewayTestEnv::describe(*result)));
    QCOMPARE((*result)->status, 400);
    // Status 400 alone is not enough: nothing may have been stored.
    QCOMPARE(m_sql->query(countSql, {owner}).first().first().value_or(QString()), u"0"_s);
}

// Each row is a role given to the user at creation, and whether is_admin must answer true.
void ProcedureTrimsTest::roleTextsAreComparedWithTheirV_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("admin");

    QTest::newRow("plain") << u"admin"_s << true;
    QTest::newRow("white space/vertical tab and space") << u" admin\v"_s << true;
    // Surrounding white space is trimmed and the comparison ignores case.
    QTest::newRow("white space/tab, newline, upper case") << u"\tADMIN\n"_s << true;
    // A v at either end is part of the role, so these roles do not match.
    QTest::newRow("letter v/leading") << u"vadmin"_s << false;
    QTest::newRow("letter v/trailing") << u"adminv"_s << false;
    QTest::newRow("letter v/both, upper case") << u"Vsuper_adminV"_s << false;
}

void ProcedureTrimsTest::roleTextsAreComparedWithTheirV()
{
    QFETCH(QString, role);
    QFETCH(bool, admin);
    QString error;
    const auto user = m_env.createUser(u"role"_s, &error, QJsonObject{{u"role"_s, role}});
    QVERIFY2(user, qPrintable(error));
    // is_admin takes no arguments and judges the caller by the token in the headers.
    const auto result = rpc("is_admin", m_env.userHeaders(user->accessToken), {});
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    // The procedure answers a bare boolean, which scalarOf unwraps.
    QCOMPARE(scalarOf(result).toBool(), admin);
}

void ProcedureTrimsTest::themeColoursKeepTheirV_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("stored"); // empty: refused

    // Vertical tabs and the space are trimmed and the hex digits are upper-cased.
    QTest::newRow("accepted/padded with vertical tabs") << u"\v #5b3fd6\v"_s << u"#5B3FD6"_s;
    QTest::newRow("refused/leading v") << u"v5B3FD6"_s << QString();
    QTest::newRow("refused/trailing v") << u"#5B3FD6v"_s << QString();
}

void ProcedureTrimsTest::themeColoursKeepTheirV()
{
    QFETCH(QString, colour);
    QFETCH(QString, stored);
    QString error;
    const httplib::Headers admin = adminHeaders(&error);
    QVERIFY2(!admin.empty(), qPrintable(error));
    const auto result = rpc(
        "admin_save_theme_catalog", admin,
        QJsonObject{{u"p_label_ar"_s, u"لون"_s}, {u"p_color_hex"_s, colour}, {u"p_is_active"_s, false}});
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    // An empty expectation means the colour must be refused with status 400 and nothing more is
    // checked.
    if (stored.isEmpty()) {
        QCOMPARE(result->status, 400);
        return;
    }
    QCOMPARE(result->status, 200);
    // The saved theme's key comes back as the procedure's scalar result and locates the stored
    // colour.
    const auto rows = m_sql->query(u"select color_hex from public.app_theme_catalog where theme_key = $1"_s,
                                   {scalarOf(result).toString()});
    QCOMPARE(rows.first().first().value_or(QString()), stored);
}

// The tests need no GUI application; the .moc include is required because a Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(ProcedureTrimsTest)
#include "procedure_trims_test.moc"
