// Names after place prepositions and the lists they head ("at lidl, ikea
// and aldi"), a category written alone before a period, and the generic
// names of the catalogue written as places.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

constexpr std::array<std::string_view, 14> kGoingVerbs = {"go",   "goes",  "went", "going", "gone",
                                                          "been", "fui",   "fue",  "voy",   "va",
                                                          "ido",  "vamos", "iba",  "vas"};
// Words of an amount asked usual, after which "for", "para", "de" and "en"
// name what it is usual for ("normal for a haircut", "normal de luz").
constexpr std::array<std::string_view, 11> kUsualAmountWords = {
    "normal",    "normales",   "usual",      "typical", "habitual", "habituales",
    "razonable", "razonables", "reasonable", "tipico",  "tipica"};

constexpr std::array<std::string_view, 20> kSpendingVerbs = {
    "spent", "spend",   "spending", "spends", "paid",     "pay",     "gaste",
    "gasto", "gastado", "gastamos", "gasta",  "gastas",   "gastar",  "gastaste",
    "pague", "pagado",  "pagamos",  "pago",   "gastaron", "gastando"};

// Verbs of paying someone or for something ("pago al gimnasio", "pay for").
constexpr std::array<std::string_view, 9> kPayingVerbs = {
    "pago", "pagas", "paga", "pagamos", "pague", "pagado", "pay", "paid", "pays"};

// Whether the word before i is a verb of spending.
bool afterSpendingVerb(const std::vector<Typed>& words, std::size_t i) {
  return i > 0 && isListedWord(words[i - 1].folded, kSpendingVerbs);
}

// Whether the question asks whether an amount is usual.
bool asksUsualAmount(const std::vector<Typed>& words) {
  return std::any_of(words.begin(), words.end(), [](const Typed& word) {
    return isListedWord(word.folded, kUsualAmountWords);
  });
}

// Whether a lower-case name may follow the preposition at i: "at" and "en",
// "to" and "a" after a verb of going or a visit ("per trip to"), "on" and
// "for" right after a verb of spending ("spent on shoes"), and "for",
// "para", "de" and "en" in a question whether an amount is usual.
bool opensLowerCaseName(const std::vector<Typed>& words, std::size_t i, bool usual) {
  const std::string& word = words[i].folded;
  if (word == "at" || word == "en") return true;
  if ((word == "on" || word == "for") && afterSpendingVerb(words, i)) return true;
  if (usual && (word == "for" || word == "para" || word == "por" || word == "de" || word == "del"))
    return true;
  if (word == "to" || word == "a" || word == "al")
    return i > 0 && (isListedWord(words[i - 1].folded, kGoingVerbs) ||
                     isListedWord(words[i - 1].folded, kVisitNouns) ||
                     isListedWord(words[i - 1].folded, kPayingVerbs));
  // "cuanto pago de seguro del coche".
  if (word == "de" || word == "del")
    return i > 0 && isListedWord(words[i - 1].folded, kPayingVerbs);
  return false;
}

// Words a period may be written with besides its own.
constexpr std::array<std::string_view, 22> kPeriodFillers = {
    "last", "this", "past",   "previous", "in", "of", "the", "so", "far", "el", "la",
    "este", "esta", "pasado", "pasada",   "en", "de", "del", "lo", "que", "va", "anterior"};

// "shoes last month", "zapatos este mes": one lower-case word and a period,
// nothing else; the word as the category asked.
std::optional<FoundName> fragmentName(const std::vector<Typed>& words) {
  if (words.size() < 2 || words.front().capitalised || !words.front().letters) return std::nullopt;
  const std::string& head = words.front().folded;
  if (isListedWord(head, kNameStops) || isListedWord(head, kQuestionHeads) || isNoName(head))
    return std::nullopt;
  std::string rest;
  for (std::size_t i = 1; i < words.size(); ++i) rest += ' ' + words[i].folded;
  const Words period = foldQuestion(rest);
  if (!mentionsPeriod(period.text, period.words)) return std::nullopt;
  for (const std::string& word : period.words) {
    if (isListedWord(word, kPeriodFillers) || numberValue(word)) continue;
    const Words one = foldQuestion(word);
    if (!mentionsPeriod(one.text, one.words)) return std::nullopt;
  }
  return FoundName{K::category, words.front().text};
}

}  // namespace

std::vector<FoundName> namesAfterPrepositions(std::string_view question,
                                              std::vector<std::string>* listed) {
  const std::vector<Typed> words = questionWords(question);
  const bool usual = asksUsualAmount(words);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const Preposition* preposition = placePreposition(words[i].folded);
    if (!preposition || words[i].endsPhrase) continue;
    std::size_t start = pastLeadingArticles(words, i + 1);
    if (start >= words.size()) continue;
    std::string name;
    std::size_t end = start + 1;
    K kind = preposition->kind;
    if (words[start].capitalised) {
      if (!words[start].letters || isCurrencyCode(words[start])) continue;
      name = capitalisedRun(words, start, end);
    } else if (opensLowerCaseName(words, i, usual)) {
      // "for a haircut", "en mi gimnasio".
      if (start == i + 1 && start + 1 < words.size() && !words[start].endsPhrase &&
          isListedWord(words[start].folded, kIndefiniteArticles) && !words[start + 1].capitalised)
        ++start;
      name = lowerCaseRun(words, start, end);
      if (name.empty()) continue;
      // What money went on is a category ("gaste en zapatos"; "en el bar"
      // is a place).
      if (words[i].folded != "at" && start == i + 1 && afterSpendingVerb(words, i))
        kind = K::category;
      if (usual && words[i].folded != "en" && words[i].folded != "at" && words[i].folded != "to" &&
          words[i].folded != "a" && words[i].folded != "al")
        kind = K::category;
    } else {
      continue;
    }
    if (isNoName(AssistantText::foldedForm(name))) continue;
    found.push_back(FoundName{kind, std::move(name)});
    const std::size_t first = found.size() - 1;
    listedAfter(words, end, kind, found);
    if (listed && found.size() > first + 1)
      for (std::size_t k = first; k < found.size(); ++k) listed->push_back(found[k].text);
    i = end - 1;
  }
  if (found.empty())
    if (auto fragment = fragmentName(words)) found.push_back(std::move(*fragment));
  return found;
}

}  // namespace unfound

std::vector<FoundName> namesAfterPrepositions(std::string_view question) {
  return unfound::namesAfterPrepositions(question, nullptr);
}

std::optional<FoundName> capitalisedName(std::string_view question) {
  using namespace unfound;
  for (FoundName& name : namesAfterPrepositions(question)) {
    const std::vector<Typed> first = typedWords(name.text);
    if (!first.empty() && first.front().capitalised) return std::move(name);
  }
  return std::nullopt;
}

std::vector<FoundName> genericNamesAsPlaces(std::string_view question,
                                            const AssistantCatalogue& catalogue) {
  static constexpr std::array<std::string_view, 8> kPlaces = {"en", "de", "a",   "para",
                                                              "in", "on", "for", "at"};
  static constexpr std::array<std::string_view, 3> kEndings = {"", "s", "es"};
  const Words words = foldQuestion(question);
  std::vector<FoundName> found;
  for (AssistantNameKind kind : assistantNameKindAllCases) {
    AssistantCatalogue::FoldedNames scratch;
    for (const AssistantCatalogue::Entry& entry : catalogue.entries(kind)) {
      const std::string& name = foldedNamesOf(entry, scratch).name.search;
      if (name.empty() || !isGenericPhrase(name)) continue;
      bool placed = false;
      for (std::string_view place : kPlaces)
        for (std::string_view ending : kEndings)
          placed = placed || words.text.find(" " + std::string(place) + " " + name +
                                             std::string(ending) + " ") != std::string::npos;
      if (placed) found.push_back({kind, entry.name});
    }
  }
  return found;
}

}  // namespace coffer::AssistantCues
