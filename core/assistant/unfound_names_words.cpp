/*
 * Cuts a question into words and grows names out of them. typedWords strips the punctuation around
 * each word but records it as comma and endsPhrase, and the later functions rely on those flags to
 * know where a name or a list must stop. questionWords adds a check for headline-style capitals.
 * From a starting index, namesFrom reads one name through capitalisedRun or lowerCaseRun, drops it
 * when isNoName objects, and hands the index past it to listedAfter, which collects further names.
 * Vocabulary tests use the folded form of a word, while names are put together from the text as
 * typed.
 */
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
#include "core/assistant/unfound_names_internal.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues::unfound {

namespace {

// The runs count this limit differently: capitalisedRun counts only capitalised words, while
// lowerCaseRun counts passes of its loop, so a "de" costs one and "de la" together also cost one.
constexpr std::size_t kMostWords = 4;

constexpr std::array<std::string_view, 14> kCurrencyNameWords = {
    "euro",   "euros", "dollar", "dollars", "dolar", "dolares", "pound",
    "pounds", "libra", "libras", "yen",     "yenes", "franc",   "francs"};

// Words an occasion may hold besides its own.
constexpr std::array<std::string_view, 16> kOccasionFillers = {
    "de",  "del", "la", "el",  "the", "of",  "s",       "day",
    "dia", "y",   "my", "our", "mi",  "mis", "nuestra", "nuestro"};
// Those that stand before the one who owes or the thing priced ("how much
// does bob owe me", "how much does the avocado cost").
constexpr std::array<std::string_view, 3> kOwerLeads = {"does", "do", "did"};

// Blanks count as well because typedWords splits only at space, tab and newline; a carriage
// return, for one, stays on the token and is trimmed here.
bool isPunctuation(UChar32 c) { return u_ispunct(c) || u_isspace(c); }

// Fillers alone are not enough: at least one word must come from kOccasionWords, and a single word
// from neither list rejects the whole phrase. An empty list gives false.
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

// A word after which a lower-case name cannot go on: a time word, a
// number or a currency.
bool endsLowerCaseName(const std::string& folded) {
  const Words word = foldQuestion(folded);
  return mentionsPeriod(word.text, word.words) || numberValue(folded).has_value() ||
         isListedWord(folded, kCurrencyNameWords);
}

}  // namespace

// Works on the UTF-8 bytes directly. The three separators are ASCII, and such bytes never occur
// inside a multi-byte character, so a cut cannot split one.
std::vector<Typed> typedWords(std::string_view question) {
  std::vector<Typed> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(question.data());
  const auto length = static_cast<std::int32_t>(question.size());
  std::int32_t at = 0;
  while (at < length) {
    while (at < length && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n')) ++at;
    const std::int32_t start = at;
    while (at < length && bytes[at] != ' ' && bytes[at] != '\t' && bytes[at] != '\n') ++at;
    // Blanks at the end of the question leave nothing to read; without this an empty token would
    // go on to be processed.
    if (start == at) break;
    std::string_view token =
        question.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    Typed word;
    // Leading and trailing punctuation off.
    std::int32_t first = 0, last = static_cast<std::int32_t>(token.size());
    const auto* t = reinterpret_cast<const std::uint8_t*>(token.data());
    bool trailing = false;
    // U8_NEXT gives a negative value for ill-formed bytes, and those are trimmed like punctuation.
    // Punctuation in front of a word sets no flag.
    while (first < last) {
      std::int32_t next = first;
      UChar32 c = 0;
      U8_NEXT(t, next, last, c);
      if (c >= 0 && !isPunctuation(c)) break;
      first = next;
    }
    // Walks back from the end, one character at a time. "Ikea)," loses both marks and ends up with
    // text "Ikea", endsPhrase set and comma set, so a comma counts even when it is not the last
    // mark.
    while (last > first) {
      std::int32_t previous = last;
      UChar32 c = 0;
      U8_PREV(t, first, previous, c);
      if (c >= 0 && !isPunctuation(c)) break;
      last = previous;
      trailing = true;
      if (c == ',') word.comma = true;
    }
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
        // A free-standing mark makes no word of its own; its effect moves to the word before it,
        // so "pan , leche" flags "pan" just as "pan, leche" does. Before the first word it is
        // simply dropped.
        words.back().endsPhrase = true;
        if (token.find(',') != std::string_view::npos) words.back().comma = true;
      }
      continue;
    }
    word.folded = AssistantText::foldedForm(word.text);
    std::int32_t i = 0;
    UChar32 c = 0;
    const auto* w = reinterpret_cast<const std::uint8_t*>(word.text.data());
    U8_NEXT(w, i, static_cast<std::int32_t>(word.text.size()), c);
    // Only the first character decides both flags, so a word that begins with a digit is neither
    // capitalised nor lettered.
    word.capitalised = c >= 0 && (u_isupper(c) || u_istitle(c));
    word.letters = c >= 0 && u_isalpha(c);
    words.push_back(std::move(word));
  }
  return words;
}

bool mostlyCapitalised(const std::vector<Typed>& words) {
  std::size_t lettered = 0, capitals = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!words[i].letters) continue;
    ++lettered;
    if (words[i].capitalised) ++capitals;
  }
  return capitals * 2 > lettered;
}

// When most words have capitals, a capital says nothing about names, so the flag is cleared and
// names are then sought by the lower-case rules. The typed text keeps its letters.
std::vector<Typed> questionWords(std::string_view question) {
  std::vector<Typed> words = typedWords(question);
  if (mostlyCapitalised(words))
    for (Typed& word : words) word.capitalised = false;
  return words;
}

// The result points into kPrepositions, or is null when the word is not listed; the word must
// already be folded.
const Preposition* placePreposition(std::string_view folded) {
  const auto found = std::find_if(kPrepositions.begin(), kPrepositions.end(),
                                  [&](const Preposition& p) { return p.word == folded; });
  return found == kPrepositions.end() ? nullptr : &*found;
}

// A capitalised article is not skipped, since it may open a name ("La Tasca"). The result can
// equal words.size(), so callers must check it before indexing.
std::size_t pastLeadingArticles(const std::vector<Typed>& words, std::size_t at) {
  while (at < words.size() && !words[at].capitalised &&
         isListedWord(words[at].folded, kLeadingArticles) && !words[at].endsPhrase)
    ++at;
  return at;
}

// The period, quarter and occasion tests look at the whole phrase, but one currency word or number
// anywhere in it is enough to reject it, as in "10 euros".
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

// Looks at the typed text because folding would lose the capitals. No list of codes is consulted:
// three letters A to Z in a row pass, "Eur" does not.
bool isCurrencyCode(const Typed& word) {
  return word.text.size() == 3 && std::all_of(word.text.begin(), word.text.end(),
                                              [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Works in one direction only: typed "huevos" matches the name "huevo", but typed "huevo" does not
// match "huevos".
bool samePlural(const std::string& typed, const std::string& name) {
  return typed == name || typed == name + "s" || typed == name + "es";
}

// The word at start is taken unchecked, so the caller must pass a valid index. On return, end is
// one past the last word of the name.
std::string capitalisedRun(const std::vector<Typed>& words, std::size_t start, std::size_t& end) {
  end = start + 1;
  std::size_t kept = 1;
  bool closed = words[start].endsPhrase;
  for (std::size_t j = start + 1; j < words.size() && !closed && kept < kMostWords; ++j) {
    if (words[j].capitalised) {
      // "at Ikea This Year": a time word, a number or a word that is no
      // part of a name ends it.
      if (!isListedWord(words[j].folded, kJoiningWords) &&
          (isListedWord(words[j].folded, kNameStops) || endsLowerCaseName(words[j].folded)))
        break;
      // Only a capitalised word moves end. A joining word is stepped over and enters the name when
      // a capitalised word follows; otherwise it stays outside.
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
  return name;
}

bool inLowerCaseName(const std::vector<Typed>& words, std::size_t j) {
  return !words[j].capitalised && words[j].letters && !isListedWord(words[j].folded, kNameStops) &&
         !isListedWord(words[j].folded, kVisitNouns);
}

// The first word is not tested as a time word or number here, so callers run isNoName on the
// result. When no name begins at start, the result is empty and end equals start.
std::string lowerCaseRun(const std::vector<Typed>& words, std::size_t start, std::size_t& end) {
  std::string name;
  end = start;
  for (std::size_t j = start, kept = 0; j < words.size() && kept < kMostWords; ++j, ++kept) {
    // "la tasca de pepe": "de" joins when a word of a name follows it that
    // is no time word ("el bar de enero" is the bar).
    if (!name.empty() && (words[j].folded == "de" || words[j].folded == "del") &&
        !words[j].endsPhrase && j + 1 < words.size() && inLowerCaseName(words, j + 1) &&
        !isNoName(words[j + 1].folded)) {
      name += ' ' + words[j].text;
      continue;
    }
    // "seguro de la moto": so does "de" with an article before such a word.
    if (!name.empty() && words[j].folded == "de" && !words[j].endsPhrase && j + 2 < words.size() &&
        isListedWord(words[j + 1].folded, kLeadingArticles) && !words[j + 1].endsPhrase &&
        inLowerCaseName(words, j + 2) && !isNoName(words[j + 2].folded)) {
      // Takes "de" and the article in one pass, hence the extra step of j. "seguro de la moto"
      // thus uses three passes of the four, and end moves once "moto" is added.
      name += ' ' + words[j].text + ' ' + words[j + 1].text;
      ++j;
      continue;
    }
    if (!inLowerCaseName(words, j)) break;
    // A time word or a number ends the name ("mercadna este mes").
    if (!name.empty() && endsLowerCaseName(words[j].folded)) break;
    if (!name.empty()) name.push_back(' ');
    name += words[j].text;
    end = j + 1;
    if (words[j].endsPhrase) break;
  }
  return name;
}

std::string lowerCaseRun(const std::vector<Typed>& words, std::size_t start) {
  std::size_t end = start;
  return lowerCaseRun(words, start, end);
}

// Requires end to be at least 1, because the word before it tells whether the list goes on. Each
// name found moves end forward, so the loop finishes.
void listedAfter(const std::vector<Typed>& words, std::size_t& end, K kind,
                 std::vector<FoundName>& found) {
  while (end < words.size()) {
    std::size_t next = end;
    const bool joined = isListedWord(words[next].folded, kNameJoins) && !words[next].endsPhrase;
    // The comma must be tested before endsPhrase, since a trailing comma sets both. After a comma
    // the joining word is optional; without one it is required, and any other closing mark ends
    // the list.
    if (words[end - 1].comma) {
      if (joined) ++next;
    } else if (!words[end - 1].endsPhrase && joined) {
      ++next;
    } else {
      break;
    }
    while (next + 1 < words.size() && !words[next].capitalised &&
           isListedWord(words[next].folded, kLeadingArticles) && !words[next].endsPhrase)
      ++next;
    // A joining word at the very end of the question leaves next past the last word.
    if (next >= words.size()) break;
    std::size_t after = next + 1;
    std::string name;
    if (words[next].capitalised && words[next].letters && !isCurrencyCode(words[next]))
      name = capitalisedRun(words, next, after);
    else if (inLowerCaseName(words, next))
      name = lowerCaseRun(words, next, after);
    // The first item that is no name ends the list; later items are not tried.
    if (name.empty() || isNoName(AssistantText::foldedForm(name))) break;
    found.push_back(FoundName{kind, std::move(name)});
    end = after;
  }
}

namespace {

// The name that begins at j, past any article: a capitalised run or a
// lower-case one; empty when none begins there or it is no name.
std::string nameFrom(const std::vector<Typed>& words, std::size_t j, std::size_t* ends = nullptr) {
  // Stopping one short of the end keeps j on a real word even when the question ends in an
  // article.
  while (j + 1 < words.size() && !words[j].capitalised &&
         (isListedWord(words[j].folded, kLeadingArticles) ||
          isListedWord(words[j].folded, kIndefiniteArticles)) &&
         !words[j].endsPhrase)
    ++j;
  if (j >= words.size() || !words[j].letters) return {};
  std::size_t end = j + 1;
  std::string name;
  if (words[j].capitalised) {
    // The pronoun "I" is written with a capital but names nothing.
    if (isCurrencyCode(words[j]) || words[j].folded == "i") return {};
    name = capitalisedRun(words, j, end);
  } else if (inLowerCaseName(words, j)) {
    name = lowerCaseRun(words, j, end);
  }
  if (name.empty() || isNoName(AssistantText::foldedForm(name))) return {};
  // Written only on success, so a caller must not use it after an empty result.
  if (ends) *ends = end;
  return name;
}

}  // namespace

void namesFrom(const std::vector<Typed>& words, std::size_t j, K kind,
               std::vector<FoundName>& found) {
  std::size_t end = j;
  std::string name = nameFrom(words, j, &end);
  if (name.empty()) return;
  found.push_back(FoundName{kind, std::move(name)});
  listedAfter(words, end, kind, found);
}

// Copies the words from the start rather than from the lower bound, so that index keeps its
// meaning in the copy. For "how much does the avocado cost" the bounds are 3 and 5, and the copy
// stops at "avocado". The upper bound must not exceed words.size().
void namesBetween(const std::vector<Typed>& words, std::size_t from, std::size_t to, K kind,
                  std::vector<FoundName>& found) {
  if (from >= to) return;
  std::vector<Typed> part(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(to));
  part.back().endsPhrase = true;
  namesFrom(part, from, kind, found);
}

// Searches at most eight words back and returns the leftmost match, not the nearest. At least one
// word must lie between it and i, and for i of 0 or 1 the loop never runs.
std::optional<std::size_t> leadBefore(const std::vector<Typed>& words, std::size_t i) {
  for (std::size_t lead = i >= 8 ? i - 8 : 0; lead + 1 < i; ++lead)
    if (isListedWord(words[lead].folded, kOwerLeads)) return lead;
  return std::nullopt;
}

}  // namespace coffer::AssistantCues::unfound
