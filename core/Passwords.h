// Passwords of the users table 使用者資料. The column 密碼 never holds a password in the clear:
// it holds a salted, slow hash (libsodium's crypto_pwhash_str), or the empty text / Null for
// "no password". Every writer of 密碼 stores the value HashPassword() gives.
#pragma once
#include <QString>
#include <QVariant>

// The value to store in 密碼 for a typed password: the empty text for an empty password, else a
// self-describing hash string (algorithm, parameters, salt and hash). Throws std::runtime_error
// when the hash cannot be made (out of memory).
QString HashPassword(const QString& plain);

// True when the typed password matches the stored value: an empty or Null stored value matches
// only the empty password; a hash is verified in constant time. Any other stored text never
// matches.
bool PasswordMatches(const QVariant& stored, const QString& typed);
