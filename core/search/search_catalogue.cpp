/*
 * Builds a catalogue value from the entity lists and provides the scoring and word helpers that go
 * with it. make first groups aliases by owner, since the common words can only be counted once the
 * printed names of a payee are together, and then copies the entities into their lists in input
 * order. The common words are stripped from the payees' matching forms only; the raw printed names
 * stay beside them. entryScore weighs a name against printed forms through matchScore, and
 * foldedNames reads the finished lists.
 */
#include "core/search/search_catalogue.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/search/match_scores.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Returns an empty string when the common set holds all the words.
std::string withoutWords(std::string_view printed, const std::set<std::string>& common) {
  std::string joined;
  for (const auto& word : text::searchWords(printed)) {
    if (common.count(word) != 0) continue;
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

SearchCatalogue::Named plainNamed(const Uuid& id, const std::string& name, bool archived = false,
                                  std::optional<Uuid> parent = std::nullopt) {
  return SearchCatalogue::Named{id, name, {}, {}, archived, parent};
}

}  // namespace

std::optional<SearchCatalogue::EntryScore> SearchCatalogue::entryScore(
    std::string_view name, const std::vector<std::string>& printedForms,
    const std::vector<std::string>& terms) {
  std::optional<EntryScore> best;
  if (auto score = matchScore(name, terms)) best = EntryScore{*score, std::nullopt};
  for (std::size_t i = 0; i < printedForms.size(); ++i) {
    auto score = matchScore(printedForms[i], terms);
    // Forms below 600 are dropped before the deduction, so a form never yields less than 500. With
    // a name at 600, a form at 800 becomes 700 and wins; with a name at 800 it loses. On equal
    // scores the name or the earlier form stays.
    if (!score || *score < 600) continue;
    const std::int64_t lowered = *score - 100;
    if (!best || lowered > best->score) best = EntryScore{lowered, i};
  }
  return best;
}

std::set<std::string> SearchCatalogue::commonAliasWords(
    const std::vector<std::vector<std::string>>& printedByPayee) {
  std::unordered_map<std::string, std::size_t> payeesHolding;
  for (const auto& printed : printedByPayee) {
    // A set per payee counts a word once however many of its printed names repeat it: four aliases
    // with "market" at one payee add 1, not 4.
    std::unordered_set<std::string> words;
    for (const auto& text : printed) {
      for (auto& word : text::searchWords(text)) words.insert(std::move(word));
    }
    for (const auto& word : words) ++payeesHolding[word];
  }
  std::set<std::string> common;
  for (const auto& [word, count] : payeesHolding) {
    if (count >= 3) common.insert(word);
  }
  return common;
}

SearchCatalogue SearchCatalogue::make(
    const std::vector<PayeeAlias>& payeeAliases, const std::vector<ProductAlias>& productAliases,
    const std::vector<Account>& accounts, const std::vector<Payee>& payees,
    const std::vector<Category>& categories, const std::vector<Tag>& tags,
    const std::vector<Product>& products, const std::vector<ScheduledTransaction>& schedules,
    const std::vector<Rule>& rules, const std::vector<CustomCurrency>& customCurrencies) {
  SearchCatalogue catalogue;

  std::unordered_map<Uuid, std::vector<std::string>> printedByPayee;
  std::vector<std::vector<std::string>> printedGroups;
  for (const auto& alias : payeeAliases) printedByPayee[alias.payeeID].push_back(alias.rawText);
  printedGroups.reserve(printedByPayee.size());
  // The map's order is unspecified, but it does not matter here, because only counts per word come
  // out of the groups.
  for (const auto& [payee, printed] : printedByPayee) printedGroups.push_back(printed);
  const auto common = commonAliasWords(printedGroups);

  std::unordered_map<Uuid, std::vector<std::string>> printedByProduct;
  for (const auto& alias : productAliases) {
    printedByProduct[alias.productID].push_back(alias.rawText);
  }

  for (const auto& account : accounts) {
    // The linear lookup keeps the currencies in account order, archived accounts included.
    if (std::find(catalogue.currencies.begin(), catalogue.currencies.end(), account.currency) ==
        catalogue.currencies.end()) {
      catalogue.currencies.push_back(account.currency);
    }
  }

  for (const auto& payee : payees) {
    Named named = plainNamed(payee.id, payee.name);
    auto found = printedByPayee.find(payee.id);
    if (found != printedByPayee.end()) {
      named.printed = found->second;
      for (const auto& printed : named.printed) {
        // An empty result is pushed too, so one index fits both lists; matchScore finds no words
        // in it and gives nothing.
        named.printedForMatching.push_back(withoutWords(printed, common));
      }
    }
    catalogue.payees.push_back(std::move(named));
  }
  for (const auto& category : categories) {
    catalogue.categories.push_back(
        plainNamed(category.id, category.name, category.isArchived, category.parentID));
  }
  for (const auto& account : accounts) {
    catalogue.accounts.push_back(plainNamed(account.id, account.name, account.isArchived));
  }
  for (const auto& tag : tags) catalogue.tags.push_back(plainNamed(tag.id, tag.name));
  for (const auto& product : products) {
    Named named = plainNamed(product.id, product.name);
    auto found = printedByProduct.find(product.id);
    // Product forms are not stripped, so printedForMatching stays empty here.
    if (found != printedByProduct.end()) named.printed = found->second;
    catalogue.products.push_back(std::move(named));
  }
  for (const auto& schedule : schedules) {
    catalogue.commitments.push_back(Commitment{schedule.id, schedule.name, schedule.amount()});
  }
  for (const auto& rule : rules) {
    RuleEntry entry{rule.id, rule.name, {}};
    for (const auto& condition : rule.conditions) {
      // A rule whose conditions carry no text still gets an entry, with its name.
      if (!condition.text.empty()) entry.conditions.push_back(condition.text);
    }
    catalogue.rules.push_back(std::move(entry));
  }
  for (const auto& currency : customCurrencies) {
    catalogue.customCurrencies.push_back({currency.code.code(), currency.name});
  }
  return catalogue;
}

std::set<std::string> SearchCatalogue::foldedNames() const {
  std::set<std::string> names;
  auto add = [&](std::string_view name) {
    auto normalized = text::normalizedSearchText(name);
    if (!normalized.empty()) names.insert(std::move(normalized));
  };
  for (const auto& payee : payees) add(payee.name);
  for (const auto& payee : payees) {
    for (const auto& printed : payee.printed) add(printed);
  }
  // Pointers let one loop visit the four lists without copying them. Printed names of products are
  // not added, unlike those of payees.
  for (const auto* list : {&categories, &accounts, &tags, &products}) {
    for (const auto& named : *list) add(named.name);
  }
  return names;
}

}  // namespace coffer
