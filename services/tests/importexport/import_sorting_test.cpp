/*
 * Checks how import candidates become ledger transactions with a payee, a category, a memo and
 * tags. Each candidate's payee text is looked up in a map of decisions, and the payee found there
 * may bring its usual category; otherwise the category comes from the caller, as a fixed id or a
 * chooser function. Rules then get their say over payee, category, memo and tags. The tests share
 * constant payees and categories, and each builds its own sorter from them.
 */
#include "services/importexport/import_sorting.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace coffer {
namespace import_sorting_test {
namespace {

const CurrencyCode kEur("EUR");

// Pads the number with zeros to the twelve digits of the last group, so id(10) ends in
// 000000000010. Fixed ids let the tables below refer to one another and give the same values on
// every run.
Uuid id(int n) {
  return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                      std::to_string(n));
}

// Constants in one file are initialised from top to bottom, so these ids must stay above the
// category and payee tables that copy them.
const Uuid kAccount = id(1);
const Uuid kChosen = id(2);  // the chooser's category
const Uuid kGroceries = id(3);
const Uuid kSalary = id(4);
const Uuid kOld = id(5);     // archived
const Uuid kShares = id(6);  // valuation

// The name is just the id's text, since these tests tell categories apart by id, kind and archived
// flag.
Category category(const Uuid& categoryID, CategoryKind kind, bool archived = false) {
  Category c;
  c.id = categoryID;
  c.name = categoryID.uuidString();
  c.kind = kind;
  c.isArchived = archived;
  return c;
}

const std::vector<Category> kCategories = {
    category(kChosen, CategoryKind::expense), category(kGroceries, CategoryKind::expense),
    category(kSalary, CategoryKind::income), category(kOld, CategoryKind::expense, true),
    category(kShares, CategoryKind::valuation)};

// Payees 10 to 14 with their usual categories.
const std::vector<Payee> kPayees = {{id(10), "Market", kGroceries},
                                    {id(11), "Employer", kSalary},
                                    {id(12), "Old shop", kOld},
                                    {id(13), "Broker", kShares},
                                    {id(14), "Plain", std::nullopt}};

// A candidate that is not selected is also marked as a duplicate, so the one flag sets both
// fields.
ImportCandidate candidate(std::optional<std::string> payee, std::int64_t minor,
                          bool selected = true, std::optional<std::string> memo = std::nullopt) {
  ImportCandidate c;
  c.id = Uuid::random();
  c.line = 2;
  c.accountID = kAccount;
  c.date = CalendarDate{2025, 3, 14};
  c.payee = std::move(payee);
  c.amount = Money(minor, kEur);
  c.memo = std::move(memo);
  c.isDuplicate = !selected;
  c.isSelected = selected;
  return c;
}

// The category of the non-account entry.
std::optional<Uuid> categoryOf(const LedgerTransaction& t) { return t.entries.at(1).categoryID; }

TEST(ImportSorting, PayeesCategoriesAndEntries) {
  // With no rules, the category can come only from the payee or from the caller.
  const ImportSorting sorting({}, kPayees, kCategories);
  // Keys are payee texts as a statement writes them, not stored names: "MARKET" leads to id(10),
  // which the ledger calls "Market".
  const std::unordered_map<std::string, Uuid> payeeIDs = {
      {"MARKET", id(10)}, {"Employer", id(11)}, {"Old shop", id(12)},
      {"Broker", id(13)}, {"Plain", id(14)},    {"Unlisted", id(99)}};
  struct Case {
    const char* name;
    ImportCandidate candidate;
    std::optional<Uuid> payee;
    Uuid category;
  };
  // A usual category is used only if it is active and its kind fits the direction of the money.
  // Market's expense category serves for -1250, but +500 is money in, so that row falls back to
  // kChosen. The payee is kept even when its category is turned down.
  const std::vector<Case> cases = {
      {"usual expense category, money out", candidate(" MARKET ", -1250), id(10), kGroceries},
      {"usual expense category, money in", candidate("MARKET", 500), id(10), kChosen},
      {"zero is income", candidate("Employer", 0), id(11), kSalary},
      {"archived usual category", candidate("Old shop", -100), id(12), kChosen},
      {"valuation usual category", candidate("Broker", -100), id(13), kChosen},
      {"no usual category", candidate("Plain", -100), id(14), kChosen},
      // Texts are looked up exactly (trimmed): another letter case is
      // another text, with its own decision.
      {"other letter case", candidate("Market", -100), std::nullopt, kChosen},
      {"text without a decision", candidate("Nobody", -100), std::nullopt, kChosen},
      {"no payee text", candidate(std::nullopt, -100), std::nullopt, kChosen},
  };
  std::vector<ImportCandidate> candidates;
  for (const Case& c : cases) {
    // An unselected candidate goes before every case, so 18 go in and 9 must come out. If one were
    // kept, the transactions would no longer line up with the cases by index.
    candidates.push_back(candidate("Skipped", -1, /*selected=*/false));
    candidates.push_back(c.candidate);
  }
  const ImportSorting::Sorted sorted = sorting.sorted(candidates, payeeIDs, kChosen);
  // Stops the test on a wrong size, because the loop below indexes both lists together.
  ASSERT_EQ(sorted.transactions.size(), cases.size());
  EXPECT_TRUE(sorted.tags.empty());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const LedgerTransaction& t = sorted.transactions[i];
    EXPECT_EQ(t.payeeID, c.payee) << c.name;
    EXPECT_EQ(categoryOf(t), c.category) << c.name;
    EXPECT_EQ(t.status, TransactionStatus::cleared) << c.name;
    EXPECT_EQ(t.date, c.candidate.date) << c.name;
    ASSERT_EQ(t.entries.size(), 2u) << c.name;
    EXPECT_EQ(t.entries[0].categoryID, std::nullopt) << c.name;
    EXPECT_EQ(t.entries[0].accountID, kAccount) << c.name;
    EXPECT_EQ(t.entries[0].amount, c.candidate.amount) << c.name;
    // The second entry mirrors the first, so -1250 on the account is matched by +1250 on the
    // category and the two add up to zero.
    EXPECT_EQ(t.entries[1].amount, Money(-c.candidate.amount.minorUnits, kEur)) << c.name;
    EXPECT_NO_THROW(t.validate()) << c.name;
  }
}

TEST(ImportSorting, ChooserIsAskedPerCandidateWithoutUsualCategory) {
  const ImportSorting sorting({}, kPayees, kCategories);
  std::vector<std::int64_t> asked;
  // Records each amount it is asked about, then answers by size: -5000 is below -1000 and gets
  // kGroceries, while -10 gets kChosen.
  const ImportSorting::CategoryChooser chooser = [&](const ImportCandidate& c) {
    asked.push_back(c.amount.minorUnits);
    return c.amount.minorUnits < -1000 ? kGroceries : kChosen;
  };
  const std::vector<LedgerTransaction> made = sorting.transactions(
      {candidate("MARKET", -5000), candidate(std::nullopt, -5000), candidate(std::nullopt, -10)},
      {{"MARKET", id(10)}}, chooser);
  // Two candidates have the amount -5000, but it is recorded once: "MARKET" already has a fitting
  // usual category, so the chooser is not called for it.
  EXPECT_EQ(asked, (std::vector<std::int64_t>{-5000, -10}));
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(categoryOf(made[1]), kGroceries);
  EXPECT_EQ(categoryOf(made[2]), kChosen);
}

RuleCondition payeeIs(std::string text) {
  RuleCondition c;
  c.field = RuleCondition::Field::payee;
  c.comparison = RuleCondition::Comparison::equals;
  c.text = std::move(text);
  return c;
}

// The number serves as both id and priority, so no two rules in a test tie.
Rule rule(int n, std::vector<RuleCondition> conditions, RuleAction action) {
  Rule r;
  r.id = id(n);
  r.name = "Rule " + std::to_string(n);
  r.priority = n;
  r.conditions = std::move(conditions);
  r.action = std::move(action);
  return r;
}

TEST(ImportSorting, RulesSeePayeeNamesAndApplyTheirAction) {
  RuleCondition memoHasCard;
  memoHasCard.field = RuleCondition::Field::memo;
  memoHasCard.comparison = RuleCondition::Comparison::contains;
  memoHasCard.text = "card";
  const std::vector<Rule> rules = {
      // A ledger payee is seen by its stored name.
      rule(1, {payeeIs("Market")}, {.categoryID = kChosen, .memo = "", .tagNames = {"food"}}),
      // A payee the ledger does not list is seen by the statement's text.
      rule(2, {payeeIs("NEW SHOP SL")}, {.payeeID = id(14), .memo = "renamed"}),
      rule(3, {memoHasCard}, {.tagNames = {"card", "Trip"}}),
  };
  const ImportSorting sorting(rules, kPayees, kCategories);
  // "MKT 123" leads to id(10), stored as "Market", and meets rule 1. "NEW SHOP SL" leads to
  // id(50), which is not in kPayees, so rule 2 matches its text. The third has no payee and meets
  // rule 3 through its memo, and "Other" meets none.
  const ImportSorting::Sorted sorted = sorting.sorted(
      {candidate("MKT 123", -100, true, "weekly"), candidate("NEW SHOP SL", -200, true, "x"),
       candidate(std::nullopt, -300, true, "card 1234"), candidate("Other", -400)},
      {{"MKT 123", id(10)}, {"NEW SHOP SL", id(50)}}, kGroceries);
  ASSERT_EQ(sorted.transactions.size(), 4u);
  const auto& t = sorted.transactions;

  // Category from the rule; an empty memo leaves the memo.
  EXPECT_EQ(categoryOf(t[0]), kChosen);
  // The rule's category goes on the second entry; the account's own entry must stay without one.
  EXPECT_EQ(t[0].entries[0].categoryID, std::nullopt);
  EXPECT_EQ(t[0].memo, "weekly");
  // The rule's payee replaces id(50), the one the map had decided.
  EXPECT_EQ(t[1].payeeID, id(14));
  EXPECT_EQ(t[1].memo, "renamed");
  // Tags alone keep the chosen category.
  EXPECT_EQ(categoryOf(t[2]), kGroceries);
  EXPECT_EQ(t[3].payeeID, std::nullopt);
  EXPECT_EQ(categoryOf(t[3]), kGroceries);
  // Tags are returned beside the transactions, keyed by transaction id. Comparing the whole map
  // also shows that t[1] and t[3], which gained no tags, have no key at all.
  const std::unordered_map<Uuid, std::vector<std::string>> tags = {{t[0].id, {"food"}},
                                                                   {t[2].id, {"card", "Trip"}}};
  EXPECT_EQ(sorted.tags, tags);
}

}  // namespace
}  // namespace import_sorting_test
}  // namespace coffer
