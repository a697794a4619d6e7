/*
 * Checks how names are recognised in a question without a reading's help, and how a category tree
 * is walked. The question is folded first; namesWritten and commitmentsNamed then search its text,
 * while conceptNames and conceptsMissing work on its words. The first group finds names the
 * catalogue holds, the concept group links everyday words to catalogue names or reports that none
 * exists. Each test builds its own data, so no state passes between them.
 */
#include "core/assistant/names_written.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wording/question_words.h"

namespace coffer::AssistantCues {
namespace names_written_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
using Found = std::vector<FoundName>;

Entry entry(const std::string& name, std::optional<Uuid> parent = std::nullopt) {
  return Entry{Uuid::random(), name, parent, {}};
}

// Folds the question as the other tests do, so case, accents and punctuation in it do not matter;
// the names returned keep the catalogue's spelling.
Found written(const char* question, const AssistantCatalogue& catalogue) {
  return namesWritten(foldQuestion(question).text, catalogue);
}

TEST(NamesWritten, CatalogueNames) {
  AssistantCatalogue catalogue;
  catalogue.categories = {entry("Restaurante"), entry("Gastos")};
  // "Bar" has three letters and can be found, while the two of "TV" below are too few.
  catalogue.payees = {entry("Bar"), entry("Mercado"), entry("Mercado Central"), entry("El Corte")};
  catalogue.accounts = {entry("Ahorro")};
  catalogue.tags = {entry("TV")};
  catalogue.products = {entry("Leche Entera")};

  EXPECT_EQ(written("¿Cuánto gasté en el bar?", catalogue), (Found{{K::payee, "Bar"}}));
  // A plural in the question finds the singular name. The category "Gastos" is not returned
  // although "gasto" is written, because it is a generic word.
  EXPECT_EQ(written("gasto en restaurantes", catalogue), (Found{{K::category, "Restaurante"}}));
  EXPECT_EQ(written("cuanto tengo en ahorro", catalogue), (Found{{K::account, "Ahorro"}}));
  EXPECT_EQ(written("ahorro total", catalogue), Found{});  // no preposition before it
  // "Mercado" is also written here, but it lies inside the longer name and is dropped.
  EXPECT_EQ(written("compras en mercado central", catalogue),
            (Found{{K::payee, "Mercado Central"}}));
  EXPECT_EQ(written("gastos de tv", catalogue), Found{});  // generic; too short
  // The order follows the kind and not the position: the payee comes first although the product is
  // written before it.
  EXPECT_EQ(written("leche entera y bares", catalogue),
            (Found{{K::payee, "Bar"}, {K::product, "Leche Entera"}}));
  EXPECT_EQ(written("", catalogue), Found{});
}

TEST(NamesWritten, ConceptNames) {
  const auto concepts = [](const char* question, const AssistantCatalogue& catalogue) {
    return conceptNames(foldQuestion(question).words, catalogue);
  };
  AssistantCatalogue one;
  one.categories = {entry("Cafeterías")};
  // The result carries the question's folded word, "cafe", and not the entry "Cafeterías" that it
  // leads to.
  EXPECT_EQ(concepts("café", one), (Found{{K::category, "cafe"}}));
  // A longer phrase ending in a concept word is kept as that word, once.
  EXPECT_EQ(concepts("gasto en cafe", one), (Found{{K::category, "cafe"}}));
  // Of two concepts that overlap, the longer: the gas of the bills, not fuel.
  AssistantCatalogue homes;
  // The words "gas bill" lead to Utilities and a lone "gas" to Fuel, so picking the wrong concept
  // would also pick the wrong category.
  homes.categories = {entry("Utilities"), entry("Fuel"), entry("Restaurants")};
  EXPECT_EQ(concepts("is 85 normal for the gas bill", homes), (Found{{K::category, "gas bill"}}));
  EXPECT_EQ(concepts("gas for the car", homes), (Found{{K::category, "gas"}}));
  EXPECT_EQ(concepts("how much do we spend eating out", homes),
            (Found{{K::category, "eating out"}}));

  // Now the same concept leads to a category and to a payee. With two kinds possible, nothing is
  // returned.
  AssistantCatalogue both = one;
  both.payees = {entry("Cafeteria")};
  EXPECT_EQ(concepts("cafe", both), Found{});

  // A phrase is found once; an expansion naming nothing adds nothing.
  AssistantCatalogue milk;
  // The concept crosses languages: the English "milk" finds the Spanish "Leche".
  milk.products = {entry("Leche")};
  EXPECT_EQ(concepts("milk milk", milk), (Found{{K::product, "milk"}}));
  EXPECT_EQ(concepts("cafe", milk), Found{});
  EXPECT_EQ(concepts("", milk), Found{});
}

TEST(NamesWritten, ConceptsTheCatalogueLacks) {
  const auto missing = [](const char* question, const AssistantCatalogue& catalogue) {
    return conceptsMissing(foldQuestion(question).words, catalogue);
  };
  AssistantCatalogue ledger;
  // None of these names belongs to restaurants, electricity or olive oil, which is why those
  // concepts count as missing below.
  ledger.categories = {entry("Food 1"), entry("Travel")};
  ledger.payees = {entry("Cinemes Velmar")};
  // Neither the word nor its family names anything: asked as a category, a
  // product word as a product.
  EXPECT_EQ(missing("restaurants month by month", ledger), (Found{{K::category, "restaurants"}}));
  EXPECT_EQ(missing("is 80 euros a normal electricity bill", ledger),
            (Found{{K::category, "electricity"}}));
  // The phrase of two words is returned whole, and its kind is product where the earlier ones are
  // category.
  EXPECT_EQ(missing("how much does olive oil cost", ledger), (Found{{K::product, "olive oil"}}));
  // A name holding the word, a word naming a figure or an account, and a
  // phrase merely holding a family word are not missing.
  EXPECT_EQ(missing("how much at the cine", ledger), Found{});
  EXPECT_EQ(missing("how much cash do I have", ledger), Found{});
  EXPECT_EQ(missing("my savings rate", ledger), Found{});
  EXPECT_EQ(missing("travel last year", ledger), Found{});
}

TEST(NamesWritten, Commitments) {
  const std::vector<Entry> commitments = {entry("Alquiler"), entry("Gimnasio Centro"), entry("TV")};
  // Returns names in place of entries, since the ids are random and names make the expected lists
  // readable.
  const auto named = [&](const char* question, std::vector<std::string> names) {
    std::vector<std::string> out;
    for (const Entry& e : commitmentsNamed(foldQuestion(question).text, names, commitments))
      out.push_back(e.name);
    return out;
  };
  EXPECT_EQ(named("cuando pago el alquiler", {}), std::vector<std::string>{"Alquiler"});
  // The question names no commitment here, so the match comes from the names passed in, again
  // despite case and a plural.
  EXPECT_EQ(named("cuanto pago", {"gimnasios centro"}),
            std::vector<std::string>{"Gimnasio Centro"});
  // Being both in the question and in the names does not help: the length rule holds for either
  // source.
  EXPECT_EQ(named("cuanto pago de tv", {"TV"}), std::vector<std::string>{});  // too short
  EXPECT_EQ(named("cuanto pago", {}), std::vector<std::string>{});
}

TEST(NamesWritten, DescendantIDs) {
  const Entry top = entry("Comida");
  const Entry child = entry("Super", top.id);
  const Entry other = entry("Restaurantes", top.id);
  const Entry grandchild = entry("Fruta", child.id);
  const Entry unrelated = entry("Hogar");
  const std::vector<Entry> entries = {top, child, other, grandchild, unrelated};
  // The starting id belongs to the result, and the walk goes past direct children: Fruta is
  // reached through Super. Hogar has no link to the top and stays out.
  EXPECT_EQ(descendantIDs(top.id, entries),
            (std::unordered_set<Uuid>{top.id, child.id, other.id, grandchild.id}));
  EXPECT_EQ(descendantIDs(unrelated.id, entries), (std::unordered_set<Uuid>{unrelated.id}));

  // A cycle of parents ends.
  Entry a = entry("A");
  Entry b = entry("B", a.id);
  // Closes the loop, which can be done just after b exists. The vector below copies both entries
  // afterwards, so the walk meets A, B and A again and must stop at an id already seen.
  a.parentID = b.id;
  EXPECT_EQ(descendantIDs(a.id, std::vector<Entry>{a, b}), (std::unordered_set<Uuid>{a.id, b.id}));
}

}  // namespace
}  // namespace names_written_test
}  // namespace coffer::AssistantCues
