/*
 * Turns the closed sets and small records of a search into text, JSON and hash values, and reads
 * the text and JSON forms back. The case name is the hub: the enum JSON writers store what toText
 * gives, and the readers pass the decoded string to the matching FromText function and throw when
 * no case fits. Records build on this, so a SearchLocalName stores its kind as text. The hash
 * functions at the end take in the same members that the defaulted == of each type compares.
 */
#include "core/search/search_results.h"

#include <nlohmann/json.hpp>

#include "core/support/closed_set.h"
#include "core/support/hashing.h"
#include "core/support/json_support.h"

namespace coffer {

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a kind is added. The texts are stored, so changing one makes data written under the old text
// unreadable.
std::string_view toText(SearchKind kind) {
  switch (kind) {
    case SearchKind::place:
      return "place";
    case SearchKind::action:
      return "action";
    case SearchKind::reportsPage:
      return "reportsPage";
    case SearchKind::payee:
      return "payee";
    case SearchKind::transaction:
      return "transaction";
    case SearchKind::category:
      return "category";
    case SearchKind::account:
      return "account";
    case SearchKind::tag:
      return "tag";
    case SearchKind::product:
      return "product";
    case SearchKind::item:
      return "item";
    case SearchKind::commitment:
      return "commitment";
    case SearchKind::rule:
      return "rule";
    case SearchKind::currency:
      return "currency";
    case SearchKind::help:
      return "help";
    case SearchKind::setting:
      return "setting";
  }
  // Reached only by a value that is no named case, such as one cast from an integer. The empty
  // text belongs to no case.
  return {};
}

std::string_view toText(SearchField field) {
  switch (field) {
    case SearchField::name:
      return "name";
    case SearchField::printedName:
      return "printedName";
    case SearchField::memo:
      return "memo";
    case SearchField::payee:
      return "payee";
    case SearchField::category:
      return "category";
    case SearchField::tag:
      return "tag";
    case SearchField::account:
      return "account";
    case SearchField::amount:
      return "amount";
    case SearchField::itemText:
      return "itemText";
    case SearchField::code:
      return "code";
    case SearchField::condition:
      return "condition";
  }
  return {};
}

std::string_view toText(SearchOutcome outcome) {
  switch (outcome) {
    case SearchOutcome::results:
      return "results";
    case SearchOutcome::nothingFound:
      return "nothingFound";
    case SearchOutcome::tooShort:
      return "tooShort";
  }
  return {};
}

// The cases come from searchKindAllCases, so a new kind must join that array as well as the enum
// and toText; otherwise it could be written but not read back.
std::optional<SearchKind> searchKindFromText(std::string_view text) {
  return caseFromText<SearchKind>(searchKindAllCases, text);
}
std::optional<SearchField> searchFieldFromText(std::string_view text) {
  return caseFromText<SearchField>(searchFieldAllCases, text);
}
std::optional<SearchOutcome> searchOutcomeFromText(std::string_view text) {
  return caseFromText<SearchOutcome>(searchOutcomeAllCases, text);
}

// nlohmann finds these functions through the enum's namespace, so they must stay in it. Without
// them an enum would be written as its number.
void to_json(nlohmann::json& j, SearchKind kind) { j = std::string(toText(kind)); }
void from_json(const nlohmann::json& j, SearchKind& kind) {
  auto decoded = searchKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown search kind");
  // Assigned last, so kind keeps its former value when reading throws.
  kind = *decoded;
}
void to_json(nlohmann::json& j, SearchField field) { j = std::string(toText(field)); }
void from_json(const nlohmann::json& j, SearchField& field) {
  auto decoded = searchFieldFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown search field");
  field = *decoded;
}
void to_json(nlohmann::json& j, SearchOutcome outcome) { j = std::string(toText(outcome)); }
void from_json(const nlohmann::json& j, SearchOutcome& outcome) {
  auto decoded = searchOutcomeFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown search outcome");
  outcome = *decoded;
}

// Pairs that each begin with a string become an object, not an array: start 3 and length 5 give
// {"length":5,"start":3}.
nlohmann::json SearchRange::toJson() const { return {{"start", start}, {"length", length}}; }

SearchRange SearchRange::fromJson(const nlohmann::json& j) {
  return SearchRange{json::required<std::int64_t>(j, "start"),
                     json::required<std::int64_t>(j, "length")};
}

nlohmann::json SearchChoice::toJson() const {
  return {{"amount", amount}, {"words", words}, {"window", window}};
}

// The values are matched to the members by position. All three are bool, so a changed order in the
// struct would compile and silently swap them.
SearchChoice SearchChoice::fromJson(const nlohmann::json& j) {
  return SearchChoice{json::required<bool>(j, "amount"), json::required<bool>(j, "words"),
                      json::required<bool>(j, "window")};
}

nlohmann::json SearchLocalName::toJson() const {
  nlohmann::json j;
  // The first assignment by key turns the null value into an object.
  j["kind"] = kind;
  j["id"] = id;
  j["name"] = name;
  return j;
}

SearchLocalName SearchLocalName::fromJson(const nlohmann::json& j) {
  return SearchLocalName{json::required<SearchKind>(j, "kind"),
                         json::required<std::string>(j, "id"),
                         json::required<std::string>(j, "name")};
}

}  // namespace coffer

using coffer::hashing::mix;
using coffer::hashing::of;
using coffer::hashing::ofRange;

std::size_t std::hash<coffer::SearchRange>::operator()(
    const coffer::SearchRange& r) const noexcept {
  return of(r.start, r.length);
}

std::size_t std::hash<coffer::SearchSnippet>::operator()(
    const coffer::SearchSnippet& s) const noexcept {
  std::size_t h = of(static_cast<int>(s.field), s.text);
  mix(h, ofRange(s.highlights));
  return h;
}

// Equal hits must give equal hashes, so a member taken out of == must leave here too. One that is
// compared but not hashed only causes more collisions.
std::size_t std::hash<coffer::SearchHit>::operator()(const coffer::SearchHit& hit) const noexcept {
  std::size_t h = of(static_cast<int>(hit.kind), hit.id, hit.name, hit.score);
  mix(h, of(hit.snippet, hit.isArchived, hit.transactionID, hit.amount, hit.count));
  return h;
}

std::size_t std::hash<coffer::SearchGroup>::operator()(
    const coffer::SearchGroup& g) const noexcept {
  std::size_t h = of(static_cast<int>(g.kind));
  mix(h, ofRange(g.hits));
  // Two groups can keep the same hits and still differ in how many were found before the cut.
  mix(h, of(g.total));
  return h;
}

std::size_t std::hash<coffer::SearchChoice>::operator()(
    const coffer::SearchChoice& c) const noexcept {
  return of(c.amount, c.words, c.window);
}

std::size_t std::hash<coffer::SearchLocalName>::operator()(
    const coffer::SearchLocalName& n) const noexcept {
  return of(static_cast<int>(n.kind), n.id, n.name);
}
