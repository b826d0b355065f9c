/*
 * Builds a GatewayConfig from command-line options and a KEY=value settings file. Options are
 * scanned first: --env picks the file and the other known options are stored as overrides. The
 * file's keys then fill the config, and overrides replace them, so the command line wins. Final
 * checks on ports, TLS files, the database URL, the secret and the keys throw runtime_error,
 * naming the file.
 */
#include "gateway.h"

#include <charconv>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>

namespace {

// Strips spaces, tabs, CR and LF from both ends, so " a b\r\n" gives "a b"; all-blank text gives
// an empty string.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Skips blank lines, # comments and lines without '='. It splits at the first '=', so "URL=a=b"
// stores "a=b", and a repeated key keeps its last value.
std::map<std::string, std::string> readEnvFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read the settings file " + path);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(file, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = trimmed(std::string_view(text).substr(0, equals));
        // The length of "export " is 7, so "export KEY=1" is stored under "KEY".
        if (key.rfind("export ", 0) == 0)
            key = trimmed(std::string_view(key).substr(7));
        std::string value = trimmed(std::string_view(text).substr(equals + 1));
        // Drops one pair of matching outer quotes, so "'x'" gives x; a value with mismatched
        // quotes is kept as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        values[key] = value;
    }
    return values;
}

// from_chars must consume the whole text, so "", " 12", "12a", "+5" and out-of-range numbers
// throw, as does a value below minimum: "0" passes with minimum 0 and fails with 1.
int toInt(const std::string &text, const std::string &what, int minimum)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        throw std::runtime_error("invalid value for " + what + ": " + text);
    return value;
}

} // namespace

GatewayConfig GatewayConfig::load(int argc, char **argv)
{
    std::string envPath = ".local/backend.env";
    std::map<std::string, std::string> overrides;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Consumes the following argument by advancing i, so "--port 8080" is read as one pair; a
        // trailing option with no value throws.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error("missing value after " + argument);
            return argv[++i];
        };
        // A repeated option overwrites its earlier value in overrides, so the last one given wins.
        if (argument == "--env")
            envPath = next();
        else if (argument == "--port" || argument == "--jwt-expiry" || argument == "--max-rows"
                 || argument == "--db-url" || argument == "--workers" || argument == "--connections"
                 || argument == "--header-deadline" || argument == "--tls-port")
            overrides[argument] = next();
        else
            throw std::runtime_error("unknown option " + argument);
    }

    // Read even when options supply every value, so a missing file always throws.
    const auto values = readEnvFile(envPath);
    auto valueOf = [&](const std::string &key) -> std::string {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };

    GatewayConfig config;
    // An absent or empty key leaves that field as GatewayConfig already holds it.
    if (const auto port = valueOf("ZELVORA_BACKEND_PORT"); !port.empty())
        config.port = toInt(port, "ZELVORA_BACKEND_PORT", 0);
    config.databaseUrl = valueOf("ZELVORA_GATEWAY_DB_URL");
    config.jwtSecret = valueOf("ZELVORA_JWT_SECRET");
    config.anonKey = valueOf("ZELVORA_ANON_KEY");
    config.serviceKey = valueOf("ZELVORA_SERVICE_KEY");
    if (const auto expiry = valueOf("ZELVORA_JWT_EXPIRY"); !expiry.empty())
        config.jwtExpirySeconds = toInt(expiry, "ZELVORA_JWT_EXPIRY", 1);
    if (const auto maxRows = valueOf("ZELVORA_MAX_ROWS"); !maxRows.empty())
        config.maxRows = toInt(maxRows, "ZELVORA_MAX_ROWS", 1);
    if (const auto tlsPort = valueOf("ZELVORA_BACKEND_TLS_PORT"); !tlsPort.empty())
        config.tlsPort = toInt(tlsPort, "ZELVORA_BACKEND_TLS_PORT", 0);
    config.tlsCertificateFile = valueOf("ZELVORA_TLS_CERT_FILE");
    config.tlsKeyFile = valueOf("ZELVORA_TLS_KEY_FILE");

    for (const auto &[option, value] : overrides) {
        if (option == "--port")
            config.port = toInt(value, option, 0);
        else if (option == "--jwt-expiry")
            config.jwtExpirySeconds = toInt(value, option, 1);
        else if (option == "--max-rows")
            config.maxRows = toInt(value, option, 1);
        else if (option == "--db-url")
            config.databaseUrl = value;
        else if (option == "--workers")
            config.databaseConnections = toInt(value, option, 1);
        else if (option == "--connections")
            config.connectionLimit = toInt(value, option, 1);
        else if (option == "--header-deadline")
            config.headerDeadlineSeconds = toInt(value, option, 1);
        else if (option == "--tls-port")
            config.tlsPort = toInt(value, option, 0);
    }

    // toInt already rejects negatives from both sources, so only the upper bound is left to check
    // here.
    if (config.port > 65535 || config.tlsPort > 65535)
        throw std::runtime_error("port out of range");
    // A non-negative tlsPort means TLS is wanted; it needs both the certificate and the key file.
    if (config.tlsPort >= 0 && (config.tlsCertificateFile.empty() || config.tlsKeyFile.empty()))
        throw std::runtime_error("ZELVORA_BACKEND_TLS_PORT needs ZELVORA_TLS_CERT_FILE and ZELVORA_TLS_KEY_FILE in "
                                 + envPath);
    if (config.databaseUrl.empty())
        throw std::runtime_error("ZELVORA_GATEWAY_DB_URL is not set in " + envPath);
    // A short secret would make every token guessable.
    if (config.jwtSecret.size() < 32)
        throw std::runtime_error("ZELVORA_JWT_SECRET in " + envPath + " is missing or shorter than 32 characters");
    if (config.anonKey.empty() || config.serviceKey.empty())
        throw std::runtime_error("ZELVORA_ANON_KEY and ZELVORA_SERVICE_KEY must be set in " + envPath);
    return config;
}
