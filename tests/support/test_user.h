#pragma once

#include <QJsonObject>
#include <QString>

// A confirmed user made for one test through the service's admin endpoint, with a unique e-mail address.
struct TestUser {
    QString id;
    QString email;
    QString password;
    // Filled when the user was also signed in over HTTP (GatewayTestEnv::createUser): the session's tokens and the
    // whole answer of the password grant.
    QString accessToken;
    QString refreshToken;
    QJsonObject session;
};
