/*
 * Checks how report records take in values and how those values become printed text. A
 * ReportRecordset is filled in steps: append opens a record, the setters write its fields and post
 * stores it, after which value() reads it back. A setter answers false for a value or field it
 * cannot use. Fields are named without regard to case or given by a position from 1, while value()
 * counts records and fields from 0. formatValue is tested on its own and also serves to show what
 * was stored.
 */
#include "platform/decimal/decimal.h"
#include "platform/report/gridtemplate.h"
#include "platform/report/recordset.h"
#include "platform/report/valueformat.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

// Six fields of different types, in an order the tests rely on: they read money at index 3, the
// boolean at 4 and the date at 5.
ReportRecordset typed()
{
    ReportRecordset r;
    r.setFields({{QStringLiteral("fText"), FieldType::Text},
                 {QStringLiteral("fInt"), FieldType::Integer},
                 {QStringLiteral("fFloat"), FieldType::Float},
                 {QStringLiteral("fMoney"), FieldType::Money},
                 {QStringLiteral("fBool"), FieldType::Boolean},
                 {QStringLiteral("fDate"), FieldType::DateTime}});
    return r;
}

// What a stored value prints without a format.
QString shown(const ReportRecordset& r, int record, int field)
{
    return formatValue(r.value(record, field), r.fields()[field].type, QString());
}

} // namespace

TEST(Recordset, TextIntoEachFieldType)
{
    struct Case {
        const char* field;
        const char* text;
        bool accepted;
        const char* printed; // "" for an empty field
    };
    // A refused text leaves the field empty. An empty text is accepted, but means 0 for integer,
    // float and money and no value for a date. Money prints with two decimals, so .125 becomes
    // .13. A date without a time of day prints without one.
    const Case cases[] = {
        {"fText", "摘要", true, "摘要"},
        {"fText", "", true, ""},
        {"fInt", "12", true, "12"},
        {"fInt", "", true, "0"},
        {"fInt", "x", false, ""},
        {"fFloat", "1,234.5", true, "1234.5"},
        {"fFloat", "", true, "0"},
        {"fMoney", "1,234,567,890.125", true, "1,234,567,890.13"},
        {"fMoney", "", true, "0.00"}, // an empty cell into a money field gives 0
        {"fMoney", "  ", true, "0.00"},
        {"fMoney", "平", false, ""},
        {"fBool", "是", true, "是"},
        {"fBool", "0", true, "否"},
        {"fBool", "也许", false, ""},
        {"fDate", "2024-03-05", true, "2024-03-05"},
        {"fDate", "2024/3/5 14:30", true, "2024-03-05 14:30:00"},
        {"fDate", "20240305", true, "2024-03-05"},
        {"fDate", "", true, ""}, // an empty text leaves a date empty
        {"fDate", "2024-02-30", false, ""},
        {"fDate", "明天", false, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new record set, so a refused text cannot show a value left by an
        // earlier case.
        ReportRecordset r = typed();
        r.append();
        EXPECT_EQ(r.setText(c.field, QString::fromUtf8(c.text)), c.accepted) << c.field << " " << c.text;
        ASSERT_TRUE(r.post());
        EXPECT_EQ(shown(r, 0, r.indexOf(c.field)), QString::fromUtf8(c.printed)) << c.field << " " << c.text;
    }
}

TEST(Recordset, TypedSettersAndGenericValues)
{
    ReportRecordset r = typed();
    r.append();
    EXPECT_TRUE(r.setInt("fText", 42));
    EXPECT_TRUE(r.setDouble("fInt", 2.5)); // rounded half away from zero
    EXPECT_TRUE(r.setInt("fFloat", 7));
    // As a double the sum is 0.30000000000000004, yet the field must hold exactly 0.3: the noise
    // of binary fractions may not reach money.
    EXPECT_TRUE(r.setDouble("fMoney", 0.1 + 0.2));
    EXPECT_TRUE(r.setBool("fBool", true));
    EXPECT_TRUE(r.setDateTime("fDate", QDateTime(QDate(2024, 1, 31), QTime(8, 5))));
    r.post();
    EXPECT_EQ(shown(r, 0, 0), "42");
    EXPECT_EQ(shown(r, 0, 1), "3");
    EXPECT_EQ(shown(r, 0, 2), "7");
    EXPECT_EQ(r.value(0, 3).value<Decimal>(), *Decimal::parse("0.3"));
    EXPECT_EQ(shown(r, 0, 4), "是");
    EXPECT_EQ(shown(r, 0, 5), "2024-01-31 08:05:00");

    // generic values as a record set of the database hands them over
    r.append();
    EXPECT_TRUE(r.setValue("FTEXT", QVariant(12.75)));                       // a number's text form
    EXPECT_TRUE(r.setValue(2, QVariant(qlonglong(5))));                        // by position
    EXPECT_TRUE(r.setValue("fMoney", QVariant::fromValue(*Decimal::parse("9999999999.999999"))));
    EXPECT_TRUE(r.setValue("fDate", QVariant(QDate(2023, 12, 1))));
    EXPECT_TRUE(r.setValue("fBool", QVariant(QMetaType(QMetaType::Bool)))); // NULL: left empty
    EXPECT_FALSE(r.setValue("fDate", QVariant(3)));                           // cannot be a date
    r.post();
    EXPECT_EQ(shown(r, 1, 0), "12.75");
    EXPECT_EQ(shown(r, 1, 1), "5");
    // Money keeps all six decimals in the record; rounding to two is left to the formatting.
    EXPECT_EQ(r.value(1, 3).value<Decimal>().toString(), "9999999999.999999");
    // The date was set to 2023-12-01 and then offered a 3. The refusal empties the field instead
    // of keeping the earlier value.
    EXPECT_EQ(shown(r, 1, 5), "");
    EXPECT_TRUE(r.value(1, 4).isNull());
}

TEST(Recordset, UnknownFieldsSkippedAndRecordsKept)
{
    ReportRecordset r = typed();
    ASSERT_EQ(r.fieldCount(), 6);
    // field() counts from 1, so 6 is the last field, while 0 and 7 answer null.
    EXPECT_EQ(r.field(6)->type, FieldType::DateTime);
    EXPECT_EQ(r.field(7), nullptr);
    EXPECT_EQ(r.field(0), nullptr);
    EXPECT_FALSE(r.setText("fText", "x")); // nothing appended yet
    r.append();
    EXPECT_FALSE(r.setText("fNone", "x"));
    EXPECT_FALSE(r.setText(0, "x"));
    EXPECT_FALSE(r.setText(7, "x"));
    EXPECT_TRUE(r.setText(1, "first"));
    r.append(); // posts the pending record
    r.setText("ftext", "second");
    r.post();
    // Nothing is pending after the first post, so a second one answers false and adds no record.
    EXPECT_FALSE(r.post());
    ASSERT_EQ(r.recordCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), "first");
    EXPECT_EQ(r.value(1, 0).toString(), "second");
    // A record number past the end gives a null value.
    EXPECT_TRUE(r.value(5, 0).isNull());
}

TEST(Recordset, TextRowsOfAScreenGrid)
{
    // field types 1, 8, 5 and 6 take the cells; 3 and 7 are left out; texts beyond the fields are skipped
    ReportRecordset r;
    r.setFields({{"f1", FieldType::Text},
                 {"f2", FieldType::DateTime},
                 {"f3", FieldType::Money},
                 {"f4", FieldType::Float},
                 {"f5", FieldType::Integer},
                 {"f6", FieldType::Boolean}});
    // The 9 and the 1 stand under the integer and boolean fields and are passed over, so those
    // stay null. The empty cells under money and float give 0, the one under the date gives null.
    appendTextRow(r, {"摘要", "", "", "", "9", "1", "beyond"});
    // A row may also be shorter than the field list: four cells for six fields.
    appendTextRow(r, {"", "2024-03-31", "1,000.00", "2.5"});
    ASSERT_EQ(r.recordCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), "摘要");
    EXPECT_TRUE(r.value(0, 1).isNull());
    EXPECT_TRUE(r.value(0, 2).value<Decimal>().isZero());
    EXPECT_FALSE(r.value(0, 2).isNull());
    EXPECT_EQ(r.value(0, 3).toDouble(), 0.0);
    EXPECT_TRUE(r.value(0, 4).isNull());
    EXPECT_TRUE(r.value(0, 5).isNull());
    EXPECT_EQ(r.value(1, 1).toDateTime().date(), QDate(2024, 3, 31));
    // Decimals compare by value, so 1,000.00 equals 1000 despite its two decimals.
    EXPECT_EQ(r.value(1, 2).value<Decimal>(), Decimal(1000));
}

TEST(ValueFormat, NumbersDatesAndBlankZeros)
{
    struct Case {
        QVariant value;
        FieldType type;
        const char* format;
        bool blank;
        const char* out;
    };
    // The .125 lies exactly halfway at two decimals, which shows that a negative amount rounds
    // away from zero, to .13.
    const QVariant money = QVariant::fromValue(*Decimal::parse("-1234567.125"));
    const QVariant zero = QVariant::fromValue(Decimal());
    // Without a format, money gets thousands separators and two decimals. The minus sign goes
    // before a literal prefix, as in -¥1,234,567. Blanking looks at the rounded number: 0.004
    // under 0.00 counts as zero and prints nothing. The 2.5 gives 3, where rounding to even would
    // give 2. An unset value prints nothing even with blank off, since it is not a zero.
    const Case cases[] = {
        {money, FieldType::Money, "", false, "-1,234,567.13"},
        {money, FieldType::Money, "0.0000", false, "-1234567.1250"},
        {money, FieldType::Money, "#,##0.##", false, "-1,234,567.13"},
        {money, FieldType::Money, "¥#,##0", false, "-¥1,234,567"},
        {money, FieldType::Money, "0.00元", false, "-1234567.13元"},
        {zero, FieldType::Money, "", true, ""},
        {zero, FieldType::Money, "", false, "0.00"},
        {QVariant::fromValue(*Decimal::parse("0.004")), FieldType::Money, "0.00", true, ""},
        {QVariant(2.5), FieldType::Float, "0", false, "3"},
        {QVariant(1.0 / 3), FieldType::Float, "", false, "0.333333333333333"},
        {QVariant(1.0 / 3), FieldType::Float, "0.##", false, "0.33"},
        {QVariant(qint64(1234567)), FieldType::Integer, "#,##0", false, "1,234,567"},
        {QVariant(qint64(0)), FieldType::Integer, "", true, ""},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), FieldType::DateTime, "yyyy年M月d日", false, "2024年3月5日"},
        {QVariant(true), FieldType::Boolean, "", false, "是"},
        {QVariant(), FieldType::Money, "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.type, QString::fromUtf8(c.format), c.blank), QString::fromUtf8(c.out))
            << c.format << " " << c.out;
}
