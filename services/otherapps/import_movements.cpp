/*
 * Turns the parsed rows into ledger transactions, one for each row or for each run of rows that
 * together form a split. addMovements gathers the run and resolves a category for each of its
 * rows; addCategorised then checks it for overflow and for a stored duplicate before recording it.
 * The list of rows must not change meanwhile, because a group holds pointers into it.
 */
#include "core/support/checked_int.h"
#include "services/otherapps/import_state.h"

namespace coffer {

namespace {

// The next part has to follow directly: with two parts gathered only index 3 fits, and count,
// account, date and payee must equal those of the first.
bool continuesSplit(const ParsedRow& first, const ParsedRow& next, std::int64_t gathered) {
  const auto& mark = next.row.split;
  return mark && mark->count == first.row.split->count && mark->index == gathered + 1 &&
         next.account == first.account && next.date == first.date &&
         next.row.payee == first.row.payee;
}

}  // namespace

void AppImportState::addMovements() {
  std::size_t at = 0;
  while (at < rows.size()) {
    std::vector<const ParsedRow*> group{&rows[at]};
    const auto& first = rows[at];
    // Only part 1 opens a group. A part that follows a gap, such as 3 after 1, becomes a movement
    // of its own.
    if (first.row.split && first.row.split->index == 1) {
      while (
          at + group.size() < rows.size() &&
          continuesSplit(first, rows[at + group.size()], static_cast<std::int64_t>(group.size())))
        group.push_back(&rows[at + group.size()]);
    }
    std::vector<Uuid> categoryIDs;
    categoryIDs.reserve(group.size());
    for (const auto* parsed : group)
      categoryIDs.push_back(categories.resolve(parsed->row, parsed->amount.minorUnits, options));
    addCategorised(group, categoryIDs);
    at += group.size();
  }
}

void AppImportState::addCategorised(const std::vector<const ParsedRow*>& group,
                                    const std::vector<Uuid>& categoryIDs) {
  if (group.empty()) return;
  const ParsedRow& first = *group.front();
  std::int64_t sum = 0;
  for (const auto* parsed : group) {
    // The smallest count cannot be negated into its categorised entry.
    auto next = checkedAdd(sum, parsed->amount.minorUnits);
    // One amount that does not fit fails the whole group, since the remaining parts would give a
    // wrong total.
    if (!next || parsed->amount.minorUnits == kInt64Min) {
      for (const auto* failed : group)
        fail(failed->row.line, ImportFailure::UnreadableAmount{failed->row.amount.joinedText()});
      return;
    }
    sum = *next;
  }
  const auto& currency = first.amount.currency;
  // A split is compared by its total, as one movement.
  if (takeStoredDuplicate(first.account, Money(sum, currency), first.date)) {
    for (const auto* parsed : group) duplicateLines.push_back(parsed->row.line);
    return;
  }
  LedgerTransaction transaction;
  transaction.id = freshIDs.next();
  transaction.date = first.date;
  if (first.row.payee) transaction.payeeID = payees.resolve(*first.row.payee);
  bool pending = false;
  std::vector<std::string> tagNames;
  for (const auto* parsed : group) {
    if (!transaction.memo && parsed->row.memo) transaction.memo = parsed->row.memo;
    pending = pending || parsed->row.isPending;
    tagNames.insert(tagNames.end(), parsed->row.tags.begin(), parsed->row.tags.end());
  }
  transaction.status = pending ? TransactionStatus::pending : TransactionStatus::cleared;
  transaction.entries.reserve(group.size() + 1);
  // The entries add up to zero: parts of -30 and -20 give -50 on the account and 30 and 20 on
  // their categories.
  transaction.entries.push_back(
      Entry{freshIDs.next(), first.account, std::nullopt, Money(sum, currency)});
  for (std::size_t i = 0; i < group.size(); ++i)
    transaction.entries.push_back(Entry{freshIDs.next(), first.account, categoryIDs[i],
                                        Money(-group[i]->amount.minorUnits, currency)});
  record(std::move(transaction), tagNames);
}

}  // namespace coffer
