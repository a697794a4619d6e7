/*
 * Corrects a reading of a question against the words the question really holds, so that a figure
 * or measure without support there is dropped or replaced. settleReading works on a copy and
 * passes it through the other functions: subject, amounts, comparison, grouping, measure and
 * finally period. The order matters, because the grouping depends on whether a comparison was
 * found, and the period takes both. The decisions rest on the phrase tables below, which are
 * compared with the folded question in Spanish and English.
 */
#include "core/assistant/reading_settling.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/name_cues.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_words.h"

namespace coffer::AssistantCues {

namespace {

using detail::firstWordIs;
using detail::holds;
using detail::startsWith;

// N has to equal the number of entries. A larger N still compiles and fills the rest with empty
// strings, which as prefixes would match any word.
template <std::size_t N>
using Table = std::array<std::string_view, N>;

// These count only directly before the number: "menos de 20" sets a maximum, while "menos de unos
// 20" does not.
constexpr Table<13> kLessThan = {"menos de",   "menor de",     "menores de",    "menor que",
                                 "inferior a", "inferiores a", "por debajo de", "less than",
                                 "under",      "below",        "at most",       "como mucho",
                                 "como maximo"};
constexpr Table<13> kMoreThan = {"mas de",     "mayor de",     "mayores de",    "mayor que",
                                 "superior a", "superiores a", "por encima de", "more than",
                                 "over",       "above",        "at least",      "al menos",
                                 "como minimo"};
// A number followed by one of these is a quantity, not money, so "mas de 3 veces" gives no minimum
// amount.
constexpr Table<14> kCountUnits = {"veces",       "dias",  "meses",     "anos",    "semanas",
                                   "times",       "days",  "months",    "years",   "compras",
                                   "movimientos", "pagos", "purchases", "payments"};

constexpr Table<5> kSpendingPrefixes = {"gast", "spen", "compr", "cost", "cuest"};
// Here the user is the one charged. "me cobro" also contains the income phrase "cobro", and this
// table keeps such a question from turning into income.
constexpr Table<4> kChargePhrases = {"me cobra", "me cobran", "me cobro", "me cobraron"};
constexpr Table<38> kIncomePhrases = {
    "cobre",      "ingreso",     "ingresamos",    "gano",        "ganas",
    "earns",      "earning",     "cobrado",       "cobramos",    "cobro",
    "gane",       "ganado",      "ganamos",       "ingrese",     "ingresado",
    "ingresos",   "earn",        "earned",        "earnings",    "income",
    "salary",     "got paid",    "get paid",      "paid me",     "nomina",
    "sueldo",     "salario",     "me entro",      "entraron",    "entro",
    "ha entrado", "han entrado", "me ingresaron", "me ingresan", "me han ingresado",
    "me pagaron", "came in",     "money in"};
constexpr Table<9> kPaymentPhrases = {"pago", "pague",    "pagado",    "pagamos", "pay",
                                      "paid", "me cobra", "me cobran", "me cobro"};
// Exceptions to kPaymentPhrases: "got paid" contains "paid" but speaks of money received, so the
// subject stays income.
constexpr Table<8> kPaidMe = {"me pagaron", "me pagan",     "paid me",  "got paid",
                              "get paid",   "getting paid", "was paid", "been paid"};
constexpr Table<6> kReadingSettlingBalancePrefixes = {"ahorr",    "sav",     "sobr",
                                                      "overspen", "balance", "diferencia"};
constexpr Table<5> kNetPhrases = {"neto", "neta", "net", "me queda", "left over"};
constexpr Table<9> kIncomePrefixes = {"cobr",   "gane",  "gana",   "ingres", "earn",
                                      "income", "salar", "sueldo", "nomina"};

constexpr Table<6> kWhichPhrases = {"en que", "donde", "cual", "cuales", "which", "where"};
constexpr Table<2> kQuestionWords = {"que", "what"};
constexpr Table<11> kReadingSettlingVersus = {"mas que", "menos que", "vs",         "versus",
                                              "frente",  "respecto",  "diferencia", "difference",
                                              "contra",  "against",   "than"};
constexpr Table<1> kReadingSettlingComparePrefix = {"compar"};
// Weak signs of a comparison, used by asksToCompare only when the words neither bound an amount
// nor ask "which".
constexpr Table<5> kMoreOrLess = {"mas", "menos", "more", "less", "fewer"};
constexpr Table<7> kPreviousPrefixes = {"pasad",    "anterior", "antes", "previo",
                                        "previous", "before",   "prior"};
constexpr Table<14> kPreviousPeriod = {
    "last month",      "last year",   "last week",   "hace un ano", "hace un mes",
    "hace una semana", "a year ago",  "a month ago", "a week ago",  "last summer",
    "last winter",     "last spring", "last autumn", "last fall"};
constexpr Table<4> kThanIn = {"mas que en", "menos que en", "more than in", "less than in"};

constexpr Table<12> kRecurrence = {"fijo",       "fijos",       "fija",      "fijas",
                                   "recurrente", "recurrentes", "variables", "puntual",
                                   "puntuales",  "fixed",       "recurring", "one off"};
// Any of these opens the way to a grouping, but none says which one; the dimension tables or the
// reading decide that.
constexpr Table<51> kRankingCues = {
    "donde",    "cual",      "cuales",      "quien",     "top",      "cada",       "mas",
    "menos",    "ranking",   "principales", "principal", "desglose", "desglosado", "desglosa",
    "reparte",  "reparto",   "mayor",       "mayores",   "menor",    "menores",    "barato",
    "barata",   "baratos",   "baratas",     "caro",      "cara",     "caros",      "caras",
    "por",      "where",     "which",       "who",       "each",     "per",        "most",
    "least",    "breakdown", "split",       "cheapest",  "dearest",  "biggest",    "largest",
    "smallest", "rank",      "by",          "en que",    "a que",    "de que",     "lo que",
    "what do",  "what did"};
constexpr Table<4> kWhatWords = {"que", "cuales", "what", "which"};
constexpr Table<16> kMonthly = {"cada mes",       "al mes",    "por mes",      "mes a mes",
                                "mensual",        "mensuales", "mensualmente", "each month",
                                "per month",      "by month",  "a month",      "monthly",
                                "month by month", "por meses", "every month",  "by months"};

// Wider than kFrequencyQuestions: a lone "often" is enough to keep a cadence the reading already
// has, but not to introduce one.
constexpr Table<6> kFrequency = {"cada cuanto", "cada cuantos", "con que frecuencia",
                                 "frecuencia",  "how often",    "often"};
constexpr Table<5> kCountPhrases = {"veces", "times", "cuantas", "cuantos", "how many"};
constexpr Table<7> kCheapest = {"mas barato", "mas barata",    "mas baratos",  "mas baratas",
                                "cheapest",   "mas economico", "mas economica"};
constexpr Table<7> kWherePhrases = {"donde",     "where",      "que tienda", "que comercio",
                                    "que super", "which shop", "which store"};
constexpr Table<5> kStorePrefixes = {"tiend", "comerci", "shop", "store", "super"};
constexpr Table<8> kPerPurchase = {"por ticket", "por compra",   "por pago",    "por movimiento",
                                   "per ticket", "per purchase", "per payment", "each purchase"};
constexpr Table<11> kSpendOn = {"en que se me va",      "en que gasto",          "en que me gasto",
                                "en que me he gastado", "en que se va",          "a que se me va",
                                "a que se va",          "a que se me van",       "what do i spend",
                                "what am i spending",   "where does my money go"};
constexpr Table<7> kWhereSpend = {"donde gasto",      "donde me gasto",   "donde se me va",
                                  "donde he gastado", "where do i spend", "where does my money",
                                  "where did i spend"};
constexpr Table<11> kExpensive = {"caro",     "cara",     "caros",     "caras",
                                  "mas alto", "mas alta", "expensive", "dearest",
                                  "highest",  "maximo",   "maxima"};
constexpr Table<3> kCheapPrefixes = {"barat", "cheap", "econom"};
constexpr Table<5> kLowest = {"mas bajo", "mas baja", "lowest", "minimo", "minima"};
constexpr Table<18> kCountQuestions = {"cuantas veces",
                                       "how many times",
                                       "cuantas compras",
                                       "cuantos pagos",
                                       "how many purchases",
                                       "numero de veces",
                                       "cuantos",
                                       "cuantas",
                                       "how many",
                                       "mas veces",
                                       "more times",
                                       "most times",
                                       "most often",
                                       "more often",
                                       "con mas frecuencia",
                                       "mas a menudo",
                                       "mas frecuentemente",
                                       "con mayor frecuencia"};
// Blocks the count measure: "cuantos euros" contains the counting word "cuantos" but asks for a
// sum.
constexpr Table<3> kMoneyQuestions = {"cuanto dinero", "cuantos euros", "how much"};
constexpr Table<4> kFrequencyQuestions = {"cada cuanto", "cada cuantos", "con que frecuencia",
                                          "how often"};
constexpr Table<6> kLowestPrice = {"precio mas bajo",   "precio mas barato",
                                   "lowest price",      "cheapest price",
                                   "lo mas barato que", "lo menos que he pagado"};
constexpr Table<6> kHighestPrice = {"precio mas alto", "precio mas caro", "precio maximo",
                                    "highest price",   "lo mas caro que", "lo mas que he pagado"};
constexpr Table<5> kBuyMost = {"lo que mas compro", "que compro mas", "lo que mas compramos",
                               "what do i buy most", "what i buy most"};
constexpr Table<4> kStatisticMeasures = {"median", "minimum", "maximum", "cadence"};
constexpr Table<4> kAverage = {"gasto medio", "precio medio", "importe medio", "ticket medio"};
constexpr Table<19> kTypical = {
    "normalmente", "normal",  "de media",     "media",       "promedio", "tipico", "tipicamente",
    "usually",     "typical", "typically",    "average",     "normally", "suelo",  "sueles",
    "suele",       "solemos", "suelo gastar", "suelo pagar", "tend to"};

bool is(const std::optional<std::string>& value, std::string_view expected) {
  return value && *value == expected;
}
bool missingOrNone(const std::optional<std::string>& value) { return !value || *value == "none"; }
// Called with "total", this tells whether the measure is still the plain one, which phrases may
// replace without overriding a more specific choice.
bool missingOr(const std::optional<std::string>& value, std::string_view other) {
  return !value || *value == other;
}
bool nonEmpty(const std::optional<std::vector<std::string>>& list) {
  return list && !list->empty();
}
bool isOneOf(const std::optional<std::string>& value, std::span<const std::string_view> set) {
  if (!value) return false;
  for (std::string_view entry : set)
    if (*value == entry) return true;
  return false;
}

// The text holds " phrase number " for a phrase of the table.
bool boundBefore(std::string_view text, std::span<const std::string_view> phrases,
                 std::string_view number) {
  for (std::string_view phrase : phrases) {
    std::string probe = " ";
    probe.append(phrase).append(" ").append(number).append(" ");
    if (text.find(probe) != std::string_view::npos) return true;
  }
  return false;
}

// U8_NEXT gives a negative value for malformed bytes, and the first test keeps that away from the
// category lookup. The mask covers all Unicode number categories, not just the digits 0 to 9.
bool isNumberCharacter(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0; }

// From the first number character on, the longest run of number characters,
// "." and ",".
std::string numericRun(std::string_view amount) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(amount.data());
  const auto length = static_cast<std::int32_t>(amount.size());
  std::int32_t i = 0;
  std::int32_t start = -1;
  std::int32_t end = 0;
  while (i < length) {
    // U8_NEXT moves i past the character, so its first byte is remembered here for the start of
    // the run.
    const std::int32_t at = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    const bool number = isNumberCharacter(c);
    if (start < 0) {
      if (!number) continue;
      start = at;
    } else if (!number && c != '.' && c != ',') {
      break;
    }
    // Stands just past the last accepted character, so "unos 49,90 euros" gives "49,90", without
    // the blank that ended the run.
    end = i;
  }
  if (start < 0) return {};
  return std::string(
      amount.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// The first non-empty piece cut at ".", or the text when there is none.
std::string_view wholePart(std::string_view numeric) {
  std::size_t from = 0;
  while (from < numeric.size()) {
    const std::size_t dot = numeric.find('.', from);
    const std::size_t to = dot == std::string_view::npos ? numeric.size() : dot;
    // "49.90" gives "49", and ".50" gives "50" because the empty piece before the point is
    // skipped.
    if (to > from) return numeric.substr(from, to - from);
    from = to + 1;
  }
  return numeric;
}

bool hasCountUnit(std::string_view word) {
  for (std::string_view unit : kCountUnits)
    if (word == unit) return true;
  return false;
}

}  // namespace

// Keeps the given subject unless the words contradict it. A missing subject is treated like
// spending, and may stay missing.
std::optional<std::string> settleSubject(const std::optional<std::string>& subject,
                                         std::string_view text,
                                         std::span<const std::string> words) {
  // Tested first because overspending phrases settle the subject whatever the reading said.
  if (holds(text, overspendPhrases)) return "balance";
  const bool spending = startsWith(words, kSpendingPrefixes);
  if (!subject || *subject == "spending") {
    // Income needs an income phrase and no sign of spending or of being charged: "cuanto cobre en
    // mayo" becomes income, "cuanto me cobro el banco" does not.
    if (!spending && !holds(text, kChargePhrases) && holds(text, kIncomePhrases)) return "income";
    return subject;
  }
  if (*subject == "income") {
    // "cuanto pague" turns an income reading into spending, while "me pagaron" keeps it as income
    // even beside a spending word.
    if ((spending || holds(text, kPaymentPhrases)) && !holds(text, kPaidMe)) return "spending";
    return "income";
  }
  if (*subject == "balance") {
    // A balance has to be backed by a word for savings, difference or net. Otherwise the question
    // falls to income if it has an income word, and to spending if not.
    if (startsWith(words, kReadingSettlingBalancePrefixes) || holds(text, kNetPhrases))
      return "balance";
    return startsWith(words, kIncomePrefixes) ? "income" : "spending";
  }
  return subject;
}

// Keeps an amount only if the question mentions its whole part. "49,90" becomes "49.90", and
// mentionsNumber then has to find 49 among the words; the cleaned text is returned, not the
// original.
std::optional<std::string> confirmedAmount(const std::optional<std::string>& amount,
                                           std::span<const std::string> words) {
  if (!amount) return std::nullopt;
  std::string numeric = numericRun(*amount);
  for (char& c : numeric)
    if (c == ',') c = '.';
  const std::optional<std::int64_t> whole = integerValue(wholePart(numeric));
  if (!whole || !mentionsNumber(*whole, words)) return std::nullopt;
  return numeric;
}

// Has three answers: false for an upper bound, true for a lower one, and nothing when no bounding
// phrase stands before the number. Only the whole part of the amount is looked for.
std::optional<bool> isLowerBound(const std::optional<std::string>& amount, std::string_view text) {
  if (!amount) return std::nullopt;
  const std::optional<std::int64_t> whole = integerValue(wholePart(*amount));
  if (!whole) return std::nullopt;
  const std::string number = std::to_string(*whole);
  if (boundBefore(text, kLessThan, number)) return false;
  if (boundBefore(text, kMoreThan, number)) return true;
  return std::nullopt;
}

// Expects amounts that confirmedAmount has already checked, since a surviving one stops the search
// of the words for bounds.
void readAmountBounds(AssistantReading& reading, std::string_view text,
                      std::span<const std::string> words) {
  // Only when the reading has neither bound are the words searched. "mas de 20 y menos de 50" then
  // fills the minimum with 20 and the maximum with 50; a later number of the same kind replaces an
  // earlier one.
  if (!reading.minimumAmount && !reading.maximumAmount) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::optional<std::int64_t> n = integerValue(words[i]);
      if (!n) continue;
      if (i + 1 < words.size() && hasCountUnit(words[i + 1])) continue;
      const std::string number = std::to_string(*n);
      if (boundBefore(text, kLessThan, number))
        reading.maximumAmount = number;
      else if (boundBefore(text, kMoreThan, number))
        reading.minimumAmount = number;
    }
  }
  if (reading.minimumAmount && !reading.maximumAmount) {
    // Corrects an amount put in the wrong field: a minimum of 50 with "menos de 50" in the
    // question moves to the maximum. The comparison with false is deliberate, as an undecided
    // result must leave the amount where it is, and "!" would only test for a missing answer.
    if (isLowerBound(reading.minimumAmount, text) == false) {
      reading.maximumAmount = std::move(reading.minimumAmount);
      // Moving from an optional leaves it holding an emptied string, so without the reset the
      // minimum would still count as present.
      reading.minimumAmount.reset();
    }
  } else if (reading.maximumAmount && !reading.minimumAmount) {
    if (isLowerBound(reading.maximumAmount, text) == true) {
      reading.minimumAmount = std::move(reading.maximumAmount);
      reading.maximumAmount.reset();
    }
  }
}

// Says yes only when the words show both a comparison and something to compare with: an earlier
// period, named months or two years. monthComparedWith alone is enough.
bool asksToCompare(std::string_view text, std::span<const std::string> words) {
  bool bound = false;
  for (const std::string& word : words)
    if (integerValue(word) &&
        (boundBefore(text, kLessThan, word) || boundBefore(text, kMoreThan, word))) {
      bound = true;
      break;
    }
  // In "en que mes gasto mas" the "mas" asks for the highest month, not for a comparison, so a
  // "which" question disables the weak cues.
  const bool which =
      !words.empty() && (holds(text, kWhichPhrases) || firstWordIs(words, kQuestionWords));
  // These phrases count even beside an amount bound or a "which" question, unlike the bare "mas"
  // and "menos" tried below.
  bool comparison = holds(text, kReadingSettlingVersus);
  if (!comparison) {
    comparison = startsWith(words, kReadingSettlingComparePrefix);
    if (!comparison && !bound && !which) comparison = holds(text, kMoreOrLess);
  }
  if (monthComparedWith(words)) return true;
  if (startsWith(words, kPreviousPrefixes) || holds(text, kPreviousPeriod)) return comparison;
  // Two named months make the pair. One is enough after "mas que en" and its like, as in "mas que
  // en enero".
  const std::size_t months = monthsNamed(text).size();
  if ((holds(text, kThanIn) && months > 0) || months >= 2) return comparison;
  // A number of four characters is taken as a year: "gaste mas en 2023 que en 2024" has two of
  // them and "mas", so it compares.
  std::size_t years = 0;
  for (const std::string& word : words)
    if (word.size() == 4 && integerValue(word)) ++years;
  return comparison && years >= 2;
}

// Returns the grouping the words support. The reading's own choice survives only when the question
// ranks or asks "what" without naming exactly one dimension; with no such cue it is cleared.
std::optional<std::string> readGrouping(const std::optional<std::string>& current,
                                        bool ignoringMoreLess, std::string_view text,
                                        std::span<const std::string> words) {
  // Goes before the ranking cues, so a question about fixed or one-off spending is grouped by
  // recurrence even if it also names a category.
  if (holds(text, kRecurrence)) return "recurrence";
  bool ranking = false;
  for (std::string_view cue : kRankingCues) {
    // In a comparison "mas" only says which side is larger. Counting it as a ranking would let
    // "gaste mas en mayo que en abril" keep a grouping it never asked for.
    if (ignoringMoreLess && (cue == "mas" || cue == "menos")) continue;
    if (containsPhrase(text, cue)) {
      ranking = true;
      break;
    }
  }
  if (!ranking && !firstWordIs(words, kWhatWords)) {
    // "cuanto gasto al mes" has no ranking cue but still asks for months.
    if (holds(text, kMonthly)) return "month";
    return std::nullopt;
  }
  std::optional<std::string_view> named;
  // Counts dimensions, not phrases. "gasto por categoria" hits one row and gives "category"; "por
  // producto y tienda" hits two, so the words do not decide and the reading's value stands.
  std::size_t rows = 0;
  for (const DimensionWords& row : dimensionWords())
    if (holds(text, row.phrases)) {
      ++rows;
      named = row.key;
    }
  if (rows == 1) return std::string(*named);
  // Needed again here because "cada mes" contains the ranking cue "cada" and so passes the earlier
  // exit.
  if (rows == 0 && holds(text, kMonthly)) return "month";
  return current;
}

// Each step reads what the steps before it left in r, so moving one can change the result. The
// given reading is not modified.
AssistantReading settleReading(const AssistantReading& given, const Words& question,
                               const CalendarDate& today) {
  const std::string_view text = question.text;
  const std::span<const std::string> words = question.words;
  AssistantReading r = given;

  r.subject = settleSubject(r.subject, text, words);
  // Both amounts are confirmed before the bounds are read, so an amount the question never
  // mentions cannot keep readAmountBounds from finding the real one.
  r.minimumAmount = confirmedAmount(r.minimumAmount, words);
  r.maximumAmount = confirmedAmount(r.maximumAmount, words);
  readAmountBounds(r, text, words);
  // A row limit stays only if the question mentions its number.
  if (r.top && !mentionsNumber(*r.top, words)) r.top.reset();

  // A cadence without a frequency word falls back to a count for "cuantas veces", or to no
  // measure, which later steps may fill.
  if (is(r.measure, "cadence")) {
    if (!holds(text, kFrequency)) {
      if (holds(text, kCountPhrases))
        r.measure = "count";
      else
        r.measure.reset();
    }
  }

  // An explicit false is left alone. True and missing are both decided afresh from the words,
  // ending as true or missing.
  if (r.compareWithPrevious != false) {
    if (asksToCompare(text, words))
      r.compareWithPrevious = true;
    else
      r.compareWithPrevious.reset();
  }

  // "donde es mas barato el cafe", with a product in the reading, becomes the median price per
  // payee. This runs before readGrouping, which finds the cue "donde", no named dimension, and
  // therefore keeps "payee".
  if (nonEmpty(r.products) && missingOrNone(r.groupBy) && holds(text, kCheapest) &&
      (holds(text, kWherePhrases) || startsWith(words, kStorePrefixes))) {
    r.groupBy = "payee";
    if (missingOr(r.measure, "total")) r.measure = "median";
  }

  // Takes the comparison settled above, which decides whether "mas" and "menos" count as ranking
  // cues.
  r.groupBy = readGrouping(r.groupBy, r.compareWithPrevious == true, text, words);
  // "por compra" contains the ranking cue "por", so readGrouping may have kept a grouping; the
  // question is about single purchases and needs none.
  if (holds(text, kPerPurchase)) r.groupBy.reset();

  // With nothing grouped yet, "en que gasto" gives categories and "donde gasto" payees. A specific
  // payee or category in the reading prevents this, as the question is then about that name.
  if (!r.groupBy) {
    bool particular = false;
    for (const auto* names : {&r.payees, &r.categories})
      if (*names)
        for (const std::string& name : **names)
          if (!isGenericPhrase(name)) particular = true;
    if (!particular) {
      if (holds(text, kSpendOn))
        r.groupBy = "category";
      else if (holds(text, kWhereSpend))
        r.groupBy = "payee";
    }
  }

  // The extremes are checked here, before phrases may set them below. "lo mas que he pagado" has
  // no word from kExpensive, so with the order reversed its maximum would be cleared again.
  if (is(r.measure, "maximum") && !holds(text, kExpensive)) r.measure.reset();
  if (is(r.measure, "minimum") && !startsWith(words, kCheapPrefixes) && !holds(text, kLowest))
    r.measure.reset();
  bool counted = false;
  // Only a missing or total measure gives way to a count, and not if the question asks for money.
  if (missingOr(r.measure, "total") && holds(text, kCountQuestions) &&
      !holds(text, kMoneyQuestions)) {
    r.measure = "count";
    counted = true;
  }
  if (!counted && missingOr(r.measure, "total")) {
    // The first match wins, so a frequency question becomes a cadence even if it also mentions a
    // price.
    if (holds(text, kFrequencyQuestions))
      r.measure = "cadence";
    else if (holds(text, kLowestPrice))
      r.measure = "minimum";
    else if (holds(text, kHighestPrice))
      r.measure = "maximum";
  }

  const bool buyMost = holds(text, kBuyMost);
  if (missingOrNone(r.groupBy) && buyMost) r.groupBy = "product";
  // What is bought most is a ranking of products, so a median, an extreme or a cadence would not
  // answer it.
  if (buyMost && isOneOf(r.measure, kStatisticMeasures)) r.measure.reset();
  // A share needs groups to divide the whole among. It is tested after the product grouping above,
  // which is enough to keep it.
  if (is(r.measure, "share") && missingOrNone(r.groupBy)) r.measure.reset();
  // Typical or average wording selects the median: "cuanto suelo gastar al mes" ends as a median
  // grouped by month. A minimum gives way too, but a maximum, count or cadence does not.
  if ((missingOr(r.measure, "total") || is(r.measure, "minimum")) &&
      (holds(text, kAverage) || holds(text, kTypical)))
    r.measure = "median";
  // A cadence is measured for something that repeats. Products take priority over payees; with
  // neither, a grouping already chosen stays and a missing one becomes "payee".
  if (is(r.measure, "cadence")) {
    if (nonEmpty(r.products))
      r.groupBy = "product";
    else if (!r.groupBy || nonEmpty(r.payees))
      r.groupBy = "payee";
  }

  // Comes after the measure rules because they can still change the grouping passed here.
  r.period = readPeriodWords(r.period, r.compareWithPrevious, r.groupBy, question, today);
  // "this summer against last summer": the same months a year before.
  if (r.compareWithPrevious == true && !r.against && comparesSeasonWithLastYear(question))
    r.against = "sameLastYear";
  // "compared with February": against that month, in its recent year.
  if (r.compareWithPrevious == true && !r.against)
    if (const auto month = monthComparedWith(words)) {
      // Reached only if nothing has set against yet, so the reading's own value or the season rule
      // above takes precedence. The year comes from the today argument, not from the clock.
      AssistantReadingPeriod against{"month"};
      against.month = YearMonth{recentYear(*month, today.year, today.month), *month}.isoString();
      r.against = "period";
      r.againstPeriod = against;
    }
  return r;
}

}  // namespace coffer::AssistantCues
