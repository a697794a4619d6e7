/*
 * Checks how a known shop is recognised in receipt text, which name is shown for it, and how
 * incomplete logo letters are matched. Lookups go through one ordered table, whose order decides
 * when a text names several shops.
 */
#include "core/receipts/known_store.h"

#include <gtest/gtest.h>

#include <utility>

namespace coffer {
namespace known_store_test {
namespace {

std::optional<std::string> found(std::string_view text) {
  const auto store = KnownStore::find(text);
  return store ? std::optional(store->name) : std::nullopt;
}

TEST(KnownStore, TableOrderAndPatterns) {
  const auto& table = KnownStore::table();
  // Stops the test on a wrong count, so the first and last entries are not taken from an empty
  // table.
  ASSERT_EQ(table.size(), 45u);
  EXPECT_EQ(table.front().name, "Mercadona");
  EXPECT_EQ(table.back().name, "Costco");
  // "DIA" alone is also the Spanish word for day, so no store may have it as its whole pattern;
  // "DIA 12" below finds nothing.
  for (const auto& store : table)
    for (const auto& pattern : store.patterns)
      EXPECT_NE(pattern, std::vector<std::string>{"DIA"}) << store.name;
}

TEST(KnownStore, FindsTheFirstStoreNamed) {
  // Whole words in the right order are needed, so "LIDLS" and "ASIA HIPER" find nothing. A
  // Cyrillic А passes for a Latin A, but Л does not pass for L.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"SUPERMERCADOS DIA S.A.", "Dia"},
      {"DIA 12", std::nullopt},
      {"EUROSPAR ... LIDL", "Lidl"},  // the earlier store of the table
      {"Hiper Asia", "Hiper Asia"},
      {"ASIA HIPER", std::nullopt},
      {"Covirán", "Covirán"},
      {"Intermarché", "Intermarché"},
      {"El Corte Inglés", "El Corte Inglés"},
      {"Sainsbury's", "Sainsbury's"},
      {"LIDLS", std::nullopt},
      {"ЛIDL", std::nullopt},
      {"АLDI", "Aldi"},  // a Cyrillic A
      {"", std::nullopt},
  };
  for (const auto& [text, store] : cases) EXPECT_EQ(found(text), store) << text;
}

TEST(KnownStore, PrefersThePrintedNameWhenItHoldsTheStore) {
  EXPECT_EQ(KnownStore::preferredName("LIDL SUPERMERCADOS", "Lidl"), "LIDL SUPERMERCADOS");
  EXPECT_EQ(KnownStore::preferredName("SUPERMERCADOS DIA SA", "Dia"), "SUPERMERCADOS DIA SA");
  EXPECT_EQ(KnownStore::preferredName("GRUPO XYZ", "El Corte Inglés"), "El Corte Inglés");
  // One word of the store's name is not enough to keep the printed text.
  EXPECT_EQ(KnownStore::preferredName("CORTE", "El Corte Inglés"), "El Corte Inglés");
}

TEST(KnownStore, LogoLetters) {
  // Letters may be missing but must keep their order: "DL" passes, "DLI" does not, and a single
  // "L" is too little.
  const std::pair<std::string, bool> cases[] = {
      {"I D L", true},  {"LDL", true},  {"LIDL", true}, {"DL", true}, {"L 1 DL", true},
      {"LIDLS", false}, {"DLI", false}, {"L", false},   {"", false},  {"XXIDL", false},
  };
  for (const auto& [text, lidl] : cases) {
    const auto store = KnownStore::fromLogoLetters(text);
    EXPECT_EQ(store.has_value(), lidl) << text;
    if (store) {
      EXPECT_EQ(store->name, "Lidl");
    }
  }
}

}  // namespace
}  // namespace known_store_test
}  // namespace coffer
