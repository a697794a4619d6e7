#include "services/rules/rule_backfill.h"

#include <exception>
#include <optional>
#include <set>
#include <unordered_set>

#include "core/rules/rules_engine.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"

namespace coffer {

namespace {

// Transactions looked at per round of reads and writes. Each write's
// commit rewrites every page it touched, and the changes of one round are
// spread over the whole file, so fewer, larger writes store much less; a
// round's write holds the writer for a few tenths of a second.
constexpr std::size_t kChunk = 2500;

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
std::string tagKey(const std::string& name) { return text::folded(text::trimmed(name)); }

bool carriesTags(const std::vector<Tag>& current, const std::vector<std::string>& names) {
  std::unordered_set<std::string> present;
  for (const auto& tag : current) present.insert(tagKey(tag.name));
  for (const auto& name : names) {
    std::string key = tagKey(name);
    if (!key.empty() && !present.contains(key)) return false;
  }
  return true;
}

// How one of the backfill's reads or writes ended: done, or failed on the
// ledger's side (a locked or investment-owned transaction, a row or value it
// does not take), which the counts take. A failure of the storage itself
// (busy, disk full, ...) is neither: it passes to the caller.
enum class BackfillStep { done, failed };

template <class Step>
BackfillStep backfillStep(Step&& step) {
  try {
    step();
    return BackfillStep::done;
  } catch (const std::exception&) {
    rethrowOutsideFailure();
    return BackfillStep::failed;
  }
}

// A transaction some rule would change.
struct Candidate {
  const LedgerTransaction* stored;
  RuleOutcome outcome;
  bool changesTransaction;
  std::vector<Tag> tags;
};

class Run {
 public:
  Run(TransactionRepository& transactions, ReceiptLineRepository& receiptLines, TagRepository& tags)
      : transactions(transactions), receiptLines(receiptLines), tags(tags) {}

  RuleBackfill::Outcome outcome;

  // Reads what the chunk needs in one call per kind, stores the surviving
  // transactions in one write (one by one when that write is refused), then
  // adds their tags.
  void process(std::vector<Candidate>& chunk) {
    std::vector<Candidate*> live;
    for (auto& c : chunk) live.push_back(&c);

    std::unordered_set<Uuid> tagged;
    for (auto* c : live)
      if (!c->outcome.tagNames.empty()) tagged.insert(c->stored->id);
    if (!tagged.empty()) {
      std::unordered_map<Uuid, std::vector<Tag>> found;
      if (backfillStep([&] { found = tags.tagsByTransaction(tagged); }) == BackfillStep::done) {
        for (auto* c : live)
          if (auto it = found.find(c->stored->id); it != found.end()) c->tags = it->second;
      } else {
        live = dropping(live, [&](Candidate* c) { return tagged.contains(c->stored->id); });
      }
    }
    // Tags only, and already there: nothing to do, nothing to count.
    std::erase_if(live, [](Candidate* c) {
      return !c->changesTransaction && carriesTags(c->tags, c->outcome.tagNames);
    });

    std::unordered_set<Uuid> recategorised;
    for (auto* c : live)
      if (categoriesOf(*c->stored) != categoriesOf(c->outcome.transaction))
        recategorised.insert(c->stored->id);
    std::unordered_map<Uuid, std::vector<ReceiptLineItem>> lines;
    if (!recategorised.empty()) {
      if (backfillStep([&] { lines = receiptLines.linesByTransaction(recategorised); }) ==
          BackfillStep::failed)
        live = dropping(live, [&](Candidate* c) { return recategorised.contains(c->stored->id); });
    }
    live = dropping(live, [&](Candidate* c) {
      return c->stored->status == TransactionStatus::reconciled ||
             (recategorised.contains(c->stored->id) && lines.contains(c->stored->id));
    });

    std::vector<LedgerTransaction> toStore;
    for (auto* c : live) toStore.push_back(c->outcome.transaction);
    // A refused chunk is stored one by one, leaving out those refused alone.
    if (!toStore.empty() &&
        backfillStep([&] { transactions.saveAll(toStore); }) == BackfillStep::failed)
      live = dropping(live, [&](Candidate* c) {
        return backfillStep([&] { transactions.save(c->outcome.transaction); }) ==
               BackfillStep::failed;
      });

    for (auto* c : live) {
      if (!c->outcome.tagNames.empty()) {
        std::vector<std::string> names;
        for (const auto& tag : c->tags) names.push_back(tag.name);
        names.insert(names.end(), c->outcome.tagNames.begin(), c->outcome.tagNames.end());
        if (backfillStep([&] { tags.setTags(names, c->stored->id); }) == BackfillStep::failed) {
          // A stored change of the transaction itself stays counted as such.
          if (!c->changesTransaction) {
            ++outcome.skipped;
            continue;
          }
          ++outcome.tagsFailed;
        }
      }
      ++outcome.changed;
    }
  }

 private:
  TransactionRepository& transactions;
  ReceiptLineRepository& receiptLines;
  TagRepository& tags;

  // The candidates `left` does not leave alone; those it does count as skipped.
  template <class Left>
  std::vector<Candidate*> dropping(const std::vector<Candidate*>& candidates, Left left) {
    std::vector<Candidate*> kept;
    for (auto* c : candidates) {
      if (left(c))
        ++outcome.skipped;
      else
        kept.push_back(c);
    }
    return kept;
  }
};

}  // namespace

RuleBackfill::Outcome RuleBackfill::run(const std::vector<Rule>& rules,
                                        TransactionRepository& transactions,
                                        ReceiptLineRepository& receiptLines, TagRepository& tags,
                                        const std::unordered_map<Uuid, std::string>& payeeNames) {
  Run run(transactions, receiptLines, tags);
  std::vector<LedgerTransaction> ledger;
  if (backfillStep([&] { ledger = transactions.filteredTransactions(TransactionFilter{}); }) ==
      BackfillStep::failed)
    return run.outcome;

  const RuleMatcher matcher(rules);
  std::vector<Candidate> chunk;
  for (const auto& stored : ledger) {
    // Split transactions and transfers are never changed.
    if (stored.entries.size() > 2 || stored.isTransfer()) continue;
    auto subject = subjectOf(stored, payeeNames);
    if (!subject) continue;
    const Rule* first = matcher.firstMatch(*subject);
    if (first == nullptr) continue;
    auto applied = RulesEngine::apply({*first}, stored, *subject);
    if (!applied) continue;
    bool changesTransaction = applied->transaction != stored;
    if (!changesTransaction && applied->tagNames.empty()) continue;
    chunk.push_back({&stored, std::move(*applied), changesTransaction, {}});
    if (chunk.size() == kChunk) {
      run.process(chunk);
      chunk.clear();
    }
  }
  if (!chunk.empty()) run.process(chunk);
  return run.outcome;
}

}  // namespace coffer
