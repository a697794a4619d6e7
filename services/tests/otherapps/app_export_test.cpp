/*
 * Covers the path from the text of another app's CSV export to typed rows, and from the raw amount
 * texts to money. The reader picks the source app from the header line, then turns each record
 * into a row, a skipped line with its reason, or nothing. Amounts and dates stay as text in the
 * rows, because their meaning depends on facts about the whole export, such as the decimal
 * separator and the day and month order. The later tests check those facts and the small parsing
 * steps on their own.
 */
#include "services/otherapps/app_export.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer {
namespace app_export_test {
namespace {

using Amount = AppExportRow::Amount;
using Reason = ImportFailure::Reason;

// Gives false both when the read succeeds and when it fails with a different case, so a failed
// expectation does not tell the two apart. Exceptions of other types pass through and fail the
// test.
template <class Case>
bool throwsCase(std::string_view text) {
  try {
    AppExportReader::read(text);
  } catch (const ImportError& error) {
    return error.is<Case>();
  }
  return false;
}

TEST(AppExportReader, RecognisesEachAppFromItsHeaders) {
  struct Case {
    std::string header;
    AppExportSource source;
  };
  const Case cases[] = {
      {"Account,Flag,Date,Payee,Category Group/Category,Category Group,Category,Memo,Outflow,"
       "Inflow,Cleared",
       AppExportSource::ynab},
      // YNAB's rule is tried before Monarch's.
      {"Date,Merchant,Original Statement,Payee,Account,Outflow,Inflow", AppExportSource::ynab},
      {"Date,Merchant,Category,Account,Original Statement,Notes,Amount,Tags",
       AppExportSource::monarch},
      {"Date,Wallet,Type,Category name,Amount,Currency,Note,Labels,Author",
       AppExportSource::spendee},
      {"account,category,currency,amount,ref_currency_amount,type,payment_type,note,date,labels,"
       "transfer",
       AppExportSource::budgetBakers},
      {"Date,Description,Original Description,Amount,Transaction Type,Category,Account Name,"
       "Labels,Notes",
       AppExportSource::mint},
      {"Fecha Operación;Cuenta;Importe", AppExportSource::other},
  };
  // A header with no records is a valid, empty export, so reading it must not throw.
  for (const auto& c : cases) {
    const auto exported = AppExportReader::read(c.header + "\n");
    EXPECT_EQ(exported.source, c.source) << c.header;
    EXPECT_TRUE(exported.rows.empty());
  }
  // Date, account and payee are not enough to be recognised: no column here holds an amount.
  EXPECT_TRUE(throwsCase<ImportError::NotAStatement>("Date,Account,Payee\n2024-01-01,A,B\n"));
  EXPECT_TRUE(throwsCase<ImportError::EmptyFile>("  \n"));
}

// Importe and Amount both name the amount column. The one further left wins, so the row takes
// "-12,50" and the 99 is ignored. The time after the date is cut off, while the currency keeps the
// spelling of the file.
TEST(AppExportReader, ReadsAnOtherExportAndUsesTheLeftmostSynonym) {
  const auto exported = AppExportReader::read(
      "Fecha Operación;Cuenta;Importe;Amount;Moneda\n15/03/2024 10:20;Caja;-12,50;99;eur\n");
  ASSERT_EQ(exported.rows.size(), 1u);
  const auto& row = exported.rows[0];
  EXPECT_EQ(row.line, 2);
  EXPECT_EQ(row.rawDate, "15/03/2024");
  EXPECT_EQ(row.account, "Caja");
  EXPECT_EQ(row.amount, (Amount{Amount::Signed{"-12,50"}}));
  EXPECT_EQ(row.currency, "eur");
  EXPECT_FALSE(row.transfer.isTransfer());
}

TEST(AppExportReader, RowsWithoutAccountOrDateFailOnlyWhenTheyHoldAnAmount) {
  const auto exported = AppExportReader::read(
      "Date,Account,Amount,Memo\n"
      ",,,\n"
      "2024-01-02,,5,\n"
      ",Cash,5,\n"
      "2024-01-03,Cash,,just a note\n"
      ",Cash, ,note\n");
  ASSERT_EQ(exported.skipped.size(), 2u);
  EXPECT_EQ(exported.skipped[0].line, 3);
  EXPECT_EQ(exported.skipped[0].reason, Reason{ImportFailure::MissingAccount{}});
  EXPECT_EQ(exported.skipped[1].line, 4);
  EXPECT_EQ(exported.skipped[1].reason, Reason{ImportFailure::UnreadableDate{""}});
  ASSERT_EQ(exported.rows.size(), 1u);
  EXPECT_EQ(exported.rows[0].line, 5);
}

TEST(AppExportReader, RowLimit) {
  std::string text = "Date,Account,Amount\n";
  // Each record is 15 characters, so 16 per row leaves room for the header and the extra record
  // below without growing the string.
  text.reserve(AppExportReader::kRowLimit * 16);
  for (std::size_t i = 0; i < AppExportReader::kRowLimit; ++i) text += "2024-01-01,A,1\n";
  EXPECT_EQ(AppExportReader::read(text).rows.size(), AppExportReader::kRowLimit);
  text += "2024-01-01,A,1\n";
  try {
    AppExportReader::read(text);
    FAIL();
  } catch (const ImportError& error) {
    // The limit is inclusive: 100000 records pass and the next one makes the whole read fail
    // instead of cutting the export short. The error carries the number found, then the limit.
    ASSERT_TRUE(error.is<ImportError::TooManyRecords>());
    EXPECT_EQ(*error.get<ImportError::TooManyRecords>(),
              (ImportError::TooManyRecords{100001, 100000}));
  }
}

TEST(AppExportReader, YnabTransfersOpeningsSplitsAndInflow) {
  const auto exported = AppExportReader::read(
      "Account,Flag,Date,Payee,Category Group/Category,Category Group,Category,Memo,Outflow,"
      "Inflow,Cleared\n"
      "Checking,,03/01/2024,Transfer : Savings,Bills: Rent,Bills,Rent,,50.00,0.00,Cleared\n"
      "Checking,,03/01/2024,Transfer :,,,,,1.00,,Uncleared\n"
      "Checking,,03/01/2024,Starting Balance,Inflow: Ready to Assign,Inflow,Ready to "
      "Assign,,,100.00,Reconciled\n"
      "Checking,,03/02/2024,Shop,Bills: Rent,Bills,Rent,Split (2/3) Rent share,5.00,,U\n"
      "Checking,,03/02/2024,Shop,,,,Split (3/2) x,5.00,,\n"
      "Checking,,03/02/2024,Shop,,,,Split (0/2),5.00,,\n");
  ASSERT_EQ(exported.rows.size(), 6u);
  // The payee "Transfer : Savings" becomes the transfer target. Payee, group and category are then
  // cleared, even though the file filled in "Bills" and "Rent".
  const auto& transfer = exported.rows[0];
  EXPECT_EQ(transfer.transfer.value,
            (AppExportRow::Transfer{AppExportRow::Transfer::To{"Savings"}}.value));
  EXPECT_FALSE(transfer.payee);
  EXPECT_FALSE(transfer.group);
  EXPECT_FALSE(transfer.category);
  EXPECT_EQ(transfer.amount, (Amount{Amount::OutIn{"50.00", "0.00"}}));
  EXPECT_FALSE(transfer.isPending);

  // Without a name after the colon there is no target, so the text stays an ordinary payee.
  EXPECT_EQ(exported.rows[1].payee, "Transfer :");
  EXPECT_FALSE(exported.rows[1].transfer.isTransfer());
  EXPECT_TRUE(exported.rows[1].isPending);

  // "Starting Balance" is turned into a flag and removed as a payee. The "Inflow" group likewise
  // becomes the income mark and leaves no group or category behind.
  const auto& opening = exported.rows[2];
  EXPECT_TRUE(opening.isOpeningBalance);
  EXPECT_FALSE(opening.payee);
  EXPECT_EQ(opening.isIncome, true);
  EXPECT_FALSE(opening.group);
  EXPECT_FALSE(opening.category);

  // "Split (2/3) Rent share" is taken apart: the numbers go into the mark and only the rest stays
  // as the memo.
  const auto& part = exported.rows[3];
  EXPECT_EQ(part.split, (AppExportRow::SplitMark{2, 3}));
  EXPECT_EQ(part.memo, "Rent share");
  EXPECT_TRUE(part.isPending);
  EXPECT_FALSE(part.isIncome);
  // A part number must lie between 1 and the total. 3 of 2 and 0 of 2 are therefore no marks, and
  // the memo keeps its full text.
  EXPECT_FALSE(exported.rows[4].split);
  EXPECT_EQ(exported.rows[4].memo, "Split (3/2) x");
  EXPECT_FALSE(exported.rows[5].split);
}

// With only the combined column, the text is divided at the colon: "Bills: Rent" gives a group and
// a category, while plain "Rent" gives a category alone.
TEST(AppExportReader, YnabCombinedCategoryColumnAlone) {
  const auto exported = AppExportReader::read(
      "Account,Date,Payee,Category Group/Category,Memo,Outflow,Inflow\n"
      "A,2024-01-01,P,Bills: Rent,,1,\n"
      "A,2024-01-01,P,Rent,,1,\n");
  EXPECT_EQ(exported.rows[0].group, "Bills");
  EXPECT_EQ(exported.rows[0].category, "Rent");
  EXPECT_FALSE(exported.rows[1].group);
  EXPECT_EQ(exported.rows[1].category, "Rent");
}

// Each app states transfers in its own way: Spendee by the type, BudgetBakers by a true or false
// column, Monarch by the category. Labels differ too: Spendee's are divided at spaces,
// BudgetBakers' "food trip" stays one tag, and Monarch's are divided at semicolons and bars.
TEST(AppExportReader, TransfersAndIncomeWordsOfTheOtherApps) {
  const auto spendee = AppExportReader::read(
      "Date,Wallet,Type,Category name,Amount,Currency,Note,Labels,Author\n"
      "2024-03-15T10:20:00Z,Cash,Transfer,,-20,EUR,,,me\n"
      "2024-03-15T10:20:00Z,Cash,Income,Salary,20,EUR,,food trip,me\n");
  EXPECT_TRUE(
      std::holds_alternative<AppExportRow::Transfer::Unnamed>(spendee.rows[0].transfer.value));
  EXPECT_FALSE(spendee.rows[0].isIncome);
  EXPECT_EQ(spendee.rows[1].isIncome, true);
  EXPECT_EQ(spendee.rows[1].rawDate, "2024-03-15");
  EXPECT_EQ(spendee.rows[1].category, "Salary");
  EXPECT_EQ(spendee.rows[1].tags, (std::vector<std::string>{"food", "trip"}));

  const auto bakers = AppExportReader::read(
      "account,category,currency,amount,ref_currency_amount,type,payment_type,note,date,labels,"
      "transfer\n"
      "Bank,Move,EUR,-5,-5,Expenses,CASH,,2024-01-01,food trip,true\n"
      "Bank,Food,EUR,-5,-5,Expenses,CASH,,2024-01-01,,false\n");
  EXPECT_TRUE(bakers.rows[0].transfer.isTransfer());
  EXPECT_EQ(bakers.rows[0].tags, (std::vector<std::string>{"food trip"}));
  EXPECT_FALSE(bakers.rows[1].transfer.isTransfer());
  EXPECT_EQ(bakers.rows[1].isIncome, false);

  const auto monarch = AppExportReader::read(
      "Date,Merchant,Category,Account,Original Statement,Notes,Amount,Tags\n"
      "2024-01-01,Bank,Credit Card Payment,Checking,PAYMENT,,-100,a;b|c\n");
  EXPECT_TRUE(monarch.rows[0].transfer.isTransfer());
  EXPECT_EQ(monarch.rows[0].category, "Credit Card Payment");
  EXPECT_EQ(monarch.rows[0].payee, "Bank");
  EXPECT_EQ(monarch.rows[0].tags, (std::vector<std::string>{"a", "b", "c"}));

  const auto mint = AppExportReader::read(
      "Date,Description,Original Description,Amount,Transaction Type,Category,Account Name,"
      "Labels,Notes\n"
      "3/15/2024,,SHOP 42,12.50,debit,Groceries,Visa,,\n");
  // Mint writes amounts without a sign, so the word "debit" supplies the direction, here true for
  // money going out. The empty description falls back to the original one.
  EXPECT_EQ(mint.rows[0].amount, (Amount{Amount::Unsigned{"12.50", true}}));
  EXPECT_EQ(mint.rows[0].payee, "SHOP 42");
}

// The cut applies to each tag as well as to the account, so both 250-character names end at 200.
TEST(AppExportReader, CellsAreCutTo200Characters) {
  const std::string longName(250, 'x');
  const auto exported = AppExportReader::read("Date,Account,Amount,Tags\n2024-01-01," + longName +
                                              ",1," + longName + "\n");
  EXPECT_EQ(exported.rows[0].account, std::string(200, 'x'));
  EXPECT_EQ(exported.rows[0].tags, (std::vector<std::string>{std::string(200, 'x')}));
}

TEST(AppExportReaderSteps, DateTextAndPieces) {
  EXPECT_EQ(AppExportReader::dateText(" 2024-03-15T10:20:00Z "), "2024-03-15");
  EXPECT_EQ(AppExportReader::dateText("15/03/2024 10:20"), "15/03/2024");
  EXPECT_EQ(AppExportReader::dateText("2024-03-15"), "2024-03-15");
  // Only the first marker is removed; later colons belong to the account name.
  EXPECT_EQ(AppExportReader::transferTarget("Transfer : Savings : Old"), "Savings : Old");
  EXPECT_FALSE(AppExportReader::transferTarget("Payment: Savings"));
  // A part equal to its total is still a mark. The wording is matched exactly, so a lower-case
  // "split" or a third number is refused.
  const auto mark = AppExportReader::splitMark("Split (1/1)");
  ASSERT_TRUE(mark);
  EXPECT_FALSE(mark->second);
  EXPECT_FALSE(AppExportReader::splitMark("split (1/2)"));
  EXPECT_FALSE(AppExportReader::splitMark("Split (1/2/3)"));
}

// Cleaning removes currency signs and codes but keeps parentheses. With no separator given,
// "1,234.56" is still clear because it holds both marks, and gives 123456 cents. "1,234" could be
// 1234 or 1.234, so it is reported as ambiguous rather than guessed.
TEST(AppExportAmount, CleansAndReads) {
  EXPECT_EQ(Amount::cleaned("$ 1,234.56"), "1,234.56");
  EXPECT_EQ(Amount::cleaned("USD 12"), "12");
  EXPECT_EQ(Amount::cleaned("(12.00)"), "(12.00)");
  const auto eur = CurrencyCode::eur();
  EXPECT_EQ(Amount::parse("$ 1,234.56", eur, std::nullopt),
            (std::variant<Money, Reason>{Money(123456, eur)}));
  EXPECT_EQ(Amount::parse("n/a", eur, std::nullopt),
            (std::variant<Money, Reason>{Reason{ImportFailure::UnreadableAmount{"n/a"}}}));
  EXPECT_EQ(Amount::parse("  ", eur, std::nullopt),
            (std::variant<Money, Reason>{Reason{ImportFailure::MissingAmount{}}}));
  EXPECT_EQ(Amount::parse("1,234", eur, std::nullopt),
            (std::variant<Money, Reason>{Reason{ImportFailure::AmbiguousAmount{"1,234"}}}));
}

// Amounts come out in cents, negative for money leaving the account. An outflow and inflow pair
// gives inflow minus outflow: 5 - 2 = 3, so 300. A minus sign within an outflow or an unsigned
// amount is ignored, as its column or flag already sets the direction; only the signed shape uses
// it.
TEST(AppExportAmount, ShapesAndSigns) {
  const auto eur = CurrencyCode::eur();
  using Result = std::variant<Money, Reason>;
  struct Case {
    Amount amount;
    Result result;
  };
  const Case cases[] = {
      {{Amount::OutIn{"12.00", std::nullopt}}, Money(-1200, eur)},
      {{Amount::OutIn{"-12.00", std::nullopt}}, Money(-1200, eur)},
      {{Amount::OutIn{"2", "5"}}, Money(300, eur)},
      {{Amount::OutIn{" ", std::nullopt}}, Reason{ImportFailure::MissingAmount{}}},
      {{Amount::OutIn{" abc ", std::nullopt}}, Reason{ImportFailure::UnreadableAmount{"abc"}}},
      {{Amount::Unsigned{"12.50", true}}, Money(-1250, eur)},
      {{Amount::Unsigned{"-12.50", false}}, Money(1250, eur)},
      {{Amount::Signed{"-3"}}, Money(-300, eur)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.amount.money(eur, '.'), c.result);
  // Outflow of the largest magnitude plus an inflow stays in range.
  EXPECT_EQ((Amount{Amount::OutIn{"0.01", "92233720368547758.07"}}).money(eur, '.'),
            (Result{Money(kInt64Max - 1, eur)}));
}

// A text counts as evidence only if it can be read one way. In "1.234,56" the last mark is the
// decimal one, and four digits after the comma in "1234,5678" rule out grouping. "1,234" alone
// proves nothing, but "5.5" beside it settles on the point. Contradicting texts, such as "12,5"
// and "12.5", give no answer.
TEST(AppExportFacts, GuessesTheDecimalSeparator) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(AppExport::guessSeparator(Texts{"1.234,56", "9,99"}), ',');
  EXPECT_EQ(AppExport::guessSeparator(Texts{"1,234"}), std::nullopt);
  EXPECT_EQ(AppExport::guessSeparator(Texts{"1,234", "5.5"}), '.');
  EXPECT_EQ(AppExport::guessSeparator(Texts{"12,5", "12.5"}), std::nullopt);
  EXPECT_EQ(AppExport::guessSeparator(Texts{"12", "1.234.567"}), std::nullopt);
  EXPECT_EQ(AppExport::guessSeparator(Texts{"1234,5678"}), ',');
}

TEST(AppExportFacts, DateOrdersAndAccountNames) {
  // Builds an export from pairs of date and account, leaving the other fields of each row at their
  // defaults.
  auto exportOf = [](std::vector<std::pair<std::string, std::string>> rows) {
    AppExport e;
    for (auto& [date, account] : rows) {
      AppExportRow r;
      r.rawDate = date;
      r.account = account;
      e.rows.push_back(r);
    }
    return e;
  };
  using Hints = std::vector<DateFormatHint>;
  EXPECT_EQ(exportOf({{"2024-03-15", "A"}, {"2024-12-01", "A"}}).dateOrders(),
            Hints{DateFormatHint::iso});
  // Both numbers are 12 or less, so either order fits and both are offered, day first leading. A
  // 13 in first place, as below, excludes month first.
  EXPECT_EQ(exportOf({{"03/04/2024", "A"}}).dateOrders(),
            (Hints{DateFormatHint::dayFirst, DateFormatHint::monthFirst}));
  EXPECT_EQ(exportOf({{"13/04/2024", "A"}}).dateOrders(), Hints{DateFormatHint::dayFirst});
  EXPECT_EQ(exportOf({{"6/12/15", "A"}}).dateOrders(),
            (Hints{DateFormatHint::dayFirst, DateFormatHint::monthFirst}));
  // With no dates nothing is ruled out, so all three orders remain.
  EXPECT_EQ(AppExport{}.dateOrders().size(), 3u);

  auto e = exportOf({{"", "Checking"}, {"", "checking"}, {"", "Cash"}});
  e.rows[1].transfer.value = AppExportRow::Transfer::To{"Savings"};
  e.rows[2].transfer.value = AppExportRow::Transfer::To{"SAVINGS"};
  // Names come in order of first appearance, a row's own account before its transfer target, which
  // puts Savings ahead of Cash. Case is ignored when comparing, and the first spelling is kept.
  EXPECT_EQ(e.accountNames(), (std::vector<std::string>{"Checking", "Savings", "Cash"}));
}

// The number limits the cuts, not the pieces: one cut of "a-b/c" leaves "b/c" whole. The flag
// drops empty pieces, such as the one between the point and the space in "sept. 2023". For empty
// input it decides between no pieces and one empty piece.
TEST(AppExportFacts, SplitsAtDateSeparators) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(splitAtDateSeparators("sept. 2023", text::kUnlimitedSplits, true),
            (Pieces{"sept", "2023"}));
  EXPECT_EQ(splitAtDateSeparators("a--b", text::kUnlimitedSplits, false), (Pieces{"a", "", "b"}));
  EXPECT_EQ(splitAtDateSeparators("a-b/c", 1, true), (Pieces{"a", "b/c"}));
  EXPECT_EQ(splitAtDateSeparators("", text::kUnlimitedSplits, true), Pieces{});
  EXPECT_EQ(splitAtDateSeparators("", text::kUnlimitedSplits, false), Pieces{""});
}

}  // namespace
}  // namespace app_export_test
}  // namespace coffer
