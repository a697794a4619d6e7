/*
 * Holds the assistant's fixed vocabulary: the names of functions, subjects and name kinds, and the
 * figures each function can answer with. figures maps a function to its table, and chooseFigure
 * uses that table to check a requested figure or supply the default; isStatisticsQuestion then
 * works on the figure so chosen. The rest defines equality and hashing for small value types,
 * where texts compare through sameText and hash through mixText so that equal values hash alike.
 */
#include "core/assistant/assistant_vocabulary.h"

#include <nlohmann/json.hpp>

#include "core/assistant/assistant_internal.h"
#include "core/support/closed_set.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// toText reads this by enumerator value, so the names must keep the order of AssistantFunction.
// The stated size has to follow the list: too small fails to compile, too large leaves empty names
// at the end.
constexpr std::array<std::string_view, 19> kFunctionNames = {
    "total",         "breakdown",    "shareOf",  "compare", "whatChanged", "largestMovements",
    "findMovements", "whenLast",     "balances", "budget",  "upcoming",    "subscriptions",
    "price",         "rankProducts", "savings",  "alerts",  "receipts",    "ledgerFacts",
    "help"};
constexpr std::array<std::string_view, 3> kSubjectNames = {"spending", "income", "balance"};
constexpr std::array<std::string_view, 5> kNameKindNames = {"category", "payee", "account", "tag",
                                                            "product"};

// In this and the following figure tables the first entry is the default that chooseFigure returns
// when no figure is given, so reordering changes behaviour: total falls back to "total", balances
// to "current".
constexpr std::array<std::string_view, 5> kTotalFigures = {"total", "count", "median", "perDay",
                                                           "typicalMonth"};
constexpr std::array<std::string_view, 5> kBreakdownFigures = {"total", "count", "median", "share",
                                                               "cadence"};
constexpr std::array<std::string_view, 2> kShareOfFigures = {"ofSpending", "ofIncome"};
constexpr std::array<std::string_view, 3> kCompareFigures = {"total", "count", "median"};
// The first three are spelled like the AssistantChangesKind texts; newPlaces and stoppedPlaces
// have no such kind, so assistantChangesKindFromText does not cover them.
constexpr std::array<std::string_view, 5> kWhatChangedFigures = {"up", "down", "aboveUsual",
                                                                 "newPlaces", "stoppedPlaces"};
constexpr std::array<std::string_view, 2> kLargestFigures = {"largest", "smallest"};
constexpr std::array<std::string_view, 1> kFindFigures = {"latest"};
constexpr std::array<std::string_view, 2> kWhenFigures = {"last", "first"};
constexpr std::array<std::string_view, 14> kBalancesFigures = {
    "current",        "cash",          "cleared",   "pending",       "netWorth",
    "netWorthChange", "owed",          "available", "utilization",   "dueDate",
    "minimumPayment", "statementDate", "onDate",    "lastReconciled"};
constexpr std::array<std::string_view, 8> kBudgetFigures = {
    "remaining", "spent", "planned", "toBeBudgeted", "over", "unplanned", "pace", "targets"};
// Spelled like the AssistantCommitmentsKind texts, just as the subscriptions figures below match
// AssistantSubscriptionsKind. Renaming one side alone would leave a figure that no longer converts
// to its kind.
constexpr std::array<std::string_view, 4> kUpcomingFigures = {"upcoming", "overdue", "committed",
                                                              "committedYearly"};
constexpr std::array<std::string_view, 5> kSubscriptionsFigures = {"list", "stopped", "next",
                                                                   "yearly", "priceChange"};
// cheapestShop and cheapestShops are separate figures that differ by one letter:
// isStatisticsQuestion accepts the first and refuses the second.
constexpr std::array<std::string_view, 10> kPriceFigures = {
    "typical",      "lowest",    "highest",    "latest", "change",
    "cheapestShop", "purchases", "perPackage", "basket", "cheapestShops"};
constexpr std::array<std::string_view, 7> kRankFigures = {
    "spent", "count", "highestPaid", "highestPerUnit", "priceRise", "priceDrop", "quantity"};
constexpr std::array<std::string_view, 8> kSavingsFigures = {
    "net",         "rate",          "income",        "expense",
    "monthlyFlow", "deficitMonths", "surplusMonths", "endOfMonth"};
constexpr std::array<std::string_view, 6> kAlertsFigures = {"all",       "duplicate", "unusual",
                                                            "priceRise", "limit",     "isUsual"};
constexpr std::array<std::string_view, 4> kReceiptsFigures = {"scanned", "coveredShare",
                                                              "discounts", "tax"};
constexpr std::array<std::string_view, 6> kLedgerFactsFigures = {
    "firstDate",          "movementCount", "productCount",
    "uncategorizedCount", "unlinkedLines", "exchangeRate"};
constexpr std::array<std::string_view, 1> kHelpFigures = {"all"};

bool among(std::string_view figure, std::initializer_list<std::string_view> figures) {
  for (std::string_view f : figures)
    if (f == figure) return true;
  return false;
}

}  // namespace

std::string_view toText(AssistantFunction function) {
  // The index is not checked, so the value has to be a declared enumerator. The view points at
  // static text and stays valid.
  return kFunctionNames[static_cast<std::size_t>(function)];
}
std::string_view toText(AssistantSubject subject) {
  return kSubjectNames[static_cast<std::size_t>(subject)];
}
std::string_view toText(AssistantNameKind kind) {
  return kNameKindNames[static_cast<std::size_t>(kind)];
}

std::optional<AssistantFunction> assistantFunctionFromText(std::string_view text) {
  return caseFromText<AssistantFunction>(assistantFunctionAllCases, text);
}
std::optional<AssistantSubject> assistantSubjectFromText(std::string_view text) {
  return caseFromText<AssistantSubject>(assistantSubjectAllCases, text);
}
std::optional<AssistantNameKind> assistantNameKindFromText(std::string_view text) {
  return caseFromText<AssistantNameKind>(assistantNameKindAllCases, text);
}

// nlohmann finds this and from_json by argument-dependent lookup, so both must stay in the
// namespace of AssistantFunction. The JSON form is the function's name, not its number.
void to_json(nlohmann::json& j, AssistantFunction function) { j = std::string(toText(function)); }

void from_json(const nlohmann::json& j, AssistantFunction& function) {
  auto decoded = assistantFunctionFromText(json::decodeString(j));
  // Unlike AssistantReading, which keeps any function string, this refuses unknown names. The
  // output is assigned last, so it keeps its old value on failure.
  if (!decoded) throw DecodingError("unknown assistant function");
  function = *decoded;
}

namespace AssistantFunctions {

// Returns a view of a static table, so callers may keep the span. With no default label, a
// compiler that checks enum switches can warn about a function without a table; the empty span at
// the end is for values outside the listed ones.
std::span<const std::string_view> figures(AssistantFunction function) {
  switch (function) {
    case AssistantFunction::total:
      return kTotalFigures;
    case AssistantFunction::breakdown:
      return kBreakdownFigures;
    case AssistantFunction::shareOf:
      return kShareOfFigures;
    case AssistantFunction::compare:
      return kCompareFigures;
    case AssistantFunction::whatChanged:
      return kWhatChangedFigures;
    case AssistantFunction::largestMovements:
      return kLargestFigures;
    case AssistantFunction::findMovements:
      return kFindFigures;
    case AssistantFunction::whenLast:
      return kWhenFigures;
    case AssistantFunction::balances:
      return kBalancesFigures;
    case AssistantFunction::budget:
      return kBudgetFigures;
    case AssistantFunction::upcoming:
      return kUpcomingFigures;
    case AssistantFunction::subscriptions:
      return kSubscriptionsFigures;
    case AssistantFunction::price:
      return kPriceFigures;
    case AssistantFunction::rankProducts:
      return kRankFigures;
    case AssistantFunction::savings:
      return kSavingsFigures;
    case AssistantFunction::alerts:
      return kAlertsFigures;
    case AssistantFunction::receipts:
      return kReceiptsFigures;
    case AssistantFunction::ledgerFacts:
      return kLedgerFactsFigures;
    case AssistantFunction::help:
      return kHelpFigures;
  }
  return {};
}

std::optional<std::string> chooseFigure(const std::optional<std::string>& figure,
                                        AssistantFunction function) {
  const auto list = figures(function);
  // A missing and an empty figure both mean the default. front needs a non-empty list, which holds
  // for every function listed in figures.
  if (!figure || figure->empty()) return std::string(list.front());
  for (std::string_view f : list)
    if (f == *figure) return *figure;
  // An unknown figure gives nullopt instead of the default, so the caller can tell a wrong figure
  // from a missing one: "share" is valid for breakdown but gives nullopt for compare.
  return std::nullopt;
}

// Expects a figure already resolved by chooseFigure. For total, an empty figure matches nothing
// and gives false, whereas the default "total" gives true; breakdown and compare ignore the
// figure.
bool isStatisticsQuestion(AssistantFunction function, std::string_view figure) {
  switch (function) {
    case AssistantFunction::breakdown:
    case AssistantFunction::compare:
      return true;
    case AssistantFunction::total:
      return among(figure, {"total", "count", "median"});
    case AssistantFunction::price:
      return among(figure, {"typical", "lowest", "highest", "cheapestShop"});
    case AssistantFunction::rankProducts:
      return among(figure, {"spent", "count", "highestPaid", "highestPerUnit"});
    // A function without its own case above lands here and counts as no statistics question,
    // without any compiler warning.
    default:
      return false;
  }
}

}  // namespace AssistantFunctions

// The id takes part, so two entries that share a name and parent name stay distinct.
bool operator==(const AssistantCandidate& a, const AssistantCandidate& b) {
  return a.id == b.id && detail::sameText(a.name, b.name) &&
         detail::sameText(a.parentName, b.parentName);
}

bool operator==(const AssistantPin& a, const AssistantPin& b) {
  return a.kind == b.kind && detail::sameText(a.term, b.term) && a.id == b.id;
}

bool operator==(const AssistantPrevious& a, const AssistantPrevious& b) {
  return detail::sameText(a.question, b.question) && a.reading == b.reading && a.pins == b.pins;
}

// Including and excluding the same names are different filters, so excluded counts here and in the
// hash.
bool operator==(const AssistantNamedFilter& a, const AssistantNamedFilter& b) {
  return a.kind == b.kind && detail::sameText(a.names, b.names) && a.excluded == b.excluded;
}

bool operator==(const AssistantAssumption& a, const AssistantAssumption& b) {
  return detail::sameText(a.term, b.term) && detail::sameText(a.name, b.name) && a.kind == b.kind;
}

}  // namespace coffer

std::size_t std::hash<coffer::AssistantCandidate>::operator()(
    const coffer::AssistantCandidate& c) const {
  using namespace coffer;
  std::size_t h = hashing::of(c.id);
  // Members compared with sameText have to go through mixText: hashing the raw bytes could give
  // two equal candidates different values.
  detail::mixText(h, c.name);
  detail::mixText(h, c.parentName);
  return h;
}

std::size_t std::hash<coffer::AssistantPin>::operator()(const coffer::AssistantPin& p) const {
  using namespace coffer;
  std::size_t h = 0;
  detail::mixCase(h, p.kind);
  detail::mixText(h, p.term);
  detail::mixValue(h, p.id);
  return h;
}

std::size_t std::hash<coffer::AssistantPrevious>::operator()(
    const coffer::AssistantPrevious& p) const {
  using namespace coffer;
  std::size_t h = 0;
  detail::mixText(h, p.question);
  // One question can be read in different ways, so the reading counts in the hash as it does in
  // equality.
  detail::mixValue(h, p.reading);
  hashing::mix(h, hashing::ofRange(p.pins));
  return h;
}

std::size_t std::hash<coffer::AssistantNamedFilter>::operator()(
    const coffer::AssistantNamedFilter& f) const {
  using namespace coffer;
  std::size_t h = 0;
  detail::mixCase(h, f.kind);
  detail::mixText(h, f.names);
  detail::mixValue(h, f.excluded);
  return h;
}

std::size_t std::hash<coffer::AssistantAssumption>::operator()(
    const coffer::AssistantAssumption& a) const {
  using namespace coffer;
  // Mixes the same three members that equality compares. Leaving one out would only cost more
  // collisions, while adding one that equality ignores could make equal assumptions hash
  // differently and break lookups in unordered containers.
  std::size_t h = 0;
  detail::mixText(h, a.term);
  detail::mixText(h, a.name);
  detail::mixCase(h, a.kind);
  return h;
}
