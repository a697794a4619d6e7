// The hits of named things: the app's places and actions, payees,
// categories, accounts, tags, products, commitments, rules, currencies, help
// topics and settings, scored against a query's terms. Pure: payee counts
// come from the caller.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/search/search_catalogue.h"
#include "core/search/search_results.h"

namespace coffer::LedgerSearch {

struct WordRow {
  SearchKind kind;
  std::string_view id;
  std::vector<std::string_view> words;
};

// The app's places and actions with their folded words.
const std::vector<WordRow>& searchPlaces();
// Help topics with their folded words (kind help).
const std::vector<WordRow>& helpTopicWords();

// Places, actions and report pages: table rows at 600 or more count 50
// less; local names of those kinds at 600 or more count fully.
std::vector<SearchHit> placeHits(const std::vector<std::string>& terms,
                                 const std::vector<SearchLocalName>& localNames);
// Payees with their transaction counts (0 when absent from `counts`).
std::vector<SearchHit> payeeHits(const SearchCatalogue& catalogue,
                                 const std::vector<std::string>& terms,
                                 const std::map<Uuid, std::int64_t>& counts);
std::vector<SearchHit> namedHits(const std::vector<SearchCatalogue::Named>& entries,
                                 SearchKind kind, const std::vector<std::string>& terms);
std::vector<SearchHit> commitmentHits(const SearchCatalogue& catalogue,
                                      const std::vector<std::string>& terms);
// By name, else by the best condition 100 lower.
std::vector<SearchHit> ruleHits(const SearchCatalogue& catalogue,
                                const std::vector<std::string>& terms);
// Code prefixes (one term of 2 or 3 letters), custom currency names and
// local currency names of known codes.
std::vector<SearchHit> currencyHits(const SearchCatalogue& catalogue,
                                    const std::vector<std::string>& terms,
                                    const std::vector<SearchLocalName>& localNames);
std::vector<SearchHit> helpHits(const std::vector<std::string>& terms,
                                const std::vector<SearchLocalName>& localNames);
// Local names of `kind` at any score.
std::vector<SearchHit> localNameHits(SearchKind kind, const std::vector<std::string>& terms,
                                     const std::vector<SearchLocalName>& localNames);

}  // namespace coffer::LedgerSearch
