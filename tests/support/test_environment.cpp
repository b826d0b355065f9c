#include "support/test_environment.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

TestEnvironment TestEnvironment::fromProcess()
{
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    TestEnvironment environment;
    environment.url = QUrl(process.value(u"ZELVORA_TEST_URL"_s));
    environment.anonKey = process.value(u"ZELVORA_TEST_ANON_KEY"_s);
    environment.serviceKey = process.value(u"ZELVORA_TEST_SERVICE_KEY"_s);
    environment.databaseUrl = process.value(u"ZELVORA_TEST_DB_URL"_s);
    environment.gatewayProgram = process.value(u"ZELVORA_TEST_GATEWAY"_s);
    environment.environmentFile = process.value(u"ZELVORA_TEST_ENV_FILE"_s);
    return environment;
}

QStringList TestEnvironment::missing() const
{
    QStringList names;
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
