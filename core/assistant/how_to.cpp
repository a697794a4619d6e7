#include "core/assistant/how_to.h"

#include <array>
#include <cstdint>

namespace coffer::AssistantHowTo {

namespace {

using AssistantCues::containsPhrase;

// About the assistant itself, not the app.
constexpr std::array<std::string_view, 19> kHelpRequests = {"que puedo preguntar",
                                                            "que puedo preguntarte",
                                                            "que te puedo preguntar",
                                                            "que sabes hacer",
                                                            "que puedes hacer",
                                                            "en que me puedes ayudar",
                                                            "ayuda",
                                                            "ayudame",
                                                            "what can i ask",
                                                            "what can you do",
                                                            "puedo preguntarte",
                                                            "puedo preguntar",
                                                            "can i ask",
                                                            "te puedo preguntar",
                                                            "what do you know",
                                                            "help",
                                                            "how does this work",
                                                            "como funciona esto",
                                                            "que preguntas"};

constexpr std::array<std::string_view, 15> kAmountQuestions = {
    "cuanto",   "cuanta",         "cuantos",    "cuantas",    "how much",
    "how many", "como voy",       "como llevo", "como estoy", "como va",
    "como van", "how am i doing", "how is my",  "how are my", "how am i"};

constexpr std::array<std::string_view, 4> kQuestionWords = {"como", "donde", "how", "where"};

constexpr std::array<std::string_view, 26> kHowToPhrases = {
    "como",           "donde",           "puedo",          "se puede",
    "para que sirve", "para que sirven", "que es un",      "que es una",
    "que son los",    "que son las",     "hay forma",      "hay manera",
    "how do",         "how can",         "how to",         "where do",
    "where can",      "where is the",    "can i",          "what is a",
    "what is an",     "what does",       "is there a way", "is there a shortcut",
    "hay un atajo",   "hay algun atajo"};

constexpr std::array<std::string_view, 2> kListingPhrases = {"what are", "que son"};
constexpr std::array<std::string_view, 6> kOwnMoneyWords = {"my",  "mis",  "mi",
                                                            "top", "most", "mas"};

constexpr std::array<std::string_view, 12> kNewAccount = {
    "crear una cuenta", "creo una cuenta",   "anadir una cuenta", "anado una cuenta",
    "nueva cuenta",     "cuenta nueva",      "abrir una cuenta",  "dar de alta una cuenta",
    "add an account",   "create an account", "new account",       "open an account"};
constexpr std::array<std::string_view, 22> kRecordTransaction = {"apuntar un gasto",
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
                                                                 "record income"};
constexpr std::array<std::string_view, 12> kTransfer = {
    "transferir",        "transfiero", "transferencia",    "pasar dinero",
    "paso dinero",       "traspasar",  "traspaso",         "entre cuentas",
    "entre mis cuentas", "transfer",   "between accounts", "between my accounts"};
constexpr std::array<std::string_view, 12> kSplitting = {
    "repartir",           "reparto",          "desglose",
    "desglosar",          "dividir un gasto", "divido un gasto",
    "varias categorias",  "dos categorias",   "split",
    "several categories", "two categories",   "more than one category"};
constexpr std::array<std::string_view, 19> kEditDelete = {"borrar un movimiento",
                                                          "borro un movimiento",
                                                          "eliminar un movimiento",
                                                          "elimino un movimiento",
                                                          "editar un movimiento",
                                                          "edito un movimiento",
                                                          "cambiar un movimiento",
                                                          "cambio un movimiento",
                                                          "deshacer",
                                                          "deshago",
                                                          "recuperar un movimiento",
                                                          "recupero un movimiento",
                                                          "delete a transaction",
                                                          "edit a transaction",
                                                          "change a transaction",
                                                          "undo",
                                                          "undelete",
                                                          "deleted by mistake",
                                                          "borre sin querer"};
constexpr std::array<std::string_view, 13> kJoining = {
    "unir",     "uno dos",   "juntar", "junto dos", "fusionar",  "duplicado", "duplicados",
    "repetido", "repetidos", "join",   "merge",     "duplicate", "duplicates"};
constexpr std::array<std::string_view, 11> kSearchFilter = {"buscar un movimiento",
                                                            "busco un movimiento",
                                                            "buscar",
                                                            "busco",
                                                            "filtrar",
                                                            "filtro",
                                                            "encontrar un movimiento",
                                                            "encuentro un movimiento",
                                                            "search",
                                                            "filter",
                                                            "find a transaction"};
constexpr std::array<std::string_view, 12> kAccountBalance = {"saldo de una cuenta",
                                                              "saldo de cada cuenta",
                                                              "saldo de la cuenta",
                                                              "ver el saldo",
                                                              "veo el saldo",
                                                              "movimientos de una cuenta",
                                                              "movimientos de la cuenta",
                                                              "account balance",
                                                              "balance of an account",
                                                              "balance of my account",
                                                              "an account s transactions",
                                                              "see an account"};
constexpr std::array<std::string_view, 8> kArchiveAccount = {
    "archivar", "archivo una cuenta", "desarchivar", "archivadas", "archivada",
    "archive",  "unarchive",          "archived"};
constexpr std::array<std::string_view, 11> kDeleteAccount = {
    "borrar una cuenta", "borro una cuenta",  "eliminar una cuenta", "elimino una cuenta",
    "quitar una cuenta", "quito una cuenta",  "cerrar una cuenta",   "cierro una cuenta",
    "delete an account", "remove an account", "close an account"};
constexpr std::array<std::string_view, 14> kReceipts = {"escanear",
                                                        "escaneo",
                                                        "escanear un ticket",
                                                        "escaneo un ticket",
                                                        "foto del ticket",
                                                        "foto a un ticket",
                                                        "leer un ticket",
                                                        "scan",
                                                        "scan a receipt",
                                                        "photograph a receipt",
                                                        "ticket",
                                                        "tickets",
                                                        "receipt",
                                                        "receipts"};
constexpr std::array<std::string_view, 13> kReceiptItems = {
    "articulos del ticket", "articulos de un ticket", "corregir el ticket", "corrijo el ticket",
    "corregir un articulo", "corrijo un articulo",    "lineas del ticket",  "productos del ticket",
    "receipt items",        "items of a receipt",     "correct a receipt",  "fix a receipt",
    "items on a receipt"};
constexpr std::array<std::string_view, 14> kScanShortcut = {"sin abrir la app",
                                                            "sin abrir la aplicacion",
                                                            "centro de control",
                                                            "acceso directo",
                                                            "atajo",
                                                            "atajos",
                                                            "pantalla de inicio",
                                                            "ajustes rapidos",
                                                            "control center",
                                                            "shortcut",
                                                            "shortcuts",
                                                            "quick settings",
                                                            "without opening the app",
                                                            "home screen"};
constexpr std::array<std::string_view, 8> kEnvelopes = {"sobre",        "sobres",   "presupuesto",
                                                        "presupuestar", "envelope", "envelopes",
                                                        "budget",       "budgeting"};
constexpr std::array<std::string_view, 15> kAssignMove = {
    "asignar dinero",    "asigno dinero",      "asignar",          "asigno",
    "por asignar",       "entre sobres",       "entre categorias", "copiar el mes",
    "copio el mes",      "assign money",       "assign",           "left to assign",
    "between envelopes", "between categories", "copy last month"};
constexpr std::array<std::string_view, 12> kTargets = {
    "objetivo", "objetivos", "meta", "metas", "ahorrar para", "ahorro para",
    "target",   "targets",   "goal", "goals", "save for",     "saving for"};
constexpr std::array<std::string_view, 19> kCommitments = {
    "compromiso",      "compromisos",       "recibo fijo",  "recibos fijos",
    "pago recurrente", "pagos recurrentes", "pago fijo",    "pagos fijos",
    "gasto fijo",      "gastos fijos",      "suscripcion",  "suscripciones",
    "commitment",      "commitments",       "recurring",    "bill",
    "bills",           "subscription",      "subscriptions"};
constexpr std::array<std::string_view, 14> kReminders = {
    "recordatorio", "recordatorios", "notificacion", "notificaciones", "aviso",
    "avisos",       "alerta",        "alertas",      "reminder",       "reminders",
    "notification", "notifications", "alert",        "alerts"};
constexpr std::array<std::string_view, 12> kReports = {
    "informe",         "informes", "grafico", "graficos", "grafica", "graficas",
    "patrimonio neto", "report",   "reports", "chart",    "charts",  "net worth"};
constexpr std::array<std::string_view, 12> kAnalyze = {
    "analizar",     "analizo", "analisis", "agrupar",  "agrupo",     "estadistica",
    "estadisticas", "analyze", "analyse",  "analysis", "statistics", "group by"};
constexpr std::array<std::string_view, 4> kAssistant = {"asistente", "bolita", "assistant", "orb"};
constexpr std::array<std::string_view, 7> kRules = {
    "regla", "reglas", "automaticamente", "categorizar solo", "rule", "rules", "automatically"};
constexpr std::array<std::string_view, 12> kImporting = {
    "importar", "importo",           "extracto",          "extractos", "csv",       "ofx",
    "qif",      "fichero del banco", "archivo del banco", "import",    "statement", "bank file"};
constexpr std::array<std::string_view, 8> kReconcile = {
    "conciliar",        "concilio",  "conciliacion",   "cuadrar",
    "cuadro la cuenta", "reconcile", "reconciliation", "match my bank"};
constexpr std::array<std::string_view, 10> kCurrencies = {
    "moneda",          "monedas",  "divisa",     "divisas",       "tipo de cambio",
    "tipos de cambio", "currency", "currencies", "exchange rate", "exchange rates"};
constexpr std::array<std::string_view, 6> kAccountTypes = {"tipo de cuenta",     "tipos de cuenta",
                                                           "tarjeta de credito", "account type",
                                                           "account types",      "credit card"};
constexpr std::array<std::string_view, 18> kPayeesAndTags = {"comercio",
                                                             "comercios",
                                                             "pagador",
                                                             "pagadores",
                                                             "etiqueta",
                                                             "etiquetas",
                                                             "payee",
                                                             "payees",
                                                             "tag",
                                                             "tags",
                                                             "uno dos comercios",
                                                             "unir comercios",
                                                             "unir dos comercios",
                                                             "juntar comercios",
                                                             "merge payees",
                                                             "merge two payees",
                                                             "merchant",
                                                             "merchants"};
constexpr std::array<std::string_view, 12> kCategories = {
    "categoria",           "categorias",  "subcategoria", "subcategorias",
    "crear una categoria", "producto",    "productos",    "category",
    "categories",          "subcategory", "product",      "products"};
constexpr std::array<std::string_view, 14> kExportBackup = {"exportar",
                                                            "exporto",
                                                            "copia de seguridad",
                                                            "copias de seguridad",
                                                            "restaurar",
                                                            "restauro",
                                                            "otro movil",
                                                            "otro telefono",
                                                            "backup",
                                                            "backups",
                                                            "export",
                                                            "restore",
                                                            "another phone",
                                                            "new phone"};
constexpr std::array<std::string_view, 9> kHideAmounts = {
    "ocultar importes", "ocultar las cifras", "ocultar", "oculto",      "esconder",
    "escondo",          "hide amounts",       "hide",    "privacy mode"};
constexpr std::array<std::string_view, 12> kAppLock = {
    "bloqueo",    "bloquear", "bloqueo la app", "face id",     "huella",   "touch id",
    "contrasena", "codigo",   "lock",           "fingerprint", "password", "passcode"};
constexpr std::array<std::string_view, 7> kLanguage = {
    "idioma", "ingles", "espanol", "cambiar el idioma", "language", "english", "spanish"};
constexpr std::array<std::string_view, 16> kUpdates = {"buscar actualizaciones",
                                                       "busco actualizaciones",
                                                       "actualizar la app",
                                                       "actualizar tallyfern",
                                                       "actualizacion",
                                                       "actualizaciones",
                                                       "nueva version",
                                                       "ultima version",
                                                       "version nueva",
                                                       "que version",
                                                       "check for updates",
                                                       "update",
                                                       "updates",
                                                       "new version",
                                                       "latest version",
                                                       "which version"};

constexpr std::array<Topic, 33> kTopics = {{
    {"newAccount", kNewAccount},
    {"recordTransaction", kRecordTransaction},
    {"transfer", kTransfer},
    {"splitting", kSplitting},
    {"editDelete", kEditDelete},
    {"joining", kJoining},
    {"searchFilter", kSearchFilter},
    {"accountBalance", kAccountBalance},
    {"archiveAccount", kArchiveAccount},
    {"deleteAccount", kDeleteAccount},
    {"receipts", kReceipts},
    {"receiptItems", kReceiptItems},
    {"scanShortcut", kScanShortcut},
    {"envelopes", kEnvelopes},
    {"assignMove", kAssignMove},
    {"targets", kTargets},
    {"commitments", kCommitments},
    {"reminders", kReminders},
    {"reports", kReports},
    {"analyze", kAnalyze},
    {"assistant", kAssistant},
    {"rules", kRules},
    {"importing", kImporting},
    {"reconcile", kReconcile},
    {"currencies", kCurrencies},
    {"accountTypes", kAccountTypes},
    {"payeesAndTags", kPayeesAndTags},
    {"categories", kCategories},
    {"exportBackup", kExportBackup},
    {"hideAmounts", kHideAmounts},
    {"appLock", kAppLock},
    {"language", kLanguage},
    {"updates", kUpdates},
}};

template <std::size_t N>
bool anyOccurs(std::string_view text, const std::array<std::string_view, N>& phrases) {
  for (std::string_view p : phrases)
    if (containsPhrase(text, p)) return true;
  return false;
}

std::int64_t wordCount(std::string_view phrase) {
  std::int64_t count = 0;
  bool inWord = false;
  for (char c : phrase) {
    if (c == ' ') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

}  // namespace

std::span<const Topic> howToTopics() { return kTopics; }

bool isHowTo(const AssistantCues::Words& question) {
  const std::string_view text = question.text;
  if (anyOccurs(text, kHelpRequests)) return false;
  if (anyOccurs(text, kAmountQuestions)) return false;
  const std::string_view first =
      question.words.empty() ? std::string_view{} : std::string_view{question.words.front()};
  for (std::string_view w : kQuestionWords)
    if (first == w) return true;
  if (anyOccurs(text, kHowToPhrases)) return true;
  if (anyOccurs(text, kListingPhrases)) return !anyOccurs(text, kOwnMoneyWords);
  return false;
}

std::optional<std::string> topic(std::string_view question) {
  const AssistantCues::Words words = foldQuestion(question);
  if (!isHowTo(words)) return std::nullopt;
  const Topic* best = nullptr;
  std::int64_t bestScore = 0;
  for (const Topic& t : kTopics) {
    std::int64_t score = 0;
    for (std::string_view p : t.phrases)
      if (containsPhrase(words.text, p)) score += wordCount(p);
    if (score >= 1 && (!best || score > bestScore)) {
      best = &t;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  return std::string(best->id);
}

}  // namespace coffer::AssistantHowTo
