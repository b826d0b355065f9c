/*
 * Copies each ZELVORA_TEST_* variable of the process into the struct, unset ones becoming empty
 * strings or empty URLs, and names those missing in two groups: the ones every backend test needs
 * and the TLS ones used by tests that speak HTTPS.
 */
#include "support/test_environment.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

TestEnvironment TestEnvironment::fromProcess()
{
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    TestEnvironment environment;
    // An unset variable gives an empty QUrl; one set to text with no host, such as a bare word,
    // parses as a relative URL.
    environment.url = QUrl(process.value(u"ZELVORA_TEST_URL"_s));
    environment.anonKey = process.value(u"ZELVORA_TEST_ANON_KEY"_s);
    environment.serviceKey = process.value(u"ZELVORA_TEST_SERVICE_KEY"_s);
    environment.databaseUrl = process.value(u"ZELVORA_TEST_DB_URL"_s);
    environment.gatewayProgram = process.value(u"ZELVORA_TEST_GATEWAY"_s);
    environment.environmentFile = process.value(u"ZELVORA_TEST_ENV_FILE"_s);
    environment.tlsUrl = QUrl(process.value(u"ZELVORA_TEST_TLS_URL"_s));
    environment.tlsCaFile = process.value(u"ZELVORA_TEST_TLS_CA"_s);
    environment.tlsCertificateFile = process.value(u"ZELVORA_TEST_TLS_CERT"_s);
    environment.tlsKeyFile = process.value(u"ZELVORA_TEST_TLS_KEY"_s);
    return environment;
}

QStringList TestEnvironment::missing() const
{
    QStringList names;
    // A URL without a host counts as missing too, not only an empty one; the gateway program and
    // settings file are not checked here, since SecondGateway checks them itself.
    if (url.isEmpty() || url.host().isEmpty())
        names << u"ZELVORA_TEST_URL"_s;
    if (anonKey.isEmpty())
        names << u"ZELVORA_TEST_ANON_KEY"_s;
    if (serviceKey.isEmpty())
        names << u"ZELVORA_TEST_SERVICE_KEY"_s;
    if (databaseUrl.isEmpty())
        names << u"ZELVORA_TEST_DB_URL"_s;
    return names;
}

QStringList TestEnvironment::missingTls() const
{
    QStringList names;
    // The same host check as for the plain address, applied to the HTTPS listener.
    if (tlsUrl.isEmpty() || tlsUrl.host().isEmpty())
        names << u"ZELVORA_TEST_TLS_URL"_s;
    if (tlsCaFile.isEmpty())
        names << u"ZELVORA_TEST_TLS_CA"_s;
    if (tlsCertificateFile.isEmpty())
        names << u"ZELVORA_TEST_TLS_CERT"_s;
    if (tlsKeyFile.isEmpty())
        names << u"ZELVORA_TEST_TLS_KEY"_s;
    return names;
}
