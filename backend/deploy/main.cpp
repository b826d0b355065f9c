// zelvora-deploy: applies backend/migrations to a PostgreSQL database, normally a hosted project's.
//
// The connection string comes from ZELVORA_DEPLOY_DB_URL or standard input, never from the command
// line: other local users can read a process's arguments, and the string carries the password.
// Each file is applied once, in name order, in its own transaction together with its record in
// zelvora_internal.applied_migrations, the table the local backend's runner keeps too.

#include <libpq-fe.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char connectionVariable[] = "ZELVORA_DEPLOY_DB_URL";
// The local runner records "migrations/<file>"; a deploy must name files the same way.
constexpr char recordPrefix[] = "migrations/";

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Every message, progress included, goes to standard error with the program's name in front, so
// nothing is written to standard output.
void say(const std::string &text)
{
    std::cerr << "zelvora-deploy: " << text << std::endl;
}

std::string trimmed(const std::string &text)
{
    // Strips spaces, tabs, carriage returns and newlines from both ends; text made only of these
    // gives the empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For "  db " followed by a newline, first is 2 and last is 3, so two characters from index 2
    // give "db".
    return text.substr(first, last - first + 1);
}

std::string readHiddenLine()
{
    // Reads one line from standard input and hides what is typed when that input is a terminal; at
    // end of input the line is empty.
    termios saved{};
    // tcgetattr fails when standard input is not a terminal, as with a pipe or a redirected file,
    // and then the terminal settings are neither changed nor restored.
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Only ECHO is cleared; TCSAFLUSH also drops any input typed before the prompt appeared.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The saved settings come back even when getline hit end of input, and a newline goes to
        // standard error because the user's Enter was not echoed.
        std::cerr << std::endl;
    }
    return line;
}

std::string connectionString()
{
    // An unset or empty variable falls through to standard input; when both are given, the
    // variable wins.
    if (const char *value = std::getenv(connectionVariable); value && *value)
        return trimmed(value);
    // The prompt appears only for a terminal, so piped input is read without extra text.
    if (isatty(STDIN_FILENO))
        std::cerr << "Connection string of the database (not shown): " << std::flush;
    return trimmed(readHiddenLine());
}

bool succeeded(const Result &result)
{
    const auto status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

Result run(PGconn *connection, const std::string &sql)
{
    // PQexec sends the text as one simple query, so a migration file holding several statements
    // runs whole, and the result is the last statement's or the error that stopped them.
    return Result(PQexec(connection, sql.c_str()), PQclear);
}

std::string errorOf(PGconn *connection, const Result &result)
{
    // A null result, or one without its own message, falls back to the connection's message, where
    // libpq reports connection-level errors.
    const char *message = result ? PQresultErrorMessage(result.get()) : "";
    return trimmed(*message ? message : PQerrorMessage(connection));
}

std::vector<std::string> migrationFiles(const std::filesystem::path &folder)
{
    // Four digits, an underscore, then letters, digits or underscores: 0007_add_index.sql matches,
    // while 7_add_index.sql and 0007-add.sql do not.
    static const std::regex migrationName("^[0-9]{4}_[A-Za-z0-9_]+\\.sql$");
    std::vector<std::string> names;
    // directory_iterator without an error_code throws std::filesystem::filesystem_error on a
    // folder it cannot read.
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Files without the .sql extension, and anything that is not a regular file, are skipped
        // without a warning.
        if (!entry.is_regular_file() || entry.path().extension() != ".sql")
            continue;
        if (std::regex_match(name, migrationName))
            names.push_back(name);
        else
            say("warning: " + name + " is not named NNNN_name.sql: skipped");
    }
    // Byte order, as the local runner sorts (LC_ALL=C).
    std::sort(names.begin(), names.end());
    return names;
}

bool readFile(const std::filesystem::path &path, std::string &text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    // Reading counts as successful when the stream is still good or stopped only at end of file.
    return static_cast<bool>(file) || file.eof();
}

int usage(const std::string &problem)
{
    say(problem);
    std::cerr << "usage: zelvora-deploy [--migrations FOLDER]\n"
                 "The connection string is read from "
              << connectionVariable
              << " or from standard input, never from the command line.\n"
                 "Without sslmode in it, the connection must be encrypted (sslmode=require)."
              << std::endl;
    // Exit status 2 marks a usage problem; connection and migration failures return 1.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::filesystem::path folder = "backend/migrations";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // --migrations as the last argument, with no folder after it, falls to usage like any
        // other unknown argument.
        if (argument == "--migrations" && i + 1 < argc)
            folder = argv[++i];
        else
            // The argument itself is not echoed: it may be a connection string with its password.
            return usage("unexpected argument");
    }
    std::error_code folderError;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (!std::filesystem::is_directory(folder, folderError))
        return usage("no migrations folder at " + folder.string());

    const std::string conninfo = connectionString();
    // End of input or a blank line leaves the string empty after trimming.
    if (conninfo.empty())
        return usage(std::string("no connection string: set ") + connectionVariable + " or pass it on standard input");

    // A password crossing the internet goes encrypted unless the string (or PGSSLMODE) says otherwise:
    // the expanded string's own keywords override those listed before it.
    const char *sslmode = std::getenv("PGSSLMODE");
    // The arrays are parallel and null-terminated; conninfo goes in as dbname so that, with
    // expansion on, a full URL or keyword string is accepted there.
    const char *keywords[] = {"sslmode", "connect_timeout", "application_name", "dbname", nullptr};
    const char *values[] = {sslmode && *sslmode ? sslmode : "require", "20", "zelvora-deploy", conninfo.c_str(),
                            nullptr};
    // The third argument, expand_dbname = 1, makes libpq parse the dbname value as a connection
    // string. The deleter closes the connection on every return from main.
    Connection connection(PQconnectdbParams(keywords, values, 1), PQfinish);
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
        say("cannot connect: " + trimmed(connection ? PQerrorMessage(connection.get()) : "out of memory"));
        return 1;
    }
    // Shows the database and user that the string resolved to before anything runs.
    say(std::string("connected to database ") + PQdb(connection.get()) + " as " + PQuser(connection.get()));

    // These run one by one outside any transaction. The table must exist before it can be read,
    // and the warning level hides the notices that "if not exists" raises.
    const char *setup[] = {
        "set client_min_messages = warning",
        "create schema if not exists zelvora_internal",
        ("create table if not exists zelvora_internal.applied_migrations "
         "(name text primary key, applied_at timestamptz not null default now())"),
        // Two deploys at once would both find a file missing and collide half-way through.
        "select pg_advisory_lock(hashtext('zelvora_internal.applied_migrations'))",
    };
    // pg_advisory_lock is session-level, so the lock is held until the connection closes when main
    // returns, covering every file.
    for (const char *statement : setup) {
        const Result result = run(connection.get(), statement);
        if (!succeeded(result)) {
            say("cannot prepare the migrations record: " + errorOf(connection.get(), result));
            return 1;
        }
    }

    std::set<std::string> applied;
    {
        const Result result = run(connection.get(), "select name from zelvora_internal.applied_migrations");
        if (!succeeded(result)) {
            say("cannot read the migrations record: " + errorOf(connection.get(), result));
            return 1;
        }
        for (int row = 0; row < PQntuples(result.get()); ++row)
            applied.insert(PQgetvalue(result.get(), row, 0));
    }

    const std::vector<std::string> files = migrationFiles(folder);
    int appliedNow = 0;
    int appliedBefore = 0;
    for (const std::string &file : files) {
        const std::string record = recordPrefix + file;
        // An applied file only counts towards the totals; whether its content changed since is not
        // checked.
        if (applied.count(record)) {
            ++appliedBefore;
            continue;
        }
        const std::filesystem::path path = folder / file;
        std::string sql;
        if (!readFile(path, sql)) {
            say("cannot read " + path.string());
            return 1;
        }
        say("applying " + path.string());

        // Each step runs only if the one before it succeeded, so result ends up holding the first
        // failure or the commit's success.
        Result result = run(connection.get(), "begin");
        if (succeeded(result))
            result = run(connection.get(), sql);
        if (succeeded(result)) {
            const char *parameters[] = {record.c_str()};
            // The record name goes in as a text parameter, never spliced into the SQL.
            result = Result(PQexecParams(connection.get(),
                                         "insert into zelvora_internal.applied_migrations (name) values ($1)", 1,
                                         nullptr, parameters, nullptr, nullptr, 0),
                            PQclear);
        }
        if (succeeded(result))
            result = run(connection.get(), "commit");
        // A successful commit leaves the connection idle; any other state after it is treated as a
        // failure too.
        if (!succeeded(result) || PQtransactionStatus(connection.get()) != PQTRANS_IDLE) {
            const std::string error = errorOf(connection.get(), result);
            // Its result is dropped; the rollback closes the transaction whether begin, the file,
            // the record or commit failed.
            run(connection.get(), "rollback");
            say(path.string() + " failed; nothing of it was applied:\n" + error);
            // appliedBefore plus appliedNow counts the files earlier in name order, every one of
            // them applied, by this run or before it.
            say(std::to_string(appliedBefore + appliedNow) + " earlier file(s) stay applied; the files after it were "
                "not tried. Mend it and deploy again: only files not yet applied run.");
            return 1;
        }
        ++appliedNow;
    }

    // files.size() counts only files with valid names; skipped ones are not in the total.
    if (appliedNow == 0)
        say("nothing to apply: all " + std::to_string(files.size()) + " migrations were applied before");
    else
        say(std::to_string(appliedNow) + " migration(s) applied, " + std::to_string(files.size()) + " in all");
    return 0;
}
