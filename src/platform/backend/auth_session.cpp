/*
 * Converts sessions between the service's JSON answer, the compact JSON text kept in the secure
 * store and the AuthSession struct. Both readers take every field through LenientJson, so a
 * missing or mistyped field becomes an empty or default value. The checks after reading then
 * decide whether a session results at all.
 */
#include "platform/backend/auth_session.h"

#include "platform/json/iso_date_time.h"
#include "platform/json/lenient_json.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

AuthUser AuthUser::fromJson(const QJsonObject &user)
{
    AuthUser result;
    result.id = LenientJson::text(user.value(u"id"));
    result.email = LenientJson::text(user.value(u"email"));
    result.appMetadata = LenientJson::object(user.value(u"app_metadata"));
    return result;
}

QJsonObject AuthUser::toJson() const
{
    return QJsonObject{{u"id"_s, id}, {u"email"_s, email}, {u"app_metadata"_s, appMetadata}};
}

std::optional<AuthSession> AuthSession::fromResponse(const QJsonObject &body, const QDateTime &receivedAt)
{
    AuthSession session;
    session.accessToken = LenientJson::text(body.value(u"access_token"));
    session.refreshToken = LenientJson::text(body.value(u"refresh_token"));
    session.user = AuthUser::fromJson(LenientJson::object(body.value(u"user")));
    // Both tokens and the user id must be present; anything less gives nothing rather than a
    // partial session.
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty() || session.user.id.isEmpty())
        return std::nullopt;
    session.tokenType = LenientJson::text(body.value(u"token_type"), u"bearer"_s);
    // An answer without expires_in gets an hour: received at 12:00:00, the session expires at
    // 13:00:00 by this machine's clock.
    session.expiresIn = LenientJson::integer(body.value(u"expires_in")).value_or(3600);
    session.expiresAt = receivedAt.addSecs(session.expiresIn);
    return session;
}

std::optional<AuthSession> AuthSession::fromStoredText(const QString &text)
{
    const QJsonObject stored = LenientJson::parseObject(text.toUtf8());
    AuthSession session;
    session.accessToken = LenientJson::text(stored.value(u"access_token"));
    session.refreshToken = LenientJson::text(stored.value(u"refresh_token"));
    session.tokenType = LenientJson::text(stored.value(u"token_type"), u"bearer"_s);
    // A stored session without expires_in reads 0, not the hour fromResponse assumes; the expiry
    // itself comes from expires_at.
    session.expiresIn = LenientJson::integer(stored.value(u"expires_in")).value_or(0);
    session.user = AuthUser::fromJson(LenientJson::object(stored.value(u"user")));
    const std::optional<QDateTime> expiresAt = LenientJson::dateTime(stored.value(u"expires_at"));
    // Unlike fromResponse, an empty access token is accepted here; only the refresh token, the
    // user id and a readable expiry are required.
    if (session.refreshToken.isEmpty() || session.user.id.isEmpty() || !expiresAt)
        return std::nullopt;
    session.expiresAt = expiresAt->toUTC();
    return session;
}

QString AuthSession::toStoredText() const
{
    const QJsonObject stored{
        {u"access_token"_s, accessToken},
        {u"refresh_token"_s, refreshToken},
        {u"token_type"_s, tokenType},
        {u"expires_in"_s, expiresIn},
        {u"expires_at"_s, IsoDateTime::toUtcText(expiresAt)},
        {u"user"_s, user.toJson()},
    };
    return QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
}
