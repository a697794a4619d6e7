#include "core/assistant/name_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace name_lookup_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
namespace R = AssistantResolver;

Entry entry(const std::string& name, std::optional<Uuid> parent = std::nullopt,
            std::vector<std::string> aliases = {}) {
  return Entry{Uuid::random(), name, parent, std::move(aliases)};
}

// "kind:name" for a found entry, "?kind:a|b" for candidates (with "<parent"),
// "unknown" otherwise.
std::string shown(const R::Found& found) {
  if (const auto* f = std::get_if<R::FoundCases::Found>(&found))
    return std::string(toText(f->kind)) + ":" + f->entry.name;
  if (const auto* a = std::get_if<R::FoundCases::Ambiguous>(&found)) {
    std::string out = "?" + std::string(toText(a->kind)) + ":";
    for (const AssistantCandidate& c : a->candidates) {
      if (out.back() != ':') out += "|";
      out += c.name;
      if (c.parentName) out += "<" + *c.parentName;
    }
    return out;
  }
  return "unknown";
}

struct LookUpFixture : ::testing::Test {
  AssistantCatalogue catalogue;
  Entry travel = entry("Travel");
  Entry comida = entry("Comida");
  Entry comidaFuera = entry("Comida fuera");
  Entry bares = entry("Bares");

  LookUpFixture() {
    catalogue.categories = {travel,
                            entry("Travel flights", travel.id),
                            bares,
                            entry("Bar Pepe", bares.id),
                            entry("Bar Luis", bares.id),
                            comida,
                            comidaFuera,
                            entry("Restaurante"),
                            entry("Autobus"),
                            entry("Ocio", std::nullopt, {"Diversion"}),
                            entry("Mercadona online")};
    catalogue.payees = {entry("Amazon"), entry("Amazon Prime"), entry("Mercadona"),
                        entry("Zumos Ana")};
    catalogue.products = {entry("Zumos Ana"), entry("Leche")};
    catalogue.tags = {entry("Viaje")};
  }

  std::string find(const std::string& term, K kind, std::vector<AssistantPin> pins = {},
                   std::vector<std::string> aka = {}) {
    return shown(R::lookUpWithEquivalents(term, kind, catalogue, pins, aka));
  }
};

TEST_F(LookUpFixture, MatchesInOneKind) {
  struct Case {
    const char* term;
    K kind;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"amazon", K::payee, "payee:Amazon"},
      {"amaz", K::payee, "?payee:Amazon|Amazon Prime"},
      {"trav", K::category, "category:Travel"},  // the parent holds both
      {"bar", K::category, "category:Bares"},    // "Bares" is an equal name for "bar"
      {"bar p", K::category, "category:Bar Pepe"},
      {"restaurantes", K::category, "category:Restaurante"},
      {"autobuses", K::category, "category:Autobus"},
      {"diversion", K::category, "category:Ocio"},  // an alias is an equal name
      {"xyz", K::category, "unknown"},
      {"", K::payee, "unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.term, c.kind), c.expected) << c.term;
  // A term of 1 or 2 characters matches equal names only.
  EXPECT_EQ(find("pe", K::category), "unknown");
}

TEST_F(LookUpFixture, SiblingsAreAmbiguousWithTheirParents) {
  catalogue.categories = {bares, entry("Bar Pepe", bares.id), entry("Bar Luis", bares.id)};
  EXPECT_EQ(find("bar p", K::category), "category:Bar Pepe");
  catalogue.categories = {entry("Bar Pepe", bares.id), entry("Bar Luis", bares.id)};
  EXPECT_EQ(find("bar", K::category), "?category:Bar Pepe|Bar Luis");
  catalogue.categories.push_back(bares);
  EXPECT_EQ(find("bar", K::category), "category:Bares");
  catalogue.categories = {bares, entry("Bar Pepe", bares.id), entry("Bar Luis", bares.id)};
  catalogue.categories.front().name = "Copas";
  EXPECT_EQ(find("bar", K::category), "?category:Bar Pepe<Copas|Bar Luis<Copas");
}

TEST_F(LookUpFixture, Pins) {
  const AssistantPin pin{K::category, "comida", comidaFuera.id};
  EXPECT_EQ(find("comida", K::category), "category:Comida");
  EXPECT_EQ(find("com", K::category), "?category:Comida|Comida fuera");
  EXPECT_EQ(find("com", K::category, {{K::category, "com", comidaFuera.id}}),
            "category:Comida fuera");
  // The pin's text must be the term as written.
  EXPECT_EQ(find("Com", K::category, {{K::category, "com", comidaFuera.id}}),
            "?category:Comida|Comida fuera");
  EXPECT_EQ(find("comida", K::category, {pin}), "category:Comida fuera");
  // A pin whose entry is gone plays no part; a later pin is not tried.
  EXPECT_EQ(find("com", K::category,
                 {{K::category, "com", Uuid::random()}, {K::category, "com", comidaFuera.id}}),
            "?category:Comida|Comida fuera");
}

TEST_F(LookUpFixture, AcrossKinds) {
  // An exact payee wins over a looser category match.
  EXPECT_EQ(find("mercadona", K::category), "payee:Mercadona");
  // Unknown as a category, found once elsewhere.
  EXPECT_EQ(find("leche", K::category), "product:Leche");
  EXPECT_EQ(find("viaje", K::payee), "tag:Viaje");
  // Found among payees and among products: unknown.
  EXPECT_EQ(find("zumos", K::category), "unknown");
  // Ambiguous in the kind asked: other kinds are not tried.
  EXPECT_EQ(find("amaz", K::payee), "?payee:Amazon|Amazon Prime");
  // A proper name holding another kind's name is not that name: the shop
  // "Lecheria Qwxyz" is not the product "Leche"; written in lower case as a
  // description it still is.
  EXPECT_EQ(find("Lechería Qwxyz", K::payee), "unknown");
  EXPECT_EQ(find("Viajes Qwxyz", K::payee), "unknown");
  EXPECT_EQ(find("leche entera", K::payee), "product:Leche");
  // In the kind asked, a longer name still holds the name.
  EXPECT_EQ(find("Mercadona Centro", K::payee), "payee:Mercadona");
}

TEST_F(LookUpFixture, Equivalents) {
  catalogue.categories.push_back(entry("Supermercado"));
  EXPECT_EQ(find("nada", K::category, {}, {"  supermercado "}), "category:Supermercado");
  // The reading's further names come before the built-in ones; an ambiguous
  // alternative is passed over.
  EXPECT_EQ(find("nada", K::payee, {}, {"amaz", "Amazon Prime"}), "payee:Amazon Prime");
  // Generic, over-long and same-as-term alternatives are skipped.
  catalogue.categories.push_back(entry("Tienda"));
  EXPECT_EQ(find("nada", K::category, {}, {"tienda", std::string(81, 'a'), "NADA"}), "unknown");
  const std::string longName(80, 'b');
  catalogue.categories.push_back(entry(longName));
  EXPECT_EQ(find("nada", K::category, {}, {longName}), "category:" + longName);
}

}  // namespace
}  // namespace name_lookup_test
}  // namespace coffer
