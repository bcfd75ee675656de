/*
 * Checks how passwords become stored digests and how typed text is compared with them. Two rules
 * run side by side: passwordDigest and passwordMatches take the text as it stands, while the user
 * variants cut outer blanks first. An empty password is stored as an empty string, so a digest
 * that could not be made has to come back as a missing value instead.
 */
#include "common/password.h"

#include <gtest/gtest.h>

using namespace qz::common;

TEST(Password, DigestsAreSaltedAndOnlyTheEmptyPasswordIsStoredEmpty)
{
    const QString d = *passwordDigest("secret");
    EXPECT_TRUE(d.startsWith("$argon2id$"));
    EXPECT_FALSE(d.contains("secret"));
    // Equal passwords give different digests, so a check has to go through the matching functions
    // and not compare two digests.
    EXPECT_NE(d, *passwordDigest("secret")); // salted
    EXPECT_EQ(*passwordDigest(""), "");
    EXPECT_EQ(*userPasswordDigest("   "), "");
    EXPECT_EQ(*userPasswordDigest(""), "");
    EXPECT_TRUE(userPasswordDigest(" x ")->startsWith("$argon2id$"));
}

TEST(Password, TypedPasswordsAgainstStoredOnes)
{
    const QString pw = *passwordDigest("pw");
    const QString spaced = *passwordDigest(" pw "); // stored by the manager as typed
    // The tab counts as an outer blank, so this is the digest of the two characters alone.
    const QString chinese = *userPasswordDigest(" 密码\t");
    struct Case {
        const char* what;
        QString stored;
        QString typed;
        bool user;   // the users' rule (outer blanks cut) or the text as it stands
        bool accepted;
    } cases[] = {
        {"same text", pw, "pw", true, true},
        {"blanks around", pw, "  pw ", true, true},
        {"blanks around, as it stands", pw, " pw", false, false},
        {"letter case", pw, "PW", true, false},
        {"blank inside", pw, "p w", true, false},
        {"empty against a digest", pw, "", true, false},
        {"blanks against a digest", pw, "   ", true, false},
        {"stored empty, typed empty", "", "", true, true},
        {"stored empty, typed blanks", "", "  ", true, true},
        {"stored empty, typed blanks, as it stands", "", "  ", false, false},
        {"stored empty, typed text", "", "x", true, false},
        {"stored blanks kept as typed", spaced, " pw ", false, true},
        {"tab and full-width text", chinese, "密码", true, true},
        {"a stored value that is no digest", "pw", "pw", true, false},
    };
    for (const Case& c : cases) {
        // With the users' rule "  pw " becomes "pw" and matches; as it stands, " pw" does not. A
        // stored " pw " is matched here by the same text under the as-it-stands rule.
        const bool got = c.user ? userPasswordMatches(c.stored, c.typed) : passwordMatches(c.stored, c.typed);
        EXPECT_EQ(got, c.accepted) << c.what;
    }
}

TEST(Password, AFailedDigestIsNoDigestRatherThanNoPassword)
{
    {
        // Digests fail while this object lives; the inner block ends it, so the last check can
        // succeed again.
        DigestFailureForTests failing;
        EXPECT_FALSE(passwordDigest("pw").has_value());
        EXPECT_FALSE(userPasswordDigest(" pw ").has_value());
        // The empty password needs no digest.
        EXPECT_EQ(*userPasswordDigest("  "), "");
    }
    EXPECT_TRUE(passwordDigest("pw").has_value());
}
