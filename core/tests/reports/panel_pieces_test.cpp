/*
 * Tries the rules for the pieces of a panel: how large a kind starts, which kinds a catalogue
 * search finds, what size a pull asks for, what text a drag carries and where a dropped piece
 * lands. Small helpers supply the identifiers and texts, and the tests share no changing state, so
 * they can run in any order. The moves change a layout in place and are judged by the order of its
 * pieces; the other calls are judged by what they return.
 */
#include "core/reports/panel_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace panel_pieces_test {
namespace {

using Kind = PanelPieceKind;

Uuid id(int n) { return PanelLayout::fixedID(n); }

// Gives back the key as its own text, so the searches below run over the wording of the keys.
std::string english(const char* key) { return key; }

std::vector<Kind> addableOnOverview() {
  std::vector<Kind> kinds;
  for (Kind kind : panelPieceKindAllCases)
    if (!isHiddenOnOverview(kind)) kinds.push_back(kind);
  return kinds;
}

// A size is put into words by one side only: 2 by 2 reads "2 columns", and rows are named when
// there is a single column, as for 1 by 2.
TEST(PanelPieces, StartingSizesAndTheirWords) {
  struct Case {
    Kind kind;
    std::int64_t columns, rows;
    std::string text;
  };
  for (const Case& c :
       {Case{Kind::recentMovements, 2, 2, "2 columns"}, Case{Kind::charges, 1, 2, "2 rows"},
        Case{Kind::netWorthTrend, 2, 1, "2 columns"}, Case{Kind::accounts, 1, 1, "1 column"}}) {
    EXPECT_EQ(pieceDefaultColumns(c.kind), c.columns) << toText(c.kind);
    EXPECT_EQ(pieceDefaultRows(c.kind), c.rows) << toText(c.kind);
    EXPECT_EQ(pieceSizeTextKey(c.kind), c.text) << toText(c.kind);
  }
}

TEST(PanelPieces, TheCatalogueFiltersByFamilyAndSearch) {
  const auto kinds = addableOnOverview();
  // Never the indicator, nor the kinds the overview hides.
  const auto all = catalogueKinds(kinds, std::nullopt, "", english);
  EXPECT_EQ(all.size(), 10u);
  EXPECT_EQ(all.front(), Kind::charges);
  EXPECT_TRUE(catalogueKinds(kinds, PieceFamily::indicators, "", english).empty());
  // By title, or else by description; ignoring case and diacritics.
  EXPECT_EQ(catalogueKinds(kinds, std::nullopt, "usual", english),
            (std::vector<Kind>{Kind::againstUsual, Kind::attention}));
  EXPECT_EQ(catalogueKinds(kinds, std::nullopt, "spending", english),
            (std::vector<Kind>{Kind::dailyHeatmap, Kind::split}));
  EXPECT_EQ(catalogueKinds(kinds, std::nullopt, "ACCOUNTS", english),
            (std::vector<Kind>{Kind::accounts, Kind::attention}));
  // Family and search must both match. The accent is dropped before comparing, so this finds the
  // same two kinds as "ACCOUNTS".
  EXPECT_EQ(catalogueKinds(kinds, PieceFamily::lists, "accóunts", english),
            (std::vector<Kind>{Kind::accounts, Kind::attention}));
  EXPECT_TRUE(catalogueKinds(kinds, std::nullopt, "zzz", english).empty());
  // The localised texts are searched, not the keys.
  const auto spanish = [](const char* key) {
    // The other keys get an empty text, so attention, which "accounts" found above, has nothing
    // left to match.
    return std::string(key) == "Accounts" ? std::string("Cuentas") : std::string();
  };
  EXPECT_EQ(catalogueKinds(kinds, std::nullopt, "cuentas", spanish),
            (std::vector<Kind>{Kind::accounts}));
}

TEST(PanelPieces, APullProposesASize) {
  struct Case {
    PieceSize from;
    double dx, dy;
    PieceSize to;
  };
  // A pull must go beyond 60 before a side changes: 61 widens, 60 does not. The axes are judged
  // apart, so large pulled by -61 and 70 loses a column but, already two rows high, gains no row.
  for (const Case& c : {Case{PieceSize::small, 61, 0, PieceSize::wide},
                        Case{PieceSize::small, 60, 0, PieceSize::small},
                        Case{PieceSize::large, -61, 70, PieceSize::tall},
                        Case{PieceSize::large, 0, -61, PieceSize::wide},
                        Case{PieceSize::tall, 30, -30, PieceSize::tall},
                        Case{PieceSize::small, 80, 80, PieceSize::large}})
    EXPECT_EQ(proposedPieceSize(c.from, c.dx, c.dy), c.to) << c.dx << "," << c.dy;
  EXPECT_EQ(pieceSize(2, 2), PieceSize::large);
  // Three columns are not brought down to two; they give the one-column size.
  EXPECT_EQ(pieceSize(3, 2), PieceSize::tall);
  EXPECT_EQ(widerOrNarrower(PieceSize::tall), PieceSize::large);
  EXPECT_EQ(widerOrNarrower(PieceSize::wide), PieceSize::small);
  EXPECT_EQ(tallerOrShorter(PieceSize::large), PieceSize::wide);
  EXPECT_EQ(tallerOrShorter(PieceSize::small), PieceSize::tall);
}

TEST(PanelPieces, TheDragPayloadNamesAnotherPiece) {
  const Uuid piece = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3").value();
  const std::string payload = panelPieceDragText(piece);
  EXPECT_EQ(payload, "tallyfern-panel-piece:0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
  EXPECT_EQ(droppedPanelPiece(payload, id(1)), piece);
  EXPECT_EQ(droppedPanelPiece("tallyfern-panel-piece:0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3", id(1)),
            piece);
  // A bare identifier, a space after the prefix and a prefix with no valid identifier behind it
  // are all refused without throwing.
  for (std::string_view text :
       {std::string_view("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"),
        std::string_view("tallyfern-panel-piece: 0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"),
        std::string_view("tallyfern-panel-piece:nope"), std::string_view("tallyfern-panel-piece:"),
        std::string_view("")})
    EXPECT_EQ(droppedPanelPiece(text, id(1)), std::nullopt) << text;
  // Onto itself: nothing.
  EXPECT_EQ(droppedPanelPiece(payload, piece), std::nullopt);
}

TEST(PanelPieces, ADroppedPieceTakesTheTargetsPlace) {
  const auto layout = [] {
    return PanelLayout(
        {PanelPiece(id(1), Kind::charges, 1, 1), PanelPiece(id(2), Kind::accounts, 1, 1),
         PanelPiece(id(3), Kind::split, 1, 1), PanelPiece(id(4), Kind::calendar, 1, 1)});
  };
  const auto order = [](const PanelLayout& l) {
    std::vector<std::int64_t> ids;
    // The small number given to fixedID sits in the last byte of the identifier.
    for (const auto& p : l.pieces()) ids.push_back(p.id.bytes[15]);
    return ids;
  };
  struct Case {
    int dragged, target;
    std::vector<std::int64_t> order;
  };
  // The dragged piece ends at the index the target held: 1 onto 3 lands after it, 4 onto 2 lands
  // before it. An unknown piece, 9 here, on either side changes nothing.
  for (const Case& c :
       {Case{1, 3, {2, 3, 1, 4}}, Case{4, 2, {1, 4, 2, 3}}, Case{2, 3, {1, 3, 2, 4}},
        Case{9, 2, {1, 2, 3, 4}}, Case{2, 9, {1, 2, 3, 4}}}) {
    PanelLayout l = layout();
    movePieceOnto(l, id(c.dragged), id(c.target));
    EXPECT_EQ(order(l), c.order) << c.dragged << " onto " << c.target;
  }
  PanelLayout l = layout();
  // A step past either end is ignored; the piece does not wrap round.
  movePieceBy(l, id(4), 1);
  movePieceBy(l, id(1), -1);
  EXPECT_EQ(l, layout());
  movePieceBy(l, id(1), 1);
  EXPECT_EQ(order(l), (std::vector<std::int64_t>{2, 1, 3, 4}));
}

}  // namespace
}  // namespace panel_pieces_test
}  // namespace coffer
