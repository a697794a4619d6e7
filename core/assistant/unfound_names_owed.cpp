// The ones a question asks what they owe or are owed.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

// Words of owing ("how much does bob owe me", "cuanto le debo a pepe").
constexpr std::array<std::string_view, 3> kOweWords = {"owe", "owes", "owed"};
constexpr std::array<std::string_view, 6> kOwingWords = {"debo",    "debes", "debe",
                                                         "debemos", "deben", "debia"};

}  // namespace

}  // namespace unfound

std::vector<FoundName> personsOwed(std::string_view question) {
  using namespace unfound;
  const std::vector<Typed> words = questionWords(question);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].folded;
    if (isListedWord(word, kOweWords)) {
      // "i owe bob", "owe to bob".
      std::size_t next = i + 1;
      if (next < words.size() && words[next].folded == "to") ++next;
      if (!words[i].endsPhrase && next < words.size()) namesFrom(words, next, K::account, found);
      // "does bob owe me"; not "do you owe".
      if (const auto lead = leadBefore(words, i)) {
        const std::string& who = words[*lead + 1].folded;
        if (who != "we" && who != "you" && who != "they")
          namesBetween(words, *lead + 1, i, K::account, found);
      }
    } else if (isListedWord(word, kOwingWords) && !words[i].endsPhrase && i + 1 < words.size()) {
      // "cuanto le debo a pepe", "cuanto me debe pepe".
      std::size_t next = i + 1;
      if (words[next].folded == "a" || words[next].folded == "al") {
        namesFrom(words, next + 1, K::account, found);
      } else if (word != "debo" && word != "debemos" && word != "debes") {
        namesFrom(words, next, K::account, found);
      }
    }
  }
  return found;
}

}  // namespace coffer::AssistantCues
