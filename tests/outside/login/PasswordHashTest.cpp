/*
 * Checks that password hashes are salted argon2id strings that verify with the right password and
 * nothing else, and that a stored hash cannot demand more work than is allowed. The first two
 * tests use hash and verify together. The last one makes its hashes directly with libsodium, to
 * reach costs that setCost is not used for here.
 */
#include "outside/login/PasswordHash.h"

#include <sodium.h>

#include <gtest/gtest.h>

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    const QString hash = PasswordHash::hash(QStringLiteral("Tinta-42"));
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(hash.contains(QStringLiteral("Tinta-42")));
    EXPECT_NE(PasswordHash::hash(QStringLiteral("Tinta-42")), hash) << "every hash has its own salt";

    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("Tinta-42")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("tinta-42")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("Tinta-42 ")));
    EXPECT_FALSE(PasswordHash::verify(hash, QString()));
    EXPECT_FALSE(PasswordHash::verify(QString(), QStringLiteral("Tinta-42")));
    // A stored value that is not a hash never matches, even if it equals the password typed.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("Tinta-42"), QStringLiteral("Tinta-42")));
    // An empty password gives an empty hash, and an empty hash is refused by verify, as checked
    // above.
    EXPECT_TRUE(PasswordHash::hash(QString()).isEmpty());
}

TEST(PasswordHash, StationCostHashVerifiesAndNonAsciiPasswordsWork)
{
    PasswordHash::setCost(PasswordHash::Cost::Interactive);
    const QString hash = PasswordHash::hash(QStringLiteral("Vernice·è€"));
    // The cost applies to new hashes. The check takes it from the hash itself, so this one still
    // verifies after the switch.
    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    ASSERT_FALSE(hash.isEmpty());
    // Argon2 writes its memory in KiB: 65536 is 64 MiB.
    EXPECT_TRUE(hash.contains(QStringLiteral("m=65536")));
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("Vernice·è€")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("Vernice·e€")));
}

TEST(PasswordHash, HashAskingForAnUnaffordableCheckIsRefusedUnchecked)
{
    // Right password, but a cost that no hash of ours has: a damaged or forged Login.db row
    // could otherwise make every login at the level hang (t) or exhaust memory (m).
    ASSERT_GE(sodium_init(), 0);
    const QByteArray password = "Tinta-42";
    // The password is right in each hash, so a refusal of an unedited one comes from the cost
    // alone.
    const auto hashAt = [&](unsigned long long ops, size_t memory) {
        char out[crypto_pwhash_STRBYTES];
        EXPECT_EQ(crypto_pwhash_str_alg(out, password.constData(), size_t(password.size()), ops, memory,
                                        crypto_pwhash_ALG_ARGON2ID13),
                  0);
        return QString::fromLatin1(out);
    };
    // Three passes are accepted, nine are not.
    EXPECT_TRUE(PasswordHash::verify(hashAt(3, crypto_pwhash_MEMLIMIT_MIN), QStringLiteral("Tinta-42")));
    EXPECT_FALSE(PasswordHash::verify(hashAt(9, crypto_pwhash_MEMLIMIT_MIN), QStringLiteral("Tinta-42")));
    // Cost fields rewritten by hand are refused before any work is done.
    QString huge = hashAt(1, crypto_pwhash_MEMLIMIT_MIN);
    // 4294967295 is the largest 32-bit number of passes.
    huge.replace(QStringLiteral(",t=1,"), QStringLiteral(",t=4294967295,"));
    EXPECT_FALSE(PasswordHash::verify(huge, QStringLiteral("Tinta-42")));
    huge = hashAt(1, crypto_pwhash_MEMLIMIT_MIN);
    // The minimum memory of 8192 bytes appears as m=8. The new value, 4194304 KiB, would ask for 4
    // GiB.
    huge.replace(QStringLiteral("m=8,"), QStringLiteral("m=4194304,"));
    EXPECT_FALSE(PasswordHash::verify(huge, QStringLiteral("Tinta-42")));
}
