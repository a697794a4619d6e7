#include "services/importexport/csv_importer.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/money/amount_text.h"
#include "core/money/currency_code.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_document.h"
#include "services/importexport/import_duplicates.h"

namespace coffer {
namespace csv_importer_test {
namespace {

// Handed to each plan as the current day, so the tests do not take it from the clock.
const CalendarDate kToday{2026, 12, 29};

using Reason = ImportFailure::Reason;
using CSVImporter::AmountResult;

// Takes cents: eur(-1250) is -12.50 euros.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Money out is in the first cell and money in is in the second. The amount column keeps its
// default, so the pair alone supplies the amount.
ImportMapping debitCredit() {
  ImportMapping m;
  m.debitColumn = 0;
  m.creditColumn = 1;
  return m;
}

ImportMapping netOfBoth() {
  ImportMapping m = debitCredit();
  m.netOfBothFilled = true;
  return m;
}

// With one separator and three digits after it, "1.234" could be 1234 or 1.234, so it is refused;
// "1.234,56" has both separators and can only be 1234.56. In a debit and credit pair the column
// decides the sign and a written minus is ignored: 40.00 and -40.00 as debit both give -4000. With
// both filled the debit wins, unless the mapping asks for the net, where 4.00 in less 10.00 out
// gives -600.
TEST(CSVImporter, ReadsAmountsFromOneColumnOrFromDebitAndCredit) {
  ImportMapping single;
  single.amountColumn = 1;
  struct Case {
    std::vector<std::string> row;
    ImportMapping mapping;
    AmountResult expected;
  };
  const Case cases[] = {
      {{"x", " -12.50 "}, single, eur(-1250)},
      {{"x", "(3,00)"}, single, eur(-300)},
      {{"x", "  "}, single, Reason{ImportFailure::MissingColumn{1}}},
      {{"x"}, single, Reason{ImportFailure::MissingColumn{1}}},
      {{"x", "1.234"}, single, Reason{ImportFailure::AmbiguousAmount{"1.234"}}},
      {{"x", "12,500"}, single, Reason{ImportFailure::AmbiguousAmount{"12,500"}}},
      {{"x", "1.234,56"}, single, eur(123456)},
      {{"x", " abc "}, single, Reason{ImportFailure::UnreadableAmount{"abc"}}},
      {{"40.00", ""}, debitCredit(), eur(-4000)},
      {{"", "40.00"}, debitCredit(), eur(4000)},
      {{"-40.00", ""}, debitCredit(), eur(-4000)},
      {{"", "-40.00"}, debitCredit(), eur(4000)},
      {{"", " "}, debitCredit(), Reason{ImportFailure::UnreadableAmount{""}}},
      {{"10.00", "40.00"}, debitCredit(), eur(-1000)},
      {{"x", "40.00"}, debitCredit(), Reason{ImportFailure::UnreadableAmount{"x"}}},
      // A debit of zero beside a credit is no debit: the credit counts.
      {{"0,00", "40,00"}, debitCredit(), eur(4000)},
      {{"0,00", ""}, debitCredit(), eur(0)},
      {{"0,00", "y"}, debitCredit(), Reason{ImportFailure::UnreadableAmount{"y"}}},
      // Both filled, read as money in less money out where the mapping
      // says so.
      {{"10.00", "4.00"}, netOfBoth(), eur(-600)},
      {{"-10.00", "14.00"}, netOfBoth(), eur(400)},
      {{"10.00", ""}, netOfBoth(), eur(-1000)},
      {{"0,00", "40,00"}, netOfBoth(), eur(4000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CSVImporter::readAmount(c.row, c.mapping, CurrencyCode::eur()), c.expected)
        << ::testing::PrintToString(c.row);
  }
  // A currency code beside the amount: dropped when it is the account's.
  const Case codes[] = {
      {{"x", "-50,00EUR"}, single, eur(-5000)},
      {{"x", "1,234.56 eur"}, single, eur(123456)},
      {{"x", "EUR -12.50"}, single, eur(-1250)},
      {{"x", "€ 1.234,56"}, single, eur(123456)},
      {{"x", "-€5.00"}, single, eur(-500)},
      {{"x", "1,234.56 USD"}, single, Reason{ImportFailure::OtherCurrency{"USD"}}},
      {{"12,00 EUR", ""}, debitCredit(), eur(-1200)},
      {{"x", "EURO 5"}, single, Reason{ImportFailure::UnreadableAmount{"EURO 5"}}},
      {{"x", "ABCD"}, single, Reason{ImportFailure::UnreadableAmount{"ABCD"}}},
      {{"x", "abc 12"}, single, Reason{ImportFailure::UnreadableAmount{"abc 12"}}},
  };
  // The account's code or sign may stand before or after the number, or between the minus and the
  // digits, as in "-€5.00". A different code is reported as another currency, whereas letters not
  // taken for a code, as in "EURO 5", leave the whole cell unreadable.
  for (const auto& c : codes) {
    EXPECT_EQ(CSVImporter::readAmount(c.row, c.mapping, CurrencyCode::eur()), c.expected)
        << ::testing::PrintToString(c.row);
  }
  // Column 5 lies past the end of the one-cell row and -1 before its start. Both must count as
  // blank cells, giving the same reason as a pair of empty cells, and must not be used as an
  // index.
  ImportMapping creditOnly;
  creditOnly.creditColumn = 5;
  creditOnly.debitColumn = -1;
  EXPECT_EQ(CSVImporter::readAmount({"1"}, creditOnly, CurrencyCode::eur()),
            AmountResult{Reason{ImportFailure::UnreadableAmount{""}}});
}

// A direction column says which way each amount goes; an amount that moves
// without one is unreadable, not read as written.
TEST(CSVImporter, ReadsTheDirectionOfEachAmount) {
  // The direction replaces the written sign: "-62.15" marked CR gives +6215. A row too short to
  // have the cell is treated like one with a blank direction. Zero needs no direction, and an
  // unreadable amount is reported as such even when the direction is good.
  ImportMapping way;
  way.amountColumn = 0;
  way.directionColumn = 1;
  struct Case {
    std::vector<std::string> row;
    AmountResult expected;
  };
  const Case cases[] = {
      {{"62.15", "DR"}, eur(-6215)},
      {{"-62.15", "CR"}, eur(6215)},
      {{"45.00", "Purchase"}, eur(-4500)},
      {{"15.00", "Refund"}, eur(1500)},
      {{"23,45", "Lastschrift"}, eur(-2345)},
      {{"8.50", ""}, Reason{ImportFailure::UnreadableDirection{""}}},
      {{"8.50"}, Reason{ImportFailure::UnreadableDirection{""}}},
      {{"8.50", "Transfer"}, Reason{ImportFailure::UnreadableDirection{"Transfer"}}},
      {{"0.00", ""}, eur(0)},
      {{"x", "DR"}, Reason{ImportFailure::UnreadableAmount{"x"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CSVImporter::readAmount(c.row, way, CurrencyCode::eur()), c.expected)
        << ::testing::PrintToString(c.row);
  }
}

// The plan checks the amounts against the file's balance, rows oldest
// first or newest first, and lists the lines where it stops adding up.
TEST(CSVImporter, ListsTheRowsTheBalanceDoesNotFollow) {
  // The date column is not set, so its default applies, which is the first column of these texts.
  ImportMapping mapping;
  mapping.amountColumn = 1;
  mapping.balanceColumn = 2;
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::int64_t> breaks;
  };
  const Case cases[] = {
      {"oldest first",
       "Date,Amount,Balance\n2025-03-03,-23.10,476.90\n2025-03-05,-8.40,468.50\n",
       {}},
      {"newest first",
       "Date,Amount,Balance\n2025-03-05,-8.40,468.50\n2025-03-03,-23.10,476.90\n",
       {}},
      {"a row missing",
       "Date,Amount,Balance\n2025-03-03,-23.10,476.90\n2025-03-05,-8.40,468.50\n"
       "2025-03-12,-12.00,431.50\n2025-03-14,1200.00,1631.50\n",
       {4}},
      // A day's balance written on its last row only.
      {"balances by day",
       "Date,Amount,Balance\n2025-03-03,-23.10,\n2025-03-03,-8.40,468.50\n"
       "2025-03-05,-12.00,456.50\n",
       {}},
      // An unreadable amount starts the check again after it.
      {"an unreadable row",
       "Date,Amount,Balance\n2025-03-03,-23.10,476.90\n2025-03-05,n/a,468.50\n"
       "2025-03-12,-12.00,456.50\n",
       {}},
      // Days newest first, each day's rows in posting order.
      {"days newest first, rows oldest first within a day",
       "Date,Amount,Balance\n2024-03-05,-10.00,90.00\n2024-03-05,-5.00,85.00\n"
       "2024-03-04,50.00,100.00\n2024-03-04,-50.00,50.00\n2024-03-03,-25.00,100.00\n",
       {}},
      {"days oldest first, rows newest first within a day",
       "Date,Amount,Balance\n2024-03-03,-25.00,100.00\n2024-03-04,-50.00,50.00\n"
       "2024-03-04,50.00,100.00\n2024-03-05,-5.00,85.00\n2024-03-05,-10.00,90.00\n",
       {}},
      {"one row a day, one row wrong",
       "Date,Amount,Balance\n2024-03-03,-25.00,75.00\n2024-03-04,-5.00,80.00\n"
       "2024-03-05,15.00,95.00\n",
       {3}},
      {"gross where the balance moves by the net",
       "Date,Amount,Balance\n2025-05-02,100.00,96.80\n2025-05-03,50.00,145.05\n"
       "2025-05-05,-145.05,0.00\n",
       {3}},
  };
  for (const Case& c : cases) {
    // The empty list of fingerprints means that there is nothing to be a duplicate of.
    const ImportPlan plan = CSVImporter::plan(CSVDocument::read(c.text), mapping, Uuid{},
                                              CurrencyCode::eur(), {}, kToday);
    EXPECT_EQ(plan.balanceBreaks, c.breaks) << c.name;
  }
}

// A total row is listed unticked, starts the next group, and is left out
// of the balance check; a payee that only looks like one is a movement.
TEST(CSVImporter, ListsTotalRowsUntickedAndApart) {
  struct Case {
    const char* name;
    const char* text;
    ImportMapping mapping;
    // Per candidate, whether it is a total.
    std::vector<bool> totals;
    std::vector<std::int64_t> breaks;
  };
  // Three layouts serve all the cases: one signed amount, the same with a running balance, and a
  // debit and credit pair.
  ImportMapping signedAmount;
  signedAmount.payeeColumn = 1;
  signedAmount.amountColumn = 2;
  ImportMapping withBalance = signedAmount;
  withBalance.balanceColumn = 3;
  ImportMapping pair;
  pair.payeeColumn = 1;
  pair.debitColumn = 2;
  pair.creditColumn = 3;
  // A total word counts on the last row, on a row without a date, or where the amount equals the
  // sum of its group. In the subtotal case -2.00 - 3.00 = -5.00 closes one group and -1.00 - 4.00
  // = -5.00 the next, which works only because the sum restarts after each total. The mid-file
  // "Total" of -40.00 follows rows adding up to -48.00, so it stays a movement. A blank payee
  // needs a sum of more than one row, as two equal payments in a row are plausible.
  const Case cases[] = {
      {"a total word on the last row",
       "Date,Payee,Amount\n2024-03-02,Grocer,-21.49\n2024-03-15,Salary,120.00\n"
       "2024-03-31,Total,98.51\n",
       signedAmount,
       {false, false, true},
       {}},
      {"a total word mid-file that sums the group",
       "Date,Payee,Amount\n2024-03-02,A,-2.00\n2024-03-03,B,-3.00\n2024-03-04,Subtotal,-5.00\n"
       "2024-03-05,C,-1.00\n2024-03-06,D,-4.00\n2024-03-07,Summe,-5.00\n",
       signedAmount,
       {false, false, true, false, false, true},
       {}},
      {"a payee named Total mid-file",
       "Date,Payee,Amount\n2024-03-02,TOTAL,-45.00\n2024-03-03,Bakery,-3.00\n"
       "2024-03-04,Total,-40.00\n2024-03-05,Salary,900.00\n",
       signedAmount,
       {false, false, false, false},
       {}},
      {"a total without a date",
       "Date,Payee,Amount\n2024-03-02,A,-2.00\n,Saldo final,-2.00\n2024-03-05,B,-1.00\n",
       signedAmount,
       {false, true, false},
       {}},
      {"a blank payee summing the rows above",
       "Date,Payee,Amount\n2024-03-02,A,-2.00\n2024-03-03,B,-3.00\n2024-03-04,,-5.00\n",
       signedAmount,
       {false, false, true},
       {}},
      {"a blank payee of one row's amount",
       "Date,Payee,Amount\n2024-03-02,A,-2.00\n2024-03-04,,-2.00\n",
       signedAmount,
       {false, false},
       {}},
      {"debit and credit totals",
       "Date,Payee,Debit,Credit\n2024-03-02,Grocer,81.49,\n2024-03-15,Refund,,60.00\n"
       "2024-03-31,Totals,81.49,60.00\n",
       pair,
       {false, false, true},
       {}},
      {"a total beside a running balance",
       "Date,Payee,Amount,Balance\n2024-03-02,Grocer,-21.49,478.51\n"
       "2024-03-15,Salary,120.00,598.51\n2024-03-31,Total,98.51,598.51\n",
       withBalance,
       {false, false, true},
       {}},
  };
  for (const Case& c : cases) {
    const ImportPlan plan = CSVImporter::plan(CSVDocument::read(c.text), c.mapping, Uuid{},
                                              CurrencyCode::eur(), {}, kToday);
    std::vector<bool> totals;
    for (const ImportCandidate& candidate : plan.candidates) {
      totals.push_back(candidate.isTotal);
      // With no existing fingerprints, being a total is the one thing here that can untick a row,
      // so the two flags must be exact opposites.
      EXPECT_EQ(candidate.isSelected, !candidate.isTotal) << c.name << " line " << candidate.line;
    }
    EXPECT_EQ(totals, c.totals) << c.name;
    EXPECT_TRUE(plan.failures.empty()) << c.name;
    EXPECT_EQ(plan.totalCount(), std::count(c.totals.begin(), c.totals.end(), true)) << c.name;
    EXPECT_EQ(plan.balanceBreaks, c.breaks) << c.name;
  }
  // Rows filling both money out and money in are named, totals aside.
  EXPECT_EQ(CSVImporter::plan(CSVDocument::read("Date,Payee,Debit,Credit\n2024-03-02,A,5.00,2.00\n"
                                                "2024-03-03,B,3.00,\n2024-03-31,Total,8.00,2.00\n"),
                              pair, Uuid{}, CurrencyCode::eur(), {}, kToday)
                .bothFilledLines,
            (std::vector<std::int64_t>{2}));
  // An undated total stands under the row above it.
  const ImportPlan undated =
      CSVImporter::plan(CSVDocument::read("Date,Payee,Amount\n2024-03-02,A,-2.00\nTotal,,-2.00\n"),
                        signedAmount, Uuid{}, CurrencyCode::eur(), {}, kToday);
  // Stops the test here on a wrong count, since the next lines index the second candidate. In this
  // text the word Total stands in the date column, so it has to be found outside the payee column
  // too.
  ASSERT_EQ(undated.candidates.size(), 2u);
  EXPECT_EQ(undated.candidates[1].date, (CalendarDate{2024, 3, 2}));
  EXPECT_TRUE(undated.candidates[1].isTotal);
}

// A last row named a balance is listed unticked as the file's closing
// balance and gives the plan's, read with the mapping's sign; a running
// balance gives it first; a total, or a balance word that is not the last
// row, is no closing balance.
TEST(CSVImporter, ReadsALastBalanceRowAsTheClosingBalance) {
  struct Case {
    const char* name;
    const char* text;
    bool chargesPositive = false;
    bool withBalance = false;
    // In minor units; empty when the plan must not have a closing balance.
    std::optional<std::int64_t> closing;
    // Whether the last candidate is the closing balance.
    bool lastIsClosing = false;
    bool withDirection = false;
  };
  // With charges positive, a written 45.00 means money owed, so the closing balance is -4500.
  // Where a running balance exists, its last figure 478.51 is preferred to the 500.00 of the named
  // row, which is still flagged as closing. A blank direction, which would fail an ordinary
  // movement, is accepted on the balance row and the amount is read as written.
  const Case cases[] = {
      {"closing balance",
       "Date,Payee,Amount\n2024-03-02,Grocer,-21.49\n2024-03-31,Closing balance,1234.56\n", false,
       false, 123456, true},
      {"a lone Saldo, charges positive",
       "Date,Payee,Amount\n2024-03-02,Books,45.00\n2024-03-31,Saldo,45.00\n", true, false, -4500,
       true},
      {"undated Balance", "Date,Payee,Amount\n2024-03-02,Grocer,-21.49\n,Balance,978.51\n", false,
       false, 97851, true},
      {"a running balance first",
       "Date,Payee,Amount,Balance\n2024-03-02,Grocer,-21.49,478.51\n"
       "2024-03-31,Ending balance,500.00,\n",
       false, true, 47851, true},
      {"no direction beside a direction column",
       "Date,Payee,Amount,Dr/Cr\n2024-03-02,Grocer,21.49,Dr\n2024-03-31,Closing balance,978.51,\n",
       false, false, 97851, true, true},
      {"a total", "Date,Payee,Amount\n2024-03-02,A,-2.00\n2024-03-31,Total,-2.00\n", false, false,
       std::nullopt, false},
      {"a balance word mid-file",
       "Date,Payee,Amount\n2024-03-02,A,-2.00\n,Saldo final,-2.00\n2024-03-05,B,-1.00\n", false,
       false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    ImportMapping mapping;
    mapping.payeeColumn = 1;
    mapping.amountColumn = 2;
    mapping.chargesPositive = c.chargesPositive;
    if (c.withBalance) mapping.balanceColumn = 3;
    if (c.withDirection) mapping.directionColumn = 3;
    const ImportPlan plan = CSVImporter::plan(CSVDocument::read(c.text), mapping, Uuid{},
                                              CurrencyCode::eur(), {}, kToday);
    EXPECT_TRUE(plan.failures.empty()) << c.name;
    EXPECT_EQ(plan.closingBalance, c.closing) << c.name;
    ASSERT_FALSE(plan.candidates.empty()) << c.name;
    const ImportCandidate& last = plan.candidates.back();
    EXPECT_EQ(last.isClosingBalance, c.lastIsClosing) << c.name;
    // A closing balance is also a total and starts unticked, so code that leaves out totals leaves
    // it out as well.
    if (c.lastIsClosing) {
      EXPECT_TRUE(last.isTotal) << c.name;
      EXPECT_FALSE(last.isSelected) << c.name;
    }
    // The flag may stand on the last candidate alone. Writing i + 1 on the left avoids subtracting
    // from an unsigned size.
    for (std::size_t i = 0; i + 1 < plan.candidates.size(); ++i)
      EXPECT_FALSE(plan.candidates[i].isClosingBalance) << c.name;
  }
}

// A known separator settles the ambiguous "1.234": with a comma as decimal separator the dot
// groups thousands and gives 123400 cents, with a dot it is 1.234 and rounds to 123. Yen have no
// minor unit, so 12 stays 12.
TEST(CSVImporter, HandsTheDecimalSeparatorToTheParser) {
  EXPECT_EQ(CSVImporter::parseAmount("1.234", CurrencyCode::eur(), ','), AmountResult{eur(123400)});
  EXPECT_EQ(CSVImporter::parseAmount("1.234", CurrencyCode::eur(), '.'), AmountResult{eur(123)});
  EXPECT_EQ(CSVImporter::parseAmount("12", CurrencyCode::jpy(), std::nullopt),
            AmountResult{Money(12, CurrencyCode::jpy())});
}

// Plain amounts are read apart from the money parser: each reads as it
// does, in every currency scale and with every separator.
TEST(CSVImporter, ReadsPlainAmountsAsTheMoneyParser) {
  // Besides plain numbers, the list holds misplaced signs and separators, surplus decimals and
  // very long digit runs. Sixteen nines show why scale matters: with two decimals they make
  // 999999999999999900 minor units, which fits in 64 bits, but with three decimals
  // 9999999999999999000, which exceeds 9223372036854775807.
  const char* const texts[] = {"12",
                               "-12",
                               "12.5",
                               "12,5",
                               "-12.50",
                               "12.505",
                               "0012.30",
                               "-0.00",
                               " -3,10 ",
                               "1.234",
                               "1,234",
                               "12.",
                               ".5",
                               "-",
                               "--1",
                               "1.5.",
                               "1.5,2",
                               "+4.10",
                               "4.10-",
                               "1 000,50",
                               "999999999999999.99",
                               "9999999999999999",
                               "99999999999999999999",
                               "9999999999999999999999999999999999999999",
                               "1.00000000000000000000000000000001",
                               "-99999999999999999999999,5",
                               "12.5a",
                               "\t7,05"};
  // These currencies have two, zero and three decimals. The separators cover no hint, both usual
  // ones, and a semicolon, which occurs in none of the texts.
  for (const CurrencyCode& currency :
       {CurrencyCode::eur(), CurrencyCode::jpy(), CurrencyCode::kwd()}) {
    for (const std::optional<char> separator :
         {std::optional<char>(), std::optional('.'), std::optional(','), std::optional(';')}) {
      for (const char* text : texts) {
        // Stays empty when the money parser throws, which stands for a refusal in the comparison
        // below.
        std::optional<Money> expected;
        try {
          // The money parser gets the text trimmed, while parseAmount is given the raw text and
          // has to deal with the blanks itself.
          expected = parsingMoney(text::trimmed(text), currency, separator, false);
        } catch (const MoneyError&) {
        }
        const AmountResult read = CSVImporter::parseAmount(text, currency, separator);
        const auto* money = std::get_if<Money>(&read);
        // Only the value, or the fact that there is none, is compared; the failure reason may
        // differ from the parser's error.
        EXPECT_EQ(money ? std::optional(*money) : std::nullopt, expected)
            << text << " in " << currency.code() << " with " << separator.value_or('-');
      }
    }
  }
}

// Total and balance words are known whatever blanks and letter case stand
// around them; a cell that only starts like one is none.
TEST(CSVImporter, KnowsTotalWordsWithinBlanks) {
  // Balance words such as "Kontostand" count as total words too. The bytes C2 A0 are a no-break
  // space in UTF-8, so trimming has to know more than ASCII blanks.
  for (const char* text : {"Total", "  TOTALS", "\tSubtotal ", "\xC2\xA0Summe", "grand total",
                           "Saldo final", "KONTOSTAND", "\nClosing balance\r"})
    EXPECT_TRUE(CSVImporter::isTotalText(text)) << text;
  for (const char* text :
       {"", "Tot", "Totalizer", "1 Total", "xTotal", "-Total", "Total 2024", "\xC2\xA0Shop"})
    EXPECT_FALSE(CSVImporter::isTotalText(text)) << text;
  // The relation goes one way: a balance word is also a total word, but "Total" is no balance
  // word.
  EXPECT_TRUE(CSVImporter::isBalanceText(" Balance"));
  EXPECT_FALSE(CSVImporter::isBalanceText("Total"));
}

TEST(CSVImporter, PlansRowsInOrderWithLinesAndFirstReasons) {
  const Uuid account = Uuid::random();
  // Built by hand instead of read from text, so the cells keep their blanks and the plan itself
  // has to trim them.
  CSVDocument document;
  document.headers = {"Date", "Payee", "Amount", "Memo"};
  document.rows = {
      {"10/05/2024", "  Café Roma\n", "-12,50", " "},  // line 2
      {"31/02/2024", "", "-1,00", ""},                 // 3: no such date
      {"11/05/2024", "Shop", "", "m"},                 // 4: blank amount
      {"12/05/2024", "", "7", "  rent  ", "extra"},    // 5
      {"13/05/2024 ", "Dup", "-12,50", ""},            // 6: duplicate
  };
  ImportMapping mapping;
  mapping.dateColumn = 0;
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  mapping.memoColumn = 3;
  mapping.dateFormat = DateFormatHint::dayFirst;
  // Three days after the row of 13 May, the last distance that still counts as a duplicate. The
  // row of 10 May has the same amount but is six days away, so it stays ticked.
  const std::vector<ImportFingerprint> existing = {{{2024, 5, 16}, eur(-1250)}};
  auto plan = CSVImporter::plan(document, mapping, account, CurrencyCode::eur(), existing, kToday);

  ASSERT_EQ(plan.candidates.size(), 3u);
  const auto& first = plan.candidates[0];
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first.accountID, account);
  EXPECT_EQ(first.date, (CalendarDate{2024, 5, 10}));
  EXPECT_EQ(first.payee, "Café Roma");
  EXPECT_EQ(first.amount, eur(-1250));
  EXPECT_EQ(first.memo, std::nullopt);
  EXPECT_FALSE(first.isDuplicate);
  EXPECT_TRUE(first.isSelected);
  EXPECT_EQ(plan.candidates[1].line, 5);
  EXPECT_EQ(plan.candidates[1].payee, std::nullopt);
  EXPECT_EQ(plan.candidates[1].memo, "rent");
  EXPECT_EQ(plan.candidates[2].line, 6);
  EXPECT_TRUE(plan.candidates[2].isDuplicate);
  EXPECT_FALSE(plan.candidates[2].isSelected);
  EXPECT_NE(plan.candidates[0].id, plan.candidates[1].id);

  ASSERT_EQ(plan.failures.size(), 2u);
  EXPECT_EQ(plan.failures[0].line, 3);
  EXPECT_EQ(plan.failures[0].reason, Reason{ImportFailure::UnreadableDate{"31/02/2024"}});
  EXPECT_FALSE(plan.failures[0].inSecondFile);
  EXPECT_EQ(plan.failures[1].line, 4);
  // A blank amount cell is reported as a missing column, by its index, and not as an unreadable
  // amount.
  EXPECT_EQ(plan.failures[1].reason, Reason{ImportFailure::MissingColumn{2}});
}

TEST(CSVImporter, AFirstRowThatReadsAsAMovementIsNoHeader) {
  ImportMapping mapping;
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  mapping.dateFormat = DateFormatHint::dayFirst;
  auto headerless = CSVDocument::read("02/01/24;Rent;-700,00\n03/01/24;Shop;-12,50\n");
  auto plan =
      CSVImporter::plan(headerless, mapping, Uuid::random(), CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].line, 1);
  EXPECT_EQ(plan.candidates[0].payee, "Rent");
  EXPECT_EQ(plan.candidates[0].amount, eur(-70000));
  EXPECT_EQ(plan.candidates[1].line, 2);
  // A real header stays a header, also when only one of its cells reads.
  for (const char* text : {"Date;Payee;Amount\n02/01/24;Rent;-700,00\n",
                           "02/01/24;Payee;Amount\n02/01/24;Rent;-700,00\n"}) {
    plan = CSVImporter::plan(CSVDocument::read(text), mapping, Uuid::random(), CurrencyCode::eur(),
                             {}, kToday);
    ASSERT_EQ(plan.candidates.size(), 1u) << text;
    EXPECT_EQ(plan.candidates[0].line, 2);
  }
}

TEST(CSVImporter, ReadsDatesWithTimesAndOldTwoDigitYears) {
  ImportMapping mapping;
  mapping.amountColumn = 1;
  mapping.dateFormat = DateFormatHint::monthFirst;
  // Month first makes 01/02/2024 the second of January, and the time after it is dropped. The
  // spelled-out month in "2 Jan 2024" is understood whatever the hint. The year 95 becomes 1995
  // and not 2095, which would lie far after the fixed current day.
  auto document =
      CSVDocument::read("\n\nDate,Amount\n01/17/95,-1.00\n01/02/2024 10:15,-2.00\n2 Jan 2024,3\n");
  auto plan = CSVImporter::plan(document, mapping, Uuid::random(), CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 3u);
  EXPECT_EQ(plan.candidates[0].date, (CalendarDate{1995, 1, 17}));
  EXPECT_EQ(plan.candidates[1].date, (CalendarDate{2024, 1, 2}));
  EXPECT_EQ(plan.candidates[2].date, (CalendarDate{2024, 1, 2}));
}

TEST(CSVImporter, MappingErrorsFailEveryRow) {
  CSVDocument document;
  document.headers = {"a", "b"};
  document.rows = {{"not a date", "1"}, {"2024-01-01", "2"}};
  // Without any amount column no row can be read, so this reason comes before the row's own
  // faults: the row with "not a date" gets it as well.
  ImportMapping noAmount;
  auto plan =
      CSVImporter::plan(document, noAmount, Uuid::random(), CurrencyCode::eur(), {}, kToday);
  EXPECT_TRUE(plan.candidates.empty());
  ASSERT_EQ(plan.failures.size(), 2u);
  for (const auto& f : plan.failures) EXPECT_EQ(f.reason, Reason{ImportFailure::NoAmountColumn{}});

  ImportMapping pastTheRow;
  // The rows have two cells, so index 2 is the first one past their end.
  pastTheRow.dateColumn = 2;
  pastTheRow.amountColumn = 1;
  plan = CSVImporter::plan(document, pastTheRow, Uuid::random(), CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.failures.size(), 2u);
  EXPECT_EQ(plan.failures[1].reason, Reason{ImportFailure::MissingColumn{2}});
  EXPECT_EQ(plan.failures[1].line, 3);

  // Failures are listed per row, so a document without rows gives an empty plan even with an
  // unusable mapping.
  EXPECT_EQ(
      CSVImporter::plan(CSVDocument{}, noAmount, Uuid::random(), CurrencyCode::eur(), {}, kToday),
      ImportPlan{});
}

// The window includes its ends: 7 and 13 May match 10 May, 6 and 14 May do not. The sign counts,
// so a refund of the same size is no duplicate of a charge.
TEST(ImportDuplicates, MatchesSameAmountAndCurrencyWithinThreeDays) {
  const CalendarDate may10{2024, 5, 10};
  struct Case {
    ImportFingerprint fingerprint;
    bool expected;
  };
  const Case cases[] = {
      {{{2024, 5, 7}, eur(-1250)}, true},
      {{{2024, 5, 13}, eur(-1250)}, true},
      {{{2024, 5, 6}, eur(-1250)}, false},
      {{{2024, 5, 14}, eur(-1250)}, false},
      {{{2024, 5, 10}, eur(1250)}, false},
      {{{2024, 5, 10}, Money(-1250, CurrencyCode::usd())}, false},
  };
  for (const auto& c : cases) {
    std::vector<ImportFingerprint> existing = {c.fingerprint};
    EXPECT_EQ(ImportDuplicates::isDuplicate(may10, eur(-1250), existing), c.expected)
        << c.fingerprint.date.isoString();
    // The index must give the same answer as the direct search over the list.
    EXPECT_EQ(ImportDuplicates::Index(existing).isDuplicate(may10, eur(-1250)), c.expected);
  }
  // Across a year end, among many fingerprints.
  std::vector<ImportFingerprint> many;
  // Adds 1, 11 and 21 January. The December entry comes after them, so the index is built from a
  // list that is not in date order.
  for (int day = 1; day <= 28; day += 10) many.push_back({{2024, 1, day}, eur(-1250)});
  many.push_back({{2023, 12, 30}, eur(-99)});
  // From 30 December to 2 January is three days, and to 3 January four, so the distance has to be
  // counted in real days across the year end.
  EXPECT_TRUE(ImportDuplicates::Index(many).isDuplicate({2024, 1, 2}, eur(-99)));
  EXPECT_FALSE(ImportDuplicates::Index(many).isDuplicate({2024, 1, 3}, eur(-99)));
  // 6 January is five days from both the 1st and the 11th, so it falls between their windows,
  // while the 8th is three days before the 11th.
  EXPECT_FALSE(ImportDuplicates::Index(many).isDuplicate({2024, 1, 6}, eur(-1250)));
  EXPECT_TRUE(ImportDuplicates::Index(many).isDuplicate({2024, 1, 8}, eur(-1250)));
}

}  // namespace
}  // namespace csv_importer_test
}  // namespace coffer
