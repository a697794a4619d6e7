/*
 * Turns panel layouts into JSON and back, edits the list of pieces they hold, and works out the
 * date ranges an indicator covers and is compared with. Enum values travel as the texts given by
 * the toText overloads, and the reverse lookups search those same texts, so one table serves both
 * directions. Sizes go through PanelPiece::clampedSize on construction, decoding and resizing
 * alike. Decoding is strict inside a piece but lenient across the list: a piece that fails is
 * dropped and the rest of the layout survives.
 */
#include "core/reports/panel_layout.h"

#include <algorithm>
#include <cstdio>

#include "core/dates/date_window.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Finds the value by comparing toText of each listed case, letter case included. A new enumerator
// can be read back only once it is in both its toText switch and its list of all cases.
template <class Enum, std::size_t N>
std::optional<Enum> fromText(const std::array<Enum, N>& cases, std::string_view text) {
  for (Enum value : cases)
    if (toText(value) == text) return value;
  return std::nullopt;
}

// A required key holding one of a closed set's texts.
template <class Enum, std::size_t N>
Enum requiredCase(const nlohmann::json& j, std::string_view key, const std::array<Enum, N>& cases) {
  // A key holding an unknown text ends in a DecodingError, which is what lets
  // PanelLayout::fromJson skip just the piece concerned.
  auto value = fromText(cases, json::required<std::string>(j, key));
  if (!value) throw DecodingError("key \"" + std::string(key) + "\": unknown value");
  return *value;
}

// An absent size counts as 1, and a stored one is brought into the permitted range instead of
// failing the piece.
std::int64_t sizeOf(const nlohmann::json& j, std::string_view key) {
  return PanelPiece::clampedSize(json::optional<std::int64_t>(j, key).value_or(1));
}

// `date`'s day in the month `month`, limited to that month's length.
CalendarDate sameDayIn(const YearMonth& month, const CalendarDate& date) {
  // For 31 March and the month February this gives 28 February, or 29 in a leap year.
  return {month.year, month.month,
          std::min(date.day, CalendarDate::daysInMonth(month.year, month.month))};
}

}  // namespace

std::string_view toText(PanelPlace place) {
  switch (place) {
    case PanelPlace::overview:
      return "overview";
    case PanelPlace::money:
      return "money";
    case PanelPlace::budget:
      return "budget";
    case PanelPlace::reports:
      return "reports";
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so compilers
  // can warn when a new enumerator lacks a text.
  return {};
}

std::optional<PanelPlace> panelPlaceFromText(std::string_view text) {
  return fromText(panelPlaceAllCases, text);
}

// The place's text becomes part of the key, as in "panel.money", so changing that text changes
// where the layout is looked up.
std::string panelSettingKey(PanelPlace place) { return "panel." + std::string(toText(place)); }

bool isHiddenOnOverview(PanelPieceKind kind) {
  return std::find(panelPieceKindsHiddenOnOverview.begin(), panelPieceKindsHiddenOnOverview.end(),
                   kind) != panelPieceKindsHiddenOnOverview.end();
}

std::string_view toText(PanelPieceKind kind) {
  switch (kind) {
    case PanelPieceKind::leftThisMonth:
      return "leftThisMonth";
    case PanelPieceKind::untilPayday:
      return "untilPayday";
    case PanelPieceKind::charges:
      return "charges";
    case PanelPieceKind::accounts:
      return "accounts";
    case PanelPieceKind::againstUsual:
      return "againstUsual";
    case PanelPieceKind::attention:
      return "attention";
    case PanelPieceKind::merchants:
      return "merchants";
    case PanelPieceKind::netWorthTrend:
      return "netWorthTrend";
    case PanelPieceKind::dailyHeatmap:
      return "dailyHeatmap";
    case PanelPieceKind::split:
      return "split";
    case PanelPieceKind::calendar:
      return "calendar";
    case PanelPieceKind::recentMovements:
      return "recentMovements";
    case PanelPieceKind::indicator:
      return "indicator";
  }
  return {};
}

std::optional<PanelPieceKind> panelPieceKindFromText(std::string_view text) {
  return fromText(panelPieceKindAllCases, text);
}

std::string_view toText(PanelIndicator::Figure figure) {
  switch (figure) {
    case PanelIndicator::Figure::spending:
      return "spending";
    case PanelIndicator::Figure::income:
      return "income";
    case PanelIndicator::Figure::left:
      return "left";
  }
  return {};
}

std::optional<PanelIndicator::Figure> panelFigureFromText(std::string_view text) {
  return fromText(PanelIndicator::figureAllCases, text);
}

std::string_view toText(PanelIndicator::Period period) {
  switch (period) {
    case PanelIndicator::Period::thisMonth:
      return "thisMonth";
    case PanelIndicator::Period::lastMonth:
      return "lastMonth";
    case PanelIndicator::Period::thisYear:
      return "thisYear";
  }
  return {};
}

std::optional<PanelIndicator::Period> panelPeriodFromText(std::string_view text) {
  return fromText(PanelIndicator::periodAllCases, text);
}

std::string_view toText(PanelIndicator::Comparison comparison) {
  switch (comparison) {
    case PanelIndicator::Comparison::usual:
      return "usual";
    case PanelIndicator::Comparison::lastPeriod:
      return "lastPeriod";
    case PanelIndicator::Comparison::none:
      return "none";
  }
  return {};
}

std::optional<PanelIndicator::Comparison> panelComparisonFromText(std::string_view text) {
  return fromText(PanelIndicator::comparisonAllCases, text);
}

// Both ends are included. A current period stops at today, while last month is taken whole: on 15
// March 2024 the three periods give 1 to 15 March, 1 to 29 February, and 1 January to 15 March.
PanelIndicator::Range PanelIndicator::range(Period period, const CalendarDate& today) {
  const YearMonth month = YearMonth::of(today);
  switch (period) {
    case Period::thisMonth:
      return {month.firstDay(), today};
    case Period::lastMonth:
      return {month.previous().firstDay(), month.previous().lastDay()};
    case Period::thisYear:
      return {{today.year, 1, 1}, today};
  }
  return {today, today};
}

// Matches the length of what range() returns: a running period is set against the same stretch of
// the earlier one, a finished month against the whole month before it. On 31 March 2025 this month
// is compared with 1 to 28 February, last month with all of January, and this year with 1 January
// to 31 March 2024.
PanelIndicator::Range PanelIndicator::comparisonRange(Period period, const CalendarDate& today) {
  const YearMonth month = YearMonth::of(today);
  switch (period) {
    case Period::thisMonth: {
      const YearMonth previous = month.previous();
      return {previous.firstDay(), sameDayIn(previous, today)};
    }
    case Period::lastMonth: {
      const YearMonth twoBefore = month.addingMonths(-2);
      return {twoBefore.firstDay(), twoBefore.lastDay()};
    }
    case Period::thisYear: {
      // Twelve months back is the same month of the year before; sameDayIn then handles 29
      // February, which becomes 28 February.
      const YearMonth yearBefore = month.addingMonths(-12);
      return {{yearBefore.year, 1, 1}, sameDayIn(yearBefore, today)};
    }
  }
  return {today, today};
}

nlohmann::json PanelIndicator::toJson() const {
  nlohmann::json j = {{"figure", std::string(toText(figure))},
                      {"period", std::string(toText(period))},
                      {"comparison", std::string(toText(comparison))}};
  json::putOptional(j, "category", category);
  return j;
}

// The three choices must be present and known, while the category may be absent. The figure has to
// be read before the category can be judged, since one figure rules a category out.
PanelIndicator PanelIndicator::fromJson(const nlohmann::json& j) {
  PanelIndicator indicator;
  indicator.figure = requiredCase(j, "figure", figureAllCases);
  indicator.category = json::optional<Uuid>(j, "category");
  indicator.period = requiredCase(j, "period", periodAllCases);
  indicator.comparison = requiredCase(j, "comparison", comparisonAllCases);
  // What is left is always the whole ledger's: a category would only name it wrongly.
  if (indicator.figure == Figure::left) indicator.category.reset();
  return indicator;
}

// The parameters share the fields' names; inside the parentheses the parameter is meant, so it is
// the incoming size that gets clamped. Whether an indicator suits the kind is not checked here.
PanelPiece::PanelPiece(Uuid id, PanelPieceKind kind, std::int64_t columns, std::int64_t rows,
                       std::optional<PanelIndicator> indicator)
    : id(id),
      kind(kind),
      columns(clampedSize(columns)),
      rows(clampedSize(rows)),
      indicator(std::move(indicator)) {}

nlohmann::json PanelPiece::toJson() const {
  nlohmann::json j = {
      {"id", id}, {"kind", std::string(toText(kind))}, {"columns", columns}, {"rows", rows}};
  json::putOptional(j, "indicator", indicator);
  return j;
}

// Identifier and kind are required, and a piece lacking either fails; sizes fall back to 1.
PanelPiece PanelPiece::fromJson(const nlohmann::json& j) {
  auto id = json::required<Uuid>(j, "id");
  auto kind = requiredCase(j, "kind", panelPieceKindAllCases);
  auto columns = sizeOf(j, "columns");
  auto rows = sizeOf(j, "rows");
  auto indicator = json::optional<PanelIndicator>(j, "indicator");
  return PanelPiece(id, kind, columns, rows, std::move(indicator));
}

// Keeps the given order and drops whatever exceeds the limit from the end. The size test must come
// first, because begin() + maximumPieces would lie past the end of a shorter list.
PanelLayout::PanelLayout(std::vector<PanelPiece> pieces) : pieces_(std::move(pieces)) {
  if (pieces_.size() > maximumPieces) pieces_.erase(pieces_.begin() + maximumPieces, pieces_.end());
}

// Returns false and changes nothing when the panel is full or already shows a piece of this kind.
// Indicators are exempt from the second rule, as each carries its own figure, period and
// comparison.
bool PanelLayout::add(PanelPiece piece) {
  if (pieces_.size() >= maximumPieces) return false;
  if (piece.kind != PanelPieceKind::indicator &&
      std::any_of(pieces_.begin(), pieces_.end(),
                  [&](const PanelPiece& p) { return p.kind == piece.kind; }))
    return false;
  pieces_.push_back(std::move(piece));
  return true;
}

void PanelLayout::remove(const Uuid& id) {
  std::erase_if(pieces_, [&](const PanelPiece& p) { return p.id == id; });
}

// The position is counted in the list without the moved piece: in A B C D, moving A to 2 gives B C
// A D. Positions outside the list go to the nearest end, and an unknown identifier changes
// nothing.
void PanelLayout::move(const Uuid& id, std::int64_t position) {
  auto it =
      std::find_if(pieces_.begin(), pieces_.end(), [&](const PanelPiece& p) { return p.id == id; });
  if (it == pieces_.end()) return;
  // Taken out before the erase, which overwrites this slot and invalidates the iterator.
  PanelPiece piece = std::move(*it);
  pieces_.erase(it);
  // Clamped against the size after removal, so the highest position means the very end.
  const auto at = std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(pieces_.size()));
  pieces_.insert(pieces_.begin() + at, std::move(piece));
}

// Columns are set on every call, rows only when given. An unknown identifier is ignored.
void PanelLayout::resize(const Uuid& id, std::int64_t columns, std::optional<std::int64_t> rows) {
  auto it =
      std::find_if(pieces_.begin(), pieces_.end(), [&](const PanelPiece& p) { return p.id == id; });
  if (it == pieces_.end()) return;
  it->columns = PanelPiece::clampedSize(columns);
  if (rows) it->rows = PanelPiece::clampedSize(*rows);
}

// Does nothing for an unknown identifier or a piece of another kind, so indicator settings do not
// end up on, say, a calendar.
void PanelLayout::setIndicator(const PanelIndicator& indicator, const Uuid& id) {
  auto it =
      std::find_if(pieces_.begin(), pieces_.end(), [&](const PanelPiece& p) { return p.id == id; });
  if (it == pieces_.end() || it->kind != PanelPieceKind::indicator) return;
  it->indicator = indicator;
}

// The same number yields the same identifier every time: 12 gives
// 00000000-0000-4000-8000-000000000012. Only numbers of up to twelve digits fit the last group;
// others get a fresh time-ordered identifier, which differs from call to call.
Uuid PanelLayout::fixedID(std::int64_t n) {
  if (n < 0 || n > 999'999'999'999) return Uuid::timeOrdered();
  // The text takes 36 characters and a terminator, which the range check above guarantees.
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012lld", static_cast<long long>(n));
  if (auto id = Uuid::parse(text)) return *id;
  return Uuid::timeOrdered();
}

// Built once, on the first call, and shared by reference from then on; a caller that wants to edit
// it works on a copy. The fixed identifiers keep its pieces recognisable between runs. The last
// two numbers of each entry are columns and rows.
const PanelLayout& PanelLayout::standard() {
  static const PanelLayout layout({
      {fixedID(7), PanelPieceKind::netWorthTrend, 2, 1},
      {fixedID(8), PanelPieceKind::split, 1, 1},
      {fixedID(3), PanelPieceKind::charges, 1, 2},
      {fixedID(9), PanelPieceKind::recentMovements, 2, 2},
      {fixedID(4), PanelPieceKind::accounts, 1, 1},
      {fixedID(5), PanelPieceKind::againstUsual, 1, 1},
      {fixedID(6), PanelPieceKind::attention, 1, 1},
  });
  return layout;
}

// The array's order is the order on the panel; no separate position is stored.
nlohmann::json PanelLayout::toJson() const {
  nlohmann::json pieces = nlohmann::json::array();
  for (const PanelPiece& piece : pieces_) pieces.push_back(piece.toJson());
  return {{"pieces", std::move(pieces)}};
}

// Throws when the value has no array under "pieces". Within the array only a DecodingError is
// stepped over; any other exception leaves the function. The limit on pieces is applied after
// skipping, so unreadable entries take up no places.
PanelLayout PanelLayout::fromJson(const nlohmann::json& j) {
  json::requireObject(j);
  auto it = j.find("pieces");
  if (it == j.end() || !it->is_array()) throw DecodingError("key \"pieces\": expected an array");
  std::vector<PanelPiece> pieces;
  for (const auto& element : *it) {
    try {
      pieces.push_back(PanelPiece::fromJson(element));
    } catch (const DecodingError&) {
      // Stepped over: a piece this version cannot read.
    }
  }
  return PanelLayout(std::move(pieces));
}

}  // namespace coffer

// Must agree with equality: a field that equality ignores may not be mixed in here, or equal
// indicators would land in different buckets.
std::size_t std::hash<coffer::PanelIndicator>::operator()(
    const coffer::PanelIndicator& i) const noexcept {
  std::size_t h = coffer::hashing::of(static_cast<int>(i.figure));
  coffer::hashing::mix(h, coffer::hashing::of(i.category));
  coffer::hashing::mix(h, coffer::hashing::of(static_cast<int>(i.period)));
  coffer::hashing::mix(h, coffer::hashing::of(static_cast<int>(i.comparison)));
  return h;
}

std::size_t std::hash<coffer::PanelPiece>::operator()(const coffer::PanelPiece& p) const noexcept {
  std::size_t h = coffer::hashing::of(p.id);
  coffer::hashing::mix(h, coffer::hashing::of(static_cast<int>(p.kind)));
  coffer::hashing::mix(h, coffer::hashing::of(p.columns));
  coffer::hashing::mix(h, coffer::hashing::of(p.rows));
  coffer::hashing::mix(h, coffer::hashing::of(p.indicator));
  return h;
}

// Rests on the pieces alone, each hashed through the specialisation above.
std::size_t std::hash<coffer::PanelLayout>::operator()(
    const coffer::PanelLayout& l) const noexcept {
  return coffer::hashing::ofRange(l.pieces());
}
