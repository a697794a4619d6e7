// The things a question asks the price of.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

// Words of a price, after which the thing priced is written ("cuanto
// cuesta el aguacate", "the price of avocados").
constexpr std::array<std::string_view, 6> kPriceVerbs = {"cuesta", "cuestan", "vale",
                                                         "valen",  "costs",   "cost"};
constexpr std::array<std::string_view, 5> kPriceNouns = {"price", "prices", "precio", "precios",
                                                         "coste"};
constexpr std::array<std::string_view, 4> kPriceOf = {"of", "de", "del", "for"};

}  // namespace

}  // namespace unfound

std::vector<FoundName> productsPriced(std::string_view question) {
  using namespace unfound;
  const std::vector<Typed> words = questionWords(question);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].folded;
    const bool followed = !words[i].endsPhrase && i + 1 < words.size();
    if (followed && isListedWord(word, kPriceVerbs)) namesFrom(words, i + 1, K::product, found);
    if (followed && isListedWord(word, kPriceNouns) && isListedWord(words[i + 1].folded, kPriceOf))
      namesFrom(words, i + 2, K::product, found);
    // "how much does the avocado cost".
    if (word == "cost" || word == "costs")
      if (const auto lead = leadBefore(words, i))
        namesBetween(words, *lead + 1, i, K::product, found);
  }
  return found;
}

}  // namespace coffer::AssistantCues
