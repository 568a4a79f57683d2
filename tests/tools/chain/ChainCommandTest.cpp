/*
 * Checks two functions of ChainCommand against tables of cases, with no server needed: slugOf
 * makes a short name from a shop's name, and holdsPassword tells whether a connection link carries
 * a password.
 */
#include "ChainCommand.h"

#include <gtest/gtest.h>

namespace {

TEST(ChainCommand, ShortNamesFitForSlotsAndSubscriptions)
{
    struct Case {
        const char *name;
        const char *slug;
    };
    // A run of other characters becomes one underscore, with none at the ends, so "---" leaves
    // nothing; the last name is cut at 40 characters, inside "on".
    for (const Case &c : {Case{"Rome", "rome"}, Case{"Shop 1", "shop_1"}, Case{"Negozio Città  Nord!", "negozio_citta_nord"},
                          Case{"--Milano--", "milano"}, Case{"---", ""},
                          Case{"a very long shop name that goes on and on past forty letters", "a_very_long_shop_name_that_goes_on_and_o"}})
        EXPECT_EQ(ChainCommand::slugOf(QString::fromUtf8(c.name)), QString::fromLatin1(c.slug)) << c.name;
}

TEST(ChainCommand, LinksWithAPasswordAreTold)
{
    struct Case {
        const char *link;
        bool holds;
    };
    // A host, database or passfile that mentions a password does not count.
    for (const Case &c : {Case{"service=rome", false}, Case{"host=passwordserver dbname=password_db", false},
                          Case{"host=h passfile=/var/lib/postgresql/.pgpass", false},
                          Case{"host=h password=secret", true}, Case{"password = secret host=h", true},
                          Case{"host=h PASSWORD=secret", true}, Case{"postgresql://chain:secret@h/mixora", true},
                          Case{"postgres://h/mixora?user=chain&password=secret", true},
                          Case{"postgresql://chain@h:5432/mixora", false}})
        EXPECT_EQ(ChainCommand::holdsPassword(QString::fromLatin1(c.link)), c.holds) << c.link;
}

} // namespace
