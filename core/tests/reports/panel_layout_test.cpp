/*
 * Covers the panel layout: its pieces, the edits on them, its JSON form and the date ranges of an
 * indicator. The helpers build pieces with predictable identifiers, so most tests can compare the
 * resulting order or the whole layout. Two rules recur: a layout holds at most twelve pieces, and
 * sizes stay between 1 and 2. Edits that cannot apply leave the layout unchanged, and reading JSON
 * skips bad pieces but throws when the outer structure is wrong.
 */
#include "core/reports/panel_layout.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace panel_layout_test {
namespace {

using Kind = PanelPieceKind;
using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;

// The offset of 100 keeps these identifiers apart from the standard layout's, which use small
// numbers. In JSON, id(0) therefore ends in 000000000100.
Uuid id(int n) { return PanelLayout::fixedID(100 + n); }

PanelPiece piece(int n, Kind kind) { return PanelPiece(id(n), kind, 1, 1); }

// `count` pieces, indicators after the first few kinds so none repeats.
PanelLayout layoutOf(int count) {
  // Indicator is the last of the thirteen kinds, at index 12, so the first twelve pieces have
  // distinct kinds and do not run into the rule against repeats.
  std::vector<PanelPiece> pieces;
  for (int i = 0; i < count; ++i)
    pieces.push_back(
        piece(i, i < 12 ? panelPieceKindAllCases[static_cast<std::size_t>(i)] : Kind::indicator));
  return PanelLayout(std::move(pieces));
}

std::vector<Uuid> idsOf(const PanelLayout& layout) {
  std::vector<Uuid> ids;
  for (const auto& p : layout.pieces()) ids.push_back(p.id);
  return ids;
}

// Has no category, which also exercises leaving that key out of the JSON.
const PanelIndicator kIndicator{Figure::income, std::nullopt, Period::thisYear,
                                Comparison::lastPeriod};

TEST(PanelTexts, CasesInOrder) {
  std::vector<std::string_view> kinds;
  for (Kind k : panelPieceKindAllCases) {
    kinds.push_back(toText(k));
    EXPECT_EQ(panelPieceKindFromText(toText(k)), k);
  }
  // The order matters beyond this test: layoutOf() takes its kinds from the first twelve entries
  // and relies on indicator not being among them.
  EXPECT_EQ(kinds, (std::vector<std::string_view>{
                       "leftThisMonth", "untilPayday", "charges", "accounts", "againstUsual",
                       "attention", "merchants", "netWorthTrend", "dailyHeatmap", "split",
                       "calendar", "recentMovements", "indicator"}));
  EXPECT_EQ(panelPieceKindFromText("Indicator"), std::nullopt);
  EXPECT_EQ(panelSettingKey(PanelPlace::overview), "panel.overview");
  EXPECT_EQ(panelSettingKey(PanelPlace::reports), "panel.reports");
  EXPECT_EQ(panelPlaceFromText("budget"), PanelPlace::budget);
  EXPECT_TRUE(isHiddenOnOverview(Kind::untilPayday));
  EXPECT_FALSE(isHiddenOnOverview(Kind::charges));
}

// The constructor pulls both sizes into the range 1 to 2, so 0 and -1 become 1 and 3 becomes 2. It
// keeps an indicator even on a split piece, whereas setIndicator() ignores such a piece.
TEST(PanelPiece, SizesAreClampedAndIndicatorKept) {
  const std::pair<std::int64_t, std::int64_t> sizes[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {-1, 1}};
  for (auto [given, kept] : sizes) {
    PanelPiece p(id(0), Kind::split, given, given, kIndicator);
    EXPECT_EQ(p.columns, kept) << given;
    EXPECT_EQ(p.rows, kept) << given;
    EXPECT_EQ(p.indicator, kIndicator);
  }
}

// The constructor accepts a longer list and cuts it at the end: of fifteen pieces, those numbered
// 12 to 14 are dropped.
TEST(PanelLayout, KeepsTheFirstTwelve) {
  PanelLayout layout = layoutOf(15);
  ASSERT_EQ(layout.pieces().size(), 12u);
  EXPECT_EQ(layout.pieces().back().id, id(11));
}

TEST(PanelLayout, AddRefusesAFullLayoutAndRepeatedKinds) {
  PanelLayout full = layoutOf(12);
  const PanelLayout before = full;
  // The refused piece is an indicator, a kind that may repeat, so the full layout is the only
  // reason for the refusal.
  EXPECT_FALSE(full.add(piece(20, Kind::indicator)));
  EXPECT_EQ(full, before);

  // With room to spare, a second accounts piece is refused but a second indicator is accepted.
  // Accepted pieces go to the end, and the refused one leaves no trace in the order.
  PanelLayout layout({piece(0, Kind::accounts), piece(1, Kind::indicator)});
  EXPECT_FALSE(layout.add(piece(2, Kind::accounts)));
  EXPECT_TRUE(layout.add(piece(3, Kind::indicator)));
  EXPECT_TRUE(layout.add(piece(4, Kind::charges)));
  EXPECT_EQ(idsOf(layout), (std::vector<Uuid>{id(0), id(1), id(3), id(4)}));
}

// The position is the index the piece has afterwards, counted once it has been taken out. Moving
// piece 0 to 2 leaves 1, 2, 3, 4 and inserts it after the 2. Positions beyond either end are
// clamped, so 100 means last and -1 means first.
TEST(PanelLayout, Move) {
  struct Case {
    int piece;
    std::int64_t position;
    std::vector<Uuid> order;
  };
  const Case cases[] = {
      {1, 100, {id(0), id(2), id(3), id(4), id(1)}}, {3, -1, {id(3), id(0), id(1), id(2), id(4)}},
      {0, 2, {id(1), id(2), id(0), id(3), id(4)}},   {4, 4, {id(0), id(1), id(2), id(3), id(4)}},
      {9, 0, {id(0), id(1), id(2), id(3), id(4)}},  // no such piece
  };
  for (const Case& c : cases) {
    PanelLayout layout = layoutOf(5);
    layout.move(id(c.piece), c.position);
    EXPECT_EQ(idsOf(layout), c.order) << c.piece << " to " << c.position;
  }
}

// The constructor does not reject repeated identifiers, so remove() must not stop at the first
// match. An unknown identifier changes nothing.
TEST(PanelLayout, RemoveTakesEveryPieceWithTheIdentifier) {
  PanelLayout layout({piece(0, Kind::split), piece(1, Kind::charges), piece(0, Kind::indicator)});
  layout.remove(id(0));
  EXPECT_EQ(idsOf(layout), (std::vector<Uuid>{id(1)}));
  layout.remove(id(7));
  EXPECT_EQ(idsOf(layout), (std::vector<Uuid>{id(1)}));
}

TEST(PanelLayout, ResizeAndSetIndicatorTouchTheFirstMatch) {
  PanelLayout layout({PanelPiece(id(0), Kind::split, 1, 2),
                      PanelPiece(id(1), Kind::indicator, 1, 1),
                      PanelPiece(id(1), Kind::indicator, 1, 1)});
  // An omitted size keeps its value, so rows stays 2 while the 5 for columns is clamped to 2. In
  // the next call the 0 for rows becomes 1.
  layout.resize(id(0), 5, std::nullopt);
  EXPECT_EQ(layout.pieces()[0].columns, 2);
  EXPECT_EQ(layout.pieces()[0].rows, 2);
  layout.resize(id(0), 1, 0);
  EXPECT_EQ(layout.pieces()[0].columns, 1);
  EXPECT_EQ(layout.pieces()[0].rows, 1);

  // None of the next three calls may change anything: the first targets a piece of the wrong kind,
  // the others an identifier that does not exist.
  const PanelLayout before = layout;
  layout.setIndicator(kIndicator, id(0));  // a split piece takes none
  layout.resize(id(9), 2, 2);
  layout.setIndicator(kIndicator, id(9));
  EXPECT_EQ(layout, before);

  // Two pieces share this identifier, and only the first of them receives the indicator.
  layout.setIndicator(kIndicator, id(1));
  EXPECT_EQ(layout.pieces()[1].indicator, kIndicator);
  EXPECT_EQ(layout.pieces()[2].indicator, std::nullopt);
}

// The number is written in decimal into the last twelve digits, padded with zeros, so 0 to
// 999,999,999,999 fits. A number outside that range gets an identifier without the fixed prefix
// and a different one on every call, so it cannot be used to find a piece again.
TEST(PanelLayout, FixedIdentifiers) {
  EXPECT_EQ(PanelLayout::fixedID(7).uuidString(), "00000000-0000-4000-8000-000000000007");
  EXPECT_EQ(PanelLayout::fixedID(999'999'999'999).uuidString(),
            "00000000-0000-4000-8000-999999999999");
  for (std::int64_t outside : {std::int64_t{-1}, std::int64_t{1'000'000'000'000}}) {
    const Uuid a = PanelLayout::fixedID(outside);
    EXPECT_FALSE(a.uuidString().starts_with("00000000-0000-4000-8000-")) << outside;
    EXPECT_NE(a, PanelLayout::fixedID(outside));
  }
}

TEST(PanelLayout, StandardLayoutAndItsJson) {
  const PanelLayout& standard = PanelLayout::standard();
  // The addresses are compared: standard() hands out the same object each time, not a fresh copy.
  EXPECT_EQ(&standard, &PanelLayout::standard());
  // The text is compared character by character, so it must be compact with its keys in
  // alphabetical order, as nlohmann::json writes them by default. A piece without an indicator has
  // no such key at all, not a null.
  const auto text =
      R"({"pieces":[)"
      R"({"columns":2,"id":"00000000-0000-4000-8000-000000000007","kind":"netWorthTrend","rows":1},)"
      R"({"columns":1,"id":"00000000-0000-4000-8000-000000000008","kind":"split","rows":1},)"
      R"({"columns":1,"id":"00000000-0000-4000-8000-000000000003","kind":"charges","rows":2},)"
      R"({"columns":2,"id":"00000000-0000-4000-8000-000000000009","kind":"recentMovements","rows":2},)"
      R"({"columns":1,"id":"00000000-0000-4000-8000-000000000004","kind":"accounts","rows":1},)"
      R"({"columns":1,"id":"00000000-0000-4000-8000-000000000005","kind":"againstUsual","rows":1},)"
      R"({"columns":1,"id":"00000000-0000-4000-8000-000000000006","kind":"attention","rows":1}]})";
  EXPECT_EQ(standard.toJson().dump(), text);
  EXPECT_EQ(PanelLayout::fromJson(json::parse(text)), standard);
}

TEST(PanelLayout, IndicatorJson) {
  // Given in lower case here but expected in upper case in the JSON, so writing normalizes the
  // spelling.
  const Uuid category = *Uuid::parse("abcdef01-2345-4678-9abc-def012345678");
  PanelLayout layout(
      {PanelPiece(id(0), Kind::indicator, 1, 1,
                  PanelIndicator{Figure::spending, category, Period::lastMonth, Comparison::none}),
       PanelPiece(id(1), Kind::indicator, 2, 1, kIndicator)});
  const auto text =
      R"({"pieces":[{"columns":1,"id":"00000000-0000-4000-8000-000000000100",)"
      R"("indicator":{"category":"ABCDEF01-2345-4678-9ABC-DEF012345678","comparison":"none",)"
      R"("figure":"spending","period":"lastMonth"},"kind":"indicator","rows":1},)"
      R"({"columns":2,"id":"00000000-0000-4000-8000-000000000101","indicator":)"
      R"({"comparison":"lastPeriod","figure":"income","period":"thisYear"},)"
      R"("kind":"indicator","rows":1}]})";
  EXPECT_EQ(layout.toJson().dump(), text);
  // Reading the text back must give an equal layout, including the indicator whose category key is
  // absent.
  EXPECT_EQ(PanelLayout::fromJson(json::parse(text)), layout);
}

// The stored category is a valid identifier, so it is the figure "left" that makes the reader drop
// it. The piece itself and the rest of its indicator survive.
TEST(PanelLayout, WhatIsLeftIsReadWithoutACategory) {
  // What is left is the whole ledger's; a stored category would only caption it wrongly.
  const PanelLayout layout = PanelLayout::fromJson(json::parse(R"({"pieces":[
    {"id":"00000000-0000-4000-8000-000000000100","kind":"indicator","indicator":
     {"figure":"left","category":"ABCDEF01-2345-4678-9ABC-DEF012345678",
      "period":"thisYear","comparison":"lastPeriod"}}]})"));
  ASSERT_EQ(layout.pieces().size(), 1u);
  EXPECT_EQ(layout.pieces()[0].indicator,
            (PanelIndicator{Figure::left, std::nullopt, Period::thisYear, Comparison::lastPeriod}));
}

TEST(PanelLayout, ReadingIsLossyPieceByPiece) {
  const auto read = [](const char* text) { return PanelLayout::fromJson(json::parse(text)); };
  // An empty list is a valid layout. A missing list, or one that is not an array, throws instead
  // of being read as empty.
  EXPECT_EQ(read(R"({"pieces":[]})"), PanelLayout());
  for (const char* refused : {R"({})", R"({"pieces":{}})", R"({"pieces":null})", R"([])"})
    EXPECT_THROW(read(refused), DecodingError) << refused;

  // Three entries survive. The others fail on an unknown kind, a bad or missing identifier, a size
  // that is text or a fraction, an incomplete or unreadable indicator, or not being an object at
  // all. Missing or null sizes become 1, whole numbers out of range are clamped (7 to 2, -3 to 1),
  // and unknown keys are ignored. The repeated split is kept, as the reader does not apply the
  // rule that add() enforces.
  const PanelLayout layout = read(R"({"pieces":[
    {"id":"00000000-0000-4000-8000-000000000100","kind":"split"},
    {"id":"00000000-0000-4000-8000-000000000101","kind":"pie"},
    {"id":"not an id","kind":"charges"},
    {"id":"00000000-0000-4000-8000-000000000102","kind":"charges","columns":"2"},
    {"id":"00000000-0000-4000-8000-000000000103","kind":"charges","columns":1.5},
    {"id":"00000000-0000-4000-8000-000000000104","kind":"indicator",
     "indicator":{"figure":"income","comparison":"usual"}},
    {"id":"00000000-0000-4000-8000-000000000105","kind":"indicator",
     "indicator":{"figure":"income","period":"nextYear","comparison":"usual"}},
    {"id":"00000000-0000-4000-8000-000000000106","kind":"indicator",
     "indicator":{"figure":"income","period":"thisYear","comparison":"usual","category":"x"}},
    "split", 7, null,
    {"kind":"accounts"},
    {"id":"00000000-0000-4000-8000-000000000107","kind":"accounts","columns":7,"rows":null},
    {"id":"00000000-0000-4000-8000-000000000100","kind":"split","columns":-3,"rows":2,
     "indicator":null,"extra":true}
  ]})");
  EXPECT_EQ(layout, PanelLayout({PanelPiece(id(0), Kind::split, 1, 1),
                                 PanelPiece(id(7), Kind::accounts, 2, 1),
                                 PanelPiece(id(0), Kind::split, 1, 2)}));
}

// The limit counts pieces that could be read. The bad entry in front takes up no place, so the
// twelve kept are the valid ones numbered 0 to 11 and the last two are cut.
TEST(PanelLayout, ReadingKeepsTheFirstTwelveValidPieces) {
  nlohmann::json pieces = nlohmann::json::array();
  pieces.push_back({{"id", "bad"}, {"kind", "split"}});
  for (int i = 0; i < 14; ++i) pieces.push_back(piece(i, Kind::indicator).toJson());
  const PanelLayout layout = PanelLayout::fromJson({{"pieces", pieces}});
  ASSERT_EQ(layout.pieces().size(), 12u);
  EXPECT_EQ(layout.pieces().front().id, id(0));
  EXPECT_EQ(layout.pieces().back().id, id(11));
}

// The two layouts from layoutOf(3) are built separately yet collapse into one entry, so the set
// ends up with two. A layout read back from its own JSON must also be found.
TEST(PanelLayout, HashFollowsEquality) {
  std::unordered_set<PanelLayout> layouts{PanelLayout::standard(), layoutOf(3), layoutOf(3)};
  EXPECT_EQ(layouts.size(), 2u);
  EXPECT_TRUE(layouts.contains(PanelLayout::fromJson(PanelLayout::standard().toJson())));
}

// The current month or year ends today and is compared with the same days one month or year
// earlier, while last month is compared with the whole month before it. A day that does not exist
// there moves to the month's end: 31 March 2025 becomes 28 February, and 29 February 2024 becomes
// 28 February 2023.
TEST(PanelIndicatorPeriod, Ranges) {
  // Dereferences the parsed date without a check, so the dates in the table must be valid.
  const auto d = [](const char* text) { return *CalendarDate::fromISOString(text); };
  struct Case {
    const char* today;
    Period period;
    const char* first;
    const char* last;
    const char* comparedFirst;
    const char* comparedLast;
  };
  // The January rows make the step back cross into the previous year. The row for 10 February 2025
  // shows that the day of the month plays no part for last month.
  const Case cases[] = {
      {"2025-03-31", Period::thisMonth, "2025-03-01", "2025-03-31", "2025-02-01", "2025-02-28"},
      {"2025-03-31", Period::lastMonth, "2025-02-01", "2025-02-28", "2025-01-01", "2025-01-31"},
      {"2025-03-31", Period::thisYear, "2025-01-01", "2025-03-31", "2024-01-01", "2024-03-31"},
      {"2025-01-15", Period::lastMonth, "2024-12-01", "2024-12-31", "2024-11-01", "2024-11-30"},
      {"2025-01-15", Period::thisMonth, "2025-01-01", "2025-01-15", "2024-12-01", "2024-12-15"},
      {"2025-02-10", Period::lastMonth, "2025-01-01", "2025-01-31", "2024-12-01", "2024-12-31"},
      {"2024-02-29", Period::thisYear, "2024-01-01", "2024-02-29", "2023-01-01", "2023-02-28"},
      {"2024-03-30", Period::thisMonth, "2024-03-01", "2024-03-30", "2024-02-01", "2024-02-29"},
  };
  for (const Case& c : cases) {
    const auto today = d(c.today);
    EXPECT_EQ(PanelIndicator::range(c.period, today),
              (PanelIndicator::Range{d(c.first), d(c.last)}))
        << c.today << " " << toText(c.period);
    EXPECT_EQ(PanelIndicator::comparisonRange(c.period, today),
              (PanelIndicator::Range{d(c.comparedFirst), d(c.comparedLast)}))
        << c.today << " " << toText(c.period);
  }
}

}  // namespace
}  // namespace panel_layout_test
}  // namespace coffer
