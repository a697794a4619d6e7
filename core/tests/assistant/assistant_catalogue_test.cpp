/*
 * Checks how names in a question are matched to the entries of a catalogue. Matching works on
 * folded text and goes from exact names to looser matches, stopping at the first tier that finds
 * something. An entry can hold its folded forms, filled in by make or foldNames; without them a
 * look-up folds each name as it reads it. Both paths must give the same answers, so the later
 * tests compare a catalogue with a copy that differs only in the stored forms, and the last one
 * counts the folds these save.
 */
#include "core/assistant/assistant_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/names_written.h"
#include "core/assistant/near_names.h"
#include "core/support/fold_counts.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer {
namespace assistant_catalogue_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;

// Makes an entry without a parent or stored folded forms, so look-ups on it fold as they read. The
// ID is random, so two entries made from the same name are not equal.
Entry entry(const std::string& name, std::vector<std::string> aliases = {}) {
  return Entry{Uuid::random(), name, std::nullopt, std::move(aliases)};
}

// Keeps the order of the entries, so the comparisons below check order as well as content.
std::vector<std::string> names(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.name);
  return out;
}

using Names = std::vector<std::string>;

TEST(AssistantCatalogue, SameWords) {
  // Words are compared one by one, with a plural ending allowed on either side, as in "bar" and
  // "bares". The number of words must agree. A text of spaces has no words and so equals the empty
  // text, and "mesa" is not taken for a plural of "mes".
  EXPECT_TRUE(AssistantCues::sameWords("tiendas de barrio", "tienda de barrio"));
  EXPECT_TRUE(AssistantCues::sameWords("cafe", "cafes"));
  EXPECT_TRUE(AssistantCues::sameWords("bar", "bares"));
  EXPECT_TRUE(AssistantCues::sameWords("", "  "));
  EXPECT_FALSE(AssistantCues::sameWords("mercado central", "mercado"));
  EXPECT_FALSE(AssistantCues::sameWords("mes", "mesa"));
}

TEST(AssistantCatalogue, LookUpTiers) {
  AssistantCatalogue catalogue;
  // The names are picked to get in each other's way: Mercado Central shares its first letters with
  // Mercadona, and So and Super each begin a word of "supermercado sol" without being one.
  catalogue.payees = {entry("Mercadona", {"MERCADONA 1234 VALENCIA", "Mercadona Valencia"}),
                      entry("Mercadona Online"),
                      entry("Café Central"),
                      entry("Mercado Central"),
                      entry("Sol"),
                      entry("So"),
                      entry("Super"),
                      entry("Tu Barrio"),
                      entry("tu")};
  catalogue.categories = {entry("Restaurantes"), entry("Bares")};

  struct Case {
    const char* term;
    K kind;
    Names expected;
  };
  // Each expected list holds the first tier with a match and nothing from the looser ones. "tu"
  // stops at the payee of that name and leaves out Tu Barrio. "mercado" is a whole word of Mercado
  // Central, so Mercadona, which only starts with it, is not offered. "onlin" is a whole word
  // nowhere and falls through to containment. Several matches in one tier come in catalogue order,
  // as for "central".
  const std::vector<Case> cases = {
      {"mercadona", K::payee, {"Mercadona"}},  // exact beats containment
      {"MERCADONA!", K::payee, {"Mercadona"}},
      {"mercadona 1234 valencia", K::payee, {"Mercadona"}},  // through an alias, once
      {"restaurante", K::category, {"Restaurantes"}},        // same words
      {"central", K::payee, {"Café Central", "Mercado Central"}},
      {"tu", K::payee, {"tu"}},
      {"el", K::payee, {}},                        // short terms never match loosely
      {"supermercado sol", K::payee, {"Sol"}},     // the term holds the name as a word
      {"mercado", K::payee, {"Mercado Central"}},  // a whole word beats a word's start
      {"bar", K::category, {"Bares"}},
      {"onlin", K::payee, {"Mercadona Online"}},  // containment
      {"barr", K::payee, {"Tu Barrio"}},
      {"", K::payee, {}},
      {"¡!", K::payee, {}},
      {"mercadona", K::account, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(catalogue.lookUp(c.term, c.kind)), c.expected) << c.term;
}

TEST(AssistantCatalogue, EntriesNamedAndHasName) {
  AssistantCatalogue catalogue;
  catalogue.payees = {entry("Mercadona"), entry("Mercadonas"), entry("Mercadona Online"),
                      entry("***")};
  // Whole names only, with plurals allowed: Mercadona Online contains the term but is not named by
  // it.
  EXPECT_EQ(names(catalogue.entriesNamed("mercadona", K::payee)),
            (Names{"Mercadona", "Mercadonas"}));
  EXPECT_TRUE(catalogue.hasName("MERCADONAS", K::payee));
  EXPECT_FALSE(catalogue.hasName("online", K::payee));  // no containment
  // An empty term names only names that fold to nothing.
  EXPECT_EQ(names(catalogue.entriesNamed("", K::payee)), (Names{"***"}));
  EXPECT_FALSE(catalogue.hasName("mercadona", K::product));

  catalogue.products = {entry("Bar"), entry("Mercadona")};
  // The answer has one set per term, in the order of the terms. "MERCADONAS" names a payee and a
  // product, "bares" the product Bar, and the empty term the payee that folds to nothing. "online"
  // is only part of a name and "ba" only the start of one, so their sets stay empty.
  const Names terms = {"MERCADONAS", "bares", "online", "", "ba", "b"};
  using Kinds = AssistantCatalogue::KindSet;
  const Kinds payee{false, true, false, false, false};  // assistantNameKindAllCases order
  const Kinds product{false, false, false, false, true};
  const Kinds both{false, true, false, false, true};
  EXPECT_EQ(catalogue.kindsNamed(terms), (std::vector<Kinds>{both, product, {}, payee, {}, {}}));
}

TEST(AssistantCatalogue, MakeAndCandidates) {
  const Category food{.id = Uuid::random(), .name = "Comida"};
  Category market{.id = Uuid::random(), .name = "Supermercado"};
  market.parentID = food.id;
  Category orphan{.id = Uuid::random(), .name = "Suelta"};
  // A parent ID that belongs to no category in the list given to make.
  orphan.parentID = Uuid::random();
  // Copies the name along with the rest, then gets its own ID and parent. That leaves two
  // categories called Supermercado which only the parent's name can tell apart.
  Category twin = market;
  twin.id = Uuid::random();
  const Category other{.id = Uuid::random(), .name = "Hogar"};
  twin.parentID = other.id;

  const Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  const Payee bare{.id = Uuid::random(), .name = "Bar"};
  const std::vector<PayeeAlias> aliases = {
      {Uuid::random(), "MERCADONA 2", shop.id},
      {Uuid::random(), "GONE", Uuid::random()},  // a deleted payee's alias
      {Uuid::random(), "MERCADONA 1", shop.id}};
  const auto catalogue = AssistantCatalogue::make({food, market, orphan, twin, other}, {shop, bare},
                                                  aliases, {}, {}, {}, {});
  ASSERT_EQ(catalogue.payees.size(), 2u);
  // Aliases keep the order they were given in and are not sorted, so "MERCADONA 2" stays first.
  // The alias of the payee that is not in the list is dropped.
  EXPECT_EQ(catalogue.payees[0].aliases, (Names{"MERCADONA 2", "MERCADONA 1"}));
  EXPECT_TRUE(catalogue.payees[1].aliases.empty());
  EXPECT_EQ(catalogue.categories[1].parentID, food.id);

  const std::vector<Entry> markets = catalogue.lookUp("supermercado", K::category);
  ASSERT_EQ(markets.size(), 2u);
  EXPECT_EQ(catalogue.candidate(markets[0], K::category).parentName, "Comida");
  EXPECT_EQ(catalogue.candidate(markets[1], K::category).parentName, "Hogar");
  // Index 2 is orphan. A parent that cannot be found gives no parent name, and the candidate is
  // still made.
  EXPECT_EQ(catalogue.candidate(catalogue.categories[2], K::category).parentName, std::nullopt);
  const AssistantCandidate payee = catalogue.candidate(catalogue.payees[0], K::payee);
  EXPECT_EQ(payee, (AssistantCandidate{shop.id, "Mercadona", std::nullopt}));

  // Grouping looks at the aliases alone. The deleted payee's alias still forms a group, which
  // makes 2, and a payee without aliases has no key, so at would throw for it.
  const auto groups = payeeAliasesByPayee(aliases);
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at(shop.id).front().rawText, "MERCADONA 2");
  EXPECT_FALSE(groups.contains(bare.id));
}

// Names where folding is not plain lower-casing: marks, a capital whose case
// folding adds a mark, sharp s, letter and other numbers, symbols, scripts
// without case and a byte that is not UTF-8.
const std::vector<std::string> kAwkwardNames = {"Café Central",
                                                "CAFE  central!",
                                                "Cafe\u0301 Norte",
                                                "Straße 5",
                                                "İstanbul Kebab",
                                                "Ⅻ Tienda",
                                                "x² Shop",
                                                "🍕 Pizza Sol",
                                                "日本 食品",
                                                "Bad\xff Name",
                                                "Ñandú",
                                                "Mercadona",
                                                "***",
                                                "tu",
                                                "Ahorro"};

TEST(AssistantCatalogue, FoldedFormFromTheSearchText) {
  for (const std::string& name : kAwkwardNames) {
    // Each stored form must equal what folding the name directly gives, and each count must belong
    // to its own stored form and not to the name: folding can change the length, as when sharp s
    // becomes "ss".
    const auto folded = AssistantCatalogue::FoldedName::of(name);
    EXPECT_EQ(folded.search, text::normalizedSearchText(name)) << name;
    EXPECT_EQ(folded.words, AssistantText::foldedForm(name)) << name;
    EXPECT_EQ(folded.searchCharacters, text::characterCount(folded.search)) << name;
    EXPECT_EQ(folded.wordsCharacters, text::characterCount(folded.words)) << name;
  }
}

// Every look-up gives the same with names folded once as with names folded
// as they are read.
TEST(AssistantCatalogue, FoldedNamesFindTheSame) {
  AssistantCatalogue byHand;
  for (std::size_t i = 0; i < kAwkwardNames.size(); ++i) {
    const std::string& name = kAwkwardNames[i];
    // The second alias is shared by every other payee, so a single term can reach many entries
    // through aliases. Below, categories get a trailing s to try plurals, and products a leading
    // word so that the name is only part of the entry.
    const std::vector<std::string> aliases = {
        "COMPRA " + name, i % 2 == 0 ? std::string("Kebab Ⅻ") : std::string("Nandu ² 7")};
    byHand.payees.push_back(entry(name, aliases));
    byHand.categories.push_back(entry(name + "s"));
    byHand.accounts.push_back(entry(name));
    byHand.products.push_back(entry("Leche " + name));
    byHand.commitments.push_back(entry(name));
  }
  // A copy and not a second build, because entry hands out random IDs: results from the two
  // catalogues can be equal only if they share them.
  AssistantCatalogue folded = byHand;
  folded.foldNames();
  // Makes sure that the two catalogues really take different paths. If byHand held stored forms as
  // well, the comparisons below would test one path against itself.
  ASSERT_TRUE(folded.payees[0].folded);
  ASSERT_FALSE(byHand.payees[0].folded);
  EXPECT_EQ(folded, byHand);  // folded names are no part of equality

  // Other spellings of the awkward names, such as "strasse 5" for the sharp s and the small Roman
  // numeral for the capital one, along with plurals, parts of names and two terms that fold to
  // nothing.
  const std::vector<std::string> terms = {
      "cafe",      "CAFÉ CENTRAL", "cafe norte", "strasse 5",   "istanbul", "i̇stanbul kebab",
      "tienda",    "x shop",       "pizza",      "日本",        "bad name", "nandu",
      "mercadona", "mercadonas",   "compra",     "kebab",       "ⅻ",        "tu",
      "",          "¡!",           "leche",      "leche ñandu", "ahorro",   "cafes central"};
  for (const std::string& term : terms)
    for (AssistantNameKind kind : assistantNameKindAllCases) {
      EXPECT_EQ(folded.lookUp(term, kind), byHand.lookUp(term, kind)) << term;
      EXPECT_EQ(folded.entriesNamed(term, kind), byHand.entriesNamed(term, kind)) << term;
      EXPECT_EQ(folded.hasName(term, kind), byHand.hasName(term, kind)) << term;
      const std::vector<std::string> one = {term};
      EXPECT_EQ(AssistantSuggestions::nearNames(one, kind, 8, folded),
                AssistantSuggestions::nearNames(one, kind, 8, byHand))
          << term;
    }
  // The one walk for many terms answers as hasName term by term.
  for (const AssistantCatalogue* catalogue : {&folded, &byHand}) {
    const std::vector<AssistantCatalogue::KindSet> kinds = catalogue->kindsNamed(terms);
    // Has to hold before the loops, which index the result by term and then by the kind's position
    // in assistantNameKindAllCases.
    ASSERT_EQ(kinds.size(), terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t)
      for (std::size_t k = 0; k < assistantNameKindAllCases.size(); ++k)
        EXPECT_EQ(kinds[t][k], catalogue->hasName(terms[t], assistantNameKindAllCases[k]))
            << terms[t];
  }
  const std::vector<std::string> questions = {"cuanto gaste en café central y en straße 5",
                                              "compras de leche mercadona en ahorro",
                                              "istanbul kebabs el mes pasado",
                                              "gastos en 日本 食品 y pizza sol",
                                              "pague x² shop con mi ahorro",
                                              "ñandú o nandu"};
  for (const std::string& question : questions) {
    // Folded once and used for both sides, so the catalogue is the only thing that differs between
    // them.
    const std::string text = foldQuestion(question).text;
    EXPECT_EQ(AssistantCues::namesWritten(text, folded), AssistantCues::namesWritten(text, byHand))
        << question;
    // Takes a plain list of entries instead of the catalogue, so the stored forms must work on the
    // entries by themselves. The terms are those of the look-ups above and need not occur in the
    // question.
    EXPECT_EQ(AssistantCues::commitmentsNamed(text, terms, folded.commitments),
              AssistantCues::commitmentsNamed(text, terms, byHand.commitments))
        << question;
  }
}

// Once made, look-ups fold the term they are given and no name.
TEST(AssistantCatalogue, MadeCatalogueFoldsOnlyTheTerm) {
  std::vector<Payee> payees;
  for (const char* name : {"Café Central", "Mercadona", "Straße 5", "Ñandú"})
    payees.push_back(Payee{.id = Uuid::random(), .name = name});
  // Belongs to the fourth payee, so a full walk over the payees passes four names and one alias.
  const std::vector<PayeeAlias> aliases = {{Uuid::random(), "COMPRA ÑANDÚ 1", payees[3].id}};
  const auto made = AssistantCatalogue::make({}, payees, aliases, {}, {}, {}, {});
  AssistantCatalogue byHand = made;
  // Without its stored forms the copy folds while reading again, and its entries stay otherwise
  // the same.
  for (AssistantCatalogue::Entry& payee : byHand.payees) payee.folded.reset();

  // The counter is a running total, so the cost of a run is the difference across it. Anything
  // else that folds inside run would be counted too.
  const auto foldsIn = [](const auto& run) {
    const std::uint64_t before = text::foldCounts().calls;
    run();
    return text::foldCounts().calls - before;
  };
  const std::vector<std::string> terms = {"nandu 1"};
  // made is const and byHand is not, so the cast gives both pointers the one type that the braced
  // list needs.
  for (const AssistantCatalogue* catalogue :
       {&made, static_cast<const AssistantCatalogue*>(&byHand)}) {
    // With stored forms only the term is folded, which is 1. Without them the names and the alias
    // come on top: 1 + 5 = 6. Folding an alias apart from its entry's stored forms would show up
    // here as well.
    const std::uint64_t names = catalogue == &made ? 0 : 5;  // four names and an alias
    EXPECT_EQ(foldsIn([&] { catalogue->lookUp("ñandú", K::payee); }), 1 + names);
    EXPECT_EQ(foldsIn([&] { catalogue->entriesNamed("cafe", K::payee); }), 1 + names);
    // "zzz" matches nothing, so the walk cannot end early on a hit and the count covers all the
    // payees.
    EXPECT_EQ(foldsIn([&] { catalogue->hasName("zzz", K::payee); }), 1 + names);
    EXPECT_EQ(foldsIn([&] { AssistantSuggestions::nearNames(terms, K::payee, 3, *catalogue); }),
              1 + names);
  }
  // calls goes up for each text folded, icuCalls only when ICU does the work. The plain ASCII
  // "abc" gets by without it, so two calls lead to a single use of ICU.
  const text::FoldCounts before = text::foldCounts();
  text::folded("abc");
  text::folded("Ñandú");
  EXPECT_EQ(text::foldCounts().calls - before.calls, 2u);
  EXPECT_EQ(text::foldCounts().icuCalls - before.icuCalls, 1u);
}

}  // namespace
}  // namespace assistant_catalogue_test
}  // namespace coffer
