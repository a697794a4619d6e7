// The user's names that one question is read against: categories, payees
// with their aliases, accounts, tags, products and commitments, each list in
// the order the database gave it; and the tolerant look-ups that turn a name
// written by the user into entries.
//
// A name's folded form is its normalised search text ("Café Central" and
// "CAFE  central!" are both "cafe central"). make() folds every name and
// alias once and keeps the folded forms on the entry; look-ups read those and
// fold only entries that have none (an entry built by hand).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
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
  // One name or alias as the look-ups compare it.
  struct FoldedName {
    // text::normalizedSearchText of the name, and its character count.
    std::string search;
    std::size_t searchCharacters = 0;
    // The words of `search` (0 when it is empty).
    std::size_t searchWords = 0;
    // AssistantText::foldedForm of the name, and its character count.
    std::string words;
    std::size_t wordsCharacters = 0;

    static FoldedName of(std::string_view name);

    friend bool operator==(const FoldedName&, const FoldedName&) = default;
  };

  // The folded name of an entry and its aliases, in the same order.
  struct FoldedNames {
    FoldedName name;
    std::vector<FoldedName> aliases;

    friend bool operator==(const FoldedNames&, const FoldedNames&) = default;
  };

  struct Entry {
    Uuid id;
    // As stored, not folded.
    std::string name;
    // Categories only: the parent category.
    std::optional<Uuid> parentID;
    // Payees only: the raw texts of its aliases.
    std::vector<std::string> aliases;
    // The name and aliases folded, when the entry was folded (foldNames);
    // stale once the name or the aliases change, so whoever changes them
    // folds the entry again or resets this. Not part of equality or hash.
    std::shared_ptr<const FoldedNames> folded;
    // Accounts only: the account's built-in type (none for a custom type).
    // Not part of equality or hash.
    std::optional<BuiltInAccountType> accountType;

    // Folds the name and the aliases into `folded`.
    void foldNames();

    // Equal ids, names, parents and aliases.
    friend bool operator==(const Entry& a, const Entry& b) {
      return a.id == b.id && a.name == b.name && a.parentID == b.parentID && a.aliases == b.aliases;
    }
  };

  std::vector<Entry> categories;
  std::vector<Entry> payees;
  std::vector<Entry> accounts;
  std::vector<Entry> tags;
  std::vector<Entry> products;
  std::vector<Entry> commitments;

  // One entry per item, in input order, every name folded. Aliases of a
  // payee that is not among the payees are dropped; product aliases are not
  // used.
  static AssistantCatalogue make(const std::vector<Category>& categories,
                                 const std::vector<Payee>& payees,
                                 const std::vector<PayeeAlias>& payeeAliases,
                                 const std::vector<Account>& accounts, const std::vector<Tag>& tags,
                                 const std::vector<Product>& products,
                                 const std::vector<ScheduledTransaction>& commitments);

  // Folds every entry of every list again.
  void foldNames();

  // The list that serves the kind.
  const std::vector<Entry>& entries(AssistantNameKind kind) const;

  // Entries of the kind the term names, by the first tier that finds any:
  // an equal folded name, the same words up to plural endings, then (terms
  // of 3 characters or more) containment either way, then a word prefix.
  // Without `nameInsideTerm`, a name that lies inside a longer term is no
  // match ("Casa" in "Casa Qwxyz").
  std::vector<Entry> lookUp(std::string_view term, AssistantNameKind kind,
                            bool nameInsideTerm = true) const;

  // Entries with a folded name (or alias) equal to the folded term or with
  // the same words; no looser tiers.
  std::vector<Entry> entriesNamed(std::string_view term, AssistantNameKind kind) const;
  bool hasName(std::string_view term, AssistantNameKind kind) const;

  // For each term, the kinds (by assistantNameKindAllCases position) for
  // which hasName holds, found in one walk of every list.
  using KindSet = std::array<bool, assistantNameKindAllCases.size()>;
  std::vector<KindSet> kindsNamed(std::span<const std::string> terms) const;

  // The entry as offered to the user; a category carries its parent's name
  // when the parent is in the catalogue.
  AssistantCandidate candidate(const Entry& entry, AssistantNameKind kind) const;

  friend bool operator==(const AssistantCatalogue&, const AssistantCatalogue&) = default;
};

// The entry's folded names: its own when it was folded, else `scratch`
// filled now.
const AssistantCatalogue::FoldedNames& foldedNamesOf(const AssistantCatalogue::Entry& entry,
                                                     AssistantCatalogue::FoldedNames& scratch);

// The aliases grouped by payee, each group in input order.
std::unordered_map<Uuid, std::vector<PayeeAlias>> payeeAliasesByPayee(
    std::span<const PayeeAlias> aliases);

namespace AssistantCues {

// Plural-tolerant equality of two folded texts: as many words, and at every
// position word forms in common. Two texts without words are the same.
bool sameWords(std::string_view a, std::string_view b);

// The first two bytes of a text as one number below 65,536 (0 past the
// end). Search texts that sameWords matches share it: a plural form keeps
// at least three characters of its word.
std::size_t leadingPair(std::string_view text);

}  // namespace AssistantCues

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantCatalogue::Entry> {
  std::size_t operator()(const coffer::AssistantCatalogue::Entry& e) const noexcept;
};
