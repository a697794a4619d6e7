// Names standing elsewhere than after a place preposition: capitalised
// ones ("is Aldi cheaper than Lidl") and lower-case ones set beside a name
// written ("lidl vs aldi").
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

// Words that may lead a question of comparison before two names ("compare
// aldi and lidl", "entre aldi y lidl").
constexpr std::array<std::string_view, 7> kComparingWords = {
    "compare", "comparing", "compara", "comparar", "comparame", "between", "entre"};
// Words after a name written that bring in another to set beside it.
constexpr std::array<std::string_view, 10> kBesideWords = {
    "and", "y", "or", "o", "vs", "versus", "with", "con", "against", "than"};

// The typed words folded, each folded word with the typed word it is of.
struct FoldedWord {
  std::string word;
  std::size_t typed = 0;
};

std::vector<FoldedWord> foldedWordsOf(const std::vector<Typed>& words) {
  std::vector<FoldedWord> folded;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (const std::string& piece : foldQuestion(words[i].folded).words)
      folded.push_back({piece, i});
  return folded;
}

}  // namespace

}  // namespace unfound

std::vector<FoundName> capitalisedNamesElsewhere(std::string_view question) {
  using namespace unfound;
  const std::vector<Typed> words = typedWords(question);
  // A question written in capitals, or with every word capitalised.
  if (mostlyCapitalised(words)) return {};
  std::vector<FoundName> found;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const Typed& word = words[i];
    if (!word.capitalised || !word.letters || words[i - 1].endsPhrase) continue;
    // After a place preposition, or inside a run begun before it.
    if (i >= 2 && words[i - 1].capitalised) continue;
    const bool afterPreposition = [&] {
      std::size_t j = i - 1;
      while (j > 0 && isListedWord(words[j].folded, kLeadingArticles)) --j;
      return placePreposition(words[j].folded) != nullptr;
    }();
    if (afterPreposition) continue;
    // "I", abbreviations and currency codes.
    if (word.folded == "i" || word.folded.starts_with("i ")) continue;
    if (text::characterCount(word.text) <= 4 &&
        std::none_of(word.text.begin(), word.text.end(),
                     [](char c) { return c >= 'a' && c <= 'z'; }))
      continue;
    std::size_t end = i + 1;
    std::string name = capitalisedRun(words, i, end);
    if (isNoName(AssistantText::foldedForm(name))) continue;
    found.push_back({K::payee, std::move(name)});
    i = end - 1;
  }
  return found;
}

std::vector<FoundName> namesBeside(std::string_view question, std::span<const FoundName> written) {
  using namespace unfound;
  const std::vector<Typed> words = questionWords(question);
  const std::vector<FoldedWord> folded = foldedWordsOf(words);
  std::vector<FoundName> found;
  const auto lowerName = [&](std::size_t j) {
    return j < words.size() && inLowerCaseName(words, j) && !isNoName(words[j].folded) &&
           !isListedWord(words[j].folded, kQuestionHeads);
  };
  for (const FoundName& name : written) {
    const std::vector<std::string> parts = foldQuestion(name.text).words;
    if (parts.empty() || parts.size() > folded.size()) continue;
    for (std::size_t at = 0; at + parts.size() <= folded.size(); ++at) {
      bool same = true;
      for (std::size_t k = 0; same && k < parts.size(); ++k)
        same = k + 1 == parts.size() ? samePlural(folded[at + k].word, parts[k])
                                     : folded[at + k].word == parts[k];
      if (!same) continue;
      const std::size_t first = folded[at].typed;
      const std::size_t last = folded[at + parts.size() - 1].typed;
      // "lidl vs aldi", "lidl y alcampo".
      if (!words[last].endsPhrase && last + 2 < words.size() + 1 && last + 1 < words.size() &&
          isListedWord(words[last + 1].folded, kBesideWords) && !words[last + 1].endsPhrase &&
          lowerName(last + 2)) {
        std::size_t end = last + 2;
        std::string run = lowerCaseRun(words, last + 2, end);
        if (!run.empty() && !isNoName(AssistantText::foldedForm(run)))
          found.push_back({name.kind, std::move(run)});
      }
      // "aldi vs lidl", "compare aldi and lidl".
      if (first >= 2 && isListedWord(words[first - 1].folded, kNameJoins) &&
          !words[first - 2].endsPhrase && lowerName(first - 2)) {
        const std::size_t before = first - 2;
        const bool leads = before == 0 || isListedWord(words[before - 1].folded, kComparingWords) ||
                           placePreposition(words[before - 1].folded) != nullptr;
        if (leads) found.push_back({name.kind, words[before].text});
      }
    }
  }
  return found;
}

}  // namespace coffer::AssistantCues
