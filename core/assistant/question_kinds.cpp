/*
 * Answers yes-or-no questions about what a user typed by matching it against fixed Spanish and
 * English tables. Stems are matched against the separate words through startsWith and whole
 * phrases against the text through holds, so a new entry must go into a table of the right form,
 * in lower case and without accents like the rest. Each test depends on its arguments and these
 * tables alone and none calls another, so they can be asked in any order. The text and words
 * passed together must come from the same folding of one question.
 */
#include "core/assistant/question_kinds.h"

#include <array>

#include "core/assistant/figure_cues_internal.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

// The length is written out by hand at each table. Too small a number does not compile, while too
// large a one leaves empty entries at the end, so the number and the list have to change together.
template <std::size_t N>
using Table = std::array<std::string_view, N>;

// Stems stop before the ending changes: "proporci" takes "proporcion" and "proporciones" alike.
constexpr Table<6> kShareOf = {"parte", "porcentaje", "proporci", "share", "percent", "part"};
constexpr Table<12> kWhatChanged = {"subi", "baj",  "cambi", "normal", "usual", "nuev",
                                    "dej",  "rose", "fell",  "chang",  "new",   "stopp"};
// Every entry here has more than one word or is a full form, because the table is looked up in the
// text. Singular and plural are therefore listed apart, as in "mayor gasto" and "mayores gastos".
constexpr Table<10> kLargest = {"mas grande",  "mas grandes", "mayor gasto", "mayores gastos",
                                "mayor pago",  "biggest",     "largest",     "smallest",
                                "mas pequeno", "mas pequenos"};
constexpr Table<5> kFind = {"busc", "encuentr", "find", "search", "look"};
constexpr Table<6> kWhenLast = {"cuando", "when", "ultim", "last", "primer", "first"};
constexpr Table<13> kBalances = {"saldo",    "tengo",    "tenia",  "patrimon", "debo",
                                 "deud",     "credit",   "worth",  "owe",      "concili",
                                 "reconcil", "pendient", "pending"};
// The tables overlap on purpose of meaning: a question with "sobre" matches here and also matches
// the stem "sobr" of the savings table. A match says that a function is possible, not that the
// others are ruled out.
constexpr Table<11> kBudget = {"presupuest", "limit", "sobre",  "objetiv", "meta", "budget",
                               "envelope",   "goal",  "target", "ritmo",   "pace"};
// "pendient" stands in the balances table too, and "recib" also takes the "recibo" of the receipts
// table, so one word can fit several functions.
constexpr Table<16> kUpcoming = {"proxim", "vien",      "toca",  "venc",     "pendient", "atras",
                                 "fijo",   "compromis", "recib", "upcoming", "due",      "overdue",
                                 "bill",   "commit",    "fixed", "next"};
constexpr Table<6> kPricePrefixes = {"precio", "price", "barat", "cheap", "car", "expens"};
// The article is part of the phrase, so "cuesta el cafe" is a price cue while "cuesta" by itself
// is not.
constexpr Table<5> kPricePhrases = {"cuesta el", "cuesta la", "sale el", "sale la", "cost of"};
constexpr Table<7> kRankProducts = {"product", "item",  "articul", "kilo",
                                    "litro",   "litre", "liter"};
constexpr Table<7> kSavings = {"ahorr", "sav", "neto", "net", "sobr", "rojo", "red"};
constexpr Table<12> kQuestionKindsAlerts = {"aviso", "alert",  "raro",   "veces",
                                            "twice", "duplic", "normal", "unusual",
                                            "revis", "check",  "odd",    "strange"};
constexpr Table<10> kReceipts = {"ticket",   "recibo",   "receipt", "escane",  "scan",
                                 "descuent", "discount", "iva",     "impuest", "tax"};
constexpr Table<12> kLedgerFacts = {"datos",  "movimientos", "categori", "uncategor",
                                    "cambio", "rate",        "dolar",    "dollar",
                                    "libra",  "pound",       "enlaz",    "link"};
constexpr Table<6> kHelp = {"ayud", "help", "puedes", "can", "pregunt", "ask"};

constexpr Table<10> kQuantityPrefixes = {"kilo", "litro",    "litre",   "liter", "gramo",
                                         "gram", "cantidad", "quantit", "peso",  "weigh"};
// Two of these span several words, which a stem compared with single words could not match.
constexpr Table<3> kQuantityPhrases = {"cuantas unidades", "how many units", "kg"};
constexpr Table<13> kMostExpensive = {
    "lo mas caro",     "mas caro",        "mas cara",       "gasto mas grande", "compra mas grande",
    "mayor gasto",     "mayor compra",    "most expensive", "biggest purchase", "largest purchase",
    "biggest expense", "largest expense", "dearest"};
constexpr Table<7> kProductPrefixes = {"compr",  "producto", "articulo", "buy",
                                       "bought", "product",  "item"};
// These count only together with a movement below: "el precio ha subido" passes by "precio" and
// "subido", while "mis gastos han subido" has no price word and does not.
constexpr Table<3> kPriceWordPrefixes = {"precio", "price", "cost"};
constexpr Table<19> kPriceMovement = {
    "subido",    "subio",   "subiendo", "bajado", "bajando",  "encarecido", "encarecio",
    "abaratado", "abarato", "risen",    "rose",   "gone up",  "went up",    "increased",
    "decreased", "dropped", "fallen",   "fell",   "gone down"};
constexpr Table<25> kFutureSpending = {
    "voy a gastar",   "vas a gastar",  "gastare",     "gastaremos",   "will i spend",
    "going to spend", "mes que viene", "proximo mes", "next month",   "ano que viene",
    "proximo ano",    "next year",     "will i",      "will we",      "tendre",
    "tendremos",      "podre",         "podremos",    "me alcanzara", "alcanzara",
    "me llegara",     "ahorrare",      "pagare",      "cobrare",      "going to have"};
// Verbs are listed form by form. "pasar" is taken only with "puedes" or "dinero" beside it, since
// the bare verb also appears in questions that ask for nothing to be done.
constexpr Table<59> kAction = {"transfiere",
                               "transferir",
                               "pasame",
                               "puedes pasar",
                               "pasar dinero",
                               "pasa dinero",
                               "borra",
                               "borrar",
                               "elimina",
                               "eliminar",
                               "anade",
                               "anadir",
                               "apunta",
                               "apuntar",
                               "registra",
                               "registrar",
                               "mueve",
                               "mover",
                               "crea",
                               "crear",
                               "transfer",
                               "delete",
                               "remove",
                               "record",
                               "create",
                               "move",
                               "send",
                               "hazme",
                               "haz",
                               "make me",
                               "recomiendas",
                               "recomienda",
                               "recomiendame",
                               "aconsejas",
                               "aconsejame",
                               "consejo",
                               "consejos",
                               "deberia",
                               "should i",
                               "recommend",
                               "advice",
                               "tips",
                               "como puedo",
                               "how can i",
                               "how do i save",
                               "en que puedo recortar",
                               "que puedo recortar",
                               "que suscripcion cancelo",
                               "where can i cut",
                               "what should i cancel",
                               "categoriza",
                               "categorizar",
                               "clasifica",
                               "clasificar",
                               "ponle nombre",
                               "renombra",
                               "categorize",
                               "categorise",
                               "rename"};
constexpr Table<2> kAffordability = {"can i afford", "puedo permitirme"};
// Each phrase here contains an entry of the action table: "deberia revisar" holds "deberia" and
// "should i check" holds "should i". Without this exception such questions would count as requests
// for advice.
constexpr Table<5> kReview = {"deberia revisar", "deberia mirar", "should i check",
                              "should i look at", "should i review"};
constexpr Table<10> kHowMuch = {"cuanto",   "cuanta",  "cuantos", "cuantas",  "how much",
                                "how many", "balance", "entro",   "entraron", "entrado"};
constexpr Table<48> kMoneyPrefixes = {
    "gast",     "pag",    "cost",   "cuest",   "cobr",    "gan",     "ingres",      "ahorr",
    "compr",    "dej",    "invert", "spend",   "spent",   "pay",     "paid",        "earn",
    "sav",      "buy",    "bought", "charg",   "income",  "salar",   "sueldo",      "nomina",
    "dinero",   "euro",   "money",  "precio",  "price",   "barat",   "caro",        "cara",
    "cheap",    "expens", "ticket", "factura", "bill",    "categor", "comercio",    "tienda",
    "producto", "shop",   "store",  "product", "suscrip", "subscr",  "presupuesto", "budget"};

}  // namespace

bool fitsFunction(AssistantFunction function, std::string_view text,
                  std::span<const std::string> words) {
  // There is no default, so a compiler that warns about unhandled enumerators can point to a
  // function added without a cue. The return after the switch answers for a value outside the
  // enumeration.
  switch (function) {
    case F::total:
    case F::breakdown:
    case F::compare:
      return true;
    case F::subscriptions:
      return false;
    case F::shareOf:
      // The percent sign is not a word with a stem, so it is searched for in the text, and one
      // found anywhere is enough.
      return startsWith(words, kShareOf) || text.find('%') != std::string_view::npos;
    case F::whatChanged:
      return startsWith(words, kWhatChanged);
    case F::largestMovements:
      return holds(text, kLargest);
    case F::findMovements:
      return startsWith(words, kFind);
    case F::whenLast:
      return startsWith(words, kWhenLast);
    case F::balances:
      return startsWith(words, kBalances);
    case F::budget:
      return startsWith(words, kBudget);
    case F::upcoming:
      return startsWith(words, kUpcoming);
    case F::price:
      return startsWith(words, kPricePrefixes) || holds(text, kPricePhrases);
    case F::rankProducts:
      return startsWith(words, kRankProducts);
    case F::savings:
      return startsWith(words, kSavings);
    case F::alerts:
      return startsWith(words, kQuestionKindsAlerts);
    case F::receipts:
      return startsWith(words, kReceipts);
    case F::ledgerFacts:
      return startsWith(words, kLedgerFacts);
    case F::help:
      return startsWith(words, kHelp);
  }
  return false;
}

bool mentionsQuantity(std::string_view text, std::span<const std::string> words) {
  return startsWith(words, kQuantityPrefixes) || holds(text, kQuantityPhrases);
}

bool asksMostExpensive(std::string_view text) {
  // A phrase of a dimension other than product means that groups are being ranked, and it wins
  // even when a "most expensive" phrase is present. The product row is skipped, so speaking of
  // products still leaves the question about one purchase.
  for (const DimensionWords& row : dimensionWords())
    if (row.key != "product" && holds(text, row.phrases)) return false;
  return holds(text, kMostExpensive);
}

bool aboutProducts(std::span<const std::string> words, const AssistantReading& reading) {
  // The reading is asked first. A product list that is set but empty counts as naming none and the
  // test goes on to the grouping and then to the words; an unset grouping simply compares unequal.
  if (reading.products && !reading.products->empty()) return true;
  if (reading.groupBy == "product") return true;
  return startsWith(words, kProductPrefixes);
}

bool asksPriceMoveOrFuture(std::string_view text, std::span<const std::string> words) {
  // A future phrase is enough alone, whereas a movement needs its price word.
  return (startsWith(words, kPriceWordPrefixes) && holds(text, kPriceMovement)) ||
         holds(text, kFutureSpending);
}

bool asksForAction(std::string_view text) {
  // The action table is wide, so three groups of exceptions follow it, and one of them anywhere in
  // the question cancels the match. "Should i review my bills" matches "should i" here and is then
  // released by the review table, giving false.
  if (!holds(text, kAction)) return false;
  if (holds(text, overspendPhrases)) return false;
  if (holds(text, kAffordability)) return false;
  return !holds(text, kReview);
}

bool soundsFinancial(std::string_view text, std::span<const std::string> words,
                     std::string_view question) {
  // The signs are looked for in the question as typed. The euro sign is compared as the whole byte
  // sequence of its literal, the dollar sign as one character.
  if (question.find("\u20ac") != std::string_view::npos ||
      question.find('$') != std::string_view::npos)
    return true;
  if (holds(text, overspendPhrases)) return true;
  // A period is enough without a money word, so a short question that only names a month passes.
  // The tests are alternatives, and their order does not change the answer.
  if (mentionsPeriod(text, words)) return true;
  if (holds(text, kHowMuch)) return true;
  return startsWith(words, kMoneyPrefixes);
}

}  // namespace coffer::AssistantCues
