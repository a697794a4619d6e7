/*
 * Feeds hand-made transaction rows to the rule preview and checks which of them a rule would
 * match. A result carries the full count and a short list of the first matches, and the tests
 * compare both. Rows start out as ones a rule may change, and a test then alters the one property
 * it is about.
 */
#include "app/rules/rule_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace rule_preview_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

// Shared by the rows, so that a condition can name the account they are in.
const Uuid kAccount = Uuid::random();

// The amount is in cents, so -6000 is 60 euros spent. One account, one category and the cleared
// status make it a row that counts.
TransactionRowItem row(const std::string& payee, std::int64_t minor, bool hasPayee = true) {
  TransactionRowItem item;
  item.id = Uuid::random();
  item.payee = payee;
  // The payee text is set even without the identifier, so "Shop nameless" shows that the match
  // depends on the identifier.
  if (hasPayee) item.payeeID = Uuid::random();
  item.accountIDs = {kAccount};
  item.categoryIDs = {Uuid::random()};
  item.amount = Money(minor, CurrencyCode::eur());
  item.status = TransactionStatus::cleared;
  return item;
}

Rule ruleOf(std::vector<RuleCondition> conditions) {
  Rule rule;
  rule.conditions = std::move(conditions);
  return rule;
}

// Reads only the rows that were kept, so the result can be shorter than the count.
std::vector<std::string> payees(const RulePreview::Matches& matches) {
  std::vector<std::string> out;
  for (const TransactionRowItem& item : matches.first) out.push_back(item.payee);
  return out;
}

TEST(RulePreview, OnlyRowsARuleMayChangeAreCounted) {
  TransactionRowItem transfer = row("Shop transfer", -100);
  transfer.isTransfer = true;
  TransactionRowItem split = row("Shop split", -100);
  // A second category is what makes this row a split.
  split.categoryIDs.insert(Uuid::random());
  TransactionRowItem reconciled = row("Shop reconciled", -100);
  reconciled.status = TransactionStatus::reconciled;
  TransactionRowItem uncategorised = row("Shop new", -100);
  uncategorised.categoryIDs.clear();
  RulePreview preview;
  preview.setRows({transfer, split, reconciled, uncategorised, row("SHOP", -100),
                   row("Shop nameless", -100, false), row("Shöp", -100)});
  const RulePreview::Matches matches =
      preview.matching(ruleOf({{Field::payee, Comparison::contains, "shop", std::nullopt}}));
  // A row without a payee has no payee text; accents count.
  EXPECT_EQ(payees(matches), (std::vector<std::string>{"Shop new", "SHOP"}));
  // Case is ignored, so "shop" finds "SHOP"; the uncategorised row counts too.
  EXPECT_EQ(matches.count, 2u);
}

TEST(RulePreview, CountsEveryMatchAndKeepsTheFirstFive) {
  RulePreview preview;
  std::vector<TransactionRowItem> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(row("Bar " + std::to_string(i), -100 * (i + 1)));
  // Matches nothing, so the count of 7 comes from 8 rows.
  rows.push_back(row("Café", -100));
  preview.setRows(rows);
  const RulePreview::Matches matches =
      preview.matching(ruleOf({{Field::payee, Comparison::beginsWith, "bar", std::nullopt}}));
  EXPECT_EQ(matches.count, 7u);
  EXPECT_EQ(payees(matches),
            (std::vector<std::string>{"Bar 0", "Bar 1", "Bar 2", "Bar 3", "Bar 4"}));
  // Unfinished or missing conditions match nothing.
  EXPECT_EQ(preview.matching(ruleOf({})).count, 0u);
  // The first condition alone matches seven rows; the memo condition with no text brings that to
  // none.
  EXPECT_EQ(preview
                .matching(ruleOf({{Field::payee, Comparison::beginsWith, "bar", std::nullopt},
                                  {Field::memo, Comparison::contains, "", std::nullopt}}))
                .count,
            0u);
}

TEST(RulePreview, AmountsCompareBySizeInTheirCurrencyAndAccountsByIdentifier) {
  TransactionRowItem dollars = row("Dollars", -6000);
  dollars.amount = Money(-6000, CurrencyCode::usd());
  TransactionRowItem elsewhere = row("Elsewhere", -6000);
  elsewhere.accountIDs = {Uuid::random()};
  TransactionRowItem nowhere = row("Nowhere", -6000);
  nowhere.accountIDs.clear();
  RulePreview preview;
  preview.setRows({row("Expense", -6000), row("Income", 6000), row("Small", -4000), dollars,
                   elsewhere, nowhere});
  const Money fifty(5000, CurrencyCode::eur());
  // 60.00 beats 50.00 whether spent or received, 40.00 does not, and the dollars are left out
  // though 6000 is more than 5000. Accounts play no part yet.
  EXPECT_EQ(payees(preview.matching(ruleOf({{Field::amount, Comparison::greaterThan, "", fifty}}))),
            (std::vector<std::string>{"Expense", "Income", "Elsewhere", "Nowhere"}));
  // Both conditions must hold, so the row in another account and the one without an account drop
  // out.
  EXPECT_EQ(payees(preview.matching(ruleOf(
                {{Field::amount, Comparison::greaterThan, "", fifty},
                 {Field::account, Comparison::equals, kAccount.uuidString(), std::nullopt}}))),
            (std::vector<std::string>{"Expense", "Income"}));
}

}  // namespace
}  // namespace rule_preview_test
}  // namespace coffer
