/*
 * Checks which price or product figure readProducts picks for a question, or that it picks none.
 * Questions are folded first, and the reader gets the folded text, the words and a reading. The
 * first test leaves the reading empty so that the wording alone decides, and the second adds named
 * products and payees.
 */
#include "core/assistant/product_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace product_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

TEST(ProductCues, WithoutNamedProducts) {
  // Near pairs show what each cue needs. A basket needs a second shop to compare with, "per kilo"
  // needs a word that asks for a ranking or a price, and "last time" needs a word for paying.
  const std::vector<CueCase> cases = {
      {"has the price of milk gone up", F::price, "change"},
      {"which products have gone up in price", F::rankProducts, "priceRise"},
      {"¿Qué productos han bajado?", F::rankProducts, "priceDrop"},
      {"what has gone up in price", F::rankProducts, "priceRise"},
      {"how much more did i spend on milk since its price went up", std::nullopt},
      {"how many kilos of rice did i buy", F::rankProducts, "quantity"},
      {"is my basket cheaper at the corner shop or at the market", F::price, "basket"},
      {"is my basket cheaper at the corner shop", std::nullopt},
      {"a cuánto sale el kilo de tomates", F::price, "perPackage"},
      {"what is the most expensive per kilo", F::rankProducts, "highestPerUnit"},
      {"what is per kilo", std::nullopt},
      {"how much did i pay for coffee last time", F::price, "latest"},
      {"last time i paid for coffee", F::price, "latest"},
      {"last time i had coffee", std::nullopt},  // no paid word: on to purchases
      {"when did i buy bread", F::price, "purchases"},
      {"when did i last buy bread", std::nullopt},
      {"last time i went to the cinema", std::nullopt},
      {"", std::nullopt},
  };
  testing::expectCues(
      [](const Words& w) { return readProducts(w.text, w.words, AssistantReading{}); }, cases);
}

TEST(ProductCues, NamedProductsAndPayees) {
  // One reading is changed step by step, so the products set last are still there when the payees
  // are tried.
  AssistantReading reading;
  // A plain substring: "pan" inside "pantalon" counts; a generic name never.
  reading.products = std::vector<std::string>{"Productos", "Pan"};
  const Words trousers = foldQuestion("cuanto cuesta el pantalon por kilo");
  EXPECT_EQ(readProducts(trousers.text, trousers.words, reading),
            (FigureCue{F::price, "perPackage"}));
  // A name made only of punctuation matches nothing, and the generic name is skipped, so no cue is
  // left although the question asks for a price per kilo.
  reading.products = std::vector<std::string>{"Productos", "¡!"};
  EXPECT_EQ(readProducts(trousers.text, trousers.words, reading), std::nullopt);

  // A plural written in the question finds the singular name, and the other way.
  reading.products = std::vector<std::string>{"Galletas"};
  const Words cookies = foldQuestion("ha subido el precio de la galleta");
  EXPECT_EQ(readProducts(cookies.text, cookies.words, reading), (FigureCue{F::price, "change"}));

  // The question names no shop itself. The two payees of the reading supply the comparison, and
  // with only one of them there is nothing to compare.
  const Words basket = foldQuestion("where is my basket cheaper");
  reading.payees = std::vector<std::string>{"Dia", "Lidl"};
  EXPECT_EQ(readProducts(basket.text, basket.words, reading), (FigureCue{F::price, "basket"}));
  reading.payees = std::vector<std::string>{"Dia"};
  EXPECT_EQ(readProducts(basket.text, basket.words, reading), std::nullopt);
}

}  // namespace
}  // namespace product_cues_test
}  // namespace coffer::AssistantCues
