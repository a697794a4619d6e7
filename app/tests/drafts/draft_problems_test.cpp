/*
 * Checks which problem a draft reports first, and on which field, before it can be saved. Most
 * tests start from a valid expense of 100.00, break one or more things and call firstProblem with
 * a table of account currencies. Since a single problem is returned, the cases also fix the order
 * of the checks: where several things are wrong at once, the expected kind shows which one is
 * looked at first. The last test covers the sentence that a problem turns into.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/drafts/draft_values.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace draft_problems_test {
namespace {

using Kind = DraftProblem::Kind;

const CurrencyCode eur = CurrencyCode::eur();
const CurrencyCode usd = CurrencyCode::usd();
const CurrencyCode jpy = CurrencyCode::jpy();
const Uuid accountA = Uuid::random();
const Uuid accountB = Uuid::random();
const Uuid dollars = Uuid::random();
const Uuid yen = Uuid::random();
const Uuid catC1 = Uuid::random();
const Uuid catC2 = Uuid::random();

// Two accounts share EUR so that transfers and shared payments can succeed, and the other two
// provide a mismatch. An identifier that is not a key here counts as an account of unknown
// currency.
const AccountCurrencies accounts = {{accountA, eur}, {accountB, eur}, {dollars, usd}, {yen, jpy}};

// The baseline must have no problem of its own, or a case built on it could report something other
// than what it changed. The "valid" row below confirms this.
DraftValues validExpense() {
  DraftValues d({2026, 3, 15}, eur, accountA);
  d.amountText = "100.00";
  d.categoryID = catC1;
  return d;
}

// Keeps the total of 100.00 from validExpense, so the parts passed in have to add up to that. The
// draft's own category is cleared, which leaves the parts as the only source of categories.
DraftValues splitOf(std::vector<DraftPart> parts) {
  DraftValues d = validExpense();
  d.categoryID.reset();
  d.isSplit = true;
  d.parts = std::move(parts);
  return d;
}

// Without an account the part relies on the account of the draft.
DraftPart part(std::optional<Uuid> category, std::string text,
               std::optional<Uuid> account = std::nullopt) {
  return {Uuid::random(), account, category, std::move(text)};
}

LedgerTransaction reconciledExpense() {
  return LedgerTransaction::expense(Uuid::random(), {2026, 3, 1}, accountA, catC1, Money(1000, eur),
                                    std::nullopt, std::nullopt, TransactionStatus::reconciled);
}

// Drops the field and keeps only the kind, with nullopt meaning that the draft has no problem.
std::optional<Kind> kindOf(const DraftValues& d) {
  const auto problem = d.firstProblem(accounts);
  return problem ? std::optional(problem->kind) : std::nullopt;
}

TEST(DraftProblems, TheFirstFailingCheckWinsWithItsField) {
  struct Case {
    const char* name;
    // Applied to a fresh valid draft for each row, so changes do not carry over from one row to
    // the next.
    std::function<void(DraftValues&)> change;
    std::optional<Kind> kind;
    std::optional<DraftField> field;
  };
  const std::vector<Case> cases = {
      {"valid", [](DraftValues&) {}, std::nullopt, std::nullopt},
      {"transfer without source",
       [](DraftValues& d) {
         // The amount is blank and the destination is missing too, so this row shows that the
         // source account is checked before either of them.
         d.shape = DraftShape::transfer;
         d.accountID.reset();
         d.amountText = "";
       },
       Kind::pickAccount, DraftField::account},
      {"several payers need no draft account",
       [](DraftValues& d) {
         // The draft names no account, which is fine because its only part names accountB and
         // covers the full 100.00.
         d.accountID.reset();
         d.isSplit = true;
         d.splitsAccounts = true;
         d.parts = {part(catC1, "100.00", accountB)};
       },
       std::nullopt, std::nullopt},
      {"blank amount", [](DraftValues& d) { d.amountText = " \t "; }, Kind::enterAmount,
       DraftField::amount},
      {"letters", [](DraftValues& d) { d.amountText = "12a"; }, Kind::unreadableAmount,
       DraftField::amount},
      {"too many decimals", [](DraftValues& d) { d.amountText = "12.3456"; }, Kind::tooManyDecimals,
       DraftField::amount},
      {"zero", [](DraftValues& d) { d.amountText = "0.00"; }, Kind::zeroAmount, DraftField::amount},
      {"negative", [](DraftValues& d) { d.amountText = "-5.00"; }, std::nullopt, std::nullopt},
      {"transfer without destination", [](DraftValues& d) { d.shape = DraftShape::transfer; },
       Kind::pickDestination, DraftField::destination},
      {"transfer to itself",
       [](DraftValues& d) {
         d.shape = DraftShape::transfer;
         d.destinationAccountID = accountA;
       },
       Kind::sameAccounts, DraftField::destination},
      {"unsplit expense without category", [](DraftValues& d) { d.categoryID.reset(); },
       Kind::pickCategory, DraftField::category},
      {"unsplit income without category",
       [](DraftValues& d) {
         // The missing category that stops an expense in the row above is accepted for income.
         d.shape = DraftShape::income;
         d.categoryID.reset();
       },
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    DraftValues d = validExpense();
    c.change(d);
    const auto problem = d.firstProblem(accounts);
    EXPECT_EQ(problem ? std::optional(problem->kind) : std::nullopt, c.kind) << c.name;
    EXPECT_EQ(problem ? problem->field : std::nullopt, c.field) << c.name;
  }
}

TEST(DraftProblems, SplitPartsNeedCategoriesAccountsAndToAddUp) {
  // A row with neither category nor text is ignored as long as other parts are filled in. If
  // nothing but such rows exists, or there are no parts at all, the draft still asks for a
  // category.
  const DraftPart empty = part(std::nullopt, "");
  EXPECT_EQ(kindOf(splitOf({empty, part(std::nullopt, "")})), Kind::pickPartCategory);
  EXPECT_EQ(kindOf(splitOf({})), Kind::pickPartCategory);
  EXPECT_EQ(kindOf(splitOf({part(catC1, "60.00"), part(std::nullopt, "40.00")})),
            Kind::pickPartCategory);
  // 60.00 and 30.00 make 90.00 of 100.00, and the empty row adds nothing.
  EXPECT_EQ(kindOf(splitOf({part(catC1, "60.00"), part(catC2, "30.00"), empty})),
            Kind::partsDoNotAddUp);
  EXPECT_EQ(kindOf(splitOf({part(catC1, "60.00"), part(catC2, "40.00"), empty})), std::nullopt);
  // A blank text is not an empty one.
  EXPECT_EQ(kindOf(splitOf({part(catC1, "100.00"), part(std::nullopt, " ")})),
            Kind::pickPartCategory);

  DraftValues several = splitOf({part(catC1, "60.00", accountB), part(catC2, "40.00")});
  several.splitsAccounts = true;
  // With the draft's account gone, the second part has nothing to fall back on, so the split lacks
  // a payer even though its amounts add up.
  several.accountID.reset();
  EXPECT_EQ(kindOf(several), Kind::pickPartAccount);
  EXPECT_EQ(several.firstProblem(accounts)->field, DraftField::parts);
}

TEST(DraftProblems, ALockedOrUnrepresentableDraftSaysSoBeforeAnythingElse) {
  DraftValues d = editingDraftValues(reconciledExpense(), std::nullopt, eur, "en_US", '.');
  // The blank amount is a second problem, put there to show that the lock is reported first. The
  // lock concerns the whole draft, hence no field.
  d.amountText = "";
  EXPECT_EQ(kindOf(d), Kind::locked);
  EXPECT_EQ(d.firstProblem(accounts)->field, std::nullopt);
  // The lock follows the current status: moving it from reconciled to cleared lifts the lock, and
  // the blank amount comes to light.
  d.status = TransactionStatus::cleared;
  EXPECT_EQ(kindOf(d), Kind::enterAmount);

  DraftValues odd = validExpense();
  odd.isUnrepresentable = true;
  EXPECT_EQ(kindOf(odd), Kind::unrepresentable);
}

TEST(DraftProblems, EveryPayingAccountMustHoldTheDraftsCurrency) {
  // An edited draft keeps its currency whatever account is picked.
  DraftValues edited = validExpense();
  edited.accountID = dollars;
  const auto problem = edited.firstProblem(accounts);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->kind, Kind::accountCurrency);
  EXPECT_EQ(problem->field, DraftField::account);
  // The problem carries the account's currency, which the message needs beside the draft's own.
  EXPECT_EQ(problem->accountCurrency, usd);

  DraftValues transfer = validExpense();
  transfer.shape = DraftShape::transfer;
  transfer.destinationAccountID = dollars;
  // The source holds EUR and the destination USD. The mismatch has its own kind and is shown on
  // the destination, not on the source account.
  EXPECT_EQ(kindOf(transfer), Kind::transferCurrencies);
  EXPECT_EQ(transfer.firstProblem(accounts)->field, DraftField::destination);
  transfer.destinationAccountID = accountB;
  EXPECT_EQ(kindOf(transfer), std::nullopt);

  // The parts add up to 100.00 and have categories, so the USD account of the second one is the
  // only thing wrong.
  DraftValues payers = splitOf({part(catC1, "60.00", accountA), part(catC2, "40.00", dollars)});
  payers.splitsAccounts = true;
  EXPECT_EQ(kindOf(payers), Kind::partAccountCurrency);
  EXPECT_EQ(payers.firstProblem(accounts)->field, DraftField::parts);

  // An account the app model does not hold is left to the save.
  DraftValues unknown = validExpense();
  unknown.accountID = Uuid::random();
  EXPECT_EQ(kindOf(unknown), std::nullopt);

  // The paying account the draft could not follow is the save's to word.
  DraftValues unfollowed = validExpense();
  // 12.50 has no exact form in JPY, so followCurrency leaves the draft in EUR and records JPY as
  // not followed. With that record in place, the mismatch with the yen account is not reported
  // here, unlike the dollar account above.
  unfollowed.amountText = "12.50";
  unfollowed.accountID = yen;
  unfollowed.followCurrency(jpy, "en_US");
  ASSERT_EQ(unfollowed.unfollowedCurrency, jpy);
  EXPECT_EQ(kindOf(unfollowed), std::nullopt);
}

TEST(DraftProblems, PendingItemsMustAddUpToWhatTheDraftSpends) {
  DraftValues d = validExpense();
  d.pending.lines = {ReceiptLineItem{.id = Uuid::random(),
                                     .transactionID = d.id,
                                     .receiptID = std::nullopt,
                                     .productID = std::nullopt,
                                     .categoryID = catC1,
                                     .rawText = "BREAD",
                                     .quantityMilli = 1000,
                                     .quantityUnit = std::nullopt,
                                     .unitPrice = std::nullopt,
                                     .lineTotal = Money(9000, eur),
                                     .kind = ReceiptLineKind::product}};
  // The line covers 90.00 of the 100.00 spent on catC1. Raising it to 10000 minor units closes the
  // gap and clears the problem.
  EXPECT_EQ(kindOf(d), Kind::itemsDoNotFit);
  EXPECT_EQ(d.firstProblem(accounts)->field, DraftField::items);
  d.pending.lines[0].lineTotal = Money(10000, eur);
  EXPECT_EQ(kindOf(d), std::nullopt);
}

TEST(DraftProblems, SentencesNameTheCurrencyAndSpeakTheInterfaceLanguage) {
  testing::InterfaceScope english("en_US", AppLanguage::english);
  DraftValues d = validExpense();
  d.amountText = "1.0055";
  EXPECT_EQ(d.firstProblem(accounts)->message(), "This amount has more decimals than EUR uses.");
  // The amount must be valid again so that the currency of the account is the problem left to
  // word.
  d.amountText = "1.00";
  d.accountID = dollars;
  EXPECT_EQ(d.firstProblem(accounts)->message(),
            "This account uses USD, but the amounts are in EUR. Pick an account that uses EUR.");

  // This scope opens while the English one is still alive, and the newer one decides the language.
  // The draft is unchanged, so the language alone accounts for the different sentence.
  testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(d.firstProblem(accounts)->message(),
            "Esta cuenta usa USD, pero los importes están en EUR. Elige una cuenta que use EUR.");
}

}  // namespace
}  // namespace draft_problems_test
}  // namespace coffer
