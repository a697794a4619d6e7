/*
 * Fixes which questions each cue test accepts or turns down. Most questions first go through
 * foldQuestion, which yields a folded text and a list of words, and the tests take one or both of
 * these. Two of them look further: aboutProducts also weighs what a reading already names, and
 * soundsFinancial also gets the question as typed. Rows that differ by a word or two mark where an
 * answer flips, so a change to the cues should be checked against both sides of a pair.
 */
#include "core/assistant/question_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/question_words.h"

namespace coffer::AssistantCues {
namespace question_kinds_test {
namespace {

using F = AssistantFunction;

struct KindCase {
  const char* question;
  bool expected;
};

TEST(QuestionKinds, FitsFunction) {
  struct Case {
    AssistantFunction function;
    const char* question;
    bool expected;
  };
  // An empty question fits total and "hola" fits compare, so these two need no cue of their own.
  // Others are strict about form: "mi mayor gasto" fits largestMovements, while "mayores" alone
  // does not.
  const std::vector<Case> cases = {
      {F::price, "¿Cuánto cuesta el pan?", true},  // phrase "cuesta el"
      {F::price, "carne", true},                   // prefix "car"
      {F::price, "cuanto gaste", false},
      {F::subscriptions, "mis suscripciones de netflix", false},
      {F::total, "", true},
      {F::compare, "hola", true},
      {F::shareOf, "que porcentaje de mi sueldo", true},
      {F::shareOf, "50%", false},  // a folded text never holds "%"
      {F::largestMovements, "mi mayor gasto", true},
      {F::largestMovements, "mayores", false},
      {F::whenLast, "cuando fue", true},
      {F::balances, "cuanto debo", true},
      {F::budget, "mi presupuesto", true},
      {F::upcoming, "bills due", true},
      {F::rankProducts, "litros", true},
      {F::savings, "ahorro", true},
      {F::alerts, "cargos duplicados", true},
      {F::receipts, "iva", true},
      {F::ledgerFacts, "tipo de cambio", true},
      {F::help, "ayuda", true},
      {F::findMovements, "busca", true},
      {F::whatChanged, "gasto", false},
  };
  for (const Case& c : cases) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(fitsFunction(c.function, w.text, w.words), c.expected)
        << toText(c.function) << ": " << c.question;
  }
  // The unfolded text is tested for "%" as it stands.
  const std::vector<std::string> none;
  // The word list is empty, so only the text can make this true. The same "50%" put through
  // foldQuestion is turned down in the table above.
  EXPECT_TRUE(fitsFunction(F::shareOf, " 50% ", none));
}

TEST(QuestionKinds, QuantityAndMostExpensive) {
  // Both accepted rows name a unit of weight. "cuantas veces" counts visits, so an opening
  // "cuantas" is not enough.
  for (const KindCase& c : std::vector<KindCase>{
           {"cuantos kilos de tomate", true}, {"3 kg de arroz", true}, {"cuantas veces", false}}) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(mentionsQuantity(w.text, w.words), c.expected) << c.question;
  }
  // The superlative has to be about something bought. "que tienda es la mas cara" ranks shops, "by
  // category" asks for groups, and "caro" has no superlative at all.
  for (const KindCase& c : std::vector<KindCase>{{"¿Cuál fue mi compra más cara?", true},
                                                 {"que tienda es la mas cara", false},
                                                 {"el producto mas caro", true},
                                                 {"biggest expense by category", false},
                                                 {"caro", false}}) {
    EXPECT_EQ(asksMostExpensive(foldQuestion(c.question).text), c.expected) << c.question;
  }
}

TEST(QuestionKinds, AboutProducts) {
  // Nothing is set in this reading, so the words alone decide the next two checks.
  const AssistantReading empty;
  EXPECT_TRUE(aboutProducts(foldQuestion("que compre ayer").words, empty));
  EXPECT_FALSE(aboutProducts(foldQuestion("cuanto gaste").words, empty));

  AssistantReading named;
  named.products = std::vector<std::string>{"Leche"};
  EXPECT_TRUE(aboutProducts(foldQuestion("cuanto gaste").words, named));
  // A list that is set but empty counts as naming no product, so testing only whether the optional
  // holds a value would break this case.
  named.products = std::vector<std::string>{};
  EXPECT_FALSE(aboutProducts(foldQuestion("cuanto gaste").words, named));
  // The product list is still the empty one from above, so the grouping by itself turns the answer
  // to true.
  named.groupBy = "product";
  EXPECT_TRUE(aboutProducts(foldQuestion("cuanto gaste").words, named));
}

TEST(QuestionKinds, PriceMoveActionFinancial) {
  // "ha subido" counts only when a price is what rose: the bread row passes and the rent row does
  // not. The last row passes for its future tense.
  for (const KindCase& c : std::vector<KindCase>{{"ha subido el precio del pan", true},
                                                 {"ha subido el alquiler", false},
                                                 {"cuanto voy a gastar el mes que viene", true}}) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(asksPriceMoveOrFuture(w.text, w.words), c.expected) << c.question;
  }
  // "deberia" asks for action in "deberia ahorrar mas", but not after "que" or when it trails off
  // at the end. Asking whether something is affordable is no request either, even with a verb like
  // "move" in it.
  for (const KindCase& c :
       std::vector<KindCase>{{"borra el último gasto", true},
                             {"me he pasado del presupuesto, deberia...", false},
                             {"puedo permitirme un viaje", false},
                             {"que deberia revisar", false},
                             {"deberia ahorrar mas", true},
                             {"can i afford to move", false}}) {
    EXPECT_EQ(asksForAction(foldQuestion(c.question).text), c.expected) << c.question;
  }
  // A period is enough to tip the answer: "hola" is turned down, "hola en marzo" is accepted.
  for (const KindCase& c : std::vector<KindCase>{{"¿50 $?", true},
                                                 {"¿20 €?", true},
                                                 {"que tiempo hace", false},
                                                 {"cuanto llueve", true},
                                                 {"hola", false},
                                                 {"hola en marzo", true},
                                                 {"me pase", true},
                                                 {"mi sueldo", true},
                                                 {"", false}}) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(soundsFinancial(w.text, w.words, c.question), c.expected) << c.question;
  }
}

}  // namespace
}  // namespace question_kinds_test
}  // namespace coffer::AssistantCues
