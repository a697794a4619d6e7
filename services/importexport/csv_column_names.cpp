// What a column's header name says it holds.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/unicode_text.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

// Sorts names and short texts by lists of key words in several languages. One matcher serves all
// the other functions: a plain key must equal a whole word, a key with a leading star may sit
// inside one, and a key of several words needs them side by side. The role of a column comes from
// running the lists in a fixed order where the first hit decides, so moving a test changes
// results. The remaining functions ask narrower questions of a name on their own, and one name can
// satisfy several of them. Nothing is stored between calls.
bool Name::has(std::initializer_list<std::string_view> keys) const {
  for (std::string_view key : keys) {
    // The star applies to the whole key: "*datum" finds "buchungsdatum", while plain "date" does
    // not find "update".
    const bool part = key.starts_with('*');
    if (part) key.remove_prefix(1);
    // A key of several words matches them in a row.
    std::vector<std::string_view> pieces;
    // The last piece sets start to one past the key's size, which ends the loop; without the min,
    // a missing blank would give npos and wrap around.
    for (std::size_t start = 0; start <= key.size();) {
      std::size_t blank = std::min(key.find(' ', start), key.size());
      pieces.push_back(key.substr(start, blank - start));
      start = blank + 1;
    }
    // Written as a sum because the sizes are unsigned: words.size() - pieces.size() would wrap for
    // a key longer than the name.
    for (std::size_t i = 0; i + pieces.size() <= words.size(); ++i) {
      bool same = true;
      for (std::size_t k = 0; k < pieces.size() && same; ++k) {
        const std::string& word = words[i + k];
        // Bytes are compared as they stand, so keys must be spelled like the words they meet:
        // lower case and without accents.
        same = part ? word.find(pieces[k]) != std::string::npos : word == pieces[k];
      }
      if (same) return true;
    }
  }
  return false;
}

namespace {

// Names of columns that hold figures but not the row's own amount. The starred keys catch
// compounds: "umsatzsteuer" is excluded through "*steuer", while "umsatz" alone goes on to be an
// amount.
bool isExcluded(const Name& n) {
  return n.has({"fee",       "fees",        "shipping",   "postage",       "delivery",
                "tax",       "taxes",       "vat",        "gst",           "tip",
                "discount",  "iva",         "comision",   "comisiones",    "envio",
                "descuento", "impuesto",    "impuestos",  "*gebuhr",       "*steuer",
                "mwst",      "*versand",    "rabatt",     "porto",         "frais",
                "taxe",      "tva",         "livraison",  "remise",        "commission",
                "balance",   "saldo",       "*saldo",     "solde",         "*kontostand",
                "rate",      "kurs",        "cambio",     "taux",          "refund",
                "refunds",   "refunded",    "reembolso",  "reembolsado",   "devolucion",
                "devuelto",  "*erstattung", "*erstattet", "remboursement", "rembourse"});
}

}  // namespace

Role roleOf(const Name& n) {
  if (n.words.empty()) return Role::none;
  // Runs before the amount lists, or "total tax" would be taken as an amount because of "total".
  if (isExcluded(n)) return Role::excluded;
  if (n.has({"status", "estado", "state", "statut", "etat", "zustand", "estat"}))
    return Role::status;
  // Must come before the amounts and payees: "value date" also holds "value", and "f valor" also
  // holds "valor". It also keeps "transaction date" from becoming a payee.
  if (n.has({"date", "dates", "fecha", "*datum", "*buchungstag", "*valuta", "*wertstellung", "data",
             "posted", "booked", "completed", "started", "f operacion", "f valor", "f contable"}))
    return Role::date;
  // "out" counts only as the entire name, being too common a word inside longer ones; phrases such
  // as "paid out" are listed in full. "in" is handled the same way for credits.
  const bool debit =
      n.words == std::vector<std::string>{"out"} ||
      n.has(
          {"debit",         "debits",     "debe",        "cargo",      "cargos",     "soll",
           "*belastung",    "ausgang",    "ausgaben",    "ausgabe",    "debito",     "paid out",
           "money out",     "withdrawal", "withdrawals", "retiro",     "retiros",    "reintegro",
           "gasto",         "gastos",     "salida",      "salidas",    "sortie",     "sorties",
           "depense",       "depenses",   "charge",      "charges",    "outflow",    "outflows",
           "outgoing",      "outgoings",  "withdrawn",   "amount out", "*ausgehend", "saliente",
           "salientes",     "sortant",    "sortants",    "addebito",   "addebiti",   "lastschrift",
           "lastschriften", "retrait",    "retraits",    "dare",       "uscita",     "uscite"});
  const bool credit =
      n.has({"credit",      "credits", "haber",     "abono",     "abonos",     "haben",
             "*gutschrift", "eingang", "einnahmen", "einnahme",  "credito",    "paid in",
             "money in",    "deposit", "deposits",  "ingreso",   "ingresos",   "entrada",
             "entradas",    "recette", "recettes",  "entree",    "entrees",    "payments",
             "inflow",      "inflows", "incoming",  "amount in", "*eingehend", "entrante",
             "entrantes",   "entrant", "entrants",  "accredito", "accrediti",  "deposito",
             "depositos",   "depot",   "depots",    "avere",     "entrata",    "entrate"}) ||
      n.words == std::vector<std::string>{"in"};
  if (debit && credit) return Role::amount;  // "Debit/Credit": one signed column
  // Comes before the general amount list, so "debit amount" is a debit column and not a signed
  // one.
  if (debit) return Role::debit;
  if (credit) return Role::credit;
  if (n.has({"amount", "amounts", "importe", "*betrag", "montant", "monto", "cantidad", "umsatz",
             "sum", "summe", "value", "valor", "total"}))
    return Role::amount;
  // The account, card or movement a row names by its number: no payee.
  if (n.has({"account",    "accounts",   "cuenta",      "*konto",  "compte",
             "iban",       "bic",        "card number", "card no", "card member",
             "cardmember", "cardholder", "card holder", "tarjeta", "*kartennummer",
             "id",         "nr",         "no",          "numero",  "number"}))
    return Role::none;
  // The number and account words have been ruled out by now, so "reference number" never gets
  // here, while "transaction reference" becomes a memo before the payee list can claim it.
  if (n.has({"memo", "note", "notes", "reference", "referencia", "*verwendungszweck",
             "observaciones", "remarque", "remarques", "communication", "comment", "comments",
             "*mitteilung", "referenz"}))
    return Role::memo;
  // Broad words such as "name" and "operation" can stand here because the earlier tests have taken
  // "account name" and "f operacion".
  if (n.has({"payee",        "description", "descripcion",   "concepto",      "beneficiary",
             "beneficiario", "*empfanger",  "*begunstigter", "*auftraggeber", "name",
             "merchant",     "comercio",    "libelle",       "details",       "narrative",
             "counterparty", "contraparte", "destinatario",  "remitente",     "*buchungstext",
             "movimiento",   "detalle",     "*beschreibung", "tiers",         "beneficiaire",
             "operation",    "operacion",   "transaction"}))
    return Role::payee;
  return Role::none;
}

// Ranks a name that points to the other party above one for descriptive text. The higher list is
// tested first, so "payee details" gives 2; "transaction" is a payee for roleOf but gives 0 here.
int payeeRank(const Name& n) {
  if (n.has({"payee", "merchant", "counterparty", "beneficiary", "beneficiario", "*empfanger",
             "*begunstigter", "*auftraggeber", "comercio", "tiers", "beneficiaire", "name",
             "contraparte", "destinatario", "remitente"}))
    return 2;
  if (n.has({"description", "descripcion", "concepto", "libelle", "*buchungstext", "*beschreibung",
             "details", "narrative", "detalle", "movimiento"}))
    return 1;
  return 0;
}

// Positive for names of the booking date, negative for those of a start or value date. Each list
// counts once and both may apply: "completed date" gives 2, "started date" -2, and "booking value
// date" cancels out to 0.
int bookedScore(const Name& n) {
  int score = 0;
  if (n.has({"completed", "complete", "booked", "booking", "*buchung", "posted", "posting",
             "operacion", "operation", "contable", "settled", "cleared", "*buchungstag"}))
    score += 2;
  if (n.has({"started", "start", "initiated", "value", "valor", "valeur", "*valuta",
             "*wertstellung", "effective", "authorized", "authorised"}))
    score -= 2;
  return score;
}

// "kreditkarte" matches through "*karte", but "discard" does not match, because "card" must be a
// word of its own.
bool isCardWord(const Name& n) {
  return n.has({"card", "cardmember", "tarjeta", "*karte", "carte", "cardholder"});
}

bool isPaymentOrRefund(std::string_view text) {
  // Takes raw text, not a prepared name, so it has to be folded and split into words first or the
  // keys would miss capitals and accents.
  const Name n{text::alphanumericWords(text::folded(text))};
  return n.has({"payment", "payments", "pago", "pagos", "*zahlung", "paiement", "refund", "refunds",
                "reembolso", "devolucion", "*gutschrift", "*erstattung", "remboursement",
                "thank you", "abono"});
}

// Each key here also stands in isExcluded, which keeps roleOf from giving a balance column an
// amount role; a key added here belongs there too.
bool isBalance(const Name& n) {
  return n.has({"balance", "saldo", "*saldo", "solde", "*kontostand"});
}

// "cleared" raises bookedScore as well, so a name like "cleared date" answers to both functions.
bool isClearing(const Name& n) {
  return n.has({"cleared", "clr", "reconciled", "reconcile", "conciliado", "punteado", "checked",
                "pointe", "*abgestimmt"});
}

// Single letters are listed only in pairs, so "D/C" matches as the words d and c while a lone "d"
// does not. A hit is only a hint: "debit credit" is an amount for roleOf, and "type" fits many
// columns.
bool isDirectionName(const Name& n) {
  return n.has({"dr",         "cr",           "direction",    "sign",        "indicator",
                "af",         "bij",          "d c",          "c d",         "s h",
                "d h",        "debit credit", "credit debit", "cargo abono", "soll haben",
                "debe haber", "dare avere",   "type",         "tipo",        "typ",
                "sens",       "signo"});
}

}  // namespace coffer::CSVMapping::detail
