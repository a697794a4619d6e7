/*
 * Resolves the names held by a reading against a small catalogue of categories, payees, products
 * and accounts, and checks which end up included, excluded, assumed or refused. The fixture owns
 * the catalogue and the pins, and a test may change either before its next call, since both are
 * passed at call time. Control runs from a reading through resolve() to R::resolveNames, and
 * shown() flattens the resulting variant into one string for table cases. Tests that need ids or
 * assumptions read the variant directly, while the context test goes through R::Context, where a
 * refusal is thrown instead of returned.
 */
#include "core/assistant/name_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace name_filters_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
namespace R = AssistantResolver;
using Terms = std::vector<std::string>;

// Gives every entry a fresh random id and no aliases, so two entries made with one name still
// differ by id.
Entry entry(const std::string& name, std::optional<Uuid> parent = std::nullopt) {
  return Entry{Uuid::random(), name, parent, {}};
}

// The entries kept as members are the ones whose ids tests compare; the catalogue gets copies with
// the same ids.
struct NameFilters : ::testing::Test {
  AssistantCatalogue catalogue;
  Entry comida = entry("Comida");
  // Reads comida.id, so it must stay declared after comida: members are initialised in declaration
  // order.
  Entry fuera = entry("Comida fuera", comida.id);
  Entry mercadona = entry("Mercadona");
  Entry netflix = entry("Netflix");
  Entry tienda = entry("Tienda");
  Entry leche = entry("Leche");
  std::vector<AssistantPin> pins;

  NameFilters() {
    catalogue.categories = {comida, fuera, entry("Ropa"), entry("Ocio")};
    catalogue.payees = {
        mercadona, netflix, tienda, entry("Uber"), entry("Panaderia Sol"), entry("Fruteria Rosa")};
    catalogue.products = {leche, entry("Uber Eats"), entry("Pan")};
    catalogue.accounts = {entry("Tarjeta")};
  }

  // Folds the question into words just when there is one, so "no question" reaches the resolver as
  // two empty optionals and not as an empty text.
  R::NamesResult resolve(const AssistantReading& reading, std::optional<std::string> question) {
    std::optional<AssistantCues::Words> words;
    if (question) words = foldQuestion(*question);
    return R::resolveNames(reading, question, words, catalogue, pins);
  }

  // "kind:name|name" per group, "-" before an excluded one; or the refusal.
  std::string shown(const AssistantReading& reading, std::optional<std::string> question) {
    const R::NamesResult result = resolve(reading, std::move(question));
    // Unknown and ambiguous names keep their kind and term in the string. Other outcomes, such as
    // a limit passed, all become "refused", so a case cannot tell them apart here.
    if (const auto* declined = std::get_if<R::Declined>(&result)) {
      const AssistantOutcome& o = declined->outcome();
      if (const auto* u = o.get<AssistantOutcome::UnknownName>())
        return "unknown " + std::string(toText(u->kind)) + ":" + u->term;
      if (const auto* a = o.get<AssistantOutcome::AmbiguousName>())
        return "ambiguous " + std::string(toText(a->kind)) + ":" + a->term;
      return "refused";
    }
    const R::Names& names = std::get<R::Names>(result);
    std::string out;
    for (const R::NameGroup& group : names.found) {
      if (!out.empty()) out += " ";
      out += (group.excluded ? "-" : "") + std::string(toText(group.kind)) + ":";
      for (std::size_t i = 0; i < group.names.size(); ++i) out += (i ? "|" : "") + group.names[i];
    }
    return out;
  }
};

// Leaves excludePayees unset when nothing is excluded, but sets payees even to an empty list, as
// in payees({}, {"Mercadona"}).
AssistantReading payees(Terms included, Terms excluded = {}) {
  AssistantReading r;
  r.payees = std::move(included);
  if (!excluded.empty()) r.excludePayees = std::move(excluded);
  return r;
}

// With a question, a term read but not written there is dropped: "Netflix" against "cuanto gasto"
// gives an empty string. Without a question there is nothing to check against and the same term
// stays.
TEST_F(NameFilters, TermsCheckedAgainstTheQuestion) {
  struct Case {
    AssistantReading reading;
    std::optional<std::string> question;
    const char* expected;
  };
  // Used with "comida netflix uber": the reading already holds a category, so the 7 letters of
  // Netflix are enough to add it and the 4 of Uber are not.
  AssistantReading categories;
  categories.categories = Terms{"comida"};
  const std::vector<Case> cases = {
      {payees({"Netflix"}), "cuanto gasto", ""},
      {payees({"Netflix"}), std::nullopt, "payee:Netflix"},
      {payees({"en el Netflix"}), "gastos de netflix", "payee:Netflix"},
      // A generic term counts only as a place with a catalogue entry.
      {payees({"tienda"}), "compras en tienda", "payee:Tienda"},
      {payees({"tienda"}), "compras en la tienda", ""},
      {payees({"tienda"}), "tienda", ""},
      // Exclusions need an excluding word.
      {payees({}, {"Mercadona"}), "gastos de mercadona", "payee:Mercadona"},
      {payees({}, {"Mercadona"}), "gastos sin mercadona", "-payee:Mercadona"},
      // Names the reading missed: every kind when it read none...
      {AssistantReading{}, "cuanto en netflix y uber", "payee:Netflix|Uber"},
      // ...only tags and payees of 5 characters or more otherwise.
      {categories, "comida netflix uber", "category:Comida payee:Netflix"},
      // The shorter name inside a longer one goes.
      {[] {
         // The longer name wins across kinds: the payee Uber gives way to the product Uber Eats,
         // although both were read.
         AssistantReading r = payees({"Uber"});
         r.products = Terms{"Uber Eats"};
         return r;
       }(),
       "pedidos de uber eats", "product:Uber Eats"},
      // Negated in the question: moved to the excluded side, once.
      {payees({"Mercadona"}), "gastos menos Mercadona", "-payee:Mercadona"},
      {payees({"Mercadona"}, {"Mercadona"}), "gastos menos Mercadona", "-payee:Mercadona"},
      {payees({"Mercadona"}, {"Mercadona"}), "gastos en Mercadona sin nada", "payee:Mercadona"},
      {[] {
         AssistantReading r;
         r.products = Terms{"leche"};
         return r;
       }(),
       "compras sin leche", "-product:Leche"},
      // The same name as payee and product: looked up once, as a payee.
      {[] {
         // The two spellings differ in case, yet a single group comes back.
         AssistantReading r = payees({"Mercadona"});
         r.products = Terms{"mercadona"};
         return r;
       }(),
       std::nullopt, "payee:Mercadona"},
      {payees({"el Corte Ingles"}), std::nullopt, "unknown payee:Corte Ingles"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(c.reading, c.question), c.expected) << c.question.value_or("(none)");
}

TEST_F(NameFilters, Limits) {
  AssistantReading r;
  // Each list may hold 10 terms. The eleventh refuses the whole reading, even though every term
  // here would resolve.
  r.categories = Terms(11, "comida");
  EXPECT_EQ(shown(r, std::nullopt), "refused");
  // Ten equal terms are within the limit and collapse into one name in one group.
  r.categories = Terms(10, "comida");
  EXPECT_EQ(shown(r, std::nullopt), "category:Comida");
  // The catalogue needs this 80-character name so that an accepted term shows as found; without it
  // the result would be an unknown name, and the limit itself would not be seen.
  catalogue.payees.push_back(entry(std::string(80, 'x')));
  EXPECT_EQ(shown(payees({std::string(80, 'x')}), std::nullopt), "payee:" + std::string(80, 'x'));
  EXPECT_EQ(shown(payees({std::string(81, 'x')}), std::nullopt), "refused");
  // An earlier row's refusal wins over a later row's limits.
  r.categories = Terms{"nada"};
  // Eleven payees alone would give "refused". Getting the unknown category instead shows that
  // categories are resolved before the payee list is measured.
  r.payees = Terms(11, "Netflix");
  EXPECT_EQ(shown(r, std::nullopt), "unknown category:nada");
}

TEST_F(NameFilters, PinsAndAssumptions) {
  // Two pins share one term, and both are taken: the term then stands for both entries.
  pins = {{K::category, "comida", comida.id}, {K::category, "comida", fuera.id}};
  AssistantReading r;
  r.categories = Terms{"comida"};
  const R::NamesResult result = resolve(r, std::nullopt);
  // This refers into result, so result has to be a named variable; a reference taken from a
  // temporary variant would dangle after this line.
  const R::Names& names = std::get<R::Names>(result);
  // Pinned names are listed as assumed, even "Comida", which differs from the term in case alone.
  EXPECT_EQ(names.assumed,
            (std::vector<AssistantAssumption>{{"comida", "Comida", K::category},
                                              {"comida", "Comida fuera", K::category}}));
  EXPECT_EQ(names.filter.categoryIDs, (std::set<Uuid>{comida.id, fuera.id}));
  // A look-up that lands on a name the term does not match is assumed.
  pins = {};
  catalogue.categories.push_back(entry("Supermercado"));
  r.categories = Terms{"nada"};
  // "nada" finds nothing by itself, so this further name is tried and leads to Supermercado.
  r.alsoKnownAs = Terms{"supermercado"};
  const R::NamesResult assumed = resolve(r, std::nullopt);
  // The assumption records the term as read, "nada", and not the further name that found the
  // entry.
  EXPECT_EQ(std::get<R::Names>(assumed).assumed,
            (std::vector<AssistantAssumption>{{"nada", "Supermercado", K::category}}));
}

TEST_F(NameFilters, ExcludedBelowAnIncludedParent) {
  AssistantReading r;
  r.categories = Terms{"Comida"};
  r.excludeCategories = Terms{"Comida fuera"};
  const R::NamesResult result = resolve(r, "comida sin comida fuera");
  const R::Names& names = std::get<R::Names>(result);
  // Including a category takes in those below it: "Comida" is the one included term, and the id of
  // its child is in the set too.
  EXPECT_EQ(names.filter.categoryIDs, (std::set<Uuid>{comida.id, fuera.id}));
  EXPECT_TRUE(names.filter.excludedCategoryIDs.empty());
  EXPECT_EQ(names.named.size(), 1u);
  EXPECT_EQ(names.includedIDs(K::category), (std::set<Uuid>{comida.id, fuera.id}));
  EXPECT_TRUE(names.includedIDs(K::payee).empty());
}

TEST_F(NameFilters, ContextKindsAndDroppingUnknown) {
  R::Context context{.currency = CurrencyCode::eur()};
  // The context holds a pointer to the fixture's catalogue, so the catalogue must outlive it.
  context.catalogue = &catalogue;
  context.reading = payees({"Netflix"});
  context.reading.accounts = Terms{"Tarjeta"};
  // The set restricts the kinds resolved: the reading also holds the payee Netflix, which leaves
  // no trace in the filter.
  const R::Names accounts = context.names(std::set<K>{K::account});
  // Has to stop the test on failure, because front() on an empty vector is undefined.
  ASSERT_EQ(accounts.found.size(), 1u);
  EXPECT_EQ(accounts.found.front().kind, K::account);
  EXPECT_TRUE(accounts.filter.payeeIDs.empty());
  EXPECT_EQ(accounts.filter.accountIDs.size(), 1u);

  // No near name: left out. A near name: the refusal stands.
  context.reading = payees({"Netflix", "Qwzrtyk"});
  // The flag decides what an unknown term does. With true, "Qwzrtyk" is dropped and Netflix
  // remains; with false, the same reading throws Declined.
  const R::Names dropped = context.namesDroppingUnknown(std::nullopt, true);
  EXPECT_EQ(dropped.filter.payeeIDs, std::set<Uuid>{netflix.id});
  EXPECT_THROW((void)context.namesDroppingUnknown(std::nullopt, false), R::Declined);
  context.reading = payees({"Netflix", "Mercadonna"});
  // Caught by hand because the outcome inside the exception is checked as well as its type;
  // ADD_FAILURE covers the path where nothing is thrown.
  try {
    (void)context.namesDroppingUnknown(std::nullopt, true);
    ADD_FAILURE();
  } catch (const R::Declined& declined) {
    EXPECT_TRUE(declined.outcome().is<AssistantOutcome::UnknownName>());
  }
}

// Payees of one name are one shop to the user: the name takes them all, and
// a looser term offers the name once.
TEST_F(NameFilters, EntriesOfOneName) {
  // Same name as the fixture's mercadona but another id, so the filter has to hold two ids for one
  // name.
  const Entry again = entry("Mercadona");
  const Entry centro = entry("Mercadona Centro");
  catalogue.payees.push_back(again);
  const auto result = resolve(payees({"Mercadona"}), "gastos en Mercadona");
  const auto* names = std::get_if<R::Names>(&result);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->filter.payeeIDs, (std::set<Uuid>{mercadona.id, again.id}));
  EXPECT_EQ(shown(payees({"Merc"}), "gastos en Merc"), "payee:Mercadona");
  // "Merc" now fits three entries under two names. Names are what the user chooses between, so two
  // candidates are expected, not three.
  catalogue.payees.push_back(centro);
  const auto ambiguous = resolve(payees({"Merc"}), "gastos en Merc");
  const auto* declined = std::get_if<R::Declined>(&ambiguous);
  ASSERT_NE(declined, nullptr);
  const auto* choice = declined->outcome().get<AssistantOutcome::AmbiguousName>();
  ASSERT_NE(choice, nullptr);
  // Guards the indexing below: a shorter list must end the test here.
  ASSERT_EQ(choice->candidates.size(), 2u);
  EXPECT_EQ(choice->candidates[0].name, "Mercadona");
  EXPECT_EQ(choice->candidates[1].name, "Mercadona Centro");
}

// A city written where a shop holds it is taken for that shop only as an
// assumption shown; several shops holding it are a choice.
TEST_F(NameFilters, PlaceWordsInShopNames) {
  catalogue.payees.push_back(entry("Farmacia Valencia"));
  const auto one = resolve(payees({"Valencia"}), "gastos en Valencia");
  ASSERT_TRUE(std::holds_alternative<R::Names>(one));
  EXPECT_EQ(std::get<R::Names>(one).assumed,
            (std::vector<AssistantAssumption>{{"Valencia", "Farmacia Valencia", K::payee}}));
  // With two shops holding the word, the assumption made above for a single shop turns into a
  // refusal with a choice.
  catalogue.payees.push_back(entry("Bar Valencia"));
  EXPECT_EQ(shown(payees({"Valencia"}), "gastos en Valencia"), "ambiguous payee:Valencia");
}

TEST(NameFilterWords, StripAndWithout) {
  // Outer and repeated blanks go, and leading words are recognised in any case: "En", then "el",
  // leaving "Mercadona".
  EXPECT_EQ(R::stripLeadingWords("  En el  Mercadona "), "Mercadona");
  // The last word is kept even when it is itself a leading word, so the result does not become
  // empty; "de la de" likewise ends as "de".
  EXPECT_EQ(R::stripLeadingWords("la"), "la");
  EXPECT_EQ(R::stripLeadingWords("de la de"), "de");
  // Terms are compared after their leading words are stripped, so "el Mercadona" is removed along
  // with "Mercadona". A list that was never set stays unset.
  EXPECT_EQ(R::withoutTerm(Terms{"el Mercadona", "Mercadona", "Sol"}, "Mercadona"), Terms{"Sol"});
  EXPECT_EQ(R::withoutTerm(std::nullopt, "x"), std::nullopt);
}

}  // namespace
}  // namespace name_filters_test
}  // namespace coffer
