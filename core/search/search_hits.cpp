/*
 * Scores the search terms against fixed word tables, the catalogue's entries and the local names
 * passed in, and turns what matches into SearchHit values. matchScore supplies the raw score; some
 * functions then apply a threshold or a deduction, so that a match through a table phrase or a
 * rule condition ranks below an equal match on a name. Where two sources can produce the same id,
 * KeyedHits leaves one hit for it. The functions hold no state apart from the constant tables, can
 * be called in any order, and do not sort their results by score themselves.
 */
#include "core/search/search_hits.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/money/currency_code.h"
#include "core/search/match_scores.h"
#include "core/support/icu_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer::LedgerSearch {

namespace {

// Keeps one hit per key: the first, or a later one that scores strictly more.
class KeyedHits {
 public:
  // A tie keeps the hit already there, so the order of the offers decides between equal scores. A
  // replacement changes the hit in the map but not its key's place in order_: with a at 600, b at
  // 700, then a at 900, hits() gives a before b.
  void offer(const std::string& key, SearchHit hit) {
    auto found = hits_.find(key);
    if (found == hits_.end()) {
      order_.push_back(key);
      hits_.emplace(key, std::move(hit));
    } else if (hit.score > found->second.score) {
      found->second = std::move(hit);
    }
  }
  // Copies the hits out in the order in which their keys were first offered. at() finds each key,
  // because offer adds to order_ and hits_ together.
  std::vector<SearchHit> hits() const {
    std::vector<SearchHit> out;
    out.reserve(order_.size());
    for (const auto& key : order_) out.push_back(hits_.at(key));
    return out;
  }

 private:
  std::vector<std::string> order_;
  std::unordered_map<std::string, SearchHit> hits_;
};

// Scores the row's phrases one by one and takes the highest, so all terms must match within a
// single phrase; they are not gathered across phrases. For the term "sobre", the phrases "sobre"
// and "sobres" give 1000 and 800, and the row gets 1000. Nothing when no phrase matches.
std::optional<std::int64_t> bestWordScore(const WordRow& row,
                                          const std::vector<std::string>& terms) {
  std::optional<std::int64_t> best;
  for (auto word : row.words) {
    auto score = matchScore(word, terms);
    if (score && (!best || *score > *best)) best = score;
  }
  return best;
}

// Takes the text by value and computes the highlights before moving it into the result; in the
// reverse order matchedRanges would read a moved-from string.
SearchSnippet snippet(SearchField field, std::string text, const std::vector<std::string>& terms) {
  auto highlights = matchedRanges(text, terms);
  return SearchSnippet{field, std::move(text), std::move(highlights)};
}

// Fills the fields common to the kinds of hit. Count, amount and the archived flag keep their
// defaults, and callers that have them set them afterwards.
SearchHit hit(SearchKind kind, std::string id, std::optional<std::string> name, std::int64_t score,
              std::optional<SearchSnippet> shown) {
  SearchHit h;
  h.kind = kind;
  h.id = std::move(id);
  h.name = std::move(name);
  h.score = score;
  h.snippet = std::move(shown);
  return h;
}

SearchHit localHit(const SearchLocalName& local, std::int64_t score,
                   const std::vector<std::string>& terms) {
  return hit(local.kind, local.id, std::nullopt, score,
             snippet(SearchField::name, local.name, terms));
}

// Shows the text that earned the score: the printed name when one gave it, otherwise the entry's
// name, so the highlights fall on the text that matched.
SearchSnippet matchSnippet(const SearchCatalogue::Match& match,
                           const std::vector<std::string>& terms) {
  return match.printed ? snippet(SearchField::printedName, *match.printed, terms)
                       : snippet(SearchField::name, match.entry.name, terms);
}

// Decodes to code points, so a letter outside the basic plane, two UTF-16 units long, counts as
// one when currencyHits measures a term.
std::vector<UChar32> scalarsOf(std::string_view text) {
  const icu::UnicodeString u = text::detail::fromUtf8(text);
  std::vector<UChar32> out;
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    out.push_back(c);
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. The id goes unchanged into the hit and, with the kind, into the key that
// placeHits uses; a local name with the same kind and id therefore competes with its row. A phrase
// is matched as a whole text: "net worth" scores 1000 when both words are typed in that order, 800
// for "net" and 600 for "worth".
const std::vector<WordRow>& searchPlaces() {
  static const std::vector<WordRow> rows = {
      {SearchKind::place,
       "overview",
       {"resumen", "inicio", "patrimonio", "overview", "home", "net worth"}},
      {SearchKind::place,
       "transactions",
       {"movimientos", "libro", "historial", "transactions", "ledger", "history"}},
      {SearchKind::place,
       "budget",
       {"presupuesto", "sobres", "por asignar", "budget", "envelopes", "left to assign"}},
      {SearchKind::place,
       "reports",
       {"informes", "graficos", "estadisticas", "reports", "charts", "statistics"}},
      {SearchKind::place, "accounts", {"cuentas", "saldos", "accounts", "balances"}},
      {SearchKind::place,
       "commitments",
       {"compromisos", "recibos", "suscripciones", "fin de mes", "commitments", "bills",
        "subscriptions", "month end"}},
      {SearchKind::place, "categories", {"categorias", "categories"}},
      {SearchKind::place, "payees", {"comercios", "tiendas", "payees", "merchants", "shops"}},
      {SearchKind::place, "products", {"productos", "precios", "products", "prices"}},
      {SearchKind::place, "tags", {"etiquetas", "tags", "labels"}},
      {SearchKind::place, "rules", {"reglas", "automatico", "rules", "automatic"}},
      {SearchKind::place,
       "rates",
       {"tipos de cambio", "monedas", "divisas", "exchange rates", "currencies", "rates"}},
      // No receipts place: the app has no route to one.
      {SearchKind::place, "reconcile", {"conciliar", "cuadrar", "reconcile", "reconciliation"}},
      {SearchKind::place,
       "data",
       {"importar", "exportar", "copia de seguridad", "extracto", "import", "export", "backup",
        "statement"}},
      {SearchKind::place,
       "settings",
       {"ajustes", "configuracion", "preferencias", "settings", "preferences"}},
      {SearchKind::place,
       "arrange",
       {"organizar el resumen", "ordenar tarjetas", "arrange overview", "arrange cards"}},
      {SearchKind::action,
       "record",
       {"apuntar", "anadir", "nuevo movimiento", "gasto", "ingreso", "record", "add",
        "new transaction", "expense", "income"}},
      {SearchKind::action, "transfer", {"transferir", "transferencia", "traspaso", "transfer"}},
      {SearchKind::action, "scan", {"escanear", "foto", "camara", "scan", "photo", "camera"}},
      {SearchKind::action,
       "analyze",
       {"analizar", "analisis", "agrupar", "comparar", "analyze", "analyse", "analysis", "group",
        "compare"}},
      {SearchKind::action,
       "ask",
       {"preguntar", "asistente", "pregunta", "ask", "assistant", "question"}},
  };
  return rows;
}

// Has the same row form as searchPlaces but is scored separately by helpHits, so a word may stand
// in both tables: "transferir" gives an action hit at 950 and a help hit at 900. Several topics
// can answer one query: "buscar" scores 1000 on searchFilter and 800 on updates, through "buscar
// actualizaciones".
const std::vector<WordRow>& helpTopicWords() {
  static const std::vector<WordRow> rows = {
      {SearchKind::help,
       "newAccount",
       {"crear una cuenta", "creo una cuenta", "anadir una cuenta", "anado una cuenta",
        "nueva cuenta", "cuenta nueva", "abrir una cuenta", "dar de alta una cuenta",
        "add an account", "create an account", "new account", "open an account"}},
      {SearchKind::help,
       "recordTransaction",
       {"apuntar un gasto",
        "apunto un gasto",
        "anadir un gasto",
        "anado un gasto",
        "registrar un gasto",
        "meter un gasto",
        "apuntar un ingreso",
        "apunto un ingreso",
        "anadir un ingreso",
        "anado un ingreso",
        "apuntar un movimiento",
        "anadir un movimiento",
        "apunto",
        "apuntar",
        "add a transaction",
        "add an expense",
        "record an expense",
        "add income",
        "record a transaction",
        "enter a transaction",
        "log an expense",
        "record income"}},
      {SearchKind::help,
       "transfer",
       {"transferir", "transfiero", "transferencia", "pasar dinero", "paso dinero", "traspasar",
        "traspaso", "entre cuentas", "entre mis cuentas", "transfer", "between accounts",
        "between my accounts"}},
      {SearchKind::help,
       "splitting",
       {"repartir", "reparto", "desglose", "desglosar", "dividir un gasto", "divido un gasto",
        "varias categorias", "dos categorias", "split", "several categories", "two categories",
        "more than one category"}},
      {SearchKind::help,
       "editDelete",
       {"borrar un movimiento", "borro un movimiento", "eliminar un movimiento",
        "elimino un movimiento", "editar un movimiento", "edito un movimiento",
        "cambiar un movimiento", "cambio un movimiento", "deshacer", "deshago",
        "recuperar un movimiento", "recupero un movimiento", "delete a transaction",
        "edit a transaction", "change a transaction", "undo", "undelete", "deleted by mistake",
        "borre sin querer"}},
      {SearchKind::help,
       "joining",
       {"unir", "uno dos", "juntar", "junto dos", "fusionar", "duplicado", "duplicados", "repetido",
        "repetidos", "join", "merge", "duplicate", "duplicates"}},
      {SearchKind::help,
       "searchFilter",
       {"buscar un movimiento", "busco un movimiento", "buscar", "busco", "filtrar", "filtro",
        "encontrar un movimiento", "encuentro un movimiento", "search", "filter",
        "find a transaction"}},
      {SearchKind::help,
       "accountBalance",
       {"saldo de una cuenta", "saldo de cada cuenta", "saldo de la cuenta", "ver el saldo",
        "veo el saldo", "movimientos de una cuenta", "movimientos de la cuenta", "account balance",
        "balance of an account", "balance of my account", "an account s transactions",
        "see an account"}},
      {SearchKind::help,
       "archiveAccount",
       {"archivar", "archivo una cuenta", "desarchivar", "archivadas", "archivada", "archive",
        "unarchive", "archived"}},
      {SearchKind::help,
       "deleteAccount",
       {"borrar una cuenta", "borro una cuenta", "eliminar una cuenta", "elimino una cuenta",
        "quitar una cuenta", "quito una cuenta", "cerrar una cuenta", "cierro una cuenta",
        "delete an account", "remove an account", "close an account"}},
      {SearchKind::help,
       "receipts",
       {"escanear", "escaneo", "escanear un ticket", "escaneo un ticket", "foto del ticket",
        "foto a un ticket", "leer un ticket", "scan", "scan a receipt", "photograph a receipt",
        "ticket", "tickets", "receipt", "receipts"}},
      {SearchKind::help,
       "receiptItems",
       {"articulos del ticket", "articulos de un ticket", "corregir el ticket", "corrijo el ticket",
        "corregir un articulo", "corrijo un articulo", "lineas del ticket", "productos del ticket",
        "receipt items", "items of a receipt", "correct a receipt", "fix a receipt",
        "items on a receipt"}},
      {SearchKind::help,
       "scanShortcut",
       {"sin abrir la app", "sin abrir la aplicacion", "centro de control", "acceso directo",
        "atajo", "atajos", "pantalla de inicio", "ajustes rapidos", "control center", "shortcut",
        "shortcuts", "quick settings", "without opening the app", "home screen"}},
      {SearchKind::help,
       "envelopes",
       {"sobre", "sobres", "presupuesto", "presupuestar", "envelope", "envelopes", "budget",
        "budgeting"}},
      {SearchKind::help,
       "assignMove",
       {"asignar dinero", "asigno dinero", "asignar", "asigno", "por asignar", "entre sobres",
        "entre categorias", "copiar el mes", "copio el mes", "assign money", "assign",
        "left to assign", "between envelopes", "between categories", "copy last month"}},
      {SearchKind::help,
       "targets",
       {"objetivo", "objetivos", "meta", "metas", "ahorrar para", "ahorro para", "target",
        "targets", "goal", "goals", "save for", "saving for"}},
      {SearchKind::help,
       "commitments",
       {"compromiso", "compromisos", "recibo fijo", "recibos fijos", "pago recurrente",
        "pagos recurrentes", "pago fijo", "pagos fijos", "gasto fijo", "gastos fijos",
        "suscripcion", "suscripciones", "commitment", "commitments", "recurring", "bill", "bills",
        "subscription", "subscriptions"}},
      {SearchKind::help,
       "reminders",
       {"recordatorio", "recordatorios", "notificacion", "notificaciones", "aviso", "avisos",
        "alerta", "alertas", "reminder", "reminders", "notification", "notifications", "alert",
        "alerts"}},
      {SearchKind::help,
       "reports",
       {"informe", "informes", "grafico", "graficos", "grafica", "graficas", "patrimonio neto",
        "report", "reports", "chart", "charts", "net worth"}},
      {SearchKind::help,
       "analyze",
       {"analizar", "analizo", "analisis", "agrupar", "agrupo", "estadistica", "estadisticas",
        "analyze", "analyse", "analysis", "statistics", "group by"}},
      {SearchKind::help, "assistant", {"asistente", "bolita", "assistant", "orb"}},
      {SearchKind::help,
       "rules",
       {"regla", "reglas", "automaticamente", "categorizar solo", "rule", "rules",
        "automatically"}},
      {SearchKind::help,
       "importing",
       {"importar", "importo", "extracto", "extractos", "csv", "ofx", "qif", "fichero del banco",
        "archivo del banco", "import", "statement", "bank file"}},
      {SearchKind::help,
       "reconcile",
       {"conciliar", "concilio", "conciliacion", "cuadrar", "cuadro la cuenta", "reconcile",
        "reconciliation", "match my bank"}},
      {SearchKind::help,
       "currencies",
       {"moneda", "monedas", "divisa", "divisas", "tipo de cambio", "tipos de cambio", "currency",
        "currencies", "exchange rate", "exchange rates"}},
      {SearchKind::help,
       "accountTypes",
       {"tipo de cuenta", "tipos de cuenta", "tarjeta de credito", "account type", "account types",
        "credit card"}},
      {SearchKind::help,
       "payeesAndTags",
       {"comercio", "comercios", "pagador", "pagadores", "etiqueta", "etiquetas", "payee", "payees",
        "tag", "tags", "uno dos comercios", "unir comercios", "unir dos comercios",
        "juntar comercios", "merge payees", "merge two payees", "merchant", "merchants"}},
      {SearchKind::help,
       "categories",
       {"categoria", "categorias", "subcategoria", "subcategorias", "crear una categoria",
        "producto", "productos", "category", "categories", "subcategory", "product", "products"}},
      {SearchKind::help,
       "exportBackup",
       {"exportar", "exporto", "copia de seguridad", "copias de seguridad", "restaurar", "restauro",
        "otro movil", "otro telefono", "backup", "backups", "export", "restore", "another phone",
        "new phone"}},
      {SearchKind::help,
       "hideAmounts",
       {"ocultar importes", "ocultar las cifras", "ocultar", "oculto", "esconder", "escondo",
        "hide amounts", "hide", "privacy mode"}},
      {SearchKind::help,
       "appLock",
       {"bloqueo", "bloquear", "bloqueo la app", "face id", "huella", "touch id", "contrasena",
        "codigo", "lock", "fingerprint", "password", "passcode"}},
      {SearchKind::help,
       "language",
       {"idioma", "ingles", "espanol", "cambiar el idioma", "language", "english", "spanish"}},
      {SearchKind::help,
       "updates",
       {"buscar actualizaciones", "busco actualizaciones", "actualizar la app",
        "actualizar tallyfern", "actualizacion", "actualizaciones", "nueva version",
        "ultima version", "version nueva", "que version", "check for updates", "update", "updates",
        "new version", "latest version", "which version"}},
  };
  return rows;
}

std::vector<SearchHit> placeHits(const std::vector<std::string>& terms,
                                 const std::vector<SearchLocalName>& localNames) {
  KeyedHits keyed;
  for (const auto& row : searchPlaces()) {
    auto best = bestWordScore(row, terms);
    // Below 600 some term occurs only inside a word: "port" is found in "import" and "export" at
    // 400, so the data row is left out.
    if (!best || *best < 600) continue;
    const std::string id(row.id);
    // The kind is part of the key, so an equal id under another kind stays a separate hit. The 50
    // points off let a local name with an equal raw score replace the row's hit: 1000 in the table
    // becomes 950 and gives way to a local 1000, but stays ahead of a local 800. No snippet is
    // set, so a hit from the table does not show which phrase matched.
    keyed.offer(std::string(toText(row.kind)) + ":" + id,
                hit(row.kind, id, std::nullopt, *best - 50, std::nullopt));
  }
  for (const auto& local : localNames) {
    // Other kinds in the list are passed over. A reportsPage hit can only come from here, as the
    // table has no row of that kind.
    if (local.kind != SearchKind::place && local.kind != SearchKind::action &&
        local.kind != SearchKind::reportsPage) {
      continue;
    }
    auto score = matchScore(local.name, terms);
    if (!score || *score < 600) continue;
    keyed.offer(std::string(toText(local.kind)) + ":" + local.id, localHit(local, *score, terms));
  }
  return keyed.hits();
}

std::vector<SearchHit> payeeHits(const SearchCatalogue& catalogue,
                                 const std::vector<std::string>& terms,
                                 const std::map<Uuid, std::int64_t>& counts) {
  std::vector<SearchHit> hits;
  for (const auto& match : SearchCatalogue::matches(catalogue.payees, terms)) {
    SearchHit h = hit(SearchKind::payee, match.entry.id.uuidString(), match.entry.name, match.score,
                      matchSnippet(match, terms));
    auto found = counts.find(match.entry.id);
    // A payee absent from counts gets 0 rather than an unset count, so the field is filled for all
    // payee hits.
    h.count = found == counts.end() ? 0 : found->second;
    hits.push_back(std::move(h));
  }
  return hits;
}

// Serves lists that share the Named type; the caller must pass the kind that belongs to the list,
// as nothing here checks it. Archived entries are included and flagged, and their score already
// carries the deduction made in matches.
std::vector<SearchHit> namedHits(const std::vector<SearchCatalogue::Named>& entries,
                                 SearchKind kind, const std::vector<std::string>& terms) {
  std::vector<SearchHit> hits;
  for (const auto& match : SearchCatalogue::matches(entries, terms)) {
    SearchHit h = hit(kind, match.entry.id.uuidString(), match.entry.name, match.score,
                      matchSnippet(match, terms));
    h.isArchived = match.entry.isArchived;
    hits.push_back(std::move(h));
  }
  return hits;
}

// Applies no threshold, so a term inside a word is enough at 400, and keeps the catalogue's order.
std::vector<SearchHit> commitmentHits(const SearchCatalogue& catalogue,
                                      const std::vector<std::string>& terms) {
  std::vector<SearchHit> hits;
  for (const auto& commitment : catalogue.commitments) {
    auto score = matchScore(commitment.name, terms);
    if (!score) continue;
    SearchHit h = hit(SearchKind::commitment, commitment.id.uuidString(), commitment.name, *score,
                      snippet(SearchField::name, commitment.name, terms));
    h.amount = commitment.amount;
    hits.push_back(std::move(h));
  }
  return hits;
}

std::vector<SearchHit> ruleHits(const SearchCatalogue& catalogue,
                                const std::vector<std::string>& terms) {
  std::vector<SearchHit> hits;
  for (const auto& rule : catalogue.rules) {
    if (auto score = matchScore(rule.name, terms)) {
      hits.push_back(hit(SearchKind::rule, rule.id.uuidString(), rule.name, *score,
                         snippet(SearchField::name, rule.name, terms)));
      // A rule gives at most one hit. Even a name at 400 ends the work on this rule, so a
      // condition that would score 1000 is then not considered.
      continue;
    }
    std::optional<std::int64_t> best;
    // Points into the catalogue, which outlives the loop, and is set together with best, so it is
    // not null once best holds a value.
    const std::string* bestText = nullptr;
    for (const auto& condition : rule.conditions) {
      auto score = matchScore(condition, terms);
      if (score && (!best || *score > *best)) {
        best = score;
        bestText = &condition;
      }
    }
    if (!best) continue;
    // An exact condition gives 900 and an occurrence inside a word 300; the hit still carries the
    // rule's name, while the snippet shows the condition that matched.
    hits.push_back(hit(SearchKind::rule, rule.id.uuidString(), rule.name, *best - 100,
                       snippet(SearchField::condition, *bestText, terms)));
  }
  return hits;
}

// Collects hits from three sources under the currency code as key: codes, names of custom
// currencies, then local names. A later source replaces an earlier hit only with a higher score,
// so for one currency a code prefix at 700 gives way to a name at 800, but an exact code at 1000
// stays.
std::vector<SearchHit> currencyHits(const SearchCatalogue& catalogue,
                                    const std::vector<std::string>& terms,
                                    const std::vector<SearchLocalName>& localNames) {
  KeyedHits keyed;
  // Holds the ISO codes and then the custom ones. It serves both the code match below and the
  // check on local names, so it must be complete before either.
  std::vector<std::string> codes;
  for (const auto& code : CurrencyCatalogue::isoCodes()) codes.push_back(code.code());
  for (const auto& custom : catalogue.customCurrencies) codes.push_back(custom.code);

  if (terms.size() == 1) {
    const auto scalars = scalarsOf(terms[0]);
    const bool letters =
        std::all_of(scalars.begin(), scalars.end(), [](UChar32 c) { return u_isalpha(c) != 0; });
    // One letter alone matches no code and neither does a longer term: "e" and "euro" are left to
    // the names, while "eu" and "eur" go on.
    if (scalars.size() >= 2 && scalars.size() <= 3 && letters) {
      for (const auto& code : codes) {
        const std::string lower = text::lowerCased(code);
        if (!lower.starts_with(terms[0])) continue;
        // For EUR, "eur" is the whole code and scores 1000; "eu" is a prefix, scores 700 and
        // highlights the first two letters.
        SearchHit h =
            hit(SearchKind::currency, code, std::nullopt, lower == terms[0] ? 1000 : 700,
                SearchSnippet{SearchField::code,
                              code,
                              {SearchRange{0, static_cast<std::int64_t>(scalars.size())}}});
        keyed.offer(code, std::move(h));
      }
    }
  }
  for (const auto& custom : catalogue.customCurrencies) {
    auto score = matchScore(custom.name, terms);
    if (!score) continue;
    keyed.offer(custom.code, hit(SearchKind::currency, custom.code, std::nullopt, *score,
                                 snippet(SearchField::name, custom.name, terms)));
  }
  // For a query made of numbers alone the local names are skipped, though custom names have been
  // tried above. One term with a letter, as in "peso 2", is enough to search them. An empty list
  // of terms also counts as all numeric.
  const bool allNumeric = std::all_of(terms.begin(), terms.end(), [](const std::string& term) {
    const auto scalars = scalarsOf(term);
    return std::all_of(scalars.begin(), scalars.end(),
                       [](UChar32 c) { return u_getNumericValue(c) != U_NO_NUMERIC_VALUE; });
  });
  if (!allNumeric) {
    for (const auto& local : localNames) {
      if (local.kind != SearchKind::currency) continue;
      // A local name may only label a currency from codes; one with another id yields no hit.
      if (std::find(codes.begin(), codes.end(), local.id) == codes.end()) continue;
      auto score = matchScore(local.name, terms);
      if (!score) continue;
      keyed.offer(local.id, localHit(local, *score, terms));
    }
  }
  return keyed.hits();
}

// Offers rows first and local names second, as placeHits does, but the id alone is the key, since
// the hits are all of one kind.
std::vector<SearchHit> helpHits(const std::vector<std::string>& terms,
                                const std::vector<SearchLocalName>& localNames) {
  KeyedHits keyed;
  for (const auto& row : helpTopicWords()) {
    auto best = bestWordScore(row, terms);
    if (!best || *best < 600) continue;
    const std::string id(row.id);
    // For "goal" the targets row scores 1000 and is offered at 900. A local title at 1000 replaces
    // it and brings a snippet; one at 800 does not, and the hit stays without one.
    keyed.offer(id, hit(SearchKind::help, id, std::nullopt, *best - 100, std::nullopt));
  }
  for (const auto& local : localNames) {
    if (local.kind != SearchKind::help) continue;
    auto score = matchScore(local.name, terms);
    if (!score || *score < 600) continue;
    keyed.offer(local.id, localHit(local, *score, terms));
  }
  return keyed.hits();
}

// Matches the local names of one kind, with no word table behind them. No threshold is applied, so
// an occurrence inside a word counts at 400, unlike in placeHits and helpHits. Names that share an
// id give one hit, the better-scoring one, or the first on a tie.
std::vector<SearchHit> localNameHits(SearchKind kind, const std::vector<std::string>& terms,
                                     const std::vector<SearchLocalName>& localNames) {
  KeyedHits keyed;
  for (const auto& local : localNames) {
    if (local.kind != kind) continue;
    auto score = matchScore(local.name, terms);
    if (!score) continue;
    keyed.offer(local.id, localHit(local, *score, terms));
  }
  return keyed.hits();
}

}  // namespace coffer::LedgerSearch
