#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The signed-in user as the authentication service reports it. Rights are read from appMetadata only, which the
// service alone can set; user metadata (which sign-up lets anyone write) is deliberately not kept here.
struct AuthUser {
    QString id;
    QString email;
    QJsonObject appMetadata;

    static AuthUser fromJson(const QJsonObject &user);
    QJsonObject toJson() const;

    friend bool operator==(const AuthUser &, const AuthUser &) = default;
};

struct AuthSession {
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;     // the access token's lifetime in seconds
    QDateTime expiresAt;      // by this machine's clock
    AuthUser user;

    // A session answer of the token or sign-up endpoint; nothing when it holds no session. expiresAt is counted
    // from receivedAt so that a skewed server clock does not matter.
    static std::optional<AuthSession> fromResponse(const QJsonObject &body, const QDateTime &receivedAt);
    // The text kept in the secure store; nothing when it is unreadable.
    static std::optional<AuthSession> fromStoredText(const QString &text);
    QString toStoredText() const;

    friend bool operator==(const AuthSession &, const AuthSession &) = default;
};

enum class AuthChangeEvent { initialSession, signedIn, signedOut, tokenRefreshed };

// One change of the authentication state, with the session after it (none when signed out).
struct AuthStateEvent {
    AuthChangeEvent event = AuthChangeEvent::initialSession;
    std::optional<AuthSession> session;
};

Q_DECLARE_METATYPE(AuthStateEvent)
