/*
 * Unit tests for the revenue rules. RevenueRule sorts a document by kind, notice and cancel flag
 * into adding, subtracting or not counting. AmountCents reads an amount text into whole cents.
 * RevenueCents combines the two into a signed amount. CentsText formats sums wider than 64 bits,
 * and StoredDate reads register date texts.
 */
#include "registers/revenue.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <optional>

TEST(RevenueRuleTest, SalesAddCreditsSubtractOthersCountNothing)
{
    EXPECT_EQ(RevenueRule("ФАКТУРА", "", "False"), TRevenue::Adds);
    EXPECT_EQ(RevenueRule("INVOICE", "", ""), TRevenue::Adds);  // an empty flag is not cancelled
    EXPECT_EQ(RevenueRule("Дебитно известие", "", "false"), TRevenue::Adds);
    EXPECT_EQ(RevenueRule("ФАКТУРА", "", "True"), TRevenue::None);
    EXPECT_EQ(RevenueRule("ФАКТУРА", "Кредитно известие", "False"), TRevenue::Subtracts);
    EXPECT_EQ(RevenueRule("Credit note", "", "True"), TRevenue::Subtracts);  // cancelled still subtracts
    EXPECT_EQ(RevenueRule("ПРОФОРМА ФАКТУРА", "", "False"), TRevenue::None);
    EXPECT_EQ(RevenueRule("фактура", "", "False"), TRevenue::None);  // texts compare exactly
}

TEST(RevenueRuleTest, AmountsAreExactCentsWithinTheMoneyRange)
{
    // Sets the decimal separator to a comma for the amounts below.
    LocaleScope bg(',');
    const auto cents = [](const char* text) {
        long long c = 0;
        return AmountCents(QString::fromUtf8(text), c) ? std::optional<long long>(c) : std::nullopt;
    };
    EXPECT_EQ(cents("999999999999999,99"), 99999999999999999LL);
    EXPECT_EQ(cents("-999999999999999,99"), -99999999999999999LL);
    EXPECT_EQ(cents("99999999999999,99"), 9999999999999999LL);  // no cent lost to a double
    // Worked: 1,005 is 100 cents and half a cent, which rounds to 101; −1,005 mirrors it to −101.
    EXPECT_EQ(cents("1,005"), 101);  // half away from zero, on the digits
    EXPECT_EQ(cents("-1,005"), -101);
    // A dot is also read as the decimal point under the comma locale.
    EXPECT_EQ(cents("12.5"), 1250);
    // 1,2E3 is 1200, that is 120000 cents.
    EXPECT_EQ(cents("1,2E3"), 120000);
    EXPECT_EQ(cents("00000000000000012,30"), 1230);
    // 1000000000000000 is one past the largest whole amount, 999999999999999. Words and empty text
    // fail too.
    for (const char* out : {"1000000000000000", "1e17", "-1e17", "1e308", "много", ""})
        EXPECT_EQ(cents(out), std::nullopt) << out;

    long long c = 0;
    EXPECT_TRUE(RevenueCents("Кредитно известие", "", "False", "-8,40", c));
    EXPECT_EQ(c, -840);
    EXPECT_TRUE(RevenueCents("Debit note", "", "False", "-1,20", c));
    // A debit note's typed sign is ignored: −1,20 still adds 120.
    EXPECT_EQ(c, 120);
    EXPECT_FALSE(RevenueCents("ПРОФОРМА ФАКТУРА", "", "False", "1,00", c));

    // 99999999999999 × 1000000 is about 1e20 cents, beyond the 2^63 (about 9.2e18) that a 64-bit
    // integer holds.
    const TCentSum many = TCentSum(99999999999999LL) * 1000000;  // beyond 64 bits
    EXPECT_EQ(CentsText(many), QStringLiteral("999999999999990000,00"));
    EXPECT_EQ(CentsText(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(CentsText(0), QStringLiteral("0,00"));
    // An impossible day is rejected and a leap day is accepted.
    EXPECT_FALSE(StoredDate(QStringLiteral("31.02.2026 г.")).isValid());
    EXPECT_EQ(StoredDate(QStringLiteral("29.02.2028 г.")), QDate(2028, 2, 29));
    for (const char* written : {"12.12.2026", " 12.12.2026 г. ", "12.12.2026г.", "\u00a012.12.2026\u00a0г.",
                                "12.12.2026 г", "12.12.2026 год.", "12/12/2026 г.", "12-12-2026 г."})
        EXPECT_EQ(StoredDate(QString::fromUtf8(written)), QDate(2026, 12, 12)) << written;
    // A two-digit year is not read.
    EXPECT_FALSE(StoredDate(QStringLiteral("12.12.26")).isValid());
}
