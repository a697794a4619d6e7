// The arrangement of a panel: which pieces, in which reading order, how many
// grid columns and rows each spans, and how an indicator piece is set up.
// Nothing here knows figures or drawing.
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

#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"

namespace coffer {

// The places that have a panel.
enum class PanelPlace { overview, money, budget, reports };

inline constexpr std::array<PanelPlace, 4> panelPlaceAllCases = {
    PanelPlace::overview, PanelPlace::money, PanelPlace::budget, PanelPlace::reports};

std::string_view toText(PanelPlace place);
std::optional<PanelPlace> panelPlaceFromText(std::string_view text);
// The ledger setting that holds the place's layout: "panel." and the place.
std::string panelSettingKey(PanelPlace place);

enum class PanelPieceKind {
  leftThisMonth,
  untilPayday,
  charges,
  accounts,
  againstUsual,
  attention,
  merchants,
  netWorthTrend,
  dailyHeatmap,
  split,
  calendar,
  recentMovements,
  indicator,
};

inline constexpr std::array<PanelPieceKind, 13> panelPieceKindAllCases = {
    PanelPieceKind::leftThisMonth, PanelPieceKind::untilPayday,   PanelPieceKind::charges,
    PanelPieceKind::accounts,      PanelPieceKind::againstUsual,  PanelPieceKind::attention,
    PanelPieceKind::merchants,     PanelPieceKind::netWorthTrend, PanelPieceKind::dailyHeatmap,
    PanelPieceKind::split,         PanelPieceKind::calendar,      PanelPieceKind::recentMovements,
    PanelPieceKind::indicator};

// Kinds the overview place neither shows nor offers.
inline constexpr std::array<PanelPieceKind, 2> panelPieceKindsHiddenOnOverview = {
    PanelPieceKind::leftThisMonth, PanelPieceKind::untilPayday};
bool isHiddenOnOverview(PanelPieceKind kind);

std::string_view toText(PanelPieceKind kind);
std::optional<PanelPieceKind> panelPieceKindFromText(std::string_view text);

// The set-up of an indicator piece.
struct PanelIndicator {
  enum class Figure { spending, income, left };
  enum class Period { thisMonth, lastMonth, thisYear };
  enum class Comparison { usual, lastPeriod, none };

  static constexpr std::array<Figure, 3> figureAllCases = {Figure::spending, Figure::income,
                                                           Figure::left};
  static constexpr std::array<Period, 3> periodAllCases = {Period::thisMonth, Period::lastMonth,
                                                           Period::thisYear};
  static constexpr std::array<Comparison, 3> comparisonAllCases = {
      Comparison::usual, Comparison::lastPeriod, Comparison::none};

  // A closed range of days, both ends included.
  struct Range {
    CalendarDate first;
    CalendarDate last;
    friend bool operator==(const Range&, const Range&) = default;
  };

  Figure figure = Figure::spending;
  // The category the figure is limited to; absent means all.
  std::optional<Uuid> category;
  Period period = Period::thisMonth;
  Comparison comparison = Comparison::usual;

  // The days the period covers for `today`.
  static Range range(Period period, const CalendarDate& today);
  // The days the comparison with the last period sets against it.
  static Range comparisonRange(Period period, const CalendarDate& today);

  // {"figure", "period", "comparison"} and "category" only when set.
  nlohmann::json toJson() const;
  // Strict: every value must be known and "category" a UUID when present.
  // A category stored on what is left is dropped.
  static PanelIndicator fromJson(const nlohmann::json& j);

  friend bool operator==(const PanelIndicator&, const PanelIndicator&) = default;
};

std::string_view toText(PanelIndicator::Figure figure);
std::optional<PanelIndicator::Figure> panelFigureFromText(std::string_view text);
std::string_view toText(PanelIndicator::Period period);
std::optional<PanelIndicator::Period> panelPeriodFromText(std::string_view text);
std::string_view toText(PanelIndicator::Comparison comparison);
std::optional<PanelIndicator::Comparison> panelComparisonFromText(std::string_view text);

struct PanelPiece {
  Uuid id;
  PanelPieceKind kind;
  std::int64_t columns;  // 1 or 2
  std::int64_t rows;     // 1 or 2
  // Kept whatever the kind; only indicator pieces use it.
  std::optional<PanelIndicator> indicator;

  // Sizes below 2 become 1, sizes of 2 or more become 2.
  PanelPiece(Uuid id, PanelPieceKind kind, std::int64_t columns, std::int64_t rows,
             std::optional<PanelIndicator> indicator = std::nullopt);

  static std::int64_t clampedSize(std::int64_t size) { return size < 2 ? 1 : 2; }

  // {"id", "kind", "columns", "rows"} and "indicator" only when set.
  nlohmann::json toJson() const;
  // Strict: absent sizes read as 1, present ones must be integers; any other
  // flaw is a DecodingError.
  static PanelPiece fromJson(const nlohmann::json& j);

  friend bool operator==(const PanelPiece&, const PanelPiece&) = default;
};

class PanelLayout {
 public:
  static constexpr std::size_t maximumPieces = 12;

  // Keeps the first twelve pieces.
  explicit PanelLayout(std::vector<PanelPiece> pieces = {});

  const std::vector<PanelPiece>& pieces() const noexcept { return pieces_; }

  // Appends the piece; refused (false, nothing changed) when the layout is
  // full or, for any kind but indicator, when a piece of that kind is there.
  bool add(PanelPiece piece);
  // Removes every piece with the identifier.
  void remove(const Uuid& id);
  // Takes the first piece with the identifier out and puts it back at
  // `position`, clamped to 0 ... the number of the other pieces.
  void move(const Uuid& id, std::int64_t position);
  // The first piece with the identifier gets the sizes, clamped; absent rows
  // stay as they are.
  void resize(const Uuid& id, std::int64_t columns, std::optional<std::int64_t> rows);
  // Only an indicator piece takes an indicator.
  void setIndicator(const PanelIndicator& indicator, const Uuid& id);

  // "00000000-0000-4000-8000-" and n in twelve digits; a random identifier
  // when n is negative or has more than twelve digits.
  static Uuid fixedID(std::int64_t n);
  // The default arrangement of the overview, made once.
  static const PanelLayout& standard();

  // {"pieces": [...]} in layout order.
  nlohmann::json toJson() const;
  // Lossy: fails only when `j` is not an object holding a "pieces" array;
  // elements that cannot be read as pieces are dropped.
  static PanelLayout fromJson(const nlohmann::json& j);

  friend bool operator==(const PanelLayout&, const PanelLayout&) = default;

 private:
  std::vector<PanelPiece> pieces_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::PanelIndicator> {
  std::size_t operator()(const coffer::PanelIndicator& i) const noexcept;
};
template <>
struct std::hash<coffer::PanelPiece> {
  std::size_t operator()(const coffer::PanelPiece& p) const noexcept;
};
template <>
struct std::hash<coffer::PanelLayout> {
  std::size_t operator()(const coffer::PanelLayout& l) const noexcept;
};
