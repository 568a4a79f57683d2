#pragma once

#include <QString>

// Password hashing with Argon2id. Only the self-describing hash string is ever kept;
// it carries its own salt and cost, so a hash made at one cost verifies at any other.
namespace PasswordHash {

enum class Cost {
    Interactive, // what the station uses: a login must answer within a fraction of a second
    Minimum,     // for tests, which hash hundreds of passwords
};
void setCost(Cost cost);

// The hash string, or an empty text when hashing failed (library missing, no memory).
QString hash(const QString &password);
// False for an empty hash or password and for anything that does not match.
bool verify(const QString &hashText, const QString &password);

} // namespace PasswordHash
