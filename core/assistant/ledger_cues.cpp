/*
 * Matches a folded question against fixed lists and turns the outcome into a function and a
 * figure. The three readers share the lists but no state, and return nothing when the question is
 * not theirs. Within a reader the order of the tests is the priority, because one question can
 * hold phrases from several lists. Phrases are matched as whole words through holds, while stems
 * go through startsWith and may begin any word of the question.
 */
#include "core/assistant/ledger_cues.h"

#include <array>

#include "core/assistant/figure_cues_internal.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

constexpr std::array<std::string_view, 14> kCurrencyWords = {
    "dolar", "dolares", "dollar", "dollars",      "usd", "libra",         "libras",
    "pound", "gbp",     "yen",    "franco suizo", "chf", "peso mexicano", "mxn"};
constexpr std::array<std::string_view, 3> kExchangeRate = {"tipo de cambio", "exchange rate",
                                                           "rate for"};
// Too common to mean an exchange rate by themselves, so they count only together with a currency
// word.
constexpr std::array<std::string_view, 6> kRateWords = {"a cuanto", "cambio", "rate",
                                                        "vale el",  "worth",  "guardado"};
constexpr std::array<std::string_view, 12> kFirstDate = {"desde cuando tengo datos",
                                                         "desde cuando tengo movimientos",
                                                         "desde cuando uso",
                                                         "primer movimiento",
                                                         "since when do i have",
                                                         "first movement",
                                                         "how far back",
                                                         "desde que fecha tengo",
                                                         "desde que fecha hay",
                                                         "first transaction",
                                                         "oldest transaction",
                                                         "movimiento mas antiguo"};
constexpr std::array<std::string_view, 6> kUncategorised = {"sin categoria",      "sin categorizar",
                                                            "uncategorized",      "uncategorised",
                                                            "without a category", "no category"};
constexpr std::array<std::string_view, 5> kUnlinked = {"sin producto", "lineas sin enlazar",
                                                       "sin enlazar", "unlinked", "not linked"};
// The verb is part of these phrases, so "cuantos productos compre" is not taken for a count of the
// ledger's products.
constexpr std::array<std::string_view, 4> kProductCount = {
    "cuantos productos tengo", "cuantos productos hay", "how many products do i have",
    "how many products are there"};
constexpr std::array<std::string_view, 5> kMovementCount = {
    "cuantos movimientos tengo", "cuantos movimientos hay", "how many movements do i have",
    "how many transactions do i have", "how many transactions are there"};

constexpr std::array<std::string_view, 4> kReceiptPrefixes = {"ticket", "recibo", "receipt",
                                                              "factura"};
constexpr std::array<std::string_view, 1> kScannedPurchases = {"compras escaneadas"};
constexpr std::array<std::string_view, 4> kDiscountPrefixes = {"descuent", "discount", "rebaj",
                                                               "oferta"};
constexpr std::array<std::string_view, 4> kSavedInDiscounts = {
    "me he ahorrado en", "ahorrado en descuentos", "saved in discounts", "saved on discounts"};
// Matched as whole words and not as prefixes, since "tax" as a prefix would also catch "taxi".
constexpr std::array<std::string_view, 7> kTaxWords = {"iva", "impuesto", "impuestos", "igic",
                                                       "vat", "tax",      "taxes"};
constexpr std::array<std::string_view, 5> kPaidTax = {"pagado de iva", "pague de iva",
                                                      "paid in tax", "pay in tax", "tax did i pay"};
constexpr std::array<std::string_view, 3> kScanPrefixes = {"escane", "scann", "scan"};
constexpr std::array<std::string_view, 3> kReceiptCounts = {"cuantos tickets", "cuantos recibos",
                                                            "how many receipts"};
constexpr std::array<std::string_view, 5> kPartWords = {"que parte", "porcentaje", "share",
                                                        "percent", "what part"};

constexpr std::array<std::string_view, 17> kSharePhrases = {
    "que parte",         "que porcentaje", "que proporcion",  "cuanto supone",
    "cuanto representa", "que representa", "que supone",      "que tanto por ciento",
    "what share",        "what part",      "what percentage", "what proportion",
    "how much of my",    "que parte de",   "percentage of",   "sobre el total",
    "del total"};
constexpr std::array<std::string_view, 3> kSavingPrefixes = {"ahorr", "save", "saving"};
constexpr std::array<std::string_view, 6> kLedgerGoesTo = {"goes to",   "go to", "se va en",
                                                           "se van en", "va a",  "van a"};
constexpr std::array<std::string_view, 7> kByGrouping = {
    "por categoria", "por comercio", "por tienda",   "by category",
    "by shop",       "by store",     "each category"};
constexpr std::array<std::string_view, 9> kOfIncome = {
    "de mis ingresos", "de lo que gano", "de lo que cobro", "de mi sueldo", "de mi nomina",
    "of my income",    "of what i earn", "of my salary",    "of my pay"};

}  // namespace

std::optional<FigureCue> readLedgerFacts(std::string_view text) {
  const bool currency = holds(text, kCurrencyWords);
  // These phrases need no currency word, whereas "a cuanto esta el dolar" passes only by the next
  // test, through "a cuanto" and "dolar". planLedgerFacts declines the figure when it finds no
  // currency to rate.
  if (holds(text, kExchangeRate)) return cue(F::ledgerFacts, "exchangeRate");
  if (currency && holds(text, kRateWords)) return cue(F::ledgerFacts, "exchangeRate");
  // From here on the first list that matches decides: "primer movimiento sin categoria" reads as
  // firstDate and not as a count of uncategorised movements.
  if (holds(text, kFirstDate)) return cue(F::ledgerFacts, "firstDate");
  if (holds(text, kUncategorised)) return cue(F::ledgerFacts, "uncategorizedCount");
  if (holds(text, kUnlinked)) return cue(F::ledgerFacts, "unlinkedLines");
  if (holds(text, kProductCount)) return cue(F::ledgerFacts, "productCount");
  if (holds(text, kMovementCount)) return cue(F::ledgerFacts, "movementCount");
  return std::nullopt;
}

std::optional<FigureCue> readReceipts(std::string_view text, std::span<const std::string> words) {
  // "compras escaneadas" stands in for a receipt word, and its second word also meets the scan
  // test further down.
  const bool aboutReceipts = startsWith(words, kReceiptPrefixes) || holds(text, kScannedPurchases);
  // Discounts need no receipt word and are tested before tax, so a question with words of both
  // kinds reads as discounts.
  if (startsWith(words, kDiscountPrefixes) || holds(text, kSavedInDiscounts))
    return cue(F::receipts, "discounts");
  if (holds(text, kTaxWords)) {
    // A tax word needs support: "iva de mis tickets" gets it from "tickets" and "cuanto he pagado
    // de iva" from the phrase, while "impuestos" alone gives nothing.
    if (aboutReceipts || holds(text, kPaidTax)) return cue(F::receipts, "tax");
    return std::nullopt;
  }
  if (!aboutReceipts) return std::nullopt;
  // Naming a receipt is not enough either; a scan word or a receipt count has to go with it.
  if (!startsWith(words, kScanPrefixes) && !holds(text, kReceiptCounts)) return std::nullopt;
  // "que porcentaje de tickets he escaneado" gives coveredShare; "cuantos tickets tengo" gives
  // scanned.
  return cue(F::receipts, holds(text, kPartWords) ? "coveredShare" : "scanned");
}

std::optional<FigureCue> readShare(std::string_view text, std::span<const std::string> words) {
  if (!holds(text, kSharePhrases)) return std::nullopt;
  // A saving word rules the share out unless the question also says that money goes somewhere:
  // "what percentage do i save" gives nothing, "what percentage goes to savings" gives ofSpending.
  if (startsWith(words, kSavingPrefixes) && !holds(text, kLedgerGoesTo)) return std::nullopt;
  // Grouping is tested before income, so "que porcentaje de mis ingresos por categoria" becomes a
  // breakdown and not a share of income.
  if (holds(text, kByGrouping)) return cue(F::breakdown, "share");
  if (holds(text, kOfIncome)) return cue(F::shareOf, "ofIncome");
  // Spending is the whole unless income is named: "que parte se va en comida" ends here, "que
  // parte de mis ingresos se va en comida" one test earlier.
  return cue(F::shareOf, "ofSpending");
}

}  // namespace coffer::AssistantCues
