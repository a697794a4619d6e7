/*
 * Recognises questions about what changed, which movements to find, when something was done and
 * which movements are largest, by matching Spanish and English phrases and word beginnings. Each
 * reader works alone, keeps no state, returns nullopt when the question is not of its kind, and
 * lets its first match decide. Some phrases satisfy two readers: "por primera vez" belongs to
 * readChanges and contains "primera vez", which readWhen looks for, so the order in which a caller
 * tries the readers matters.
 */
#include "core/assistant/change_cues.h"

#include <array>

#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/question_kinds.h"
#include "core/wording/period_reading.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::firstWordIs;
using detail::hasNumberWord;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

constexpr std::array<std::string_view, 8> kComparison = {
    "mas que", "menos que", "vs", "versus", "frente", "respecto", "than", "compared"};
constexpr std::array<std::string_view, 1> kComparePrefix = {"compar"};
constexpr std::array<std::string_view, 7> kPastPrefixes = {
    "pasad", "anterior", "antes", "previo", "previous", "before", "prior"};
constexpr std::array<std::string_view, 3> kEarlierPhrases = {"last month", "last year",
                                                             "last week"};
constexpr std::array<std::string_view, 11> kAboveUsual = {
    "mas de lo normal",    "mas de lo habitual",   "fuera de lo normal", "por encima de lo normal",
    "more than usual",     "above usual",          "unusual this month", "que se sale de lo normal",
    "out of the ordinary", "mas que de costumbre", "mas de lo que suelo"};
constexpr std::array<std::string_view, 1> kThanUsual = {"than usual"};
constexpr std::array<std::string_view, 2> kMore = {"more", "mas"};
constexpr std::array<std::string_view, 7> kBelowUsual = {
    "menos de lo normal",  "menos de lo habitual",  "menos que de costumbre",
    "menos que lo normal", "menos de lo que suelo", "less than usual",
    "below usual"};
constexpr std::array<std::string_view, 9> kNewPlaces = {
    "por primera vez", "sitios nuevos", "comercios nuevos",   "tiendas nuevas", "sitio nuevo",
    "new places",      "new shops",     "for the first time", "new merchants"};
constexpr std::array<std::string_view, 7> kStoppedGoing = {
    "dejado de ir", "deje de ir",       "ya no voy",           "stopped going",
    "no longer go", "sitios que ya no", "dejado de comprar en"};
constexpr std::array<std::string_view, 16> kWhich = {"en que",
                                                     "que categoria",
                                                     "que categorias",
                                                     "donde",
                                                     "que comercio",
                                                     "which category",
                                                     "which categories",
                                                     "what did i spend",
                                                     "where did i spend",
                                                     "what do i spend",
                                                     "what went up",
                                                     "what rose",
                                                     "que ha subido",
                                                     "que ha bajado",
                                                     "what went down",
                                                     "what fell"};
constexpr std::array<std::string_view, 6> kWentUpOrDown = {
    "que ha subido", "que ha bajado", "what went up", "what went down", "what rose", "what fell"};
constexpr std::array<std::string_view, 6> kDownWords = {"menos",     "bajado", "less",
                                                        "went down", "fell",   "dropped"};

constexpr std::array<std::string_view, 7> kShowWords = {"ensename", "muestrame", "dime", "lista",
                                                        "listame",  "show",      "list"};
constexpr std::array<std::string_view, 10> kMovementWords = {
    "movimientos",  "pagos",    "gastos",  "cargos",    "compras",
    "transactions", "payments", "charges", "purchases", "expenses"};
constexpr std::array<std::string_view, 9> kSizeWords = {"largest",      "biggest",    "smallest",
                                                        "mas grandes",  "mas grande", "mayores",
                                                        "mas pequenos", "mas caros",  "mas caras"};
constexpr std::array<std::string_view, 9> kSearchWords = {
    "busca", "buscame", "buscar", "encuentra", "encuentrame", "find", "search", "look", "localiza"};
constexpr std::array<std::string_view, 8> kSearchFor = {"busca el",     "busca la", "busca los",
                                                        "encuentra el", "find the", "search for",
                                                        "look for",     "look up"};

constexpr std::array<std::string_view, 11> kFirstTime = {
    "primera vez",   "first time",  "desde cuando", "since when", "how long have i been",
    "cuando empece", "did i first", "first went",   "first go",   "first bought",
    "first paid"};
constexpr std::array<std::string_view, 8> kLastTime = {
    "ultima vez",      "last time",         "por ultima vez", "cuando fue la ultima",
    "when did i last", "when was the last", "last went",      "hace cuanto"};
constexpr std::array<std::string_view, 2> kWhenWords = {"cuando", "when"};
// Matched as word beginnings, so "fui" also takes "fuimos".
constexpr std::array<std::string_view, 10> kPastDeeds = {
    "pague", "compre", "fui", "estuve", "cobre", "pagamos", "paid", "bought", "went", "was"};

constexpr std::array<std::string_view, 9> kSuperlatives = {
    "mas grande",   "mas grandes", "mas pequeno", "mas pequena", "mas pequenos",
    "mas pequenas", "biggest",     "largest",     "smallest"};
// Kept apart from kSuperlatives because these words also set a threshold, as in "pagos mayores de
// 50".
constexpr std::array<std::string_view, 4> kGreaterLesser = {"mayor", "mayores", "menor", "menores"};
constexpr std::array<std::string_view, 10> kMovementPrefixes = {
    "gasto",      "pago",    "ingreso", "cargo",  "cobro",
    "movimiento", "payment", "expense", "income", "charge"};
constexpr std::array<std::string_view, 30> kLargestMovements = {
    "pagos mas grandes",  "gastos mas grandes",       "mayores gastos",     "mayores pagos",
    "biggest payments",   "largest payments",         "biggest expenses",   "largest expenses",
    "biggest purchases",  "largest purchases",        "pagos mas pequenos", "gastos mas pequenos",
    "smallest payments",  "ingresos mas grandes",     "biggest income",     "biggest thing i",
    "largest thing i",    "lo mas grande que",        "compras mas caras",  "gastos mas caros",
    "pagos mas caros",    "most expensive purchases", "pago mas pequeno",   "gasto mas pequeno",
    "compra mas pequena", "smallest payment",         "smallest purchase",  "pago mas grande",
    "gasto mas grande",   "compra mas grande"};
constexpr std::array<std::string_view, 8> kPaymentWords = {
    "pago", "pagos", "payment", "payments", "movimiento", "movimientos", "cargo", "cargos"};
constexpr std::array<std::string_view, 5> kSmallest = {"mas pequeno", "mas pequenos", "menor",
                                                       "menores", "smallest"};

}  // namespace

bool comparesWithEarlier(std::string_view text, std::span<const std::string> words) {
  // "More than in January".
  if (monthComparedWith(words)) return true;
  const bool compares = holds(text, kComparison) || startsWith(words, kComparePrefix);
  return compares && (startsWith(words, kPastPrefixes) || holds(text, kEarlierPhrases));
}

// The set phrases at the top are enough by themselves. After them a question has to ask which
// thing changed, and either compare with an earlier time or speak of rising or falling.
std::optional<FigureCue> readChanges(std::string_view text, std::span<const std::string> words) {
  if (holds(text, kAboveUsual)) return cue(F::whatChanged, "aboveUsual");
  // Catches the words when they stand apart, as in "spent more on food than usual". The word
  // "more" is required because "less than usual" also contains "than usual" and has to reach the
  // next test.
  if (holds(text, kThanUsual) && holds(text, kMore)) return cue(F::whatChanged, "aboveUsual");
  if (holds(text, kBelowUsual)) return cue(F::whatChanged, "down");
  if (holds(text, kNewPlaces)) return cue(F::whatChanged, "newPlaces");
  if (holds(text, kStoppedGoing)) return cue(F::whatChanged, "stoppedPlaces");
  // Leaves out a question about the amount as a whole, such as "he gastado mas que el mes pasado",
  // which does not ask where the change lies.
  if (!holds(text, kWhich)) return std::nullopt;
  // "what went up" implies the comparison, so no earlier time is asked of it.
  if (!comparesWithEarlier(text, words) && !holds(text, kWentUpOrDown)) return std::nullopt;
  // Rising is the default. "en que he gastado menos que el mes pasado" passes the tests above and
  // gives "down" because of "menos".
  return cue(F::whatChanged, holds(text, kDownWords) ? "down" : "up");
}

// The cues carry no figure; AssistantFunctions::chooseFigure takes an absent one as the function's
// default.
std::optional<FigureCue> readFind(std::string_view text, std::span<const std::string> words) {
  // A verb of showing fits many questions, so it needs a noun for movements too. A word of size
  // leaves the question to readLargest, which has "pagos mas grandes" among its own phrases.
  if (firstWordIs(words, kShowWords) && holds(text, kMovementWords) && !holds(text, kSizeWords))
    return FigureCue{F::findMovements, std::nullopt};
  // A verb of searching is clear enough without a noun. The phrases also find it later in the
  // sentence, as in "por favor busca el recibo".
  if (firstWordIs(words, kSearchWords) || holds(text, kSearchFor))
    return FigureCue{F::findMovements, std::nullopt};
  return std::nullopt;
}

std::optional<FigureCue> readWhen(std::string_view text, std::span<const std::string> words) {
  if (holds(text, kFirstTime)) return cue(F::whenLast, "first");
  if (holds(text, kLastTime)) return cue(F::whenLast, "last");
  // "cuando pague la luz" says neither first nor last and is read as the last time. The past deed
  // is required so that a question about the future, such as "when is rent due", is not taken.
  if (firstWordIs(words, kWhenWords) && startsWith(words, kPastDeeds))
    return cue(F::whenLast, "last");
  return std::nullopt;
}

// Gives the key of the one dimension named. Nothing comes back both when none is named and when
// two are, so a caller cannot tell these apart. Several phrases of the same row count once.
std::optional<std::string> groupByNamed(std::string_view text) {
  std::optional<std::string> named;
  for (const DimensionWords& row : dimensionWords()) {
    if (!holds(text, row.phrases)) continue;
    if (named) return std::nullopt;
    named = std::string(row.key);
  }
  return named;
}

// Accepts a question in two steps: a superlative with a word for a movement, or else the set
// phrases and the questions about what was most expensive.
std::optional<FigureCue> readLargest(std::string_view text, std::span<const std::string> words,
                                     const AssistantReading& reading) {
  // A number beside "mayor" or "menor" makes it a limit on the amount and not a superlative; the
  // phrases of kSuperlatives are not subject to this.
  const bool superlative =
      holds(text, kSuperlatives) || (holds(text, kGreaterLesser) && !hasNumberWord(words));
  const bool movementWord = startsWith(words, kMovementPrefixes);
  // When one dimension is named, the largest group may be meant and not the largest movement, so
  // this step declines and the question passes only by the tests below.
  bool answer = superlative && movementWord && !groupByNamed(text);
  if (!answer) {
    const bool listed = holds(text, kLargestMovements);
    if (asksMostExpensive(text))
      answer = listed || !aboutProducts(words, reading) || holds(text, kPaymentWords);
    else
      answer = listed;
  }
  if (!answer) return std::nullopt;
  return cue(F::largestMovements, holds(text, kSmallest) ? "smallest" : "largest");
}

}  // namespace coffer::AssistantCues
