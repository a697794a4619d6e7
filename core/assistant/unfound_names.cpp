#include "core/assistant/unfound_names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

using K = AssistantNameKind;

constexpr std::size_t kMostWords = 4;

// Folded; the kind a name after each suggests.
struct Preposition {
  std::string_view word;
  K kind;
};
constexpr std::array<Preposition, 14> kPrepositions = {{{"at", K::payee},
                                                        {"from", K::payee},
                                                        {"in", K::payee},
                                                        {"with", K::payee},
                                                        {"on", K::category},
                                                        {"for", K::category},
                                                        {"en", K::payee},
                                                        {"a", K::payee},
                                                        {"al", K::payee},
                                                        {"de", K::payee},
                                                        {"del", K::payee},
                                                        {"con", K::payee},
                                                        {"desde", K::payee},
                                                        {"para", K::category}}};
constexpr std::array<std::string_view, 6> kLeadingArticles = {"the", "el",  "la",
                                                              "los", "las", "mi"};
// Words that may join the capitalised words of one name.
constexpr std::array<std::string_view, 9> kJoiningWords = {"de",  "del", "la", "el", "y",
                                                           "and", "of",  "&",  "the"};
constexpr std::array<std::string_view, 14> kCurrencyNameWords = {
    "euro",   "euros", "dollar", "dollars", "dolar", "dolares", "pound",
    "pounds", "libra", "libras", "yen",     "yenes", "franc",   "francs"};

// Days, feasts and occasions written with a capital ("on Fridays", "at
// Easter", "for My Wedding"), and the words that may go with them.
constexpr std::array<std::string_view, 61> kOccasionWords = {"monday", "mondays", "tuesday", "tuesdays", "wednesday", "wednesdays", "thursday", "thursdays", "friday", "fridays", "saturday", "saturdays", "sunday", "sundays", "weekend", "weekends", "lunes", "martes", "miercoles", "jueves", "viernes", "sabado", "sabados", "domingo", "domingos", "christmas", "xmas", "easter", "halloween", "thanksgiving", "eve", "valentine", "valentines", "black", "navidad", "navidades", "nochebuena", "nochevieja", "pascua", "reyes", "magos", "san", "valentin", "carnaval", "wedding", "birthday", "birthdays", "anniversary", "honeymoon", "graduation", "holiday", "holidays", "vacation", "vacations", "boda", "cumpleanos", "aniversario", "vacaciones", "bautizo", "comunion", "graduacion"};
// Words an occasion may hold besides its own.
constexpr std::array<std::string_view, 16> kOccasionFillers = {
    "de", "del", "la", "el", "the", "of", "s", "day", "dia", "y", "my", "our", "mi", "mis",
    "nuestra", "nuestro"};

bool isListedWord(std::string_view word, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// A word as typed, without the punctuation around it.
struct Typed {
  std::string text;
  std::string folded;
  bool capitalised = false;
  bool letters = false;
  // Punctuation right after it ends a name ("at Nowhere Café, last month").
  bool endsPhrase = false;
};

bool isPunctuation(UChar32 c) { return u_ispunct(c) || u_isspace(c); }

std::vector<Typed> typedWords(std::string_view question) {
  std::vector<Typed> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(question.data());
  const auto length = static_cast<std::int32_t>(question.size());
  std::int32_t at = 0;
  while (at < length) {
    while (at < length && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n')) ++at;
    const std::int32_t start = at;
    while (at < length && bytes[at] != ' ' && bytes[at] != '\t' && bytes[at] != '\n') ++at;
    if (start == at) break;
    std::string_view token =
        question.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    // Leading and trailing punctuation off.
    std::int32_t first = 0, last = static_cast<std::int32_t>(token.size());
    const auto* t = reinterpret_cast<const std::uint8_t*>(token.data());
    bool trailing = false;
    while (first < last) {
      std::int32_t next = first;
      UChar32 c = 0;
      U8_NEXT(t, next, last, c);
      if (c >= 0 && !isPunctuation(c)) break;
      first = next;
    }
    while (last > first) {
      std::int32_t previous = last;
      UChar32 c = 0;
      U8_PREV(t, first, previous, c);
      if (c >= 0 && !isPunctuation(c)) break;
      last = previous;
      trailing = true;
    }
    Typed word;
    word.text = std::string(
        token.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
    word.endsPhrase = trailing;
    if (word.text.empty()) {
      // A lone "&" joins; other punctuation ends a phrase.
      if (token == "&") {
        word.text = "&";
        word.folded = "&";
        words.push_back(std::move(word));
      } else if (!words.empty()) {
        words.back().endsPhrase = true;
      }
      continue;
    }
    word.folded = AssistantText::foldedForm(word.text);
    std::int32_t i = 0;
    UChar32 c = 0;
    const auto* w = reinterpret_cast<const std::uint8_t*>(word.text.data());
    U8_NEXT(w, i, static_cast<std::int32_t>(word.text.size()), c);
    word.capitalised = c >= 0 && (u_isupper(c) || u_istitle(c));
    word.letters = c >= 0 && u_isalpha(c);
    words.push_back(std::move(word));
  }
  return words;
}

bool isOccasion(std::span<const std::string> words) {
  bool own = false;
  for (const std::string& word : words) {
    if (isListedWord(word, kOccasionWords))
      own = true;
    else if (!isListedWord(word, kOccasionFillers))
      return false;
  }
  return own;
}

// Whether the folded phrase could not be a name of the user's own.
bool isNoName(const std::string& folded) {
  if (folded.empty() || isGenericPhrase(folded)) return true;
  const Words words = foldQuestion(folded);
  if (mentionsPeriod(words.text, words.words) || quarterNamed(words.text) ||
      isOccasion(words.words))
    return true;
  return std::any_of(words.words.begin(), words.words.end(), [](const std::string& word) {
    return isListedWord(word, kCurrencyNameWords) || numberValue(word).has_value();
  });
}

// A currency code as written ("USD"), which is no name either.
bool isCurrencyCode(const Typed& word) {
  return word.text.size() == 3 && std::all_of(word.text.begin(), word.text.end(),
                                              [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::optional<FoundName> capitalisedName(std::string_view question) {
  const std::vector<Typed> words = typedWords(question);
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const auto preposition =
        std::find_if(kPrepositions.begin(), kPrepositions.end(),
                     [&](const Preposition& p) { return p.word == words[i].folded; });
    if (preposition == kPrepositions.end() || words[i].endsPhrase) continue;
    std::size_t start = i + 1;
    while (start < words.size() && !words[start].capitalised &&
           isListedWord(words[start].folded, kLeadingArticles) && !words[start].endsPhrase)
      ++start;
    if (start >= words.size() || !words[start].capitalised || !words[start].letters ||
        isCurrencyCode(words[start]))
      continue;
    // The capitalised run, with joining words inside it only.
    std::size_t end = start + 1;
    std::size_t kept = 1;
    bool closed = words[start].endsPhrase;
    for (std::size_t j = start + 1; j < words.size() && !closed && kept < kMostWords; ++j) {
      if (words[j].capitalised) {
        end = j + 1;
        ++kept;
        closed = words[j].endsPhrase;
        continue;
      }
      if (!isListedWord(words[j].folded, kJoiningWords) || words[j].endsPhrase) break;
    }
    std::string name;
    for (std::size_t j = start; j < end; ++j) {
      if (!name.empty()) name.push_back(' ');
      name += words[j].text;
    }
    if (isNoName(AssistantText::foldedForm(name))) continue;
    return FoundName{preposition->kind, std::move(name)};
  }
  return std::nullopt;
}

AssistantReading withUnlistedName(const AssistantReading& reading, std::string_view question,
                                  const QuestionNames& names) {
  for (const auto* list : {&reading.categories, &reading.excludeCategories, &reading.payees,
                           &reading.excludePayees, &reading.accounts, &reading.excludeAccounts,
                           &reading.tags, &reading.excludeTags, &reading.products})
    if (*list && !(*list)->empty()) return reading;
  std::optional<FoundName> name = capitalisedName(question);
  if (!name) return reading;
  // A name of another kind inside it ("Frutas Qwxyz" holds the product
  // "fruta") does not stand for it; any other name found does.
  const std::string padded = " " + AssistantText::foldedForm(name->text) + " ";
  const auto inside = [&](const FoundName& found) {
    const std::string folded = AssistantText::foldedForm(found.text);
    return found.kind != name->kind &&
           (padded.find(" " + folded + " ") != std::string::npos ||
            padded.find(" " + folded + "s ") != std::string::npos ||
            padded.find(" " + folded + "es ") != std::string::npos);
  };
  for (const auto* list : {&names.written, &names.concepts})
    for (const FoundName& found : *list)
      if (!inside(found)) return reading;
  AssistantReading with = reading;
  auto& list = name->kind == K::category ? with.categories : with.payees;
  list = std::vector<std::string>{std::move(name->text)};
  return with;
}

}  // namespace coffer::AssistantCues
