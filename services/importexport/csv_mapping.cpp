#include "services/importexport/csv_mapping.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates/date_format.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping {

namespace detail {

std::size_t few(std::size_t filled) { return std::min(kFewMost, filled / 5); }

bool Column::readsMost(std::size_t order) const {
  return filled > 0 && unread[order] <= few(filled);
}

bool Name::has(std::initializer_list<std::string_view> keys) const {
  for (std::string_view key : keys) {
    const bool part = key.starts_with('*');
    if (part) key.remove_prefix(1);
    // A key of several words matches them in a row.
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= key.size();) {
      std::size_t blank = std::min(key.find(' ', start), key.size());
      pieces.push_back(key.substr(start, blank - start));
      start = blank + 1;
    }
    for (std::size_t i = 0; i + pieces.size() <= words.size(); ++i) {
      bool same = true;
      for (std::size_t k = 0; k < pieces.size() && same; ++k) {
        const std::string& word = words[i + k];
        same = part ? word.find(pieces[k]) != std::string::npos : word == pieces[k];
      }
      if (same) return true;
    }
  }
  return false;
}

}  // namespace detail

namespace {

using detail::Column;
using detail::Name;
using detail::Role;
using detail::Sheet;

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

Role roleOf(const Name& n) {
  if (n.words.empty()) return Role::none;
  if (isExcluded(n)) return Role::excluded;
  if (n.has({"status", "estado", "state", "statut", "etat", "zustand", "estat"}))
    return Role::status;
  if (n.has({"date", "dates", "fecha", "*datum", "*buchungstag", "*valuta", "*wertstellung", "data",
             "posted", "booked", "completed", "started", "f operacion", "f valor", "f contable"}))
    return Role::date;
  const bool debit = n.words == std::vector<std::string>{"out"} ||
                     n.has({"debit",    "debits",      "debe",          "cargo",      "cargos",
                            "soll",     "*belastung",  "ausgang",       "ausgaben",   "ausgabe",
                            "debito",   "paid out",    "money out",     "withdrawal", "withdrawals",
                            "retiro",   "retiros",     "reintegro",     "gasto",      "gastos",
                            "salida",   "salidas",     "sortie",        "sorties",    "depense",
                            "depenses", "charge",      "charges",       "outflow",    "outflows",
                            "outgoing", "outgoings",   "withdrawn",     "amount out", "*ausgehend",
                            "saliente", "salientes",   "sortant",       "sortants",   "addebito",
                            "addebiti", "lastschrift", "lastschriften", "retrait",    "retraits"});
  const bool credit =
      n.has({"credit",      "credits", "haber",     "abono",     "abonos",     "haben",
             "*gutschrift", "eingang", "einnahmen", "einnahme",  "credito",    "paid in",
             "money in",    "deposit", "deposits",  "ingreso",   "ingresos",   "entrada",
             "entradas",    "recette", "recettes",  "entree",    "entrees",    "payments",
             "inflow",      "inflows", "incoming",  "amount in", "*eingehend", "entrante",
             "entrantes",   "entrant", "entrants",  "accredito", "accrediti",  "deposito",
             "depositos",   "depot",   "depots"}) ||
      n.words == std::vector<std::string>{"in"};
  if (debit && credit) return Role::amount;  // "Debit/Credit": one signed column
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
  if (n.has({"memo", "note", "notes", "reference", "referencia", "*verwendungszweck",
             "observaciones", "remarque", "remarques", "communication", "comment", "comments",
             "*mitteilung", "referenz"}))
    return Role::memo;
  if (n.has({"payee",        "description", "descripcion",   "concepto",      "beneficiary",
             "beneficiario", "*empfanger",  "*begunstigter", "*auftraggeber", "name",
             "merchant",     "comercio",    "libelle",       "details",       "narrative",
             "counterparty", "contraparte", "destinatario",  "remitente",     "*buchungstext",
             "movimiento",   "detalle",     "*beschreibung", "tiers",         "beneficiaire",
             "operation",    "operacion",   "transaction"}))
    return Role::payee;
  return Role::none;
}

// How strongly a payee name says it is the counterparty rather than a text.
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

// A date column's claim to be the booked date: the booking, posting or
// completion beats the value date and the start.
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

bool isCardWord(const Name& n) {
  return n.has({"card", "cardmember", "tarjeta", "*karte", "carte", "cardholder"});
}

bool isPaymentOrRefund(std::string_view text) {
  const Name n{text::alphanumericWords(text::folded(text))};
  return n.has({"payment", "payments", "pago", "pagos", "*zahlung", "paiement", "refund", "refunds",
                "reembolso", "devolucion", "*gutschrift", "*erstattung", "remboursement",
                "thank you", "abono"});
}

constexpr std::array<DateFormatHint, 3> kHints = dateFormatHintAllCases;

// A statement's date: after 1900 and not more than a month ahead of today.
bool plausible(const CalendarDate& date, const CalendarDate& latest) {
  return date.year >= 1900 && date <= latest;
}

bool isMonotone(const std::vector<CalendarDate>& dates) {
  return std::is_sorted(dates.begin(), dates.end()) || std::is_sorted(dates.rbegin(), dates.rend());
}

// Dates as a statement writes them: in date order, over two months at most.
bool readsAsAStatement(const std::vector<CalendarDate>& dates) {
  if (dates.empty() || !isMonotone(dates)) return false;
  const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
  return first->daysSinceEpoch() + 62 >= last->daysSinceEpoch();
}

// The separator every decimal amount writes before its one or two last
// digits, when they all agree.
std::optional<char> decimalSeparatorOf(const std::vector<const std::vector<std::string>*>& rows,
                                       const std::vector<std::int64_t>& columns) {
  std::optional<char> found;
  for (const auto* row : rows) {
    for (std::int64_t column : columns) {
      if (column < 0 || static_cast<std::size_t>(column) >= row->size()) continue;
      std::string_view cell = text::trimmed((*row)[static_cast<std::size_t>(column)]);
      while (!cell.empty() && !(cell.back() >= '0' && cell.back() <= '9')) cell.remove_suffix(1);
      std::size_t digits = 0;
      while (digits < cell.size() && cell[cell.size() - 1 - digits] >= '0' &&
             cell[cell.size() - 1 - digits] <= '9')
        ++digits;
      if (digits == 0 || digits > 2 || digits == cell.size()) continue;
      const char separator = cell[cell.size() - 1 - digits];
      if (separator != ',' && separator != '.') continue;
      if (found && *found != separator) return std::nullopt;
      found = separator;
    }
  }
  return found;
}

// The amount a cell reads as, in minor units, with its text; nothing for a
// cell that is missing, empty or no amount.
std::optional<std::pair<std::int64_t, std::string>> cellAmount(const std::vector<std::string>& row,
                                                               std::int64_t column,
                                                               std::optional<char> separator) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
  auto text = nonEmptyTrimmed(row[static_cast<std::size_t>(column)]);
  if (!text) return std::nullopt;
  auto value = CSVImporter::parseAmount(*text, CurrencyCode::eur(), separator);
  const auto* money = std::get_if<Money>(&value);
  if (!money) return std::nullopt;
  return std::pair(money->minorUnits, std::move(*text));
}

bool isBalance(const Name& n) {
  return n.has({"balance", "saldo", "*saldo", "solde", "*kontostand"});
}

// A column saying whether a row was cleared or reconciled, never which way
// it went ("C" and blanks).
bool isClearing(const Name& n) {
  return n.has({"cleared", "clr", "reconciled", "reconcile", "conciliado", "punteado", "checked",
                "pointe", "*abgestimmt"});
}

// A name that says its column tells which way amounts go.
bool isDirectionName(const Name& n) {
  return n.has({"dr",         "cr",           "direction",    "sign",        "indicator",
                "af",         "bij",          "d c",          "c d",         "s h",
                "d h",        "debit credit", "credit debit", "cargo abono", "soll haben",
                "debe haber", "type",         "tipo",         "typ",         "sens",
                "signo"});
}

// Whether a running balance moves by the amounts as written (true) or by
// them turned (false), the rows oldest or newest first; none when it follows
// them neither way or both.
std::optional<bool> signByBalance(const std::vector<const std::vector<std::string>*>& rows,
                                  std::int64_t amountColumn, std::int64_t balanceColumn,
                                  std::optional<char> separator) {
  std::vector<std::pair<std::int64_t, std::int64_t>> read;  // amount, balance
  for (const auto* row : rows) {
    const auto amount = cellAmount(*row, amountColumn, separator);
    const auto balance = cellAmount(*row, balanceColumn, separator);
    if (!amount || !balance) return std::nullopt;
    read.emplace_back(amount->first, balance->first);
  }
  const bool moves = std::any_of(read.begin() + (read.empty() ? 0 : 1), read.end(),
                                 [](const auto& r) { return r.first != 0; });
  if (read.size() < 2 || !moves) return std::nullopt;
  const auto follows = [&](std::int64_t sign) {
    bool oldestFirst = true, newestFirst = true;
    for (std::size_t i = 1; i < read.size(); ++i) {
      oldestFirst = oldestFirst && read[i].second - read[i - 1].second == sign * read[i].first;
      newestFirst = newestFirst && read[i - 1].second - read[i].second == sign * read[i - 1].first;
    }
    return oldestFirst || newestFirst;
  };
  const bool written = follows(1), turned = follows(-1);
  if (written == turned) return std::nullopt;
  return written;
}

bool isDigitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return (c >= '0' && c <= '9') || c == ' '; });
}

const Column& columnAt(const Sheet& sheet, std::int64_t index) {
  return sheet.columns[static_cast<std::size_t>(index)];
}

std::optional<std::string> textAt(const std::vector<std::string>& row, std::int64_t column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
  return nonEmptyTrimmed(row[static_cast<std::size_t>(column)]);
}

}  // namespace

namespace detail {

Sheet readSheet(const CSVDocument& document, const CalendarDate& today) {
  Sheet sheet;
  sheet.today = today;
  const CalendarDate latest = today.addingDays(31);
  // The columns the header and the first rows have, at most 256: a long row
  // further down adds none.
  std::size_t width = document.headers.size();
  for (std::size_t i = 0; i < document.rows.size() && i < 100; ++i) {
    width = std::max(width, document.rows[i].size());
  }
  width = std::min<std::size_t>(width, 256);
  std::vector<Column>& columns = sheet.columns;
  columns.resize(width);
  for (std::size_t i = 0; i < width; ++i) {
    columns[i].index = static_cast<std::int64_t>(i);
    if (i < document.headers.size()) {
      columns[i].name.words = text::alphanumericWords(text::folded(document.headers[i]));
      columns[i].role = roleOf(columns[i].name);
    }
  }
  // A first record that holds a date and an amount is data, not names.
  std::vector<const std::vector<std::string>*>& rows = sheet.rows;
  {
    bool date = false, amount = false;
    for (const auto& cell : document.headers) {
      for (DateFormatHint hint : kHints) {
        date = date || DateFormatDetector::parseExportDate(cell, hint, today);
      }
      amount = amount ||
               (!nonEmptyTrimmed(cell) ? false
                                       : std::holds_alternative<Money>(CSVImporter::parseAmount(
                                             cell, CurrencyCode::eur(), std::nullopt)));
    }
    if (date && amount) {
      sheet.firstLineIsData = true;
      rows.push_back(&document.headers);
      for (auto& column : columns) {
        column.name.words.clear();
        column.role = Role::none;
      }
    }
  }
  for (const auto& row : document.rows) rows.push_back(&row);

  for (auto& column : columns) {
    for (const auto* row : rows) {
      if (static_cast<std::size_t>(column.index) >= row->size()) continue;
      const std::string& cell = (*row)[static_cast<std::size_t>(column.index)];
      auto text = nonEmptyTrimmed(cell);
      if (!text) continue;
      ++column.filled;
      if (isDigitsOnly(*text) && text->size() != 8) ++column.numbers;
      // A column with one cell that is no amount is no amount column: the
      // rest of it is not read as one.
      const bool amountsSoFar = column.amounts + 1 == column.filled;
      auto amount = amountsSoFar
                        ? CSVImporter::parseAmount(*text, CurrencyCode::eur(), std::nullopt)
                        : CSVImporter::AmountResult{ImportFailure::UnreadableAmount{}};
      if (const auto* money = std::get_if<Money>(&amount)) {
        ++column.amounts;
        if (money->minorUnits < 0) ++column.negatives;
        if (money->minorUnits > 0) ++column.positives;
      } else if (std::holds_alternative<ImportFailure::AmbiguousAmount>(
                     std::get<ImportFailure::Reason>(amount))) {
        ++column.amounts;  // 1.234 is an amount, its separator unknown
      }
      for (std::size_t h = 0; h < kHints.size(); ++h) {
        // An order past a few unread cells reads no more of the column.
        if (column.unread[h] > kFewMost) continue;
        auto date = DateFormatDetector::parseExportDate(*text, kHints[h], today);
        if (date && plausible(*date, latest)) {
          column.dates[h].push_back(*date);
        } else {
          ++column.unread[h];
        }
      }
    }
    for (std::size_t h = 0; h < kHints.size(); ++h)
      column.readsAs[h] = column.filled > 0 && column.unread[h] == 0;
    // A column of plain numbers (references, amounts in cents) is no date
    // unless its name says so.
    if (column.numbers == column.filled && column.role != Role::date) {
      column.readsAs = {false, false, false};
      column.unread.fill(column.filled);
    }
  }
  return sheet;
}

DateColumn dateColumnRule(const Sheet& sheet) {
  DateColumn result;
  for (const auto& column : sheet.columns) {
    if (column.role == Role::date && column.isDate()) result.candidates.push_back(column.index);
  }
  if (result.candidates.empty()) {
    for (const auto& column : sheet.columns) {
      if (column.role == Role::none && column.isDate()) result.candidates.push_back(column.index);
    }
  }
  if (result.candidates.empty()) return result;
  auto better = [&](std::int64_t a, std::int64_t b) {
    const Column& ca = columnAt(sheet, a);
    const Column& cb = columnAt(sheet, b);
    const int sa = bookedScore(ca.name), sb = bookedScore(cb.name);
    if (sa != sb) return sa > sb;
    if (ca.filled != cb.filled) return ca.filled > cb.filled;
    return a < b;
  };
  std::vector<std::int64_t> ranked = result.candidates;
  std::stable_sort(ranked.begin(), ranked.end(), better);
  result.column = ranked.front();
  const Column& booked = columnAt(sheet, ranked.front());
  if (ranked.size() > 1 && booked.filled < sheet.rows.size()) {
    for (const auto* row : sheet.rows) {
      auto at = [&](std::int64_t c) {
        return static_cast<std::size_t>(c) < row->size()
                   ? nonEmptyTrimmed((*row)[static_cast<std::size_t>(c)])
                   : std::nullopt;
      };
      if (!at(ranked[0]) && at(ranked[1])) result.blankDateIsPending = true;
    }
  }
  return result;
}

std::optional<std::int64_t> otherDateColumn(const Sheet& sheet, const DateColumn& dates,
                                            DateFormatHint order) {
  if (!dates.column || dates.candidates.size() < 2) return std::nullopt;
  const Column& booked = columnAt(sheet, *dates.column);
  for (std::int64_t index : dates.candidates) {
    if (index == booked.index) continue;
    const Column& c = columnAt(sheet, index);
    // A name that says which is booked settles it, and so do columns that
    // write the same date on every row.
    if (bookedScore(c.name) != bookedScore(booked.name)) return std::nullopt;
    const auto cell = [&](const std::vector<std::string>& row, const Column& column) {
      return static_cast<std::size_t>(column.index) < row.size()
                 ? DateFormatDetector::parseExportDate(row[static_cast<std::size_t>(column.index)],
                                                       order, sheet.today)
                 : std::nullopt;
    };
    if (std::all_of(sheet.rows.begin(), sheet.rows.end(), [&](const std::vector<std::string>* row) {
          return cell(*row, c) == cell(*row, booked);
        }))
      return std::nullopt;
    return index;
  }
  return std::nullopt;
}

DateOrder dateOrderRule(const Sheet& sheet, std::optional<std::int64_t> dateColumn) {
  DateOrder result;
  if (!dateColumn) return result;
  const Column& column = columnAt(sheet, *dateColumn);
  // The orders that read every date, else those that read all but a few,
  // each reading them to other days.
  const auto distinct = [&](auto reads) {
    std::vector<std::size_t> orders;
    for (std::size_t h = 0; h < kHints.size(); ++h) {
      if (!reads(h)) continue;
      bool same = false;
      for (std::size_t o : orders) same = same || column.dates[o] == column.dates[h];
      if (!same) orders.push_back(h);
    }
    return orders;
  };
  std::vector<std::size_t> orders = distinct([&](std::size_t h) { return column.readsAs[h]; });
  if (orders.empty()) {
    orders = distinct([&](std::size_t h) { return column.readsMost(h); });
    // The most rows read first; the others, reading all but a few too,
    // stay the other reading.
    std::stable_sort(orders.begin(), orders.end(), [&](std::size_t a, std::size_t b) {
      return column.unread[a] < column.unread[b];
    });
    if (orders.size() > 1 && column.unread[orders[0]] < column.unread[orders[1]])
      orders.resize(1);
    else
      while (orders.size() > 1 && column.unread[orders.back()] > column.unread[orders[0]])
        orders.pop_back();
    if (orders.size() == 1) {
      for (std::size_t h = 0; h < kHints.size(); ++h) {
        if (h != orders[0] && column.readsMost(h) && column.dates[h] != column.dates[orders[0]])
          result.other = kHints[h];
      }
    }
  }
  if (orders.empty()) return result;
  std::size_t chosen = orders.front();
  if (orders.size() > 1) {
    // Both read the file, so the other is always asked; which is shown
    // first decides nothing: the one alone that keeps the rows in order
    // within two months, else the one alone that keeps them in order, else
    // day first, as most banks write.
    std::vector<std::size_t> statementLike, monotone;
    for (std::size_t o : orders) {
      if (readsAsAStatement(column.dates[o])) statementLike.push_back(o);
      if (isMonotone(column.dates[o])) monotone.push_back(o);
    }
    if (statementLike.size() == 1) {
      chosen = statementLike.front();
    } else if (monotone.size() == 1) {
      chosen = monotone.front();
    } else {
      for (std::size_t o : orders) {
        if (kHints[o] == DateFormatHint::dayFirst) chosen = o;
      }
    }
    for (std::size_t o : orders) {
      if (o != chosen) result.other = kHints[o];
    }
  }
  result.order = kHints[chosen];
  if (result.other) {
    for (const auto* row : sheet.rows) {
      if (static_cast<std::size_t>(column.index) >= row->size()) continue;
      const std::string& cell = (*row)[static_cast<std::size_t>(column.index)];
      if (!nonEmptyTrimmed(cell)) continue;
      if (DateFormatDetector::parseExportDate(cell, *result.order, sheet.today) !=
          DateFormatDetector::parseExportDate(cell, *result.other, sheet.today)) {
        result.sample = *nonEmptyTrimmed(cell);
        break;
      }
    }
  }
  return result;
}

std::vector<std::int64_t> Amount::columns() const {
  if (amountColumn) return {*amountColumn};
  std::vector<std::int64_t> result;
  if (debitColumn) result.push_back(*debitColumn);
  if (creditColumn) result.push_back(*creditColumn);
  return result;
}

Amount amountRule(const Sheet& sheet) {
  const auto& rows = sheet.rows;
  const Column* debit = nullptr;
  const Column* credit = nullptr;
  const Column* amount = nullptr;
  auto usable = [&](const Column& c) {
    return c.role != Role::excluded && c.role != Role::date && c.role != Role::status &&
           c.filled > 0 && c.amounts == c.filled && !c.isDate();
  };
  // A column its name makes money out or money in is one though a cell of
  // it does not read (that line then says so) or it is empty throughout
  // beside its partner.
  auto holdsAnAmount = [&](const Column& c) {
    if (c.amounts > 0) return true;
    for (const auto* row : rows) {
      if (static_cast<std::size_t>(c.index) >= row->size()) continue;
      auto text = nonEmptyTrimmed((*row)[static_cast<std::size_t>(c.index)]);
      if (text && std::holds_alternative<Money>(
                      CSVImporter::parseAmount(*text, CurrencyCode::eur(), std::nullopt)))
        return true;
    }
    return false;
  };
  auto named = [&](const Column& c) { return !c.isDate() && (c.filled == 0 || holdsAnAmount(c)); };
  for (const auto& column : sheet.columns) {
    if (column.role == Role::debit && !debit && named(column)) debit = &column;
    if (column.role == Role::credit && !credit && named(column)) credit = &column;
    if (column.role == Role::amount && !amount && usable(column)) amount = &column;
  }
  if (!(debit && credit)) {
    if (debit && !usable(*debit)) debit = nullptr;
    if (credit && !usable(*credit)) credit = nullptr;
  }
  // Two columns side by side, never both filled in one row, all amounts
  // non-negative: money out and money in.
  auto twins = [&](const Column& a, const Column& b) {
    if (!a.allNonNegative() || !b.allNonNegative()) return false;
    for (const auto* row : rows) {
      auto at = [&](const Column& c) -> bool {
        if (static_cast<std::size_t>(c.index) >= row->size()) return false;
        auto text = nonEmptyTrimmed((*row)[static_cast<std::size_t>(c.index)]);
        if (!text) return false;
        auto value = CSVImporter::parseAmount(*text, CurrencyCode::eur(), std::nullopt);
        const auto* money = std::get_if<Money>(&value);
        return !money || money->minorUnits != 0;
      };
      if (at(a) && at(b)) return false;
    }
    return true;
  };
  Amount result;
  if (!(debit && credit)) {
    std::vector<const Column*> candidates;
    for (const auto& column : sheet.columns) {
      if (!usable(column)) continue;
      if (column.role == Role::amount || (column.role == Role::none && !amount)) {
        candidates.push_back(&column);
      }
    }
    // Two neighbours named alike or not named at all; an amount beside an
    // unnamed column is the signed amount.
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      const Column& a = *candidates[i];
      const Column& b = *candidates[i + 1];
      if (b.index == a.index + 1 && a.role == b.role && twins(a, b)) {
        debit = &a;
        credit = &b;
        result.pairAsked = true;
        break;
      }
    }
    if (!result.pairAsked && !amount && !candidates.empty()) {
      // Of unnamed columns, one with both signs is the amount; else the
      // first. When that does not single one out, the next is the other
      // reading.
      std::vector<const Column*> signed_;
      for (const Column* c : candidates)
        if (c->negatives > 0 && c->positives > 0) signed_.push_back(c);
      const std::vector<const Column*>& among = signed_.empty() ? candidates : signed_;
      amount = among.front();
      if (among.size() > 1) {
        // Where one of the two is the running balance of the other, the
        // other is the amount.
        const std::int64_t first = among[0]->index, second = among[1]->index;
        if (signByBalance(rows, second, first, std::nullopt)) {
          amount = among[1];
          result.balanceColumn = first;
        } else if (signByBalance(rows, first, second, std::nullopt)) {
          result.balanceColumn = second;
        } else {
          result.otherAmount = second;
        }
      }
    }
  }
  if (debit && credit) {
    result.debitColumn = debit->index;
    result.creditColumn = credit->index;
  } else if (debit && !amount) {
    // A lone column of charges: its negatives are payments.
    if (debit->negatives > 0) {
      result.amountColumn = debit->index;
      result.chargesColumn = true;
    } else {
      result.debitColumn = debit->index;
    }
  } else if (amount) {
    result.amountColumn = amount->index;
  } else if (credit) {
    result.amountColumn = credit->index;
  }
  return result;
}

std::optional<std::int64_t> directionRule(const Sheet& sheet, const Amount& amount) {
  if (!amount.amountColumn || amount.chargesColumn ||
      !columnAt(sheet, *amount.amountColumn).allNonNegative())
    return std::nullopt;
  const std::int64_t amountIndex = *amount.amountColumn;
  // The rows with an amount that is not zero.
  std::vector<const std::vector<std::string>*> moving;
  for (const auto* row : sheet.rows) {
    const auto read = cellAmount(*row, amountIndex, std::nullopt);
    if (read ? read->first != 0 : static_cast<bool>(textAt(*row, amountIndex)))
      moving.push_back(row);
  }
  std::optional<std::int64_t> named;
  for (const auto& column : sheet.columns) {
    if (column.index == amountIndex || column.filled == 0 || column.isDate() ||
        column.amounts > 0 || column.role == Role::status || column.role == Role::date ||
        column.role == Role::excluded || isClearing(column.name))
      continue;
    // Of them, those whose cell here says a direction; a column saying
    // none in most of them is read no further.
    std::size_t said = 0, unsaid = 0;
    for (const auto* row : moving) {
      const auto text = textAt(*row, column.index);
      ++(text && CSVImporter::directionOf(*text) ? said : unsaid);
      if (unsaid > moving.size() / 2) break;
    }
    if (said == 0) continue;
    if (unsaid == 0) return column.index;
    if (!named && isDirectionName(column.name) && unsaid < said) named = column.index;
  }
  return named;
}

std::optional<std::int64_t> statusRule(const Sheet& sheet) {
  for (const auto& column : sheet.columns) {
    if (column.role == Role::status && column.filled > 0) return column.index;
  }
  return std::nullopt;
}

std::optional<std::int64_t> payeeRule(const Sheet& sheet) {
  const Column* payee = nullptr;
  for (const auto& column : sheet.columns) {
    if (column.role == Role::payee && (!payee || payeeRank(column.name) > payeeRank(payee->name))) {
      payee = &column;
    }
  }
  if (payee) return payee->index;
  for (const auto& column : sheet.columns) {
    if (column.role == Role::none && column.filled > 0 && !column.isDate() &&
        column.amounts < column.filled && column.numbers < column.filled) {
      return column.index;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> memoRule(const Sheet& sheet, std::optional<std::int64_t> payee) {
  for (const auto& column : sheet.columns) {
    if (column.role == Role::memo && column.filled > 0) return column.index;
  }
  for (const auto& column : sheet.columns) {
    if (column.role == Role::payee && column.index != payee && column.filled > 0) {
      return column.index;
    }
  }
  return std::nullopt;
}

std::optional<char> decimalSeparatorRule(const Sheet& sheet, const Amount& amount) {
  return decimalSeparatorOf(sheet.rows, amount.columns());
}

Sign signRule(const Sheet& sheet, const Amount& amount, std::optional<std::int64_t> direction,
              std::optional<char> separator) {
  Sign result;
  if (!amount.amountColumn) return result;
  if (amount.chargesColumn) {
    result.chargesPositive = true;
    return result;
  }
  if (direction) return result;
  const auto& rows = sheet.rows;
  const auto& columns = sheet.columns;
  const Column& column = columnAt(sheet, *amount.amountColumn);
  // A card export: charges written positive. Its own payments and refunds
  // written negative say so; else most amounts positive under a card's name.
  // The texts that may say payment or refund: names and kinds of rows.
  std::vector<const Column*> texts;
  for (const auto& c : columns) {
    if ((c.role == Role::payee || c.role == Role::memo || c.role == Role::none) && c.filled > 0 &&
        c.amounts < c.filled && !c.isDate())
      texts.push_back(&c);
  }
  std::size_t paymentsNegative = 0, paymentsPositive = 0, othersPositive = 0, othersNegative = 0;
  // Texts repeat down a file: each is read for its words once.
  std::unordered_map<std::string_view, bool> paymentTexts;
  const auto saysPayment = [&](std::string_view text) {
    auto [at, added] = paymentTexts.try_emplace(text, false);
    if (added) at->second = isPaymentOrRefund(text);
    return at->second;
  };
  for (const auto* row : rows) {
    const auto read = cellAmount(*row, column.index, separator);
    if (!read || read->first == 0) continue;
    bool payment = false;
    for (const Column* text : texts) {
      if (static_cast<std::size_t>(text->index) < row->size() && !payment)
        payment = saysPayment((*row)[static_cast<std::size_t>(text->index)]);
    }
    const bool negative = read->first < 0;
    if (payment) {
      ++(negative ? paymentsNegative : paymentsPositive);
    } else {
      ++(negative ? othersNegative : othersPositive);
    }
  }
  const bool cardNamed = std::any_of(columns.begin(), columns.end(),
                                     [](const Column& c) { return isCardWord(c.name); });
  // Payments and refunds fewer than the charges beside them: a row kind
  // that says "payment" of every card charge is no payment.
  const bool cardPayments = paymentsNegative > 0 && paymentsPositive == 0 &&
                            othersPositive > othersNegative && othersPositive >= paymentsNegative;
  for (const auto* row : rows) {
    const auto read = cellAmount(*row, column.index, separator);
    if (read && read->first > 0) {
      result.sample = read->second;
      break;
    }
  }
  // A running balance beside the amounts says which way they go.
  std::optional<bool> asWritten;
  for (const auto& c : columns) {
    if (!asWritten && isBalance(c.name) && c.amounts == c.filled && c.filled > 0)
      asWritten = signByBalance(rows, column.index, c.index, separator);
  }
  // So does a name: money in. A refunded column beside the amounts says
  // nothing of their sign: a buyer's orders carry one as a seller's do.
  const bool namedIn = column.role == Role::credit;
  if (asWritten) {
    result.chargesPositive = !*asWritten;
    result.sample.clear();
  } else if (cardPayments ||
             (cardNamed && othersPositive > othersNegative && paymentsPositive == 0)) {
    result.chargesPositive = true;
    result.asked = true;
  } else if (column.negatives == 0 && column.positives > 0 && !namedIn) {
    // No amount has a sign: as written they are money in, else money out.
    result.asked = true;
  } else {
    result.sample.clear();
  }
  return result;
}

namespace {

// The amounts `mapping` reads against the balance in `balance`, the rows
// it leaves out as pending set aside.
std::pair<CSVImporter::BalanceCheck, std::vector<std::optional<std::int64_t>>> againstBalance(
    const Sheet& sheet, const ImportMapping& mapping, std::int64_t balance) {
  std::vector<CSVImporter::BalanceRow> rows;
  std::vector<std::optional<std::int64_t>> amounts;
  rows.reserve(sheet.rows.size());
  std::int64_t line = 0;
  for (const auto* row : sheet.rows) {
    ++line;
    if (mapping.statusColumn) {
      const auto status = textAt(*row, *mapping.statusColumn);
      if (status && CSVImporter::isPendingStatus(*status)) continue;
    }
    if (mapping.blankDateIsPending && !textAt(*row, mapping.dateColumn)) continue;
    CSVImporter::BalanceRow read{.line = line};
    const auto amount = CSVImporter::readAmount(*row, mapping, CurrencyCode::eur());
    if (const auto* money = std::get_if<Money>(&amount)) read.amount = money->minorUnits;
    if (const auto cell = cellAmount(*row, balance, mapping.decimalSeparator))
      read.balance = cell->first;
    amounts.push_back(read.amount);
    rows.push_back(read);
  }
  return {CSVImporter::checkBalance(rows), std::move(amounts)};
}

bool inTime(const std::vector<CalendarDate>& dates, bool oldestFirst) {
  return oldestFirst ? std::is_sorted(dates.begin(), dates.end())
                     : std::is_sorted(dates.rbegin(), dates.rend());
}

}  // namespace

BalanceJudgement balanceRule(const Sheet& sheet, const Amount& amount, const Readings& readings,
                             std::optional<std::int64_t> dateColumn) {
  BalanceJudgement result;
  const std::vector<std::int64_t> amountColumns = amount.columns();
  std::vector<std::int64_t> balances;
  for (const auto& c : sheet.columns) {
    if (isBalance(c.name) && c.filled > 0 && c.amounts == c.filled &&
        std::find(amountColumns.begin(), amountColumns.end(), c.index) == amountColumns.end())
      balances.push_back(c.index);
  }
  if (amount.balanceColumn) balances.push_back(*amount.balanceColumn);
  if (balances.empty()) return result;

  const ImportMapping& proposed = readings.proposed;
  // The other readings of the amounts: those left open, the amounts
  // without the direction column, and each other column of amounts alone,
  // as written and turned.
  std::vector<ImportMapping> others;
  for (const auto* other : {&readings.otherSign, &readings.otherPair, &readings.otherAmount})
    if (*other) others.push_back(**other);
  auto alone = [&](std::optional<std::int64_t> column) {
    ImportMapping single = proposed;
    single.amountColumn = column;
    single.debitColumn.reset();
    single.creditColumn.reset();
    single.directionColumn.reset();
    for (bool turned : {false, true}) {
      single.chargesPositive = turned;
      others.push_back(single);
    }
  };
  if (proposed.directionColumn) alone(proposed.amountColumn);
  for (const auto& c : sheet.columns) {
    if (c.role == Role::excluded || c.role == Role::date || c.role == Role::status ||
        c.filled == 0 || c.amounts != c.filled || c.isDate() ||
        std::find(balances.begin(), balances.end(), c.index) != balances.end() ||
        std::find(amountColumns.begin(), amountColumns.end(), c.index) != amountColumns.end())
      continue;
    alone(c.index);
  }

  for (std::int64_t balance : balances) {
    const CSVImporter::BalanceCheck check = againstBalance(sheet, proposed, balance).first;
    std::optional<bool> time = check.timeRunsDown();
    auto settlesAgainst = [&](const std::optional<ImportMapping>& other) {
      return !other || !againstBalance(sheet, *other, balance).first.addsUp();
    };
    if (time) {
      result.column = balance;
      result.signSettled = settlesAgainst(readings.otherSign);
      result.pairSettled = settlesAgainst(readings.otherPair);
      result.amountSettled = settlesAgainst(readings.otherAmount);
    } else {
      // The readings that add up where the proposal's does not; one, or
      // several that read the same amounts, settles it.
      std::optional<ImportMapping> found;
      std::vector<std::optional<std::int64_t>> foundAmounts;
      bool apart = false;
      for (const ImportMapping& other : others) {
        auto [otherCheck, otherAmounts] = againstBalance(sheet, other, balance);
        if (!otherCheck.timeRunsDown()) continue;
        if (!found) {
          found = other;
          foundAmounts = std::move(otherAmounts);
          time = otherCheck.timeRunsDown();
        } else if (otherAmounts != foundAmounts) {
          apart = true;
        }
      }
      if (!found || apart) continue;
      result.column = balance;
      result.reading = found;
      result.signSettled = result.pairSettled = result.amountSettled = true;
    }
    // The balance shows which way time runs down the rows: a date order
    // that goes back in it is ruled out.
    if (readings.otherOrder && dateColumn) {
      const Column& dates = columnAt(sheet, *dateColumn);
      const auto at = [](DateFormatHint hint) {
        return static_cast<std::size_t>(std::find(kHints.begin(), kHints.end(), hint) -
                                        kHints.begin());
      };
      const bool first = inTime(dates.dates[at(proposed.dateFormat)], *time);
      const bool other = inTime(dates.dates[at(*readings.otherOrder)], *time);
      if (first != other) result.order = first ? proposed.dateFormat : *readings.otherOrder;
    }
    return result;
  }
  result.column = balances.front();
  return result;
}

}  // namespace detail

Proposal propose(const CSVDocument& document, const CalendarDate& today) {
  using namespace detail;
  const Sheet sheet = readSheet(document, today);
  Proposal result;
  result.firstLineIsData = sheet.firstLineIsData;
  ImportMapping& mapping = result.mapping;

  const DateColumn dates = dateColumnRule(sheet);
  if (dates.column) {
    mapping.dateColumn = *dates.column;
    mapping.blankDateIsPending = dates.blankDateIsPending;
  }
  const DateOrder order = dateOrderRule(sheet, dates.column);
  if (order.order) mapping.dateFormat = *order.order;
  const Amount amount = amountRule(sheet);
  mapping.amountColumn = amount.amountColumn;
  mapping.debitColumn = amount.debitColumn;
  mapping.creditColumn = amount.creditColumn;
  mapping.directionColumn = directionRule(sheet, amount);
  mapping.statusColumn = statusRule(sheet);
  mapping.payeeColumn = payeeRule(sheet);
  mapping.memoColumn = memoRule(sheet, mapping.payeeColumn);
  mapping.decimalSeparator = decimalSeparatorRule(sheet, amount);
  const Sign sign = signRule(sheet, amount, mapping.directionColumn, mapping.decimalSeparator);
  mapping.chargesPositive = sign.chargesPositive;

  // The readings left open, each differing from the first in its own
  // choice only; the file's running balance may settle them.
  Readings readings{.proposed = mapping};
  if (sign.asked) {
    readings.otherSign = mapping;
    readings.otherSign->chargesPositive = !mapping.chargesPositive;
  }
  if (amount.pairAsked) {
    readings.otherPair = mapping;
    std::swap(readings.otherPair->debitColumn, readings.otherPair->creditColumn);
  }
  if (amount.otherAmount) {
    readings.otherAmount = mapping;
    readings.otherAmount->amountColumn = amount.otherAmount;
  }
  readings.otherOrder = order.other;
  const BalanceJudgement balance = balanceRule(sheet, amount, readings, dates.column);
  if (balance.reading) mapping = *balance.reading;
  mapping.balanceColumn = balance.column;
  if (balance.order) mapping.dateFormat = *balance.order;

  auto& alternatives = result.alternatives;
  if (order.other && !balance.order) {
    ImportMapping other = mapping;
    other.dateFormat = *order.other;
    alternatives.push_back({Choice::dateOrder, other, order.sample});
  }
  if (readings.otherPair && !balance.pairSettled) {
    ImportMapping swapped = mapping;
    std::swap(swapped.debitColumn, swapped.creditColumn);
    alternatives.push_back({Choice::debitCreditOrder, swapped});
  }
  if (readings.otherSign && !balance.signSettled) {
    ImportMapping other = mapping;
    other.chargesPositive = !mapping.chargesPositive;
    alternatives.push_back({Choice::chargeSign, other, sign.sample});
  }
  if (readings.otherAmount && !balance.amountSettled) {
    ImportMapping other = mapping;
    other.amountColumn = amount.otherAmount;
    alternatives.push_back({Choice::amountColumn, other});
  }
  if (const auto column = otherDateColumn(sheet, dates, mapping.dateFormat)) {
    ImportMapping other = mapping;
    other.dateColumn = *column;
    other.blankDateIsPending = false;
    alternatives.push_back({Choice::dateColumn, other});
  }
  return result;
}

std::optional<Alternative> signQuestion(const CSVDocument& document, const ImportMapping& mapping) {
  if (!mapping.amountColumn || mapping.directionColumn) return std::nullopt;
  const std::int64_t column = *mapping.amountColumn;
  std::vector<const std::vector<std::string>*> rows;
  for (const auto& row : document.rows) rows.push_back(&row);
  std::string sample;
  for (const auto* row : rows) {
    const auto read = cellAmount(*row, column, mapping.decimalSeparator);
    if (!read) continue;
    if (read->first < 0) return std::nullopt;
    if (read->first > 0 && sample.empty()) sample = read->second;
  }
  if (sample.empty()) return std::nullopt;
  for (std::size_t i = 0; i < document.headers.size(); ++i) {
    const Name name{text::alphanumericWords(text::folded(document.headers[i]))};
    if (static_cast<std::int64_t>(i) != column && isBalance(name) &&
        signByBalance(rows, column, static_cast<std::int64_t>(i), mapping.decimalSeparator))
      return std::nullopt;
  }
  ImportMapping asWritten = mapping;
  asWritten.chargesPositive = false;
  ImportMapping other = asWritten;
  other.chargesPositive = true;
  return Alternative{Choice::chargeSign, other, sample};
}

ImportMapping withReading(const ImportMapping& current, const ImportMapping& reading,
                          Choice choice) {
  ImportMapping result = current;
  switch (choice) {
    case Choice::dateOrder:
      result.dateFormat = reading.dateFormat;
      break;
    case Choice::debitCreditOrder:
      result.debitColumn = reading.debitColumn;
      result.creditColumn = reading.creditColumn;
      break;
    case Choice::chargeSign:
      result.chargesPositive = reading.chargesPositive;
      break;
    case Choice::dateColumn:
      result.dateColumn = reading.dateColumn;
      result.blankDateIsPending = reading.blankDateIsPending;
      break;
    case Choice::amountColumn:
      result.amountColumn = reading.amountColumn;
      break;
  }
  return result;
}

bool readsAs(const ImportMapping& current, const ImportMapping& reading, Choice choice) {
  return withReading(current, reading, choice) == current;
}

}  // namespace coffer::CSVMapping
