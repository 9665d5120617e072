/*
 * Hashes and checks the passwords of the users table with libsodium's crypto_pwhash_str. Both
 * functions initialise libsodium once through ensureSodium, and an empty password is stored and
 * matched as empty text instead of being hashed.
 */
#include "core/Passwords.h"

#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace {

void ensureSodium()
{
    // The static runs sodium_init only on the first call; if initialisation fails, this call and
    // every later one throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString HashPassword(const QString& plain)
{
    if (plain.isEmpty())
        return QStringLiteral(""); // not Null: an empty stored password must be matched by an empty one
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QVariant& stored, const QString& typed)
{
    const QString hash = stored.isNull() ? QString() : stored.toString();
    if (hash.isEmpty())
        return typed.isEmpty();
    // Only the argon2 string format that crypto_pwhash_str writes is verified, so any other
    // non-empty stored text fails without calling libsodium.
    if (!hash.startsWith(QLatin1String("$argon2")))
        return false;
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // Text of crypto_pwhash_STRBYTES or more characters is rejected, so the zero-filled buffer
    // always keeps a terminating zero after the copy.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, h.constData(), static_cast<size_t>(h.size()));
    return crypto_pwhash_str_verify(buf, utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}
