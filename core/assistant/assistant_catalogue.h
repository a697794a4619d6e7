// The user's names that one question is read against: categories, payees
// with their aliases, accounts, tags, products and commitments, each list in
// the order the database gave it; and the tolerant look-ups that turn a name
// written by the user into entries.
//
// A name's folded form is its normalised search text ("Café Central" and
// "CAFE  central!" are both "cafe central"); look-ups fold every name afresh.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/accounts/account.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/tag.h"
#include "core/receipts/product.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/uuid.h"

namespace coffer {

struct AssistantCatalogue {
  struct Entry {
    Uuid id;
    // As stored, not folded.
    std::string name;
    // Categories only: the parent category.
    std::optional<Uuid> parentID;
    // Payees only: the raw texts of its aliases.
    std::vector<std::string> aliases;

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  std::vector<Entry> categories;
  std::vector<Entry> payees;
  std::vector<Entry> accounts;
  std::vector<Entry> tags;
  std::vector<Entry> products;
  std::vector<Entry> commitments;

  // One entry per item, in input order. Aliases of a payee that is not among
  // the payees are dropped; product aliases are not used.
  static AssistantCatalogue make(const std::vector<Category>& categories,
                                 const std::vector<Payee>& payees,
                                 const std::vector<PayeeAlias>& payeeAliases,
                                 const std::vector<Account>& accounts, const std::vector<Tag>& tags,
                                 const std::vector<Product>& products,
                                 const std::vector<ScheduledTransaction>& commitments);

  // The list that serves the kind.
  const std::vector<Entry>& entries(AssistantNameKind kind) const;

  // Entries of the kind the term names, by the first tier that finds any:
  // an equal folded name, the same words up to plural endings, then (terms
  // of 3 characters or more) containment either way, then a word prefix.
  std::vector<Entry> lookUp(std::string_view term, AssistantNameKind kind) const;

  // Entries with a folded name (or alias) equal to the folded term or with
  // the same words; no looser tiers.
  std::vector<Entry> entriesNamed(std::string_view term, AssistantNameKind kind) const;
  bool hasName(std::string_view term, AssistantNameKind kind) const;

  // The entry as offered to the user; a category carries its parent's name
  // when the parent is in the catalogue.
  AssistantCandidate candidate(const Entry& entry, AssistantNameKind kind) const;

  friend bool operator==(const AssistantCatalogue&, const AssistantCatalogue&) = default;
};

// The aliases grouped by payee, each group in input order.
std::unordered_map<Uuid, std::vector<PayeeAlias>> payeeAliasesByPayee(
    std::span<const PayeeAlias> aliases);

namespace AssistantCues {

// Plural-tolerant equality of two folded texts: as many words, and at every
// position word forms in common. Two texts without words are the same.
bool sameWords(std::string_view a, std::string_view b);

}  // namespace AssistantCues

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantCatalogue::Entry> {
  std::size_t operator()(const coffer::AssistantCatalogue::Entry& e) const noexcept;
};
