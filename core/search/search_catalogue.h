// Every named thing of the open space that a search can find besides
// transactions: payees, categories, accounts, tags, products, commitments,
// rules, custom currencies and the currencies in use. A snapshot value built
// from the repository lists; services/search loads it afresh for each search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/tag.h"
#include "core/money/currency_code.h"
#include "core/money/custom_currency.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "core/search/text_match.h"
#include "core/support/uuid.h"

namespace coffer {

struct SearchCatalogue {
  // One payee, category, account, tag or product.
  struct Named {
    Uuid id;
    std::string name;
    // Payees and products: the raw texts of their aliases.
    std::vector<std::string> printed;
    // Payees only: each printed name's search words without the common
    // alias words, joined by one blank (possibly empty); same length as
    // `printed`.
    std::vector<std::string> printedForMatching;
    // Categories and accounts only.
    bool isArchived = false;
    // Categories only.
    std::optional<Uuid> parentID;

    friend bool operator==(const Named&, const Named&) = default;
  };

  struct Commitment {
    Uuid id;
    std::string name;
    std::optional<Money> amount;
    friend bool operator==(const Commitment&, const Commitment&) = default;
  };

  struct RuleEntry {
    Uuid id;
    std::string name;
    // The non-empty condition texts, in rule order.
    std::vector<std::string> conditions;
    friend bool operator==(const RuleEntry&, const RuleEntry&) = default;
  };

  struct CustomCurrencyName {
    std::string code;
    std::string name;
    friend bool operator==(const CustomCurrencyName&, const CustomCurrencyName&) = default;
  };

  std::vector<Named> payees;
  std::vector<Named> categories;
  std::vector<Named> accounts;
  std::vector<Named> tags;
  std::vector<Named> products;
  std::vector<Commitment> commitments;
  std::vector<RuleEntry> rules;
  std::vector<CustomCurrencyName> customCurrencies;
  // The accounts' currencies, each once, in order of first occurrence.
  std::vector<CurrencyCode> currencies;

  // The score of a name with its printed forms; the form's position when a
  // form gave it.
  struct EntryScore {
    std::int64_t score = 0;
    std::optional<std::size_t> printedIndex;
    friend bool operator==(const EntryScore&, const EntryScore&) = default;
  };

  // The name's matchScore, or a form's 100 lower when the form scores 600
  // or more and beats the best so far strictly; nothing when neither does.
  static std::optional<EntryScore> entryScore(std::string_view name,
                                              const std::vector<std::string>& printedForms,
                                              const std::vector<std::string>& terms);

  // One matched entry: its entry score (200 lower when archived) and the
  // raw printed name that gave it, if one did.
  struct Match {
    Named entry;
    std::int64_t score = 0;
    std::optional<std::string> printed;
    friend bool operator==(const Match&, const Match&) = default;
  };

  // Higher score first, then name in code-point order of the composed
  // names, then list order.
  static std::vector<Match> matches(const std::vector<Named>& entries,
                                    const std::vector<std::string>& terms);
  // The entries whose entry score is 500 or more, archived or not.
  static std::set<Uuid> matchingIDs(const std::vector<Named>& entries,
                                    const std::vector<std::string>& terms);
  // The categories given with every descendant, parent cycles included.
  std::set<Uuid> withDescendants(std::set<Uuid> categoryIDs) const;
  // The ledger query's words: payees at any score; categories (with their
  // descendants), tags, accounts and products at 500 or more.
  TransactionTextMatch::Words textMatchWords(const std::vector<std::string>& terms) const;

  // The lists as the repositories read them (each already in its order);
  // aliases of deleted payees count towards the common alias words.
  static SearchCatalogue make(
      const std::vector<PayeeAlias>& payeeAliases, const std::vector<ProductAlias>& productAliases,
      const std::vector<Account>& accounts, const std::vector<Payee>& payees,
      const std::vector<Category>& categories, const std::vector<Tag>& tags,
      const std::vector<Product>& products, const std::vector<ScheduledTransaction>& schedules,
      const std::vector<Rule>& rules, const std::vector<CustomCurrency>& customCurrencies);

  // The search words found in the printed names of 3 or more payees; each
  // inner list is one payee's printed names.
  static std::set<std::string> commonAliasWords(
      const std::vector<std::vector<std::string>>& printedByPayee);

  // The normalised texts of the names of payees, payees' printed names,
  // categories, accounts, tags and products; never the empty text.
  std::set<std::string> foldedNames() const;

  friend bool operator==(const SearchCatalogue&, const SearchCatalogue&) = default;
};

}  // namespace coffer
