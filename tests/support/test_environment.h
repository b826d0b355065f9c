#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The throwaway backend that `./dev test` starts, as it hands it to the tests through the ZELVORA_TEST_* environment:
// the gateway's address and keys, a superuser database connection, and the gateway program with its settings file (for
// starting a second gateway).
struct TestEnvironment {
    static constexpr const char *notStarted = "no test backend in the environment: run through ./dev test";

    QUrl url;
    QString anonKey;
    QString serviceKey;
    QString databaseUrl;
    QString gatewayProgram;
    QString environmentFile;
    // The gateway's HTTPS listener, the local certificate authority that signed its certificate, and that certificate
    // with its key, for a test's own HTTPS servers.
    QUrl tlsUrl;
    QString tlsCaFile;
    QString tlsCertificateFile;
    QString tlsKeyFile;

    static TestEnvironment fromProcess();
    // The names of the variables every backend test needs (address, keys, database) that are not set.
    QStringList missing() const;
    bool isComplete() const { return missing().isEmpty(); }
    // The TLS variables not set, for the tests that speak HTTPS.
    QStringList missingTls() const;
};
