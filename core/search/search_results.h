// What one search produces: hits, hits grouped by kind, how the search ended
// and the answer bundling them with the reading of the query; the choice of
// which parts of a reading to apply; and the app-side names the screens hand
// to the search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/search/search_reading.h"
#include "core/support/uuid.h"

namespace coffer {

enum class SearchKind {
  place,
  action,
  reportsPage,
  payee,
  transaction,
  category,
  account,
  tag,
  product,
  item,
  commitment,
  rule,
  currency,
  help,
  setting,
};

inline constexpr std::array<SearchKind, 15> searchKindAllCases = {
    SearchKind::place,       SearchKind::action,   SearchKind::reportsPage, SearchKind::payee,
    SearchKind::transaction, SearchKind::category, SearchKind::account,     SearchKind::tag,
    SearchKind::product,     SearchKind::item,     SearchKind::commitment,  SearchKind::rule,
    SearchKind::currency,    SearchKind::help,     SearchKind::setting};

enum class SearchField {
  name,
  printedName,
  memo,
  payee,
  category,
  tag,
  account,
  amount,
  itemText,
  code,
  condition,
};

inline constexpr std::array<SearchField, 11> searchFieldAllCases = {
    SearchField::name,     SearchField::printedName, SearchField::memo,     SearchField::payee,
    SearchField::category, SearchField::tag,         SearchField::account,  SearchField::amount,
    SearchField::itemText, SearchField::code,        SearchField::condition};

enum class SearchOutcome { results, nothingFound, tooShort };

inline constexpr std::array<SearchOutcome, 3> searchOutcomeAllCases = {
    SearchOutcome::results, SearchOutcome::nothingFound, SearchOutcome::tooShort};

// The case name; also the stored and JSON form. Reading takes exact texts.
std::string_view toText(SearchKind kind);
std::string_view toText(SearchField field);
std::string_view toText(SearchOutcome outcome);
std::optional<SearchKind> searchKindFromText(std::string_view text);
std::optional<SearchField> searchFieldFromText(std::string_view text);
std::optional<SearchOutcome> searchOutcomeFromText(std::string_view text);

void to_json(nlohmann::json& j, SearchKind kind);
void from_json(const nlohmann::json& j, SearchKind& kind);
void to_json(nlohmann::json& j, SearchField field);
void from_json(const nlohmann::json& j, SearchField& field);
void to_json(nlohmann::json& j, SearchOutcome outcome);
void from_json(const nlohmann::json& j, SearchOutcome& outcome);

// A highlighted span of a snippet, in UTF-16 code units.
struct SearchRange {
  std::int64_t start = 0;
  std::int64_t length = 0;

  // {"start", "length"}, both required.
  nlohmann::json toJson() const;
  static SearchRange fromJson(const nlohmann::json& j);

  friend bool operator==(const SearchRange&, const SearchRange&) = default;
};

struct SearchSnippet {
  SearchField field = SearchField::name;
  std::string text;
  // Sorted, overlaps merged.
  std::vector<SearchRange> highlights;

  friend bool operator==(const SearchSnippet&, const SearchSnippet&) = default;
};

struct SearchHit {
  SearchKind kind = SearchKind::place;
  // For a ledger record, its UUID text.
  std::string id;
  std::optional<std::string> name;
  std::int64_t score = 0;
  std::optional<SearchSnippet> snippet;
  bool isArchived = false;
  std::optional<Uuid> transactionID;
  std::optional<Money> amount;
  std::optional<std::int64_t> count;

  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

struct SearchGroup {
  SearchKind kind = SearchKind::place;
  std::vector<SearchHit> hits;
  // Hits found before the group was cut.
  std::int64_t total = 0;

  friend bool operator==(const SearchGroup&, const SearchGroup&) = default;
};

// Which parts of a reading a search applies.
struct SearchChoice {
  bool amount = false;
  // Set: the amount's number words stay terms and receipt lines are searched.
  bool words = false;
  bool window = false;

  // {"amount", "words", "window"}, all required.
  nlohmann::json toJson() const;
  static SearchChoice fromJson(const nlohmann::json& j);

  friend bool operator==(const SearchChoice&, const SearchChoice&) = default;
};

struct SearchAnswer {
  SearchOutcome outcome = SearchOutcome::tooShort;
  SearchReading reading;
  std::vector<SearchGroup> groups;
  // The transactions behind the transaction and item hits.
  std::vector<LedgerTransaction> transactions;
};

// An app-side thing (place, action, setting, help topic) found like a name.
struct SearchLocalName {
  SearchKind kind = SearchKind::place;
  std::string id;
  std::string name;

  // {"kind", "id", "name"}, all required.
  nlohmann::json toJson() const;
  static SearchLocalName fromJson(const nlohmann::json& j);

  friend bool operator==(const SearchLocalName&, const SearchLocalName&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SearchRange> {
  std::size_t operator()(const coffer::SearchRange& r) const noexcept;
};
template <>
struct std::hash<coffer::SearchSnippet> {
  std::size_t operator()(const coffer::SearchSnippet& s) const noexcept;
};
template <>
struct std::hash<coffer::SearchHit> {
  std::size_t operator()(const coffer::SearchHit& h) const noexcept;
};
template <>
struct std::hash<coffer::SearchGroup> {
  std::size_t operator()(const coffer::SearchGroup& g) const noexcept;
};
template <>
struct std::hash<coffer::SearchChoice> {
  std::size_t operator()(const coffer::SearchChoice& c) const noexcept;
};
template <>
struct std::hash<coffer::SearchLocalName> {
  std::size_t operator()(const coffer::SearchLocalName& n) const noexcept;
};
