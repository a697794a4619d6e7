// Accounts and tags named by their word ("tagged summer", "my revolut
// account", "la cuenta de revolut").
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

constexpr std::array<std::string_view, 6> kTagWords = {"tag",       "tagged",     "etiqueta",
                                                       "etiquetas", "etiquetado", "etiquetados"};
constexpr std::array<std::string_view, 6> kAccountWords = {"account", "accounts", "cuenta",
                                                           "cuentas", "card",     "tarjeta"};
constexpr std::array<std::string_view, 4> kBalanceWords = {"balance", "balances", "saldo",
                                                           "saldos"};
constexpr std::array<std::string_view, 8> kAccountLeads = {"my", "mi", "the", "of",
                                                           "on", "in", "en",  "de"};

// Words that end a lower-case name but may name a tag ("tagged work").
constexpr std::array<std::string_view, 8> kNounStops = {"home",    "work",  "night", "casa",
                                                        "trabajo", "noche", "time",  "general"};

// The word after j past articles and "de" ("la etiqueta de viaje").
std::optional<std::size_t> wordAfter(const std::vector<Typed>& words, std::size_t j) {
  if (words[j].endsPhrase && !words[j].comma) return std::nullopt;
  std::size_t next = j + 1;
  while (next + 1 < words.size() && !words[next].endsPhrase &&
         (isListedWord(words[next].folded, kLeadingArticles) || words[next].folded == "de"))
    ++next;
  if (next >= words.size() || !words[next].letters) return std::nullopt;
  return next;
}

}  // namespace

}  // namespace unfound

std::vector<FoundName> accountsAndTagsNamed(std::string_view question) {
  using namespace unfound;
  const std::vector<Typed> words = questionWords(question);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].folded;
    if (isListedWord(word, kTagWords)) {
      // A tag's name may be any word ("tagged summer"), and a list of them.
      for (auto next = wordAfter(words, i); next; next = wordAfter(words, *next)) {
        if (isListedWord(words[*next].folded, kNameStops) &&
            !isListedWord(words[*next].folded, kNounStops))
          break;
        found.push_back({K::tag, words[*next].text});
        if (words[*next].endsPhrase && !words[*next].comma) break;
        if (*next + 2 >= words.size()) break;
        if (isListedWord(words[*next + 1].folded, kNameJoins))
          next = *next + 1;
        else if (!words[*next].comma)
          break;
      }
      continue;
    }
    if (isListedWord(word, kAccountWords) && i >= 2) {
      // "my revolut account", "my checking and revolut account".
      std::size_t lead = i - 1;
      while (lead > 0 && i - lead < 8 && !isListedWord(words[lead].folded, kAccountLeads)) --lead;
      if (lead + 1 < i && isListedWord(words[lead].folded, kAccountLeads))
        namesBetween(words, lead + 1, i, K::account, found);
    }
    if ((word == "cuenta" || word == "tarjeta") && i + 2 < words.size() &&
        (words[i + 1].folded == "de" || words[i + 1].folded == "del")) {
      // "la cuenta de revolut".
      namesFrom(words, i + 2, K::account, found);
    } else if (isListedWord(word, kBalanceWords) && i + 2 < words.size() &&
               isListedWord(words[i + 1].folded, kAccountLeads)) {
      // "the balance of my revolut", "el saldo de mi revolut".
      std::size_t next = i + 1;
      while (next + 1 < words.size() && isListedWord(words[next].folded, kAccountLeads)) ++next;
      if (isListedWord(words[next].folded, kAccountWords)) continue;
      std::size_t to = next;
      while (to < words.size() && !isListedWord(words[to].folded, kAccountWords)) ++to;
      namesBetween(words, next, to, K::account, found);
    }
  }
  return found;
}

}  // namespace coffer::AssistantCues
