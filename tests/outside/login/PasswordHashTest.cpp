#include "outside/login/PasswordHash.h"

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
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("Tinta-42"), QStringLiteral("Tinta-42")));
    EXPECT_TRUE(PasswordHash::hash(QString()).isEmpty());
}

TEST(PasswordHash, StationCostHashVerifiesAndNonAsciiPasswordsWork)
{
    PasswordHash::setCost(PasswordHash::Cost::Interactive);
    const QString hash = PasswordHash::hash(QStringLiteral("Vernice·è€"));
    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_TRUE(hash.contains(QStringLiteral("m=65536")));
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("Vernice·è€")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("Vernice·e€")));
}
