/*
 * The icon catalogue is checked as data and through its searches. Its group sizes, distinct
 * symbols and names are counted over the whole table, while text search, lookup by symbol, the
 * cutting of display names and the choice of language are run against small tables of inputs. Text
 * search is forgiving about case, accents and outer spaces, but lookup by symbol is exact.
 */
#include "app/kit/icon_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace icon_catalogue_test {
namespace {

using namespace coffer::kit;
using Found = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Groups are flattened to their English title and symbols, in the order the search returns them,
// so a case also fixes the order of groups and of the icons inside each.
Found found(std::string_view text) {
  Found groups;
  for (const IconGroup& group : IconGroup::matching(text)) {
    std::vector<std::string> symbols;
    for (const IconChoice& icon : group.icons) symbols.emplace_back(icon.symbol);
    groups.emplace_back(std::string(group.english), std::move(symbols));
  }
  return groups;
}

TEST(IconCatalogueTest, SeventeenGroupsHoldThreeHundredAndSixtyNineDistinctSymbols) {
  const auto& catalogue = IconGroup::catalogue();
  // The loop below indexes the 17 counts by group, so a catalogue of another size must stop the
  // test here.
  ASSERT_EQ(catalogue.size(), 17u);
  const std::vector<std::size_t> counts = {30, 35, 24, 22, 24, 21, 25, 25, 23,
                                           18, 10, 26, 14, 22, 18, 14, 18};
  std::set<std::string_view> symbols;
  for (std::size_t g = 0; g < catalogue.size(); ++g) {
    EXPECT_EQ(catalogue[g].icons.size(), counts[g]) << catalogue[g].english;
    for (const IconChoice& icon : catalogue[g].icons) {
      // The set spans the groups, so a symbol used in two of them fails here and is named. The
      // counts add up to 369, which the set reaches only without repeats.
      EXPECT_TRUE(symbols.insert(icon.symbol).second) << icon.symbol;
      EXPECT_FALSE(icon.displayName(false).empty()) << icon.symbol;
      EXPECT_FALSE(icon.displayName(true).empty()) << icon.symbol;
    }
  }
  EXPECT_EQ(symbols.size(), 369u);
  EXPECT_EQ(catalogue.front().spanish, "Dinero");
  EXPECT_EQ(catalogue.back().english, "Other");
}

TEST(IconCatalogueTest, SearchFoldsCaseAndAccentsAndSearchesBothLanguages) {
  const Found coffee = {{"Food and drink", {"cup.and.saucer", "cup.and.saucer.fill"}}};
  const std::pair<std::string_view, Found> cases[] = {
      {"hotel", {{"Home", {"bed.double"}}, {"Travel", {"building.2"}}}},
      {"Cafe", coffee},
      {"café", coffee},
      {"CAFÉ", coffee},
      {"  cafe\n", coffee},
      {"car insurance",
       {{"Getting around", {"car.side"}}, {"Bills and services", {"car.badge.gearshape"}}}},
      {"dentista", {{"Health", {"mouth"}}}},
      // Across the comma between two names.
      {"cash, mo", {{"Money", {"banknote"}}}},
      // Symbol names and group titles are not searched.
      {"fork.knife", {}},
      {"Getting around", {}},
  };
  // A group comes back with just its matching icons, and groups without a match are left out:
  // "hotel" gives one icon from each of two groups.
  for (const auto& [text, expected] : cases) EXPECT_EQ(found(text), expected) << text;
}

TEST(IconCatalogueTest, ABlankSearchGivesTheWholeCatalogue) {
  for (std::string_view blank : {"", "   ", "\t\n"}) {
    EXPECT_EQ(IconGroup::matching(blank), IconGroup::catalogue());
  }
}

TEST(IconCatalogueTest, EntriesAreFoundByTheirExactSymbol) {
  ASSERT_TRUE(IconChoice::named("mouth").has_value());
  EXPECT_EQ(IconChoice::named("mouth")->displayName(false), "Dentist");
  EXPECT_EQ(IconChoice::named("circle.fill")->displayName(false), "Plain");
  EXPECT_EQ(IconChoice::named("banknote")->displayName(true), "Efectivo");
  // Lookup neither folds case nor trims, and part of a symbol is not enough: "gearshape" is
  // missing although "car.badge.gearshape" exists.
  for (std::string_view missing : {"", "Mouth", "mouth ", "gearshape"}) {
    EXPECT_FALSE(IconChoice::named(missing).has_value()) << missing;
  }
}

// Empty pieces between commas are skipped before trimming, not after. In " , x" the first piece is
// a single space, which is not empty, so it is chosen and trims to nothing. With ",,," no piece is
// left and the text comes back whole.
TEST(IconCatalogueTest, DisplayNamesTakeTheFirstNonEmptyPieceTrimmed) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"Cash, money", "Cash"},
      {" \tCash ,money", "Cash"},
      {",,Cash", "Cash"},
      {",,,", ",,,"},
      {"", ""},
      {" , x", ""},
  };
  for (const auto& [names, expected] : cases) {
    const IconChoice choice{"x", names, names};
    EXPECT_EQ(choice.displayName(false), expected) << names;
    EXPECT_EQ(choice.displayName(true), expected) << names;
  }
}

TEST(IconCatalogueTest, OnlyASpanishLocaleReadsTheSpanishNames) {
  EXPECT_TRUE(isSpanish(QLocale(QStringLiteral("es_ES"))));
  EXPECT_TRUE(isSpanish(QLocale(QStringLiteral("es_MX"))));
  EXPECT_FALSE(isSpanish(QLocale(QStringLiteral("en_GB"))));
  // The language decides, not the country: Catalan in Spain does not read the Spanish names.
  EXPECT_FALSE(isSpanish(QLocale(QStringLiteral("ca_ES"))));
  EXPECT_FALSE(isSpanish(QLocale::c()));
}

}  // namespace
}  // namespace icon_catalogue_test
