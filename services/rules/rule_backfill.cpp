#include "services/rules/rule_backfill.h"

#include <exception>
#include <optional>
#include <set>
#include <unordered_set>

#include "core/rules/rules_engine.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

std::optional<RuleSubject> subjectOf(const LedgerTransaction& transaction,
                                     const std::unordered_map<Uuid, std::string>& payeeNames) {
  std::vector<Money> amounts;
  std::optional<Uuid> accountID;
  for (const auto& entry : transaction.entries) {
    if (entry.categoryID) continue;
    if (!accountID) accountID = entry.accountID;
    amounts.push_back(entry.amount);
  }
  if (!accountID) return std::nullopt;
  RuleSubject subject{std::nullopt, transaction.memo, *accountID, amounts.front()};
  try {
    subject.amount = Money::sum(amounts, amounts.front().currency);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
  if (transaction.payeeID) {
    auto name = payeeNames.find(*transaction.payeeID);
    if (name != payeeNames.end()) subject.payeeName = name->second;
  }
  return subject;
}

std::set<Uuid> categoriesOf(const LedgerTransaction& transaction) {
  std::set<Uuid> categories;
  for (const auto& entry : transaction.entries)
    if (entry.categoryID) categories.insert(*entry.categoryID);
  return categories;
}

// Tag names the way the tag repository matches them.
std::string tagKey(const std::string& name) { return text::caseFolded(text::trimmed(name)); }

bool carriesTags(const std::vector<Tag>& current, const std::vector<std::string>& names) {
  std::unordered_set<std::string> present;
  for (const auto& tag : current) present.insert(tagKey(tag.name));
  for (const auto& name : names) {
    std::string key = tagKey(name);
    if (!key.empty() && !present.contains(key)) return false;
  }
  return true;
}

std::vector<Tag> currentTags(TagRepository& tags, const Uuid& transactionID) {
  auto found = tags.tagsByTransaction({transactionID});
  auto it = found.find(transactionID);
  return it == found.end() ? std::vector<Tag>{} : it->second;
}

}  // namespace

RuleBackfill::Outcome RuleBackfill::run(const std::vector<Rule>& rules,
                                        TransactionRepository& transactions,
                                        ReceiptLineRepository& receiptLines, TagRepository& tags,
                                        const std::unordered_map<Uuid, std::string>& payeeNames) {
  Outcome outcome;
  std::vector<LedgerTransaction> ledger;
  try {
    ledger = transactions.filteredTransactions(TransactionFilter{});
  } catch (const std::exception&) {
    return outcome;
  }

  for (const auto& stored : ledger) {
    auto subject = subjectOf(stored, payeeNames);
    if (!subject) continue;
    auto applied = RulesEngine::apply(rules, stored, *subject);
    if (!applied) continue;
    bool transactionChanges = applied->transaction != stored;
    if (!transactionChanges && applied->tagNames.empty()) continue;

    std::optional<std::vector<Tag>> tagsRead;
    try {
      // Tags only: nothing to do when the transaction already has them.
      if (!transactionChanges) {
        tagsRead = currentTags(tags, stored.id);
        if (carriesTags(*tagsRead, applied->tagNames)) continue;
      }

      bool itemised = false;
      if (categoriesOf(stored) != categoriesOf(applied->transaction))
        itemised = !receiptLines.lines(stored.id).empty();
      if (stored.status == TransactionStatus::reconciled || itemised) {
        ++outcome.skipped;
        continue;
      }

      transactions.save(applied->transaction);
    } catch (const std::exception&) {
      ++outcome.skipped;
      continue;
    }

    if (!applied->tagNames.empty()) {
      try {
        std::vector<std::string> names;
        for (const auto& tag : tagsRead ? *tagsRead : currentTags(tags, stored.id))
          names.push_back(tag.name);
        names.insert(names.end(), applied->tagNames.begin(), applied->tagNames.end());
        tags.setTags(names, stored.id);
      } catch (const std::exception&) {
        // A stored change of the transaction itself stays counted as such.
        if (!transactionChanges) {
          ++outcome.skipped;
          continue;
        }
        ++outcome.tagsFailed;
      }
    }
    ++outcome.changed;
  }
  return outcome;
}

}  // namespace coffer
