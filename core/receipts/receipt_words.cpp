/*
 * Turns a printed row into a set of folded words and tests that set against fixed keyword lists.
 * Text is folded and cut into words, then keywords adds joined forms that repair spaced-out or
 * broken print, and finally a SUBTOTAL marker when a variant of it is found. The resulting set
 * goes to sharesWord for exact membership in a list, or to mentionsTotal, which also tolerates one
 * misread letter. The lists are function-local statics, built on the first call and handed out by
 * const reference, so larger lists copy a smaller one before adding to it.
 */
#include "core/receipts/receipt_words.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "core/receipts/receipt_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer::ReceiptText {

namespace {

using detail::isLetter;
using detail::isNumberCharacter;
using detail::scalars;
using detail::utf8;

// Positions at which two equally long words differ.
std::size_t differences(std::u32string_view a, std::u32string_view b) {
  // Both words must have the same length, since b is indexed by the positions of a; the callers
  // compare sizes first.
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) ++count;
  return count;
}

bool startsWith(std::string_view word, std::string_view prefix) {
  // substr stops at the end of a short word, so a word shorter than the prefix simply compares
  // unequal.
  return word.substr(0, prefix.size()) == prefix;
}

WordSet makeSet(std::initializer_list<const char*> words) {
  WordSet set;
  for (const char* w : words) set.emplace(w);
  return set;
}

}  // namespace

const std::vector<std::pair<char, char>>& digitLookalikes() {
  // Pairs run from digit to letter, and the letters are upper case because they are put into words
  // that are already folded.
  static const std::vector<std::pair<char, char>> table = {
      {'0', 'O'}, {'1', 'L'}, {'5', 'S'}, {'8', 'B'}};
  return table;
}

const std::vector<std::string>& totalTargets() {
  // Targets must be in folded form and at least five letters long, because isNearTotalWord rejects
  // shorter words before it looks here.
  static const std::vector<std::string> targets = {"TOTAL",  "SUMME",    "GESAMT",
                                                   "UKUPNO", "YHTEENSA", "ZAHLEN"};
  return targets;
}

// Folding comes before cutting, so the words come out in the same form as the list entries.
std::vector<std::string> foldedWords(std::string_view text) {
  return text::alphanumericWords(detail::foldedUpper(text));
}

WordSet keywords(std::string_view text) {
  const std::vector<std::string> words = foldedWords(text);
  // The set drops order and repeats, so the joining steps below read the words vector instead:
  // from the set, "T O T A L" would yield only one T.
  WordSet set(words.begin(), words.end());

  std::u32string run;
  auto endRun = [&] {
    // Three letters are the least that count as a spaced-out word, so a stray pair such as "A B"
    // adds nothing.
    if (run.size() >= 3) set.insert(utf8(run));
    run.clear();
  };
  for (const std::string& word : words) {
    const std::u32string w = scalars(word);
    // Only single letters extend a run. In "T O T A L 12" the word "12" closes it and TOTAL is
    // added; a lone digit would close it too.
    if (w.size() == 1 && isLetter(w[0])) {
      run.push_back(w[0]);
    } else {
      endRun();
    }
  }
  // A run that reaches the end of the row has no following word to close it.
  endRun();

  // Joins the letters of the whole row, digits skipped, to mend words broken at odd places: "TOT
  // AL 9,90" gives TOTAL, and "GRAND TOTAL" gives GRANDTOTAL, exactly ten letters. The length
  // limits keep out scraps and long rows, whose joined letters would be no word.
  std::u32string letters;
  for (const std::string& word : words)
    for (char32_t c : scalars(word))
      if (isLetter(c)) letters.push_back(c);
  if (letters.size() >= 5 && letters.size() <= 10) set.insert(utf8(letters));

  // Runs last so that it also sees the words joined above.
  return withSubtotalVariants(std::move(set));
}

WordSet withSubtotalVariants(WordSet words) {
  static const std::u32string subtotal = U"SUBTOTAL";
  // Any longer word beginning with SUBT counts, such as SUBTOT or SUBTOTALE; SUBT alone does not.
  bool add = std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return startsWith(w, "SUBT") && scalars(w).size() > 4;
  });
  if (!add) {
    add = std::any_of(words.begin(), words.end(), [](const std::string& w) {
      const std::u32string s = scalars(w);
      // One wrong letter is allowed at the full length of eight, so SUETOTAL passes. An exact
      // SUBTOTAL was already caught by the prefix test.
      return s.size() == 8 && differences(s, subtotal) == 1;
    });
  }
  // Covers a split print such as "Sub-total", which arrives as SUB and TOTAL. Both parts are
  // needed, but the set cannot tell whether they stood side by side.
  if (!add && words.count("SUB") != 0) {
    add = std::any_of(words.begin(), words.end(),
                      [](const std::string& w) { return startsWith(w, "TOT"); });
  }
  if (add) words.insert("SUBTOTAL");
  return words;
}

bool isNearTotalWord(std::string_view word) {
  std::u32string w = scalars(word);
  // Digits are read as letters only when one follows a letter, so a number or a word with just a
  // leading digit is left alone. Once that holds, every look-alike digit in the word is replaced,
  // leading ones included.
  bool letterSeen = false;
  bool digitAfterLetter = false;
  for (char32_t c : w) {
    if (isLetter(c)) letterSeen = true;
    if (letterSeen && isNumberCharacter(c)) digitAfterLetter = true;
  }
  if (digitAfterLetter) {
    for (char32_t& c : w)
      for (const auto& [digit, letter] : digitLookalikes())
        if (c == static_cast<char32_t>(digit)) c = static_cast<char32_t>(letter);
  }
  // A digit with no look-alike survives the replacement and rejects the word here: T0TAL becomes
  // TOTAL and goes on, while SUMM3 fails.
  if (!std::all_of(w.begin(), w.end(), [](char32_t c) { return isLetter(c); })) return false;
  // In a shorter word a single differing letter would be too large a part of it to mean much.
  if (w.size() < 5) return false;
  return std::any_of(totalTargets().begin(), totalTargets().end(), [&](const std::string& t) {
    const std::u32string target = scalars(t);
    // Lengths must agree, so a lost or extra letter is not tolerated: TOTAI matches TOTAL, TOTA
    // does not.
    return target.size() == w.size() && differences(w, target) <= 1;
  });
}

// Compares whole words, so TOTALS is not found through an entry TOTAL.
bool sharesWord(const WordSet& words, const WordSet& list) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& word) { return list.contains(word); });
}

// The given list governs only the first test; the other two apply whatever list is passed. A row
// "Sub total" also passes, since its set holds TOTAL, so true does not rule out a subtotal.
bool mentionsTotal(const WordSet& words, const WordSet& totalWordSet) {
  for (const std::string& w : words)
    if (totalWordSet.count(w) != 0) return true;
  // NET alone says too little, so it needs a payable word in the same row, as in "NET TTC".
  if (words.count("NET") != 0) {
    for (const char* payable : {"TTC", "TIC", "ITC", "TTO", "PAYER"})
      if (words.count(payable) != 0) return true;
  }
  // Comes last as the costliest test, comparing each word with every target.
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& w) { return isNearTotalWord(w); });
}

// Entries must be written as foldedWords yields them, in upper case without spaces or punctuation;
// any other spelling would never match.
const WordSet& totalWords() {
  static const WordSet set =
      makeSet({"TOTAL",    "TOTALS", "TOTALE",   "TOTAAL", "TOTALT",       "PAGAR",
               "DUE",      "SUMME",  "ENDSUMME", "GESAMT", "GESAMTBETRAG", "ZAHLBETRAG",
               "ZAHLEN",   "PAYER",  "MONTANT",  "UKUPNO", "UKUPNA",       "PLATITI",
               "YHTEENSA", "ΣΥΝΟΛΟ", "SUMA",     "RAZEM",  "GRANDTOTAL",   "JUMLAH",
               "TAGIHAN",  "TOT",    "ZYNONO",   "ZYNOAO", "EYNOAO",       "BETALEN"});
  return set;
}

const WordSet& totalOrSubtotalWords() {
  static const WordSet set = [] {
    // Works on a copy, so the subtotal words do not leak into totalWords.
    WordSet s = totalWords();
    s.insert({"SUBTOTAL", "SUBTOTALE", "ZWISCHENSUMME", "MEDUZBROJ"});
    return s;
  }();
  return set;
}

// Shares no entry with totalWords, yet a row can hold words of both: "TOTAL IVA" matches each
// list. The subtotal words added in totalOrSubtotalWords all stand here as well.
const WordSet& notTotalWords() {
  static const WordSet set =
      makeSet({"SUBTOTAL",  "SUBTOTALE", "SOUS",       "ZWISCHENSUMME", "MEDUZBROJ",  "IVA",
               "VAT",       "TAX",       "TAXABLE",    "BASE",          "IMPONIBLE",  "SIN",
               "EXENTO",    "CUOTA",     "QUOTA",      "TIPO",          "TVA",        "HT",
               "MWST",      "UST",       "STEUER",     "NETTO",         "BRUTTO",     "PDV",
               "OSNOVICA",  "POREZ",     "ALV",        "VEROTON",       "BTW",        "FPA",
               "ΦΠΑ",       "PTU",       "IMPOSTA",    "PUNTOS",        "POINTS",     "PUNKTE",
               "BONUS",     "PAYBACK",   "FIDELITE",   "CAGNOTTE",      "ACUMULADO",  "ANTERIOR",
               "SALDO",     "GRATUITY",  "GRATUITIES", "TIP",           "TIPS",       "SUGGESTED",
               "PROPINA",   "POURBOIRE", "TRINKGELD",  "DESCUENTO",     "DESCUENTOS", "AHORRO",
               "AHORRADO",  "AHORRAS",   "ESTALVI",    "ESTALVIAT",     "SAVINGS",    "SAVED",
               "SAVE",      "ECONOMISE", "ECONOMISEZ", "ECONOMISES",    "REMISE",     "REMISES",
               "ECONOMIE",  "ECONOMIES", "RABATT",     "PREISVORTEIL",  "ERSPARNIS",  "GESPART",
               "POPUST",    "SCONTO",    "RISPARMIO",  "ALENNUS",       "KORTING",    "ENTREGA",
               "ENTREGADO", "EFECTIVO",  "CASH",       "CAMBIO",        "CHANGE",     "DEVUELTO",
               "RENDU",     "MONNAIE",   "ESPECES",    "RUCKGELD",      "GEGEBEN",    "BAR",
               "GOTOVINA",  "VRACENO",   "VAIHTORAHA", "CONTANT",       "WISSELGELD", "RESTO",
               "CONTANTI"});
  return set;
}

// Some entries, such as ARTIKEL and DESCRIPTION, are also in nonItemWords; the lists are kept
// separately, so a change to one does not reach the other.
const WordSet& headerWords() {
  static const WordSet set = makeSet(
      {"QUANTITE", "QTE",          "QTY",         "QUANTITY",    "CANTIDAD",   "CANT",
       "MENGE",    "ANZAHL",       "KOLICINA",    "QUANTITA",    "QUANTIDADE", "AANTAL",
       "MAARA",    "DESIGNATION",  "DESCRIPTION", "DESCRIPCION", "DESCRIPCIO", "BEZEICHNUNG",
       "ARTIKEL",  "NAZIV",        "ARTICLE",     "ARTICULO",    "PRODUCT",    "PRODUIT",
       "PRODUCTO", "UNITAIRE",     "UNITARIO",    "EINZELPREIS", "CIJENA",     "PU",
       "UNIT",     "DENOMINATION", "PRIX"});
  return set;
}

const WordSet& nonItemWords() {
  static const WordSet set = [] {
    // Starts from the total words, so a word added to totalWords is picked up here too. Repeats
    // such as MONTANT are harmless in a set.
    WordSet s = totalWords();
    const WordSet more = makeSet({"SUBTOTAL",    "SUBTOTALE",   "ZWISCHENSUMME", "MEDUZBROJ",
                                  "IMPORTE",     "IMPORT",      "MONTANT",       "BETRAG",
                                  "IZNOS",       "IMPORTO",     "DESCRIPCION",   "DESCRIPCIO",
                                  "DESCRIPTION", "DESIGNATION", "BEZEICHNUNG",   "IVA",
                                  "VAT",         "TAX",         "BASE",          "IMPONIBLE",
                                  "EXENTO",      "CUOTA",       "QUOTA",         "TIPO",
                                  "TVA",         "HT",          "TTC",           "MWST",
                                  "UST",         "STEUER",      "BRUTTO",        "UMSATZ",
                                  "PDV",         "OSNOVICA",    "POREZ",         "ALV",
                                  "VEROTON",     "BTW",         "FPA",           "ΦΠΑ",
                                  "PTU",         "TARJETA",     "TARGETA",       "TARG",
                                  "CARD",        "VISA",        "MASTERCARD",    "MAESTRO",
                                  "CONTACTLESS", "BANCARIA",    "BANCARIO",      "CONTADO",
                                  "BANCAIRE",    "CB",          "KARTE",         "KARTENZAHLUNG",
                                  "GIROCARD",    "EC",          "KARTICA",       "KORTTI",
                                  "PIN",         "KAART",       "EFECTIVO",      "CASH",
                                  "PAGAMENT",    "PAGO",        "ZAHLUNG",       "PAIEMENT",
                                  "REGLEMENT",   "MAKSU",       "PLACANJE",      "CAMBIO",
                                  "CHANGE",      "ENTREGA",     "ENTREGADO",     "DEVUELTO",
                                  "DEVOLUCIONS", "RENDU",       "MONNAIE",       "ESPECES",
                                  "RUCKGELD",    "GEGEBEN",     "GOTOVINA",      "VRACENO",
                                  "VAIHTORAHA",  "CONTANT",     "WISSELGELD",    "CONTANTI",
                                  "OP",          "TICKET",      "FACTURA",       "NIF",
                                  "CIF",         "TEL",         "TELEFON",       "TELEFONO",
                                  "SIRET",       "OIB",         "UID",           "STEUERNUMMER",
                                  "BELEG",       "KASSE",       "WARENWERT",     "KAPTA",
                                  "KAPTES",      "ΚΑΡΤΑ",       "KASSIERER",     "CAISSE",
                                  "RACUN",       "CAJA",        "CAJERO",        "AUT",
                                  "ARC",         "AID",         "TRANSAKTION",   "TERMINAL",
                                  "ARTICULOS",   "ITEMS",       "UNIDADES",      "UNIT",
                                  "PUNTOS",      "POINTS",      "PUNKTE",        "ARTIKEL",
                                  "POSTEN",      "ANZAHL",      "ARTICLES",      "PIECES"});
    s.insert(more.begin(), more.end());
    return s;
  }();
  return set;
}

// Every entry here also stands in adjustmentWords. Nothing enforces that, so a new discount word
// has to be added to both to keep it true.
const WordSet& discountWords() {
  static const WordSet set =
      makeSet({"DTO",     "DCTO",      "DESCUENTO", "DESCUENTOS",    "DISCOUNT",     "DISC",
               "DISKON",  "POTONGAN",  "AHORRO",    "CUPON",         "COUPON",       "REMISE",
               "REMISES", "REDUCTION", "RABATT",    "AKTIONSRABATT", "PREISVORTEIL", "NACHLASS",
               "SCONTO",  "POPUST",    "ALENNUS",   "KORTING",       "DESCONTO"});
  return set;
}

// Extends the discounts with other extra charges and credits, such as bags, deposits, rounding and
// tips.
const WordSet& adjustmentWords() {
  static const WordSet set =
      makeSet({"DTO",        "DCTO",      "DESCUENTO", "DESCUENTOS",    "DISCOUNT",     "DISC",
               "DISKON",     "POTONGAN",  "PROMO",     "PROMOCION",     "AHORRO",       "CUPON",
               "COUPON",     "VALE",      "REDONDEO",  "ROUNDING",      "BOLSA",        "BOLSAS",
               "BOSSA",      "BOSSES",    "BAG",       "ENVASE",        "DEPOSITO",     "DEPOSIT",
               "RETORNABLE", "REMISE",    "REMISES",   "REDUCTION",     "ECONOMIE",     "CONSIGNE",
               "CONSIGNES",  "BONS",      "RABATT",    "AKTIONSRABATT", "PREISVORTEIL", "PFAND",
               "LEERGUT",    "NACHLASS",  "SCONTO",    "POPUST",        "ALENNUS",      "KORTING",
               "STATIEGELD", "DESCONTO",  "GRATUITY",  "GRATUITIES",    "TIP",          "TIPS",
               "PROPINA",    "POURBOIRE", "TRINKGELD", "SERVICE"});
  return set;
}

// SALES matches by itself, without TAX beside it. The tax entries of notTotalWords and
// nonItemWords are listed on their own and do not follow changes here.
const WordSet& taxWords() {
  static const WordSet set =
      makeSet({"TAX",  "TAXES", "TAXABLE", "SALES",    "IVA",       "VAT",  "GST",
               "HST",  "PST",   "QST",     "IMPUESTO", "IMPUESTOS", "IGIC", "IPSI",
               "MWST", "TVA",   "IMPOSTA", "PPN",      "PAJAK",     "PB",   "PB1"});
  return set;
}

}  // namespace coffer::ReceiptText
