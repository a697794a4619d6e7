/*
 * Sorts the words of a question by what accounts for them and turns the unaccounted ones into
 * terms. wordRecord builds one entry per word by a fixed ladder of tests over static word lists,
 * the names already found and the catalogue. leftoverTerms and unreadNames then walk that record,
 * so it has to be built first, and from the same question whose typed text they are given. Both
 * group neighbouring words into runs and restore the user's spelling by matching folded forms. The
 * only state kept between calls is the set of known words, built at first use.
 */
#include "core/assistant/word_record.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <unordered_set>

#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/unfound_names_internal.h"
#include "core/assistant/word_families.h"
#include "core/wording/period_words.h"

namespace coffer::AssistantCues {

namespace {

// What a question asks of the money: the verbs and nouns of spending,
// income, balances and the figures.
constexpr std::array<std::string_view, 226> kMeasureWords = {
    "spend",    "spent",      "spending",     "spends",        "pay",         "paid",
    "pays",     "paying",     "payment",      "payments",      "cost",        "costs",
    "costing",  "costed",     "charge",       "charged",       "charges",     "charging",
    "give",     "gave",       "given",        "giving",        "buy",         "bought",
    "buying",   "buys",       "purchase",     "purchased",     "purchases",   "earn",
    "earned",   "earns",      "earning",      "earnings",      "income",      "incomes",
    "salary",   "get",        "got",          "gets",          "getting",     "receive",
    "received", "make",       "made",         "makes",         "owe",         "owes",
    "owed",     "owing",      "debt",         "debts",         "balance",     "balances",
    "save",     "saved",      "saving",       "savings",       "budget",      "budgets",
    "expense",  "expenses",   "bill",         "bills",         "transaction", "transactions",
    "receipt",  "receipts",   "subscription", "subscriptions", "average",     "averages",
    "mean",     "median",     "sum",          "total",         "totals",      "amount",
    "amounts",  "count",      "number",       "biggest",       "largest",     "smallest",
    "highest",  "lowest",     "top",          "usual",         "normal",      "typical",
    "price",    "prices",     "cheaper",      "cheapest",      "dearer",      "trend",
    "change",   "changed",    "changes",      "breakdown",     "summary",     "share",
    "percent",  "percentage", "rate",         "went",          "go",          "goes",
    "going",    "left",       "remaining",    "rest",          "worth",       "net",
    "upcoming", "due",        "visits",       "visit",         "times",       "often",
    "gasto",    "gastos",     "gaste",        "gastado",       "gastar",      "gastamos",
    "gasta",    "gastas",     "gastan",       "gastaste",      "gastaria",    "gastare",
    "pago",     "pague",      "pagado",       "pagar",         "pagamos",     "paga",
    "pagas",    "pagan",      "pagos",        "pagos",         "cuesta",      "cuestan",
    "costo",    "costado",    "costar",       "coste",         "costes",      "cobro",
    "cobre",    "cobrado",    "cobrar",       "cobra",         "cobran",      "cobros",
    "gano",     "gane",       "ganado",       "ganar",         "gana",        "ganamos",
    "ingreso",  "ingresos",   "ingrese",      "ingresado",     "ingresar",    "compre",
    "comprado", "comprar",    "compro",       "compra",        "compras",     "recibo",
    "recibos",  "recibi",     "debo",         "debe",          "deben",       "debes",
    "debemos",  "deuda",      "deudas",       "saldo",         "saldos",      "ahorro",
    "ahorros",  "ahorre",     "ahorrado",     "ahorrar",       "presupuesto", "presupuestos",
    "factura",  "facturas",   "movimiento",   "movimientos",   "suscripcion", "suscripciones",
    "media",    "promedio",   "suma",         "importe",       "cantidad",    "numero",
    "mayor",    "mayores",    "menor",        "precio",        "precios",     "tendencia",
    "resumen",  "porcentaje", "queda",        "quedan",        "sobra",       "visitas",
    "veces",    "fui",        "ido",          "llevo",         "cuanto",      "cuanta",
    "cuantos",  "cuantas",    "much",         "many"};

// The words around the measure, names and period that name nothing.
constexpr std::array<std::string_view, 530> kFillerWords = {
    "tipico",      "tipica",     "tipicos",     "tipicas",    "typically",
    "suelo",       "sueles",     "suele",       "solemos",    "suelen",
    "soler",       "normales",   "comun",       "frecuente",  "frecuentes",
    "llego",       "llega",      "llegar",      "llegare",    "bajado",
    "bajar",       "baja",       "bajan",       "subido",     "subir",
    "sube",        "suben",      "iva",         "vat",        "stored",
    "quedara",     "quedare",    "quedaria",    "sigo",       "sigue",
    "seguir",      "asi",        "pace",        "new",        "old",
    "nuevo",       "nueva",      "nuevos",      "nuevas",     "medio",
    "media",       "incluido",   "incluida",    "incluidos",  "included",
    "include",     "hecho",      "hice",        "habitual",   "habituales",
    "dolar",       "dolares",    "cambio",      "exchange",   "weekend",
    "weekends",    "second",     "segunda",     "segundo",    "third",
    "tercer",      "tercera",    "tercero",     "fourth",     "cuarto",
    "cuarta",      "came",       "come",        "comes",      "coming",
    "entro",       "entra",      "entraron",    "entrado",    "salio",
    "sale",        "salen",      "salido",      "salieron",   "started",
    "start",       "began",      "begun",       "empece",     "empezar",
    "empezado",    "normally",   "normalmente", "usually",    "habitualmente",
    "frequently",  "frecuencia", "frequency",   "reasonable", "razonable",
    "fair",        "parte",      "part",        "visita",     "look",
    "looks",       "looking",    "hora",        "horas",      "hour",
    "hours",       "guardado",   "guardar",     "guarde",     "kept",
    "keep",        "acabare",    "acabar",      "terminar",   "terminare",
    "santa",       "eve",        "i",           "me",         "my",
    "mine",        "we",         "us",          "our",        "you",
    "your",        "it",         "its",         "they",       "them",
    "their",       "he",         "she",         "him",        "her",
    "his",         "a",          "an",          "the",        "this",
    "that",        "these",      "those",       "at",         "to",
    "from",        "in",         "on",          "for",        "with",
    "by",          "of",         "about",       "into",       "out",
    "up",          "down",       "over",        "under",      "than",
    "then",        "and",        "or",          "but",        "not",
    "no",          "nor",        "so",          "as",         "if",
    "vs",          "versus",     "per",         "each",       "every",
    "all",         "any",        "some",        "more",       "most",
    "less",        "least",      "other",       "another",    "same",
    "what",        "which",      "who",         "whom",       "whose",
    "where",       "when",       "why",         "how",        "whats",
    "hows",        "whos",       "is",          "are",        "was",
    "were",        "be",         "been",        "being",      "am",
    "do",          "does",       "did",         "done",       "doing",
    "have",        "has",        "had",         "having",     "will",
    "would",       "shall",      "should",      "can",        "could",
    "may",         "might",      "must",        "show",       "tell",
    "list",        "see",        "know",        "want",       "need",
    "let",         "lets",       "please",      "give",       "compare",
    "compared",    "comparing",  "comparison",  "against",    "between",
    "since",       "during",     "until",       "till",       "before",
    "after",       "ago",        "so",          "far",        "yet",
    "still",       "already",    "ever",        "always",     "usually",
    "really",      "just",       "only",        "also",       "too",
    "very",        "there",      "here",        "s",          "t",
    "m",           "ve",         "ll",          "d",          "re",
    "again",       "enough",     "whole",       "overall",    "altogether",
    "together",    "much",       "alone",       "including",  "excluding",
    "except",      "without",    "vs",          "like",       "such",
    "thing",       "things",     "stuff",       "money",      "euro",
    "euros",       "dollar",     "dollars",     "eur",        "usd",
    "gbp",         "pound",      "pounds",      "yo",         "mi",
    "mis",         "me",         "nos",         "nuestro",    "nuestra",
    "nuestros",    "nuestras",   "tu",          "tus",        "te",
    "le",          "les",        "lo",          "la",         "las",
    "el",          "los",        "un",          "una",        "unos",
    "unas",        "este",       "esta",        "estos",      "estas",
    "ese",         "esa",        "esos",        "esas",       "eso",
    "esto",        "aquel",      "en",          "a",          "al",
    "de",          "del",        "desde",       "hasta",      "con",
    "sin",         "por",        "para",        "sobre",      "entre",
    "contra",      "y",          "e",           "o",          "u",
    "ni",          "pero",       "que",         "cual",       "cuales",
    "quien",       "quienes",    "donde",       "cuando",     "como",
    "porque",      "si",         "no",          "mas",        "menos",
    "muy",         "todo",       "toda",        "todos",      "todas",
    "cada",        "otro",       "otra",        "otros",      "otras",
    "mismo",       "misma",      "algo",        "nada",       "es",
    "son",         "era",        "fue",         "fueron",     "ser",
    "estar",       "esta",       "estan",       "estoy",      "he",
    "has",         "ha",         "hemos",       "han",        "habia",
    "hay",         "hubo",       "tengo",       "tiene",      "tienen",
    "tenemos",     "tenia",      "voy",         "va",         "vamos",
    "van",         "puedo",      "puede",       "quiero",     "necesito",
    "dime",        "dame",       "muestra",     "muestrame",  "ensename",
    "lista",       "listame",    "ver",         "saber",      "compara",
    "comparado",   "comparar",   "frente",      "respecto",   "antes",
    "despues",     "durante",    "ya",          "aun",        "todavia",
    "solo",        "tambien",    "tanto",       "tanta",      "tantos",
    "total",       "general",    "junto",       "juntos",     "incluyendo",
    "excepto",     "salvo",      "cosa",        "cosas",      "dinero",
    "vez",         "veces",      "so",          "far",        "hoy",
    "ayer",        "manana",     "ahora",       "now",        "today",
    "yesterday",   "tomorrow",   "lately",      "recently",   "recent",
    "ultimamente", "reciente",   "recientes",   "year",       "years",
    "month",       "months",     "week",        "weeks",      "day",
    "days",        "quarter",    "quarters",    "ano",        "anos",
    "mes",         "meses",      "semana",      "semanas",    "dia",
    "dias",        "trimestre",  "trimestres",  "monthly",    "weekly",
    "yearly",      "annual",     "annually",    "daily",      "mensual",
    "anual",       "semanal",    "diario",      "last",       "next",
    "previous",    "past",       "current",     "first",      "ultimo",
    "ultima",      "ultimos",    "ultimas",     "pasado",     "pasada",
    "proximo",     "proxima",    "anterior",    "actual",     "primer",
    "primero",     "primera",    "end",         "start",      "beginning",
    "fin",         "final",      "principio",   "inicio",     "mitad",
    "half",        "whole",      "entero",      "entera",     "it"};

// How sure or polite the question is: words that ask for nothing more.
constexpr auto kMannerWords = std::to_array<std::string_view>({
    "roughly",     "approximately", "approx",    "around",      "exactly", "precisely",
    "actually",    "basically",     "honestly",  "thanks",      "thank",   "kindly",
    "blow",        "blew",          "blown",     "set",         "back",    "aproximadamente",
    "exactamente", "precisamente",  "realmente", "basicamente", "gracias", "favor",
    "alrededor",   "aprox",
});

// Joins the word lists into one set on the first call and hands out that same set afterwards; the
// language makes the build of a local static happen once, even with several threads. The set holds
// views and not copies, so the texts behind the lists must live as long as the set does. Words
// listed twice, such as "so", collapse into one.
const std::unordered_set<std::string_view>& knownWords() {
  static const std::unordered_set<std::string_view> known = [] {
    std::unordered_set<std::string_view> words(kMeasureWords.begin(), kMeasureWords.end());
    words.insert(kFillerWords.begin(), kFillerWords.end());
    words.insert(kMannerWords.begin(), kMannerWords.end());
    words.insert(unfound::kNameStops.begin(), unfound::kNameStops.end());
    words.insert(unfound::kQuestionHeads.begin(), unfound::kQuestionHeads.end());
    words.insert(unfound::kOccasionWords.begin(), unfound::kOccasionWords.end());
    // The two ends of the range come from separate calls, so genericWords() must return the same
    // container each time. The same holds for the other functions called in pairs here.
    words.insert(genericWords().begin(), genericWords().end());
    words.insert(qualifierWords().begin(), qualifierWords().end());
    for (const auto& family : synonymFamilies()) words.insert(family.begin(), family.end());
    for (const auto& group : relatedTermGroups()) words.insert(group.begin(), group.end());
    words.insert(commonProductWords().begin(), commonProductWords().end());
    return words;
  }();
  return known;
}

// One ASCII digit anywhere is enough, so "2024", "3rd" and "b2b" all count.
bool hasDigit(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares exactly, without word forms: "spend" and "spends" match because both are listed, while
// an inflection missing from the list goes on to the later tests of wordRecord.
bool isMeasure(std::string_view word) {
  return std::find(kMeasureWords.begin(), kMeasureWords.end(), word) != kMeasureWords.end();
}

// Every word of the text, folded, into `into`.
void addWordsOf(std::string_view text, std::unordered_set<std::string>& into) {
  for (std::string& word : foldQuestion(text).words) {
    // The forms have to be taken before the word is moved into the set, as its content cannot be
    // relied on after the move.
    for (const std::string& form : wordForms(word)) into.insert(form);
    into.insert(std::move(word));
  }
}

// Matches from both sides: addWordsOf stored each name word together with its forms, and here the
// forms of the asked word are tried too. Two inflections therefore meet when they share one form,
// even if neither is a form of the other. With an empty set nothing is taken.
bool taken(const std::unordered_set<std::string>& named, const std::string& word) {
  if (named.contains(word)) return true;
  const std::set<std::string> forms = wordForms(word);
  return std::any_of(forms.begin(), forms.end(),
                     [&](const std::string& form) { return named.contains(form); });
}

// Whether the catalogue knows an entry or a commitment by the word.
bool catalogueKnows(const AssistantCatalogue& catalogue, const std::string& word) {
  // The first kind that finds something settles it. Commitments are a list of their own beside
  // these kinds, hence the separate search below.
  for (AssistantNameKind kind : assistantNameKindAllCases)
    if (!catalogue.lookUp(word, kind).empty()) return true;
  // Blanks on both sides make the search match whole words: " car " is found in " car loan " but
  // not in " carpet ".
  const std::string padded = " " + word + " ";
  return std::any_of(catalogue.commitments.begin(), catalogue.commitments.end(),
                     [&](const AssistantCatalogue::Entry& commitment) {
                       const std::string name =
                           " " + AssistantText::foldedForm(commitment.name) + " ";
                       return name.find(padded) != std::string::npos;
                     });
}

// Whether a word the language knows ("efectivo", "visa") is also the whole
// name of an entry, or a word of an account's name.
bool namesAnEntry(const AssistantCatalogue& catalogue, const std::string& word) {
  // Words under three bytes are refused. So are words the language lists do not know, which
  // wordRecord tries against the catalogue in a later step.
  if (word.size() < 3 || !isKnownWord(word)) return false;
  // Fillers and name stops are turned down even if an entry bears that name: a category called
  // "General" does not make "general" a name here.
  if (std::find(kFillerWords.begin(), kFillerWords.end(), word) != kFillerWords.end() ||
      unfound::isListedWord(word, unfound::kNameStops))
    return false;
  // Each kind is asked for the whole name, while one word out of a longer name counts only for
  // accounts, below. With an account "Visa Gold" the word "visa" is a name; a category "Visa fees"
  // would not make it one.
  for (AssistantNameKind kind : assistantNameKindAllCases)
    if (catalogue.hasName(word, kind)) return true;
  const std::string padded = " " + word + " ";
  return std::any_of(catalogue.accounts.begin(), catalogue.accounts.end(),
                     [&](const AssistantCatalogue::Entry& account) {
                       const std::string name = " " + AssistantText::foldedForm(account.name) + " ";
                       return name.find(padded) != std::string::npos;
                     });
}

// The kinds whose entries the catalogue finds by the term.
std::vector<AssistantNameKind> kindsKnowing(const AssistantCatalogue& catalogue,
                                            const std::string& term) {
  // The kinds come out in the order of assistantNameKindAllCases. A term found only in a
  // commitment's name gives an empty list, since commitments have no kind.
  std::vector<AssistantNameKind> kinds;
  for (AssistantNameKind kind : assistantNameKindAllCases)
    if (!catalogue.lookUp(term, kind).empty()) kinds.push_back(kind);
  return kinds;
}

// The terms the reading lists of the kind, kept and left out.
std::vector<const std::optional<std::vector<std::string>>*> listsOf(const AssistantReading& reading,
                                                                    AssistantNameKind kind) {
  // The pointers lead into `reading`, so the result must not outlive it. Each list is optional and
  // has to be tested before it is walked. Products give one list, the kept one.
  switch (kind) {
    case AssistantNameKind::category:
      return {&reading.categories, &reading.excludeCategories};
    case AssistantNameKind::payee:
      return {&reading.payees, &reading.excludePayees};
    case AssistantNameKind::account:
      return {&reading.accounts, &reading.excludeAccounts};
    case AssistantNameKind::tag:
      return {&reading.tags, &reading.excludeTags};
    case AssistantNameKind::product:
      return {&reading.products};
  }
  // Reached only by a value outside the cases above; the caller then has no lists to walk.
  return {};
}

}  // namespace

// Tries the word as given and then its forms, so an inflection counts as known when one of its
// forms is listed. The word must already be folded, because the lists above hold lower-case words
// without accents, such as "que".
bool isKnownWord(std::string_view folded) {
  if (knownWords().contains(folded)) return true;
  const std::set<std::string> forms = wordForms(folded);
  return std::any_of(forms.begin(), forms.end(),
                     [](const std::string& form) { return knownWords().contains(form); });
}

// Gathers the words of all names found or listed, then puts each question word through a ladder in
// which the first test that holds wins. The result has the length and order of question.words,
// repeats included, which is what lets leftoverTerms look back at the words before a leftover one.
// An empty question gives an empty record.
std::vector<WordUse> wordRecord(const Words& question, const QuestionNames& names,
                                const AssistantReading& reading,
                                const AssistantCatalogue& catalogue) {
  // Takes in the names that were looked for and are missing as well as those found, so a word of a
  // missing name does not come back as leftover.
  std::unordered_set<std::string> named;
  for (const auto* list : {&names.written, &names.concepts, &names.missing})
    for (const FoundName& found : *list) addWordsOf(found.text, named);
  // Kept and excluded names count alike, since either way the word is accounted for. Lists the
  // reading leaves unset are skipped.
  for (const auto* list : {&reading.categories, &reading.excludeCategories, &reading.payees,
                           &reading.excludePayees, &reading.accounts, &reading.excludeAccounts,
                           &reading.tags, &reading.excludeTags, &reading.products})
    if (*list)
      for (const std::string& name : **list) addWordsOf(name, named);
  std::vector<WordUse> record;
  record.reserve(question.words.size());
  for (const std::string& word : question.words) {
    // WordUse defaults to filler, so leftover has to be given here: a word that passes none of the
    // tests below keeps this value.
    WordUse use{word, WordTaker::leftover};
    // Each word is judged alone, as padded text and as a span of one, so a period written in
    // several words is not seen as a whole here.
    const std::string padded = " " + word + " ";
    // The order settles words that fit several tests. Numbers come first, so "b2b" is a number
    // even inside a name. Measures come before names, so "bill" stays a measure when a found name
    // contains it, and "much", listed as measure and as filler, ends as a measure. Names come
    // before fillers, or a known word that names an entry would be lost as a filler. The wide
    // catalogue search comes last, so a known word is not taken as a name merely because a
    // commitment's name contains it.
    if (hasDigit(word) || numberValue(word))
      use.taker = WordTaker::number;
    else if (isMeasure(word))
      use.taker = WordTaker::measure;
    else if (mentionsPeriod(padded, std::span<const std::string>(&word, 1)))
      use.taker = WordTaker::period;
    else if (taken(named, word) || namesAnEntry(catalogue, word))
      use.taker = WordTaker::name;
    else if (isKnownWord(word) || word.size() < 3)
      use.taker = WordTaker::filler;
    else if (catalogueKnows(catalogue, word))
      use.taker = WordTaker::name;
    record.push_back(std::move(use));
  }
  return record;
}

// Walks the record once, opens a term at the first leftover word of a run and adds its leftover
// neighbours to it. Any other word closes the run: "flurb zandy" gives one term, "flurb and zandy"
// gives two when "and" is recorded as a filler. A record without leftover words gives an empty
// list.
std::vector<FoundName> leftoverTerms(std::span<const WordUse> record, std::string_view question) {
  const std::vector<unfound::Typed> typed = unfound::typedWords(question);
  // Takes the first typed word with the same folded text, so a word typed twice in different case
  // comes back both times as first written. Without a match the folded word itself is returned.
  const auto asTyped = [&](const std::string& folded) {
    for (const unfound::Typed& word : typed)
      if (word.folded == folded) return word.text;
    return folded;
  };
  std::vector<FoundName> terms;
  // True only while the previous word belongs to the last term, so terms.back() below is reached
  // only when a term exists.
  bool joining = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (record[i].taker != WordTaker::leftover) {
      joining = false;
      continue;
    }
    if (joining) {
      terms.back().text += " " + asTyped(record[i].word);
      continue;
    }
    // The kind is settled once, at the first word of a run, and words joined later do not change
    // it. Payee stands unless a place preposition leads the run.
    AssistantNameKind kind = AssistantNameKind::payee;
    // Past an article to the preposition before it.
    std::size_t before = i;
    // For "on the flurb" the term starts at i = 2: `before` steps back to 1 past the article
    // "the", and record[0], "on", is then tried as the preposition. Testing before > 0 first keeps
    // the index from going below the start.
    while (before > 0 && unfound::isListedWord(record[before - 1].word, unfound::kLeadingArticles))
      --before;
    // Zero means that nothing but articles stands before the term, so there is no word to try.
    if (before > 0)
      if (const unfound::Preposition* p = unfound::placePreposition(record[before - 1].word))
        kind = p->kind;
    terms.push_back({kind, asTyped(record[i].word)});
    joining = true;
  }
  return terms;
}

// Works in two passes. The first reports name words that no filter accounts for and leaves readAs
// empty; the second reports names a filter did read but that fit another kind too, and sets
// readAs. Results of the first pass come first, in question order, and those of the second follow
// in the order of the filters.
std::vector<UnreadName> unreadNames(std::span<const WordUse> record, std::string_view question,
                                    std::span<const AssistantNamedFilter> filters,
                                    const AssistantReading& reading,
                                    const AssistantCatalogue& catalogue) {
  // Words that some filter accounts for, excluding filters included. Terms the reading lists of a
  // kind without a filter are not added, so a payee the reading named but no filter took up can
  // still be reported.
  std::unordered_set<std::string> read;
  for (const AssistantNamedFilter& filter : filters) {
    for (const std::string& name : filter.names) addWordsOf(name, read);
    for (const auto* list : listsOf(reading, filter.kind))
      if (*list)
        for (const std::string& term : **list) addWordsOf(term, read);
  }
  const std::vector<unfound::Typed> typed = unfound::typedWords(question);
  const auto asTyped = [&](const std::string& folded) {
    for (const unfound::Typed& word : typed)
      if (word.folded == folded) return word.text;
    return folded;
  };
  // Fills `kinds` on the way, and may return true with `kinds` empty: that is a word found only in
  // a commitment's name.
  const auto known = [&](const std::string& folded, std::vector<AssistantNameKind>& kinds) {
    kinds = kindsKnowing(catalogue, folded);
    return !kinds.empty() || catalogueKnows(catalogue, folded);
  };
  std::vector<UnreadName> unread;
  // The loop has no step of its own: a skipped word moves i by one and a run moves it to the run's
  // end. Every branch has to advance i, or the loop would not finish.
  for (std::size_t i = 0; i < record.size();) {
    if (record[i].taker != WordTaker::name || taken(read, record[i].word)) {
      ++i;
      continue;
    }
    // One past the last word of the run, which grows by the same two conditions that let its first
    // word in.
    std::size_t end = i + 1;
    while (end < record.size() && record[end].taker == WordTaker::name &&
           !taken(read, record[end].word))
      ++end;
    // The whole run where the catalogue knows it so, else each word.
    std::string run = record[i].word;
    for (std::size_t j = i + 1; j < end; ++j) run += " " + record[j].word;
    std::vector<AssistantNameKind> kinds;
    // The lookup in the condition runs only for two words or more and leaves its result in `kinds`
    // for the push below. It is all or nothing: for a run "a b c" the catalogue is asked for "a b
    // c", then for "a", "b" and "c" alone, but not for "a b".
    if (end > i + 1 && !(kinds = kindsKnowing(catalogue, run)).empty()) {
      std::string term = asTyped(record[i].word);
      for (std::size_t j = i + 1; j < end; ++j) term += " " + asTyped(record[j].word);
      unread.push_back({std::move(term), std::move(kinds)});
    } else {
      // Words the catalogue does not know are dropped here, such as those recorded as names only
      // because a missing name holds them. `kinds` is copied and not moved, as the next word fills
      // it again.
      for (std::size_t j = i; j < end; ++j)
        if (known(record[j].word, kinds)) unread.push_back({asTyped(record[j].word), kinds});
    }
    i = end;
  }
  // A name read as one kind that is the whole name of an entry of another
  // the plan does not filter by ("Tovin" a person and a tag); a shop and a
  // category of one name are told apart where the names are looked up.
  std::set<AssistantNameKind> filtered;
  // Excluding filters count here too, and so does each filter's own kind, which keeps a name from
  // being reported against the kind it was read as.
  for (const AssistantNamedFilter& filter : filters) filtered.insert(filter.kind);
  // A blank on each side of every word lets names of one or more words be found at word borders:
  // in " spent on tovin " the name "tovin" is found and "tov" is not.
  std::string text = " ";
  for (const WordUse& use : record) text += use.word + " ";
  for (const AssistantNamedFilter& filter : filters) {
    if (filter.excluded) continue;
    for (const std::string& name : filter.names) {
      const std::string folded = AssistantText::foldedForm(name);
      // Passes over a filter name that the question does not hold word for word, such as "Visa
      // Gold" where the question says only "visa".
      if (text.find(" " + folded + " ") == std::string::npos) continue;
      for (AssistantNameKind other : assistantNameKindAllCases) {
        // Category and payee form one group, so a pair of them is skipped whichever of the two the
        // filter has.
        const auto place = [](AssistantNameKind k) {
          return k == AssistantNameKind::category || k == AssistantNameKind::payee;
        };
        if (filtered.contains(other) || (place(filter.kind) && place(other)) ||
            !catalogue.hasName(name, other))
          continue;
        // The break ends the search at the first kind that fits, in case order, so `kinds` holds
        // exactly one kind here even if the name belongs to several.
        unread.push_back({asTyped(folded), {other}, filter.kind});
        break;
      }
    }
  }
  return unread;
}

}  // namespace coffer::AssistantCues
