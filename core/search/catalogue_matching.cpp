// Scoring the catalogue's named things against a query's terms.
#include <algorithm>

#include "core/search/search_catalogue.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

std::optional<SearchCatalogue::EntryScore> scoreOf(const SearchCatalogue::Named& entry,
                                                   const std::vector<std::string>& terms) {
  // The forms made for matching, when there are any, take the place of the printed ones in
  // scoring.
  const auto& forms = entry.printedForMatching.empty() ? entry.printed : entry.printedForMatching;
  return SearchCatalogue::entryScore(entry.name, forms, terms);
}

}  // namespace

std::vector<SearchCatalogue::Match> SearchCatalogue::matches(
    const std::vector<Named>& entries, const std::vector<std::string>& terms) {
  struct Ranked {
    Match match;
    std::string sortName;
  };
  std::vector<Ranked> ranked;
  for (const auto& entry : entries) {
    auto score = scoreOf(entry, terms);
    if (!score) continue;
    // The 200 taken off only ranks archived entries lower: 600 becomes 400 and falls behind an
    // active 450. It removes nothing from the result.
    Match match{entry, score->score - (entry.isArchived ? 200 : 0), std::nullopt};
    // The index counts in the list that was scored, which may be printedForMatching, so both lists
    // must run in the same order. Where `printed` is shorter, the match carries no printed form.
    if (score->printedIndex && *score->printedIndex < entry.printed.size()) {
      match.printed = entry.printed[*score->printedIndex];
    }
    // Composed once here, so the sort need not do it at each comparison and differently encoded
    // spellings of a name sort alike.
    ranked.push_back({std::move(match), text::nfc(entry.name)});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.match.score != b.match.score) return a.match.score > b.match.score;
    return a.sortName < b.sortName;
  });
  std::vector<Match> result;
  result.reserve(ranked.size());
  for (auto& r : ranked) result.push_back(std::move(r.match));
  return result;
}

std::set<Uuid> SearchCatalogue::matchingIDs(const std::vector<Named>& entries,
                                            const std::vector<std::string>& terms) {
  std::set<Uuid> ids;
  for (const auto& entry : entries) {
    auto score = scoreOf(entry, terms);
    // Uses the score without the archived deduction, so an archived entry at 600 still counts.
    if (score && score->score >= 500) ids.insert(entry.id);
  }
  return ids;
}

std::set<Uuid> SearchCatalogue::withDescendants(std::set<Uuid> categoryIDs) const {
  // Passes repeat because a child may be listed before its parent. With C under B, B under A,
  // listed C, B, and A given, the first pass adds B, the second C, and the third adds nothing and
  // ends. Only new insertions count, so a cycle of parents ends too.
  while (true) {
    bool added = false;
    for (const auto& category : categories) {
      if (category.parentID && categoryIDs.count(*category.parentID) != 0 &&
          categoryIDs.insert(category.id).second) {
        added = true;
      }
    }
    if (!added) return categoryIDs;
  }
}

TransactionTextMatch::Words SearchCatalogue::textMatchWords(
    const std::vector<std::string>& terms) const {
  TransactionTextMatch::Words words;
  words.terms = terms;
  // Payees are taken at whatever score they match, whereas the other kinds must reach 500 in
  // matchingIDs.
  for (const auto& match : matches(payees, terms)) words.payeeIDs.insert(match.entry.id);
  words.categoryIDs = withDescendants(matchingIDs(categories, terms));
  words.tagIDs = matchingIDs(tags, terms);
  words.accountIDs = matchingIDs(accounts, terms);
  words.productIDs = matchingIDs(products, terms);
  words.searchesLines = true;
  return words;
}

}  // namespace coffer
