// What the readers of unfound names share: the words of a question as
// typed, the word lists they stop and join at, and the name runs read from
// those words.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_vocabulary.h"
#include "core/assistant/names_written.h"

namespace coffer::AssistantCues::unfound {

using K = AssistantNameKind;

// Folded; the kind a name after each suggests.
struct Preposition {
  std::string_view word;
  K kind;
};
inline constexpr std::array<Preposition, 16> kPrepositions = {{{"at", K::payee},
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
inline constexpr std::array<std::string_view, 6> kLeadingArticles = {"the", "el",  "la",
                                                                     "los", "las", "mi"};
// Words that may join the capitalised words of one name.
inline constexpr std::array<std::string_view, 9> kJoiningWords = {"de",  "del", "la", "el", "y",
                                                                  "and", "of",  "&",  "the"};
// Words that end a lower-case name, or begin what is no name ("at least",
// "at the end of", "at this rate").
inline constexpr std::array<std::string_view, 128> kNameStops = {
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
inline constexpr std::array<std::string_view, 7> kIndefiniteArticles = {"a",  "an", "un", "una",
                                                                        "my", "mi", "our"};
// Words of a visit, which "to" and "a" follow to a place ("per trip to").
inline constexpr std::array<std::string_view, 8> kVisitNouns = {
    "trip", "trips", "visit", "visits", "visita", "visitas", "viaje", "viajes"};
// Words that join two names of one kind ("at lidl and aldi").
inline constexpr std::array<std::string_view, 6> kNameJoins = {"and", "y",  "or",
                                                               "o",   "vs", "versus"};
// Words a question of a few words may lead with that name no one thing.
inline constexpr std::array<std::string_view, 34> kQuestionHeads = {
    "spending",    "spent",        "spend",    "expenses", "expense",   "income",  "earnings",
    "money",       "total",        "balance",  "savings",  "purchases", "bills",   "payments",
    "budget",      "transactions", "receipts", "summary",  "breakdown", "gastos",  "gasto",
    "ingresos",    "dinero",       "saldo",    "ahorro",   "compras",   "recibos", "pagos",
    "presupuesto", "movimientos",  "tickets",  "resumen",  "cobros",    "facturas"};

// Days, feasts and occasions written with a capital ("on Fridays", "at
// Easter", "for My Wedding"), and the words that may go with them.
inline constexpr std::array<std::string_view, 61> kOccasionWords = {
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

inline bool isListedWord(std::string_view word, std::span<const std::string_view> list) {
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

// The words of the question as typed.
std::vector<Typed> typedWords(std::string_view question);

// Whether most words after the first are capitalised: a question written
// in title case or in capitals, where a capital marks no name.
bool mostlyCapitalised(const std::vector<Typed>& words);

// The words of a whole question; in one written in title case or capitals
// every word is read as lower case, so that its names are found by the
// road of a question typed in lower case.
std::vector<Typed> questionWords(std::string_view question);

// The place preposition the folded word is, or none.
const Preposition* placePreposition(std::string_view folded);

// The first word from `at` that is no leading article: those written in
// lower case and not ending a phrase are passed over.
std::size_t pastLeadingArticles(const std::vector<Typed>& words, std::size_t at);

// Whether the folded phrase could not be a name of the user's own.
bool isNoName(const std::string& folded);

// A currency code as written ("USD"), which is no name either.
bool isCurrencyCode(const Typed& word);

// Whether the typed word, as a plural or not, is the word of a name.
bool samePlural(const std::string& typed, const std::string& name);

// The capitalised run from `start`, with joining words inside it only; its
// end in `end`.
std::string capitalisedRun(const std::vector<Typed>& words, std::size_t start, std::size_t& end);

// Whether the lower-case word at j may stand in a name.
bool inLowerCaseName(const std::vector<Typed>& words, std::size_t j);

// A lower-case run of letters from `start`, up to a word that cannot be
// part of a name; its end in `end`.
std::string lowerCaseRun(const std::vector<Typed>& words, std::size_t start, std::size_t& end);
std::string lowerCaseRun(const std::vector<Typed>& words, std::size_t start);

// The names listed after the one that ends at `end`: after a comma, "and",
// "y", "or", "o" or ", and" ("at lidl, ikea and aldi", "Lidl or Ikea"),
// each of the same kind; the list ends at a word that is no name.
void listedAfter(const std::vector<Typed>& words, std::size_t& end, K kind,
                 std::vector<FoundName>& found);

// The name that begins at j and those listed after it ("lirae, bob and
// tovin"), of the kind.
void namesFrom(const std::vector<Typed>& words, std::size_t j, K kind,
               std::vector<FoundName>& found);

// namesFrom over the words from `from` up to `to` alone.
void namesBetween(const std::vector<Typed>& words, std::size_t from, std::size_t to, K kind,
                  std::vector<FoundName>& found);

// The "does", "do" or "did" a few words before i ("does bob owe").
std::optional<std::size_t> leadBefore(const std::vector<Typed>& words, std::size_t i);

// namesAfterPrepositions, with the texts of those that stand in a list of
// two or more in `listed`.
std::vector<FoundName> namesAfterPrepositions(std::string_view question,
                                              std::vector<std::string>* listed);

}  // namespace coffer::AssistantCues::unfound
