#include "core/auth/auth_diagnostics_sanitizer.h"

#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxCharacters = 240;

const QRegularExpression lineBreaks(u"[\\r\\n]+"_s);
const QRegularExpression bearerValue(u"bearer\\s+[A-Za-z0-9._~+/=-]+"_s, QRegularExpression::CaseInsensitiveOption);
// No word boundary before the name: "x_access_token=…" is masked too. "password" is ours: a failing
// request can echo its form body, and a password must never reach the diagnostics.
const QRegularExpression namedSecret(
    u"(access_token|refresh_token|token_hash|token|code|apikey|authorization|password)\\s*[:=]\\s*[^\\s,;&]+"_s,
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression serviceKey(u"sb_(?:publishable|secret)_[A-Za-z0-9_-]+"_s,
                                    QRegularExpression::CaseInsensitiveOption);
// A token that appears on its own, outside any header or named field.
const QRegularExpression jsonWebToken(u"eyJ[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*"_s);
const QRegularExpression emailAddress(u"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"_s);

QString cutToLength(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= maxCharacters)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), maxCharacters)
        + u"…"_s;
}

} // namespace

QString sanitizeAuthDiagnosticText(const QString &text)
{
    QString result = text;
    result.replace(lineBreaks, u" "_s);
    result = result.trimmed();
    result.replace(bearerValue, u"Bearer <redacted>"_s);
    result.replace(namedSecret, u"\\1=<redacted>"_s);
    result.replace(serviceKey, u"sb_<redacted>"_s);
    result.replace(jsonWebToken, u"<redacted>"_s);
    result.replace(emailAddress, u"<email>"_s);
    return cutToLength(result);
}
