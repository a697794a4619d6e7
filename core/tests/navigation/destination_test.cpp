/*
 * Checks the list of places the interface can show, and the two ways they are arranged: sidebar
 * sections and tab groups. A table of expected rows is walked in step with destinationAllCases, so
 * identity, titles, symbol, shortcut and declaration order are checked together. Titles depend on
 * a published interface language shared by the whole process, so the tests set it through a guard
 * that puts it back. The section and group tests then count places, to show that none is listed
 * twice or forgotten.
 */
#include "core/navigation/destination.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/support/app_language.h"

namespace coffer {
namespace destination_test {
namespace {

// The destructor returns the shared language to the system setting even when a failed ASSERT
// leaves the test early; otherwise later tests would read titles in the wrong language.
struct PublishedLanguage {
  explicit PublishedLanguage(AppLanguage language) { publishLanguage(language); }
  ~PublishedLanguage() { publishLanguage(AppLanguage::system); }
};

// A span has no equality operator, so the places are copied into a vector to be compared.
std::vector<Destination> listOf(std::span<const Destination> places) {
  return {places.begin(), places.end()};
}

// One expected row per place. Where shortcut is nullopt, the place must have no key at all.
struct PlaceRow {
  Destination place;
  const char* rawValue;
  const char* english;
  const char* spanish;
  const char* symbol;
  std::optional<char> shortcut;
};

// Declaration order: `banks` is twelfth.
const PlaceRow kPlaces[] = {
    {Destination::dashboard, "dashboard", "Overview", "Resumen", "square.grid.2x2", '1'},
    {Destination::accounts, "accounts", "Accounts", "Cuentas", "building.columns", '2'},
    {Destination::investments, "investments", "Investments", "Inversiones",
     "chart.line.uptrend.xyaxis", std::nullopt},
    {Destination::debts, "debts", "Debts", "Deudas", "creditcard", std::nullopt},
    {Destination::shared, "shared", "Shared expenses", "Gastos compartidos", "person.3",
     std::nullopt},
    {Destination::transactions, "transactions", "Transactions", "Movimientos", "list.bullet", '3'},
    {Destination::budget, "budget", "Budget", "Presupuesto", "chart.pie", '4'},
    {Destination::commitments, "commitments", "Commitments", "Compromisos", "calendar.badge.clock",
     '5'},
    {Destination::reports, "reports", "Reports", "Informes", "chart.bar.xaxis", '6'},
    {Destination::taxes, "taxes", "Taxes", "Impuestos", "building.columns.circle", std::nullopt},
    {Destination::documents, "documents", "Documents", "Documentos", "doc.text", std::nullopt},
    {Destination::banks, "banks", "Connected banks", "Bancos conectados", "banknote", std::nullopt},
    {Destination::categories, "categories", "Categories", "Categorías", "folder", std::nullopt},
    {Destination::payees, "payees", "Payees", "Beneficiarios", "person.2", std::nullopt},
    {Destination::products, "products", "Products", "Productos", "shippingbox", std::nullopt},
    {Destination::tags, "tags", "Tags", "Etiquetas", "tag", std::nullopt},
    {Destination::rules, "rules", "Rules", "Reglas", "line.3.horizontal.decrease.circle",
     std::nullopt},
    {Destination::rates, "rates", "Exchange rates", "Tipos de cambio", "arrow.left.arrow.right",
     std::nullopt},
    {Destination::settings, "settings", "Settings", "Ajustes", "gearshape", std::nullopt},
    {Destination::more, "more", "More", "Más", "ellipsis.circle", std::nullopt},
};

TEST(DestinationTest, EveryPlaceHasItsIdentityTitleSymbolAndShortcutInDeclarationOrder) {
  // The loop uses one index for both lists, so a difference in size has to stop the test before it
  // reads past the table.
  ASSERT_EQ(std::size(kPlaces), destinationAllCases.size());
  for (std::size_t i = 0; i < destinationAllCases.size(); ++i) {
    const PlaceRow& row = kPlaces[i];
    // Names the row in each failure message, since the index alone would not tell which place went
    // wrong.
    SCOPED_TRACE(row.rawValue);
    EXPECT_EQ(destinationAllCases[i], row.place);
    EXPECT_EQ(toText(row.place), row.rawValue);
    EXPECT_EQ(destinationFromText(row.rawValue), row.place);
    EXPECT_EQ(symbol(row.place), row.symbol);
    EXPECT_EQ(shortcutKey(row.place), row.shortcut);
    {
      // The inner block ends the English guard before the Spanish one starts, so the two settings
      // do not overlap.
      PublishedLanguage english(AppLanguage::english);
      EXPECT_EQ(title(row.place), row.english);
    }
    PublishedLanguage spanish(AppLanguage::spanish);
    EXPECT_EQ(title(row.place), row.spanish);
  }
  std::set<Destination> places(destinationAllCases.begin(), destinationAllCases.end());
  // A set ignores duplicates: if banks is already present this adds nothing, and the size of 20
  // shows that the places are distinct.
  places.insert(Destination::banks);
  EXPECT_EQ(places.size(), 20u);
}

TEST(DestinationTest, OnlyAnExactRawValueMakesAPlace) {
  // Matching neither folds case nor trims blanks nor accepts a prefix, and "Overview" is the
  // English title of the dashboard, not its raw value.
  for (const char* text :
       {"Dashboard", "Accounts", "ACCOUNTS", " accounts", "account", "", "Overview"}) {
    EXPECT_EQ(destinationFromText(text), std::nullopt) << text;
  }
}

TEST(DestinationTest, TitlesFollowTheInterfaceLanguageAtEveryCall) {
  // The guard covers the whole test. The direct calls below change the language under it, and its
  // destructor still resets it at the end.
  PublishedLanguage language(AppLanguage::spanish);
  EXPECT_EQ(title(Destination::rates), "Tipos de cambio");
  publishLanguage(AppLanguage::english);
  EXPECT_EQ(title(Destination::rates), "Exchange rates");
  // A section keeps a key, not a translated text, so the same section answers "Money" and then
  // "Dinero" once the language has changed.
  EXPECT_EQ(sidebarSections()[1].title(), "Money");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(sidebarSections()[1].title(), "Dinero");
}

TEST(DestinationTest, SectionsListEveryPlaceButSettingsAndMoreOnce) {
  using D = Destination;
  // The key stays the same in both languages, so this table needs no published language. The first
  // section has no heading.
  struct SectionRow {
    std::optional<std::string> titleKey;
    std::vector<Destination> places;
  };
  const std::vector<SectionRow> expected = {
      {std::nullopt, {D::dashboard}},
      {"Money", {D::accounts, D::banks, D::investments, D::debts, D::shared, D::transactions}},
      {"Plan", {D::budget, D::commitments}},
      {"Insights", {D::reports, D::taxes, D::documents}},
      {"Library", {D::categories, D::payees, D::products, D::tags, D::rules, D::rates}},
  };
  // The loop below indexes both lists, so the sizes must agree first.
  ASSERT_EQ(sidebarSections().size(), expected.size());
  // A multiset keeps repeats, so a place listed in two sections would count as two below instead
  // of vanishing.
  std::multiset<Destination> listed;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const SidebarSection& section = sidebarSections()[i];
    EXPECT_EQ(section.titleKey.has_value(), expected[i].titleKey.has_value());
    if (section.titleKey) {
      EXPECT_EQ(*section.titleKey, *expected[i].titleKey);
    }
    EXPECT_EQ(listOf(section.places), expected[i].places);
    listed.insert(section.places.begin(), section.places.end());
  }
  EXPECT_EQ(sidebarSections()[0].title(), std::nullopt);
  // A section's identifier joins the raw values of its places with hyphens, so adding, removing or
  // moving a place changes it.
  const std::vector<std::string> ids = {
      "dashboard", "accounts-banks-investments-debts-shared-transactions", "budget-commitments",
      "reports-taxes-documents", "categories-payees-products-tags-rules-rates"};
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(sidebarSections()[i].id(), ids[i]);
  // The sections hold 1, 6, 2, 3 and 6 places: 18 of the 20, without settings and more.
  EXPECT_EQ(listed.size(), 18u);
  for (Destination place : destinationAllCases) {
    const bool inNone = place == D::settings || place == D::more;
    // The total alone could hide one place listed twice and another missing, so each is counted by
    // itself.
    EXPECT_EQ(listed.count(place), inNone ? 0u : 1u) << toText(place);
  }
}

TEST(DestinationTest, TabGroupsGiveEveryMemberTheWholeGroupInOrder) {
  using D = Destination;
  // These groups are not the sidebar sections: the accounts group has the places of the Money
  // section except transactions.
  const std::vector<std::vector<Destination>> groups = {
      {D::categories, D::payees, D::products, D::tags, D::rules, D::rates},
      {D::accounts, D::banks, D::investments, D::debts, D::shared},
      {D::reports, D::taxes, D::documents},
  };
  std::set<Destination> grouped;
  for (const auto& group : groups) {
    for (Destination member : group) {
      SCOPED_TRACE(std::string(toText(member)));
      auto found = tabGroup(member);
      // The group is read through the optional on the next line, so its absence has to end the
      // test here.
      ASSERT_TRUE(found.has_value());
      // Asking with any member returns the full group in the same order, with the member itself
      // included.
      EXPECT_EQ(listOf(*found), group);
      grouped.insert(member);
    }
  }
  for (Destination place : destinationAllCases) {
    if (!grouped.contains(place)) {
      // Dashboard, transactions, budget, commitments, settings and more belong to no group and
      // must answer nullopt.
      EXPECT_FALSE(tabGroup(place).has_value()) << toText(place);
    }
  }
  // 6, 5 and 3 members make 14. A place in two groups would lower this count, since the set keeps
  // it once.
  EXPECT_EQ(grouped.size(), 14u);
  EXPECT_FALSE(tabGroup(D::transactions).has_value());
}

}  // namespace
}  // namespace destination_test
}  // namespace coffer
