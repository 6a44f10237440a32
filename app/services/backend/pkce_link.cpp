/*
 * Makes and reads the pieces of a link sign-in. On the way out, a random verifier is hashed into a
 * challenge and encoded for keeping, with a mark when it belongs to a recovery. On the way back,
 * the link is recognised by scheme and host, its code or error is taken from the query, and the
 * kept verifier is split from its mark.
 */
#include "services/backend/pkce_link.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace torv::pkce {
namespace {

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A query value as the service writes it: form encoding, where "+" stands for a space.
QString formValue(const QUrlQuery& query, const QString& key)
{
    // The value is read still encoded so that a literal plus, sent as %2B, differs from a plus
    // meaning space. Replacing before decoding turns "a%2Bb+c" into "a+b c"; the other order would
    // lose the first plus.
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

const QByteArray kRecoverySuffix = QByteArrayLiteral("/PASSWORD_RECOVERY");

} // namespace

QString newVerifier()
{
    // The size must stay a multiple of four, because the generator fills whole 32-bit words: 56
    // bytes are 14 words and encode to 75 characters.
    QByteArray verifierBytes(56, Qt::Uninitialized);
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32*>(verifierBytes.data()),
        reinterpret_cast<quint32*>(verifierBytes.data() + verifierBytes.size()));
    return base64Url(verifierBytes);
}

QString s256Challenge(const QString& verifier)
{
    // The hash covers the verifier's text, not the random bytes behind it.
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

QByteArray keptVerifier(const QString& verifier, bool recovery)
{
    return recovery ? verifier.toLatin1() + kRecoverySuffix : verifier.toLatin1();
}

KeptVerifier readKeptVerifier(QByteArray kept)
{
    // The base64url alphabet has no slash, so a generated verifier cannot end in the suffix by
    // chance.
    const bool recovery = kept.endsWith(kRecoverySuffix);
    if (recovery)
        kept.chop(kRecoverySuffix.size());
    return {std::move(kept), recovery};
}

AuthError missingVerifier()
{
    return AuthError(QStringLiteral("This sign-in link was not requested from this app. Sign in "
                                    "with your password instead."),
                     0, QStringLiteral("pkce_verifier_missing"));
}

bool isAuthLink(const QUrl& link)
{
    return link.scheme() == QLatin1String("torvane") &&
           link.host() == QUrl(QString::fromLatin1(linkRedirect)).host();
}

QString linkCode(const QUrl& link)
{
    const QUrlQuery query(link);
    const QString error = formValue(query, QStringLiteral("error_description"));
    const QString errorCode = formValue(query, QStringLiteral("error_code"));
    const QString code = formValue(query, QStringLiteral("code"));
    // An error wins over a code in the same link.
    if (query.hasQueryItem(QStringLiteral("error")) || !errorCode.isEmpty())
        throw AuthError(error.isEmpty() ? formValue(query, QStringLiteral("error")) : error, 0,
                        errorCode);
    if (code.isEmpty())
        throw AuthError(QStringLiteral("This sign-in link is incomplete. Sign in with your "
                                       "password instead."),
                        0, QStringLiteral("validation_failed"));
    return code;
}

} // namespace torv::pkce
