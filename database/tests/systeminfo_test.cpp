/*
 * Checks how stored settings are turned into numbers and how they are written, read and deleted in
 * tblSystemInfo. The storage test runs as one sequence on a single connection, each step relying
 * on the rows left by the one before.
 */
#include "database/systeminfo.h"
#include "database/testing/fixture.h"

#include <gtest/gtest.h>

using namespace qz;
namespace si = qz::database::sysinfo;

TEST(SystemInfo, SettingNumbersReadAsTheProgramsReadThem)
{
    // Surrounding spaces are ignored, but the rest must be a whole number: "1.5" gives 0, not 1. A
    // result of 0 therefore does not tell bad text from a real zero.
    const struct { const char* text; short value; } cases[] = {
        {"12", 12}, {" 2009 ", 2009}, {"", 0}, {"abc", 0}, {"1.5", 0}, {"-3", -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database::settingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(SystemInfo, WritersReplaceTheirCodesWholeAndReadersSeeOnlyStoredRows)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server, {.enabled = false}));
    EXPECT_TRUE(database::readSettings(c, {si::kStartYear, si::kAccountSetName}).isEmpty());
    EXPECT_FALSE(database::readSetting(c, si::kStartYear));

    database::writeSettings(c, {{si::kStartYear, "账套启用年份", "2009"}, {si::kAccountSetName, "账套名称", "演示"}});
    // Overwrites the 2009 stored just above. The leading space is kept in the stored text and
    // dropped only when it is read as a number, giving 2010.
    database::writeSetting(c, si::kStartYear, "账套启用年份", " 2010");
    const QMap<int, QString> v = database::readSettings(c, {si::kStartYear, si::kAccountSetName, si::kCurrentYear});
    // kCurrentYear was requested but never written, so it has no key at all. QMap lists its keys
    // in ascending order, which fixes the order expected here.
    EXPECT_EQ(v.keys(), QList<int>({si::kAccountSetName, si::kStartYear}));
    EXPECT_EQ(v.value(si::kStartYear), " 2010");
    EXPECT_EQ(database::readSettingNumber(c, si::kStartYear), std::optional<short>(2010));
    const db::Recordset rows = c.query("SELECT fName, fDescription FROM tblSystemInfo WHERE fTypeId = ?", {si::kStartYear});
    ASSERT_EQ(rows.count(), 1); // never two rows of one code
    EXPECT_EQ(rows.text(0, "fName"), "账套启用年份");
    EXPECT_EQ(rows.text(0, "fDescription"), "账套启用年份");

    database::deleteSettings(c, {si::kStartYear, si::kAccountSetName});
    EXPECT_TRUE(database::readSettings(c, {si::kStartYear, si::kAccountSetName}).isEmpty());
}
