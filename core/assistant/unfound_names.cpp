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
#include "core/assistant/near_names.h"
#include "core/support/unicode_text.h"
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
constexpr std::array<Preposition, 16> kPrepositions = {{{"at", K::payee},
                                                        {"to", K::payee},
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
                                                        {"para", K::category},
                                                        {"por", K::category}}};
constexpr std::array<std::string_view, 6> kLeadingArticles = {"the", "el",  "la",
                                                              "los", "las", "mi"};
// Words that may join the capitalised words of one name.
constexpr std::array<std::string_view, 9> kJoiningWords = {"de",  "del", "la", "el", "y",
                                                           "and", "of",  "&",  "the"};
// Words that end a lower-case name, or begin what is no name ("at least",
// "at the end of", "at this rate").
constexpr std::array<std::string_view, 128> kNameStops = {
    "me",       "us",        "you",      "myself",  "nosotros",   "ti",       "the",
    "a",        "an",        "this",     "that",    "these",      "last",     "next",
    "each",     "every",     "per",      "in",      "on",         "at",       "for",
    "from",     "to",        "with",     "by",      "of",         "and",      "or",
    "during",   "since",     "what",     "which",   "how",        "least",    "most",
    "all",      "once",      "end",      "start",   "beginning",  "rate",     "same",
    "moment",   "time",      "times",    "past",    "first",      "previous", "total",
    "home",     "work",      "night",    "el",      "la",         "los",      "las",
    "un",       "una",       "este",     "esta",    "en",         "de",       "del",
    "con",      "por",       "para",     "y",       "o",          "cada",     "que",
    "cual",     "casa",      "trabajo",  "noche",   "ritmo",      "final",    "fin",
    "ultimo",   "ultima",    "ultimos",  "ultimas", "pasado",     "pasada",   "proximo",
    "proxima",  "proximos",  "primer",   "primera", "primeros",   "mismo",    "misma",
    "anterior", "momento",   "vez",      "veces",   "general",    "menos",    "mas",
    "average",  "media",     "promedio", "todo",    "everything", "things",   "cosas",
    "it",       "lo",        "eso",      "esto",    "cuanto",     "cuanta",   "cuantos",
    "cuantas",  "como",      "donde",    "cuando",  "quien",      "when",     "where",
    "who",      "why",       "much",     "many",    "i",          "tag",      "tagged",
    "etiqueta", "etiquetado"};
// Articles a lower-case name may stand behind ("for a haircut").
constexpr std::array<std::string_view, 7> kIndefiniteArticles = {"a",  "an", "un", "una",
                                                                 "my", "mi", "our"};
constexpr std::array<std::string_view, 14> kGoingVerbs = {"go",   "goes",  "went", "going", "gone",
                                                          "been", "fui",   "fue",  "voy",   "va",
                                                          "ido",  "vamos", "iba",  "vas"};
// Words of a visit, which "to" and "a" follow to a place ("per trip to").
constexpr std::array<std::string_view, 8> kVisitNouns = {"trip",   "trips",   "visit", "visits",
                                                         "visita", "visitas", "viaje", "viajes"};
// Words of an amount asked usual, after which "for", "para", "de" and "en"
// name what it is usual for ("normal for a haircut", "normal de luz").
constexpr std::array<std::string_view, 11> kUsualAmountWords = {
    "normal",    "normales",   "usual",      "typical", "habitual", "habituales",
    "razonable", "razonables", "reasonable", "tipico",  "tipica"};
// Words that join two names of one kind ("at lidl and aldi").
constexpr std::array<std::string_view, 6> kNameJoins = {"and", "y", "or", "o", "vs", "versus"};

constexpr std::array<std::string_view, 20> kSpendingVerbs = {
    "spent", "spend",   "spending", "spends", "paid",     "pay",     "gaste",
    "gasto", "gastado", "gastamos", "gasta",  "gastas",   "gastar",  "gastaste",
    "pague", "pagado",  "pagamos",  "pago",   "gastaron", "gastando"};

// Verbs of paying someone or for something ("pago al gimnasio", "pay for").
constexpr std::array<std::string_view, 9> kPayingVerbs = {
    "pago", "pagas", "paga", "pagamos", "pague", "pagado", "pay", "paid", "pays"};

constexpr std::array<std::string_view, 14> kCurrencyNameWords = {
    "euro",   "euros", "dollar", "dollars", "dolar", "dolares", "pound",
    "pounds", "libra", "libras", "yen",     "yenes", "franc",   "francs"};

// Days, feasts and occasions written with a capital ("on Fridays", "at
// Easter", "for My Wedding"), and the words that may go with them.
constexpr std::array<std::string_view, 61> kOccasionWords = {
    "monday",     "mondays",    "tuesday",     "tuesdays",   "wednesday", "wednesdays",
    "thursday",   "thursdays",  "friday",      "fridays",    "saturday",  "saturdays",
    "sunday",     "sundays",    "weekend",     "weekends",   "lunes",     "martes",
    "miercoles",  "jueves",     "viernes",     "sabado",     "sabados",   "domingo",
    "domingos",   "christmas",  "xmas",        "easter",     "halloween", "thanksgiving",
    "eve",        "valentine",  "valentines",  "black",      "navidad",   "navidades",
    "nochebuena", "nochevieja", "pascua",      "reyes",      "magos",     "san",
    "valentin",   "carnaval",   "wedding",     "birthday",   "birthdays", "anniversary",
    "honeymoon",  "graduation", "holiday",     "holidays",   "vacation",  "vacations",
    "boda",       "cumpleanos", "aniversario", "vacaciones", "bautizo",   "comunion",
    "graduacion"};
// Words an occasion may hold besides its own.
constexpr std::array<std::string_view, 16> kOccasionFillers = {
    "de",  "del", "la", "el",  "the", "of",  "s",       "day",
    "dia", "y",   "my", "our", "mi",  "mis", "nuestra", "nuestro"};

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
  // That punctuation is a comma, which may go on with a list of names.
  bool comma = false;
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
    Typed word;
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
    word.capitalised = c >= 0 && (u_isupper(c) || u_istitle(c));
    word.letters = c >= 0 && u_isalpha(c);
    words.push_back(std::move(word));
  }
  return words;
}

// Whether most words after the first are capitalised: a question written
// in title case or in capitals, where a capital marks no name.
bool mostlyCapitalised(const std::vector<Typed>& words) {
  std::size_t lettered = 0, capitals = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!words[i].letters) continue;
    ++lettered;
    if (words[i].capitalised) ++capitals;
  }
  return capitals * 2 > lettered;
}

// The words of a whole question; in one written in title case or capitals
// every word is read as lower case, so that its names are found by the
// road of a question typed in lower case.
std::vector<Typed> questionWords(std::string_view question) {
  std::vector<Typed> words = typedWords(question);
  if (mostlyCapitalised(words))
    for (Typed& word : words) word.capitalised = false;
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

// A word after which a lower-case name cannot go on: a time word, a
// number or a currency.
bool endsLowerCaseName(const std::string& folded) {
  const Words word = foldQuestion(folded);
  return mentionsPeriod(word.text, word.words) || numberValue(folded).has_value() ||
         isListedWord(folded, kCurrencyNameWords);
}

// A currency code as written ("USD"), which is no name either.
bool isCurrencyCode(const Typed& word) {
  return word.text.size() == 3 && std::all_of(word.text.begin(), word.text.end(),
                                              [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

namespace {

// The capitalised run from `start`, with joining words inside it only; its
// end in `end`.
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

// A lower-case run of letters from `start`, up to a word that cannot be
// part of a name.
// Whether the lower-case word at j may stand in a name.
bool inLowerCaseName(const std::vector<Typed>& words, std::size_t j) {
  return !words[j].capitalised && words[j].letters && !isListedWord(words[j].folded, kNameStops) &&
         !isListedWord(words[j].folded, kVisitNouns);
}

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

// The names listed after the one that ends at `end`: after a comma, "and",
// "y", "or", "o" or ", and" ("at lidl, ikea and aldi", "Lidl or Ikea"),
// each of the same kind; the list ends at a word that is no name.
void listedAfter(const std::vector<Typed>& words, std::size_t& end, K kind,
                 std::vector<FoundName>& found) {
  while (end < words.size()) {
    std::size_t next = end;
    const bool joined = isListedWord(words[next].folded, kNameJoins) && !words[next].endsPhrase;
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
    if (next >= words.size()) break;
    std::size_t after = next + 1;
    std::string name;
    if (words[next].capitalised && words[next].letters && !isCurrencyCode(words[next]))
      name = capitalisedRun(words, next, after);
    else if (inLowerCaseName(words, next))
      name = lowerCaseRun(words, next, after);
    if (name.empty() || isNoName(AssistantText::foldedForm(name))) break;
    found.push_back(FoundName{kind, std::move(name)});
    end = after;
  }
}

// Words a question of a few words may lead with that name no one thing.
constexpr std::array<std::string_view, 34> kQuestionHeads = {
    "spending",    "spent",        "spend",    "expenses", "expense",   "income",  "earnings",
    "money",       "total",        "balance",  "savings",  "purchases", "bills",   "payments",
    "budget",      "transactions", "receipts", "summary",  "breakdown", "gastos",  "gasto",
    "ingresos",    "dinero",       "saldo",    "ahorro",   "compras",   "recibos", "pagos",
    "presupuesto", "movimientos",  "tickets",  "resumen",  "cobros",    "facturas"};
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

namespace {

// namesAfterPrepositions, with the texts of those that stand in a list of
// two or more in `listed`.
std::vector<FoundName> namesAfterPrepositions(std::string_view question,
                                              std::vector<std::string>* listed) {
  const std::vector<Typed> words = questionWords(question);
  const bool usual = asksUsualAmount(words);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const auto preposition =
        std::find_if(kPrepositions.begin(), kPrepositions.end(),
                     [&](const Preposition& p) { return p.word == words[i].folded; });
    if (preposition == kPrepositions.end() || words[i].endsPhrase) continue;
    std::size_t start = i + 1;
    while (start < words.size() && !words[start].capitalised &&
           isListedWord(words[start].folded, kLeadingArticles) && !words[start].endsPhrase)
      ++start;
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

}  // namespace

std::vector<FoundName> namesAfterPrepositions(std::string_view question) {
  return namesAfterPrepositions(question, nullptr);
}

namespace {

// Edits a slip of the keys may make in a name of so many characters.
std::int64_t allowedSlips(std::size_t characters) {
  if (characters >= 7) return 2;
  return characters >= 4 ? 1 : 0;
}

// Whether the folded run is a slip of the folded name, or of one of its
// words of five characters or more: a few edits away, not equal.
bool slipOf(const std::string& run, std::size_t runCharacters, std::string_view name) {
  const auto near = [&](std::string_view target) {
    const std::size_t characters = text::characterCount(target);
    const std::int64_t allowed = allowedSlips(characters);
    const auto apart = static_cast<std::int64_t>(
        runCharacters > characters ? runCharacters - characters : characters - runCharacters);
    if (allowed == 0 || apart > allowed) return false;
    const std::int64_t d = AssistantSuggestions::editDistance(run, target);
    return d > 0 && d <= allowed;
  };
  if (near(name)) return true;
  if (name.find(' ') == std::string_view::npos) return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find(' ', start), name.size());
    const std::string_view word = name.substr(start, end - start);
    if (text::characterCount(word) >= 5 && near(word)) return true;
    start = end + 1;
  }
  return false;
}

// The kind of the first catalogue name (kinds in their order) the folded
// run is a slip of.
std::optional<K> slipKind(const std::string& run, const AssistantCatalogue& catalogue) {
  const std::size_t characters = text::characterCount(run);
  if (characters < 4) return std::nullopt;
  for (K kind : assistantNameKindAllCases) {
    AssistantCatalogue::FoldedNames scratch;
    for (const AssistantCatalogue::Entry& entry : catalogue.entries(kind)) {
      const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(entry, scratch);
      if (slipOf(run, characters, folded.name.search)) return kind;
      for (const AssistantCatalogue::FoldedName& alias : folded.aliases)
        if (slipOf(run, characters, alias.search)) return kind;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<FoundName> mistypedNamesAfterPrepositions(std::string_view question,
                                                      const AssistantCatalogue& catalogue) {
  const std::vector<Typed> words = questionWords(question);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const bool preposition =
        std::any_of(kPrepositions.begin(), kPrepositions.end(),
                    [&](const Preposition& p) { return p.word == words[i].folded; });
    if (!preposition || words[i].endsPhrase) continue;
    std::size_t start = i + 1;
    while (start < words.size() && !words[start].capitalised &&
           isListedWord(words[start].folded, kLeadingArticles) && !words[start].endsPhrase)
      ++start;
    if (start >= words.size() || words[start].capitalised) continue;
    const std::string name = lowerCaseRun(words, start);
    if (name.empty()) continue;
    const std::string folded = AssistantText::foldedForm(name);
    if (isNoName(folded)) continue;
    if (const auto kind = slipKind(text::normalizedSearchText(name), catalogue))
      found.push_back(FoundName{*kind, name});
  }
  return found;
}

namespace {

// The name that begins at j, past any article: a capitalised run or a
// lower-case one; empty when none begins there or it is no name.
std::string nameFrom(const std::vector<Typed>& words, std::size_t j, std::size_t* ends = nullptr) {
  while (j + 1 < words.size() && !words[j].capitalised &&
         (isListedWord(words[j].folded, kLeadingArticles) ||
          isListedWord(words[j].folded, kIndefiniteArticles)) &&
         !words[j].endsPhrase)
    ++j;
  if (j >= words.size() || !words[j].letters) return {};
  std::size_t end = j + 1;
  std::string name;
  if (words[j].capitalised) {
    if (isCurrencyCode(words[j]) || words[j].folded == "i") return {};
    name = capitalisedRun(words, j, end);
  } else if (inLowerCaseName(words, j)) {
    name = lowerCaseRun(words, j, end);
  }
  if (name.empty() || isNoName(AssistantText::foldedForm(name))) return {};
  if (ends) *ends = end;
  return name;
}

// The name that begins at j and those listed after it ("lirae, bob and
// tovin"), of the kind.
void namesFrom(const std::vector<Typed>& words, std::size_t j, K kind,
               std::vector<FoundName>& found) {
  std::size_t end = j;
  std::string name = nameFrom(words, j, &end);
  if (name.empty()) return;
  found.push_back(FoundName{kind, std::move(name)});
  listedAfter(words, end, kind, found);
}

// namesFrom over the words from `from` up to `to` alone.
void namesBetween(const std::vector<Typed>& words, std::size_t from, std::size_t to, K kind,
                  std::vector<FoundName>& found) {
  if (from >= to) return;
  std::vector<Typed> part(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(to));
  part.back().endsPhrase = true;
  namesFrom(part, from, kind, found);
}

// Words of owing, and those that stand before the one who owes in a
// question ("how much does bob owe me").
constexpr std::array<std::string_view, 3> kOweWords = {"owe", "owes", "owed"};
constexpr std::array<std::string_view, 3> kOwerLeads = {"does", "do", "did"};
constexpr std::array<std::string_view, 6> kOwingWords = {"debo",    "debes", "debe",
                                                         "debemos", "deben", "debia"};
// Words of a price, after which the thing priced is written ("cuanto
// cuesta el aguacate", "the price of avocados").
constexpr std::array<std::string_view, 6> kPriceVerbs = {"cuesta", "cuestan", "vale",
                                                         "valen",  "costs",   "cost"};
constexpr std::array<std::string_view, 5> kPriceNouns = {"price", "prices", "precio", "precios",
                                                         "coste"};
constexpr std::array<std::string_view, 4> kPriceOf = {"of", "de", "del", "for"};

// The "does", "do" or "did" a few words before i ("does bob owe").
std::optional<std::size_t> leadBefore(const std::vector<Typed>& words, std::size_t i) {
  for (std::size_t lead = i >= 8 ? i - 8 : 0; lead + 1 < i; ++lead)
    if (isListedWord(words[lead].folded, kOwerLeads)) return lead;
  return std::nullopt;
}

}  // namespace

std::vector<FoundName> personsOwed(std::string_view question) {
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

std::vector<FoundName> productsPriced(std::string_view question) {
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

std::vector<FoundName> accountsAndTagsNamed(std::string_view question) {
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

std::optional<FoundName> capitalisedName(std::string_view question) {
  for (FoundName& name : namesAfterPrepositions(question)) {
    const std::vector<Typed> first = typedWords(name.text);
    if (!first.empty() && first.front().capitalised) return std::move(name);
  }
  return std::nullopt;
}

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

bool samePlural(const std::string& typed, const std::string& name) {
  return typed == name || typed == name + "s" || typed == name + "es";
}

}  // namespace

std::vector<FoundName> genericNamesAsPlaces(std::string_view question,
                                            const AssistantCatalogue& catalogue) {
  static constexpr std::array<std::string_view, 8> kPlaces = {"en", "de", "a",   "para",
                                                              "in", "on", "for", "at"};
  static constexpr std::array<std::string_view, 3> kEndings = {"", "s", "es"};
  const Words words = foldQuestion(question);
  std::vector<FoundName> found;
  for (K kind : assistantNameKindAllCases) {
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

std::vector<FoundName> capitalisedNamesElsewhere(std::string_view question) {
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
      return std::any_of(kPrepositions.begin(), kPrepositions.end(),
                         [&](const Preposition& p) { return p.word == words[j].folded; });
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
        const bool leads =
            before == 0 || isListedWord(words[before - 1].folded, kComparingWords) ||
            std::any_of(kPrepositions.begin(), kPrepositions.end(),
                        [&](const Preposition& p) { return p.word == words[before - 1].folded; });
        if (leads) found.push_back({name.kind, words[before].text});
      }
    }
  }
  return found;
}

namespace {

std::string paddedFold(std::string_view text) {
  return " " + AssistantText::foldedForm(text) + " ";
}

// The found name lies in the padded phrase, also with a plural ending.
bool holdsName(const std::string& padded, const FoundName& found) {
  const std::string folded = AssistantText::foldedForm(found.text);
  return padded.find(" " + folded + " ") != std::string::npos ||
         padded.find(" " + folded + "s ") != std::string::npos ||
         padded.find(" " + folded + "es ") != std::string::npos;
}

// The phrase split at "and" or "y" when one of its parts is a name found
// ("Mercadona and Joe's Diner").
std::vector<FoundName> partsOf(const FoundName& phrase, const QuestionNames& names) {
  std::vector<FoundName> parts;
  std::string part;
  const std::vector<Typed> words = typedWords(phrase.text);
  for (std::size_t i = 0; i <= words.size(); ++i) {
    if (i == words.size() || words[i].folded == "and" || words[i].folded == "y") {
      if (!part.empty()) parts.push_back({phrase.kind, part});
      part.clear();
      continue;
    }
    if (!part.empty()) part.push_back(' ');
    part += words[i].text;
  }
  const auto named = [&](const FoundName& p) {
    const std::string folded = AssistantText::foldedForm(p.text);
    for (const auto* list : {&names.written, &names.concepts})
      for (const FoundName& found : *list)
        if (AssistantText::foldedForm(found.text) == folded) return true;
    return false;
  };
  if (parts.size() < 2 || std::none_of(parts.begin(), parts.end(), named)) return {phrase};
  return parts;
}

// Words that name a kind of account rather than one ("my savings account").
bool isAccountKindWord(const std::string& folded) {
  static constexpr std::array<std::string_view, 22> kKinds = {
      "checking",   "savings",   "saving",  "current", "credit",    "debit",
      "investment", "brokerage", "loan",    "joint",   "bank",      "corriente",
      "ahorro",     "ahorros",   "credito", "debito",  "inversion", "prestamo",
      "conjunta",   "nomina",    "banco",   "business"};
  return isListedWord(folded, kKinds);
}

// The typed words of the phrase that the found name's words do not cover
// ("Lidl Ikea" less "Lidl" is "Ikea").
std::string restOf(const std::string& phrase, const std::string& name) {
  const std::vector<std::string> covered = foldQuestion(name).words;
  std::string rest;
  for (const Typed& word : typedWords(phrase)) {
    const bool inName = std::any_of(covered.begin(), covered.end(), [&](const std::string& c) {
      return samePlural(word.folded, c);
    });
    if (inName || isListedWord(word.folded, kJoiningWords)) continue;
    rest += (rest.empty() ? "" : " ") + word.text;
  }
  return rest;
}

std::optional<std::vector<std::string>>& listOf(AssistantReading& reading, K kind) {
  switch (kind) {
    case K::category:
      return reading.categories;
    case K::payee:
      return reading.payees;
    case K::account:
      return reading.accounts;
    case K::tag:
      return reading.tags;
    case K::product:
      return reading.products;
  }
  return reading.payees;
}

}  // namespace

AssistantReading withUnlistedName(const AssistantReading& reading, std::string_view question,
                                  const QuestionNames& names, const AssistantCatalogue* catalogue) {
  for (const auto* list : {&reading.categories, &reading.excludeCategories, &reading.payees,
                           &reading.excludePayees, &reading.accounts, &reading.excludeAccounts,
                           &reading.tags, &reading.excludeTags, &reading.products})
    if (*list && !(*list)->empty()) return reading;
  // The phrases no name found accounts for: one found equal to it, holding
  // it, or inside it and of its kind ("Mercadona Centro" is Mercadona). A
  // name of another kind inside it ("Frutas Qwxyz" holds the product
  // "fruta") does not stand for it.
  std::vector<std::string> inLists;
  std::vector<FoundName> phrases = namesAfterPrepositions(question, &inLists);
  const auto addPhrase = [&](FoundName name) {
    const std::string folded = AssistantText::foldedForm(name.text);
    const std::string padded = " " + folded + " ";
    if (std::none_of(phrases.begin(), phrases.end(), [&](const FoundName& p) {
          return paddedFold(p.text).find(padded) != std::string::npos;
        }))
      phrases.push_back(std::move(name));
  };
  if (catalogue)
    for (FoundName& name : genericNamesAsPlaces(question, *catalogue)) addPhrase(std::move(name));
  for (FoundName& name : capitalisedNamesElsewhere(question)) addPhrase(std::move(name));
  for (FoundName& name : namesBeside(question, names.written)) addPhrase(std::move(name));
  for (const FoundName& name : names.missing) addPhrase(name);
  if (catalogue)
    for (FoundName& slip : mistypedNamesAfterPrepositions(question, *catalogue)) {
      const std::string folded = AssistantText::foldedForm(slip.text);
      if (std::none_of(phrases.begin(), phrases.end(), [&](const FoundName& p) {
            return AssistantText::foldedForm(p.text) == folded;
          }))
        phrases.push_back(std::move(slip));
    }
  // The thing priced, when the catalogue knows nothing of that name.
  for (FoundName& priced : productsPriced(question)) {
    const bool known =
        catalogue &&
        std::any_of(assistantNameKindAllCases.begin(), assistantNameKindAllCases.end(),
                    [&](K kind) { return !catalogue->lookUp(priced.text, kind).empty(); });
    if (!known) addPhrase(std::move(priced));
  }
  // Accounts and tags named by their word, the catalogue knowing none of
  // that name nor any account holding a word of it.
  for (FoundName& named : accountsAndTagsNamed(question)) {
    if (!catalogue) break;
    const std::string folded = text::normalizedSearchText(named.text);
    bool known = std::any_of(assistantNameKindAllCases.begin(), assistantNameKindAllCases.end(),
                             [&](K kind) { return !catalogue->lookUp(named.text, kind).empty(); });
    for (const AssistantCatalogue::Entry& account : catalogue->accounts) {
      AssistantCatalogue::FoldedNames scratch;
      for (const std::string& word :
           foldQuestion(foldedNamesOf(account, scratch).name.search).words)
        known = known || sameWords(word, folded);
    }
    if (known || isAccountKindWord(folded)) continue;
    // It stands for a phrase holding it ("en mi cuenta de revolut").
    const std::string padded = " " + AssistantText::foldedForm(named.text) + " ";
    std::erase_if(phrases, [&](const FoundName& p) {
      return paddedFold(p.text).find(padded) != std::string::npos;
    });
    phrases.push_back(std::move(named));
  }
  // Whoever owes or is owed is an account of the ledger ("cuanto le debo a
  // Tovin").
  for (FoundName& person : personsOwed(question)) {
    const std::string folded = AssistantText::foldedForm(person.text);
    const auto same = std::find_if(phrases.begin(), phrases.end(), [&](const FoundName& p) {
      return AssistantText::foldedForm(p.text) == folded;
    });
    if (same != phrases.end())
      same->kind = K::account;
    else
      addPhrase(std::move(person));
  }
  const auto commitmentNamed = [&](const FoundName& part) {
    if (!catalogue) return false;
    AssistantCatalogue::FoldedNames scratch;
    const std::string folded = text::normalizedSearchText(part.text);
    return std::any_of(catalogue->commitments.begin(), catalogue->commitments.end(),
                       [&](const AssistantCatalogue::Entry& commitment) {
                         return sameWords(foldedNamesOf(commitment, scratch).name.search, folded);
                       });
  };
  // In a list of names ("at Lidl Ikea and Mercadona"), a part that holds a
  // name found and more is that name and the rest, each looked up.
  std::vector<FoundName> unlisted;
  for (const FoundName& phrase : phrases) {
    std::vector<FoundName> parts = partsOf(phrase, names);
    const bool listed =
        parts.size() > 1 || std::find(inLists.begin(), inLists.end(), phrase.text) != inLists.end();
    for (FoundName& part : parts) {
      const std::string padded = paddedFold(part.text);
      bool accounted = commitmentNamed(part);
      std::optional<std::string> rest;
      for (const auto* list : {&names.written, &names.concepts})
        for (const FoundName& found : *list) {
          if (holdsName(paddedFold(found.text), part)) accounted = true;
          if (found.kind != part.kind || !holdsName(padded, found)) continue;
          accounted = true;
          if (listed && !rest) rest = restOf(part.text, found.text);
        }
      if (rest && !rest->empty() && !isNoName(AssistantText::foldedForm(*rest)))
        unlisted.push_back({part.kind, std::move(*rest)});
      if (!accounted) unlisted.push_back(std::move(part));
    }
  }
  if (unlisted.empty()) return reading;
  // Every name is then looked up: the unknown one is refused rather than
  // the known one beside it answered alone.
  AssistantReading with = reading;
  const auto add = [&](const FoundName& name) {
    auto& list = listOf(with, name.kind);
    if (!list) list.emplace();
    list->push_back(name.text);
  };
  for (const FoundName& name : unlisted) add(name);
  for (const auto* list : {&names.written, &names.concepts})
    for (const FoundName& found : *list)
      if (std::none_of(unlisted.begin(), unlisted.end(), [&](const FoundName& name) {
            return holdsName(paddedFold(name.text), found);
          }))
        add(found);
  return with;
}

}  // namespace coffer::AssistantCues
