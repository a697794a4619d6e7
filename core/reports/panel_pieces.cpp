/*
 * Answers questions about a kind of piece from a single switch, and works out the sizes and moves
 * that a user's gestures ask for. Sizes cross between a PieceSize and a pair of column and row
 * counts: a gesture unpacks the size, changes one or both axes and packs the pair again with
 * pieceSize. A drag travels as text: panelPieceDragText writes it, droppedPanelPiece reads it
 * back, and the two move functions turn a target or an offset into an index for PanelLayout::move.
 * No state is kept here; only the layout passed in changes.
 */
#include "core/reports/panel_pieces.h"

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

struct KindInfo {
  const char* title;
  const char* summary;
  std::string_view symbol;
  PieceFamily family;
};

// All four facts about a kind sit in one row, so the accessors below cannot disagree about which
// kinds exist. The texts are string literals, which live as long as the program, so the pointers
// and views stay valid after the returned struct is gone.
KindInfo info(PanelPieceKind kind) noexcept {
  switch (kind) {
    case PanelPieceKind::leftThisMonth:
      return {"Left this month", "What came in minus what went out, and the months before.",
              "calendar", PieceFamily::charts};
    case PanelPieceKind::untilPayday:
      return {"Until the next income", "What you can spend each day until money comes in.",
              "hourglass", PieceFamily::indicators};
    case PanelPieceKind::charges:
      return {"Commitments this month", "This month's commitments: recorded and still to come.",
              "repeat", PieceFamily::lists};
    case PanelPieceKind::accounts:
      return {"Accounts", "The three accounts that hold the most.", "building.columns",
              PieceFamily::lists};
    case PanelPieceKind::againstUsual:
      return {"This month against the usual", "The categories furthest from their usual.",
              "chart.bar.xaxis", PieceFamily::charts};
    case PanelPieceKind::attention:
      return {"For your attention", "Charges twice, unusual charges, accounts not reconciled.",
              "exclamationmark.circle", PieceFamily::lists};
    case PanelPieceKind::merchants:
      return {"Where most of it went", "The three payees that took the most this month.",
              "storefront", PieceFamily::lists};
    case PanelPieceKind::netWorthTrend:
      return {"Net worth, twelve months", "How what you have has moved over a year.",
              "chart.line.uptrend.xyaxis", PieceFamily::charts};
    case PanelPieceKind::dailyHeatmap:
      return {"Day by day", "This month\u2019s spending, a square a day, darker where more went.",
              "square.grid.3x3.fill", PieceFamily::charts};
    case PanelPieceKind::split:
      return {"How it splits",
              "This month\u2019s spending by category, the largest four and the rest.", "chart.pie",
              PieceFamily::charts};
    case PanelPieceKind::calendar:
      return {"Calendar", "Commitments and income on the days they fall this month.",
              "calendar.badge.clock", PieceFamily::lists};
    case PanelPieceKind::recentMovements:
      return {"Latest transactions",
              "The last transactions recorded, with their category and account.",
              "list.bullet.rectangle", PieceFamily::lists};
    case PanelPieceKind::indicator:
      return {"Your own figure",
              "Spending, income or what is left, of one category or all, for the period you "
              "choose.",
              "slider.horizontal.3", PieceFamily::indicators};
  }
  // Reached only by a value outside the enumerators, such as a bad cast; it yields empty texts
  // rather than a null pointer.
  return {"", "", "", PieceFamily::lists};
}

}  // namespace

const char* pieceTitleKey(PanelPieceKind kind) noexcept { return info(kind).title; }
const char* pieceSummaryKey(PanelPieceKind kind) noexcept { return info(kind).summary; }
std::string_view pieceSymbolName(PanelPieceKind kind) noexcept { return info(kind).symbol; }
PieceFamily pieceFamily(PanelPieceKind kind) noexcept { return info(kind).family; }

const char* pieceFamilyTitleKey(PieceFamily family) noexcept {
  switch (family) {
    case PieceFamily::indicators:
      return "Indicators";
    case PieceFamily::charts:
      return "Charts";
    case PieceFamily::lists:
      return "Lists";
  }
  return "";
}

std::int64_t pieceDefaultColumns(PanelPieceKind kind) noexcept {
  return kind == PanelPieceKind::leftThisMonth || kind == PanelPieceKind::netWorthTrend ||
                 kind == PanelPieceKind::recentMovements
             ? 2
             : 1;
}

std::int64_t pieceDefaultRows(PanelPieceKind kind) noexcept {
  return kind == PanelPieceKind::charges || kind == PanelPieceKind::recentMovements ? 2 : 1;
}

// Columns are tested first, so a kind that starts with two of both is described by its width:
// recentMovements starts at 2 by 2 and reads "2 columns", while charges, at 1 by 2, reads "2
// rows". The second test names the kind instead of asking pieceDefaultRows, so a change to the
// starting rows has to be repeated here.
const char* pieceSizeTextKey(PanelPieceKind kind) noexcept {
  if (pieceDefaultColumns(kind) == 2) return "2 columns";
  if (kind == PanelPieceKind::charges) return "2 rows";
  return "1 column";
}

std::vector<PanelPieceKind> catalogueKinds(
    const std::vector<PanelPieceKind>& addable, std::optional<PieceFamily> family,
    std::string_view query, const std::function<std::string(const char*)>& localized) {
  // Folded once, ahead of the loop, in the same way as the texts it is sought in; without folding
  // both sides the search would depend on case and accents.
  const std::string needle = text::folded(query);
  std::vector<PanelPieceKind> kinds;
  for (PanelPieceKind kind : addable) {
    // Skipped even when `addable` lists it and whatever the family or query, so a search for its
    // title finds no card.
    if (kind == PanelPieceKind::indicator) continue;
    if (family && pieceFamily(kind) != *family) continue;
    // The cheaper family test has already run. With an empty needle `localized` is never called;
    // otherwise the description is only fetched when the title does not match. A match anywhere
    // inside the text counts, not just at the start of a word.
    if (!needle.empty() &&
        text::folded(localized(pieceTitleKey(kind))).find(needle) == std::string::npos &&
        text::folded(localized(pieceSummaryKey(kind))).find(needle) == std::string::npos)
      continue;
    kinds.push_back(kind);
  }
  return kinds;
}

PieceSize pieceSize(std::int64_t columns, std::int64_t rows) noexcept {
  const bool wide = columns == 2;
  const bool tall = rows == 2;
  if (wide && tall) return PieceSize::large;
  if (wide) return PieceSize::wide;
  if (tall) return PieceSize::tall;
  return PieceSize::small;
}

// Together with pieceSizeRows this undoes pieceSize: wide gives 2 and 1, which pack back into
// wide. The gestures below depend on that round trip to leave an untouched axis alone.
std::int64_t pieceSizeColumns(PieceSize size) noexcept {
  return size == PieceSize::wide || size == PieceSize::large ? 2 : 1;
}

std::int64_t pieceSizeRows(PieceSize size) noexcept {
  return size == PieceSize::tall || size == PieceSize::large ? 2 : 1;
}

const char* pieceSizeTitleKey(PieceSize size) noexcept {
  switch (size) {
    case PieceSize::small:
      return "Small";
    case PieceSize::wide:
      return "Wide";
    case PieceSize::tall:
      return "Tall";
    case PieceSize::large:
      return "Large";
  }
  return "";
}

// Each axis is decided by itself and starts from its present count, so a pull within the threshold
// changes nothing. From tall (1 by 2), a pull of dx 75 and dy -80 sets columns to 2 and rows to 1,
// which is wide. A pull of exactly 60 keeps the axis as it was, and growing an axis that is
// already 2 leaves it at 2.
PieceSize proposedPieceSize(PieceSize size, double dx, double dy) noexcept {
  std::int64_t columns = pieceSizeColumns(size);
  std::int64_t rows = pieceSizeRows(size);
  if (dx > kPieceResizeThreshold) columns = 2;
  if (dx < -kPieceResizeThreshold) columns = 1;
  if (dy > kPieceResizeThreshold) rows = 2;
  if (dy < -kPieceResizeThreshold) rows = 1;
  return pieceSize(columns, rows);
}

// Subtracting from 3 swaps 1 and 2. It holds only because pieceSizeColumns and pieceSizeRows
// return nothing but those two values.
PieceSize widerOrNarrower(PieceSize size) noexcept {
  return pieceSize(3 - pieceSizeColumns(size), pieceSizeRows(size));
}

PieceSize tallerOrShorter(PieceSize size) noexcept {
  return pieceSize(pieceSizeColumns(size), 3 - pieceSizeRows(size));
}

std::string panelPieceDragText(const Uuid& id) {
  return std::string(kPanelPieceDragPrefix) + id.uuidString();
}

// The prefix test has to come before substr, which throws when its start lies beyond the end of
// the text. A piece dropped on itself gives none, so the caller has no move to make.
std::optional<Uuid> droppedPanelPiece(std::string_view text, const Uuid& target) {
  if (!text.starts_with(kPanelPieceDragPrefix)) return std::nullopt;
  std::optional<Uuid> id = Uuid::parse(text.substr(kPanelPieceDragPrefix.size()));
  if (!id || *id == target) return std::nullopt;
  return id;
}

namespace {

// Finds the first match, the same piece that PanelLayout::move picks when an identifier occurs
// twice.
std::optional<std::int64_t> indexOf(const PanelLayout& layout, const Uuid& id) {
  const auto& pieces = layout.pieces();
  const auto found = std::find_if(pieces.begin(), pieces.end(),
                                  [&](const PanelPiece& piece) { return piece.id == id; });
  if (found == pieces.end()) return std::nullopt;
  return static_cast<std::int64_t>(found - pieces.begin());
}

}  // namespace

// The index is taken while the dragged piece is still in the layout, so the side it lands on
// depends on the direction. In A, B, C, dropping A on C uses index 2 and gives B, C, A; dropping C
// on A uses index 0 and gives C, A, B.
void movePieceOnto(PanelLayout& layout, const Uuid& dragged, const Uuid& target) {
  const std::optional<std::int64_t> index = indexOf(layout, target);
  if (!index || !indexOf(layout, dragged)) return;
  layout.move(dragged, *index);
}

void movePieceBy(PanelLayout& layout, const Uuid& id, std::int64_t offset) {
  const std::optional<std::int64_t> index = indexOf(layout, id);
  if (!index) return;
  // The index counts the piece itself, which suits move because it inserts after taking the piece
  // out: A moved by 1 in A, B, C gives B, A, C. A result below 0 or past the end is left for move
  // to clamp.
  layout.move(id, *index + offset);
}

}  // namespace coffer
