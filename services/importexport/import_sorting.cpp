#include "services/importexport/import_sorting.h"

#include <utility>

#include "core/rules/rules_engine.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

std::optional<Uuid> payeeOf(const ImportCandidate& candidate,
                            const std::unordered_map<std::string, Uuid>& payeeIDs) {
  if (!candidate.payee) return std::nullopt;
  auto found = payeeIDs.find(std::string(text::trimmed(*candidate.payee)));
  if (found == payeeIDs.end()) return std::nullopt;
  return found->second;
}

// The entry that moves the account: the first one without a category.
const Entry* accountEntry(const LedgerTransaction& transaction) {
  for (const Entry& entry : transaction.entries)
    if (!entry.categoryID) return &entry;
  return nullptr;
}

}  // namespace

ImportSorting::ImportSorting(std::vector<Rule> rules, const std::vector<Payee>& payees,
                             const std::vector<Category>& categories)
    : rules_(std::move(rules)) {
  std::unordered_map<Uuid, CategoryKind> kinds;
  for (const Category& category : categories)
    if (!category.isArchived) kinds.emplace(category.id, category.kind);
  for (const Payee& payee : payees) {
    payeeNames_.emplace(payee.id, payee.name);
    if (!payee.defaultCategoryID) continue;
    if (auto kind = kinds.find(*payee.defaultCategoryID); kind != kinds.end())
      remembered_.insert_or_assign(payee.id, Remembered{kind->first, kind->second});
  }
}

std::vector<LedgerTransaction> ImportSorting::transactions(
    const std::vector<ImportCandidate>& candidates,
    const std::unordered_map<std::string, Uuid>& payeeIDs, const CategoryChooser& chooser) const {
  std::vector<LedgerTransaction> out;
  for (const ImportCandidate& candidate : candidates) {
    if (!candidate.isSelected) continue;
    const std::optional<Uuid> payeeID = payeeOf(candidate, payeeIDs);
    const bool isIncome = candidate.amount.minorUnits >= 0;
    std::optional<Uuid> categoryID;
    if (payeeID)
      if (auto usual = remembered_.find(*payeeID); usual != remembered_.end())
        if (usual->second.kind == (isIncome ? CategoryKind::income : CategoryKind::expense))
          categoryID = usual->second.categoryID;
    if (!categoryID) categoryID = chooser(candidate);
    const auto build = isIncome ? &LedgerTransaction::income : &LedgerTransaction::expense;
    out.push_back(build(Uuid::timeOrdered(), candidate.date, candidate.accountID, *categoryID,
                        candidate.amount, payeeID, candidate.memo, TransactionStatus::cleared));
  }
  return out;
}

ImportSorting::Sorted ImportSorting::sorted(const std::vector<ImportCandidate>& candidates,
                                            const std::unordered_map<std::string, Uuid>& payeeIDs,
                                            const CategoryChooser& chooser) const {
  Sorted result{transactions(candidates, payeeIDs, chooser), {}};

  // The statement's own wording names a payee the ledger does not list.
  std::unordered_map<Uuid, std::string> importedNames;
  for (const ImportCandidate& candidate : candidates)
    if (candidate.isSelected)
      if (std::optional<Uuid> payeeID = payeeOf(candidate, payeeIDs))
        importedNames.emplace(*payeeID, *candidate.payee);

  for (LedgerTransaction& transaction : result.transactions) {
    const Entry* account = accountEntry(transaction);
    if (!account) continue;
    RuleSubject subject{.payeeName = std::nullopt,
                        .memo = transaction.memo,
                        .accountID = account->accountID,
                        .amount = account->amount};
    if (transaction.payeeID) {
      if (auto name = payeeNames_.find(*transaction.payeeID); name != payeeNames_.end())
        subject.payeeName = name->second;
      else if (auto imported = importedNames.find(*transaction.payeeID);
               imported != importedNames.end())
        subject.payeeName = imported->second;
    }
    const std::optional<Rule> rule = RulesEngine::firstMatchingRule(rules_, subject);
    if (!rule) continue;
    const RuleAction& action = rule->action;
    if (action.categoryID)
      for (Entry& entry : transaction.entries)
        if (entry.categoryID) entry.categoryID = action.categoryID;
    if (action.payeeID) transaction.payeeID = action.payeeID;
    if (action.memo && !action.memo->empty()) transaction.memo = action.memo;
    if (!action.tagNames.empty()) result.tags[transaction.id] = action.tagNames;
  }
  return result;
}

ImportSorting::Sorted ImportSorting::sorted(const std::vector<ImportCandidate>& candidates,
                                            const std::unordered_map<std::string, Uuid>& payeeIDs,
                                            const Uuid& categoryID) const {
  return sorted(candidates, payeeIDs, [categoryID](const ImportCandidate&) { return categoryID; });
}

}  // namespace coffer
