// The selected candidates of an import plan turned into ledger transactions:
// each gets its payee from the import's payee decisions, a category (the
// payee's usual one when it fits the direction of the money, else the
// chooser's), and then the effect of the first of the user's rules that
// matches it, with the tag names that rule asks for.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/ledger/ledger_transaction.h"
#include "core/rules/rule.h"
#include "core/support/uuid.h"
#include "services/importexport/import_records.h"

namespace coffer {

class ImportSorting {
 public:
  // The category of a candidate whose payee has no fitting usual category.
  using CategoryChooser = std::function<Uuid(const ImportCandidate&)>;

  struct Sorted {
    // One per selected candidate, in candidate order.
    std::vector<LedgerTransaction> transactions;
    // The tag names a matching rule adds; only transactions with some.
    std::unordered_map<Uuid, std::vector<std::string>> tags;

    friend bool operator==(const Sorted&, const Sorted&) = default;
  };

  // Only payees' usual categories that are among `categories` and not
  // archived are remembered.
  ImportSorting(std::vector<Rule> rules, const std::vector<Payee>& payees,
                const std::vector<Category>& categories);

  // `payeeIDs` maps a payee text, trimmed with its letter case kept, to the
  // payee decided for it.
  Sorted sorted(const std::vector<ImportCandidate>& candidates,
                const std::unordered_map<std::string, Uuid>& payeeIDs,
                const CategoryChooser& chooser) const;
  // Every candidate without a fitting usual category gets `categoryID`.
  Sorted sorted(const std::vector<ImportCandidate>& candidates,
                const std::unordered_map<std::string, Uuid>& payeeIDs,
                const Uuid& categoryID) const;

  // The first step of `sorted`: the transactions before the rules run.
  std::vector<LedgerTransaction> transactions(const std::vector<ImportCandidate>& candidates,
                                              const std::unordered_map<std::string, Uuid>& payeeIDs,
                                              const CategoryChooser& chooser) const;

  const std::vector<Rule>& rules() const { return rules_; }
  const std::unordered_map<Uuid, std::string>& payeeNames() const { return payeeNames_; }

 private:
  struct Remembered {
    Uuid categoryID;
    CategoryKind kind;
  };

  std::vector<Rule> rules_;
  std::unordered_map<Uuid, std::string> payeeNames_;
  std::unordered_map<Uuid, Remembered> remembered_;
};

}  // namespace coffer
