/*
 * Reads the CSV export of another budgeting app into rows whose dates and amounts are still text.
 * `read` parses the document, `Columns` maps its headers to fields and recognises the app from
 * them, and `row` then builds each record using the habits of that app. Headers and keywords are
 * compared in folded form, so the words in the tables must be written that way. A record that
 * can't become a row is either listed as skipped or, if it has no amount text, left out. Choosing
 * a date order or decimal separator is left to later steps that can see the rows together.
 */
#include <algorithm>
#include <charconv>
#include <utility>

#include "core/support/uuid.h"
#include "services/importexport/csv_document.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::cut;
using otherapps::foldedText;
using otherapps::presentText;
using Field = Columns::Field;

namespace {

// The account column's header in Spendee's export.
constexpr const char* kSpendeeAccountHeader = "wallet";

bool isNumberChar(char c) { return c >= '0' && c <= '9'; }

// The digit test comes first because `from_chars` would accept a leading minus. A number too large
// for 64 bits gives `nullopt`.
std::optional<std::int64_t> wholeNumber(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), isNumberChar)) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Pieces of `s` at every `separator`, or at the first one only when `once`;
// empty pieces dropped.
std::vector<std::string_view> pieces(std::string_view s, char separator, bool once) {
  // The pieces are views into `s`, so the text behind it must outlive them.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    const auto at = s.find(separator, start);
    const auto stop = at == std::string_view::npos ? s.size() : at;
    if (stop > start) out.push_back(s.substr(start, stop - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
    if (once) {
      // The remainder is kept whole, later separators included: "a:b:c" gives "a" and "b:c". An
      // empty side is dropped here too, so two pieces mean that both sides held something.
      if (start < s.size()) out.push_back(s.substr(start));
      break;
    }
  }
  return out;
}

}  // namespace

// These texts are also what `appExportSourceFromText` matches, exactly and without folding. A new
// source needs a case here and an entry in the list there, or its text won't read back.
std::string_view toText(AppExportSource source) {
  switch (source) {
    case AppExportSource::ynab:
      return "ynab";
    case AppExportSource::monarch:
      return "monarch";
    case AppExportSource::spendee:
      return "spendee";
    case AppExportSource::budgetBakers:
      return "budgetBakers";
    case AppExportSource::mint:
      return "mint";
    case AppExportSource::other:
      return "other";
  }
  return "other";
}

std::optional<AppExportSource> appExportSourceFromText(std::string_view text) {
  for (auto source : {AppExportSource::ynab, AppExportSource::monarch, AppExportSource::spendee,
                      AppExportSource::budgetBakers, AppExportSource::mint, AppExportSource::other})
    if (toText(source) == text) return source;
  return std::nullopt;
}

// Null both for a row that is no transfer and for a transfer whose other account the export
// doesn't name.
const std::string* AppExportRow::Transfer::target() const {
  if (const auto* to = std::get_if<To>(&value)) return &to->account;
  return nullptr;
}

const std::array<std::vector<std::string>, Columns::kFieldCount>& Columns::synonyms() {
  // Indexed by the numeric value of `Field`, so the entries must stay in the order of that enum.
  // An entry left off the end would compile as an empty list, and its field would never be found.
  static const std::array<std::vector<std::string>, kFieldCount> table = {{
      {"date", "fecha", "fecha valor", "fecha operacion"},
      {"account", "account name", kSpendeeAccountHeader, "cuenta", "cartera"},
      {"payee", "merchant", "description", "beneficiario", "comercio", "establecimiento"},
      {"original statement", "original description"},
      {"category group", "master category", "grupo", "grupo de categorias"},
      {"category", "category name", "sub category", "categoria", "subcategoria"},
      {"category group/category"},
      {"memo", "notes", "note", "nota", "notas", "concepto", "descripcion"},
      {"amount", "importe", "cantidad", "monto"},
      {"outflow", "salida", "cargo"},
      {"inflow", "entrada", "abono"},
      {"transaction type"},
      {"currency", "moneda", "divisa"},
      {"type", "tipo"},
      {"transfer"},
      {"cleared"},
      {"tags", "labels", "etiquetas"},
  }};
  return table;
}

Columns::Columns(const std::vector<std::string>& headerCells) {
  std::vector<std::string> folded;
  folded.reserve(headerCells.size());
  for (const auto& cell : headerCells) folded.push_back(foldedText(cell));
  // Headers that match no field are kept as well, since `source` recognises some apps by them.
  headers.insert(folded.begin(), folded.end());
  const auto& table = synonyms();
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    // The leftmost matching column wins, whatever the order of the synonyms: with "description"
    // before "payee", the payee is read from "description".
    for (std::size_t column = 0; column < folded.size(); ++column) {
      const auto& words = table[field];
      if (std::find(words.begin(), words.end(), folded[column]) != words.end()) {
        indices[field] = column;
        break;
      }
    }
  }
}

// Without a date, an account and at least one amount column the file is not taken for an export at
// all. Past that the tests run in order and the first match wins; a file with only the basic
// columns is `other`.
std::optional<AppExportSource> Columns::source() const {
  if (!has(Field::date) || !has(Field::account)) return std::nullopt;
  if (!has(Field::amount) && !has(Field::outflow) && !has(Field::inflow)) return std::nullopt;
  auto holds = [&](const char* h) { return headers.contains(h); };
  if (holds("outflow") && holds("inflow") && holds("payee")) return AppExportSource::ynab;
  if (holds("merchant") && holds("original statement")) return AppExportSource::monarch;
  if (holds(kSpendeeAccountHeader) && holds("category name")) return AppExportSource::spendee;
  if (holds("ref_currency_amount") || holds("payment_type")) return AppExportSource::budgetBakers;
  if (holds("original description") && holds("transaction type")) return AppExportSource::mint;
  return AppExportSource::other;
}

// A missing column, a row too short to reach it and a cell without present text all give
// `nullopt`, so callers needn't tell them apart.
std::optional<std::string> Columns::cell(Field field, const std::vector<std::string>& cells) const {
  const auto& index = indices[static_cast<std::size_t>(field)];
  if (!index || *index >= cells.size()) return std::nullopt;
  auto text = presentText(cells[*index]);
  if (!text) return std::nullopt;
  return cut(*text);
}

namespace AppExportReader {

const std::set<std::string>& transferCategories() {
  static const std::set<std::string> words = {
      "transfer",       "transfers",       "credit card payment",       "transferencia",
      "transferencias", "pago de tarjeta", "pago de tarjeta de credito"};
  return words;
}

AppExport read(std::string_view text) {
  const auto document = CSVDocument::read(text);
  // Checked before any row is built, so a file over the limit fails as a whole rather than being
  // cut short.
  if (document.rows.size() > kRowLimit)
    throw ImportError(ImportError::TooManyRecords{static_cast<std::int64_t>(document.rows.size()),
                                                  static_cast<std::int64_t>(kRowLimit)});
  const Columns columns(document.headers);
  const auto source = columns.source();
  if (!source) throw ImportError(ImportError::NotAStatement{});
  AppExport out;
  out.source = *source;
  out.rows.reserve(document.rows.size());
  for (std::size_t n = 0; n < document.rows.size(); ++n) {
    const auto& cells = document.rows[n];
    const auto line = static_cast<std::int64_t>(n) + 2;
    if (auto read = row(cells, columns, line, *source)) {
      out.rows.push_back(std::move(*read));
      continue;
    }
    // A record with no account or date and no amount text either holds no movement to report, so
    // it is dropped without a trace. With an amount it goes on to `skipped`.
    if (!columns.cell(Field::amount, cells) && !columns.cell(Field::outflow, cells) &&
        !columns.cell(Field::inflow, cells))
      continue;
    // `row` refuses a record only for a missing account or date, so the date is at fault unless
    // the account is missing. When both are, the account is the one reported.
    ImportFailure failure{Uuid::timeOrdered(), line, ImportFailure::UnreadableDate{""}, false};
    if (!columns.cell(Field::account, cells)) failure.reason = ImportFailure::MissingAccount{};
    out.skipped.push_back(std::move(failure));
  }
  return out;
}

std::optional<AppExportRow> row(const std::vector<std::string>& cells, const Columns& columns,
                                std::int64_t line, AppExportSource source) {
  auto account = columns.cell(Field::account, cells);
  if (!account) return std::nullopt;
  auto date = columns.cell(Field::date, cells);
  if (!date) return std::nullopt;

  AppExportRow r;
  r.line = line;
  r.account = std::move(*account);
  r.payee = columns.cell(Field::payee, cells);
  // The bank's own wording stands in when the payee cell is blank.
  if (!r.payee) r.payee = columns.cell(Field::statement, cells);
  r.memo = columns.cell(Field::memo, cells);
  r.group = columns.cell(Field::group, cells);
  r.category = columns.cell(Field::category, cells);

  switch (source) {
    case AppExportSource::ynab: {
      if (r.payee) {
        // A payee such as "Transfer : Savings" names the other account rather than a payee, so it
        // moves to `transfer` and the payee is cleared.
        if (auto target = transferTarget(*r.payee)) {
          r.transfer.value = AppExportRow::Transfer::To{std::move(*target)};
          r.payee.reset();
        } else if (foldedText(*r.payee) == "starting balance") {
          r.isOpeningBalance = true;
          r.payee.reset();
        }
      }
      if (r.memo) {
        // "Split (1/3) Groceries" gives the mark 1 of 3 and leaves only the text after the
        // parenthesis as the memo.
        if (auto mark = splitMark(*r.memo)) {
          r.split = mark->first;
          r.memo = std::move(mark->second);
        }
      }
      // The combined column is used only when the file has no category column; a blank cell in an
      // existing one doesn't bring it in.
      if (!columns.has(Field::category)) {
        if (auto combined = columns.cell(Field::groupAndCategory, cells)) {
          auto [group, category] = groupAndCategory(*combined);
          r.group = std::move(group);
          r.category = std::move(category);
        }
      }
      // Must follow the combined column, which may be what supplied the group. The group "inflow"
      // marks income and isn't a real category, so both names are dropped.
      if (r.group && foldedText(*r.group) == "inflow") {
        r.isIncome = true;
        r.group.reset();
        r.category.reset();
      }
      // A transfer to a named account carries no category, so whatever the steps above filled in
      // is cleared.
      if (r.transfer.target()) {
        r.group.reset();
        r.category.reset();
      }
      break;
    }
    case AppExportSource::spendee: {
      // Any type containing "transfer" counts, but income and expense must match exactly. Another
      // type leaves `isIncome` as it was.
      const auto type = foldedText(columns.cell(Field::type, cells).value_or(""));
      if (type.find("transfer") != std::string::npos)
        r.transfer.value = AppExportRow::Transfer::Unnamed{};
      if (type == "income") r.isIncome = true;
      if (type == "expense") r.isIncome = false;
      break;
    }
    case AppExportSource::budgetBakers: {
      if (foldedText(columns.cell(Field::transfer, cells).value_or("")) == "true")
        r.transfer.value = AppExportRow::Transfer::Unnamed{};
      const auto type = foldedText(columns.cell(Field::type, cells).value_or(""));
      // Only the start is compared, so "expenses" counts as well as "expense".
      if (type.starts_with("income")) r.isIncome = true;
      if (type.starts_with("expense")) r.isIncome = false;
      break;
    }
    case AppExportSource::monarch:
    case AppExportSource::mint:
    case AppExportSource::other:
      // These exports have no transfer mark that is read here, so the category is the only clue.
      // The other account stays unnamed, and the category is kept on the row.
      if (r.category && transferCategories().contains(foldedText(*r.category)))
        r.transfer.value = AppExportRow::Transfer::Unnamed{};
      break;
  }

  r.rawDate = dateText(*date);
  r.amount = amount(cells, columns);
  r.currency = columns.cell(Field::currency, cells);
  // Without a cleared cell the row keeps its default; with one, anything but "uncleared" or "u"
  // means not pending.
  if (auto cleared = columns.cell(Field::cleared, cells)) {
    const auto folded = foldedText(*cleared);
    r.isPending = folded == "uncleared" || folded == "u";
  }
  r.tags = tags(columns.cell(Field::tags, cells), source);
  return r;
}

// Drops the time of day. "2024-03-05T10:15:00" has no space to cut at, so a leading year-month-day
// stamp is recognised by its digits and dashes. Otherwise the first word is taken: "03/05/2024
// 14:20" gives "03/05/2024".
std::string dateText(std::string_view cell) {
  const auto t = text::trimmed(cell);
  // The length test also keeps the indexing below within the text. A bare ten-character date needs
  // no cutting and falls through.
  if (t.size() > 10) {
    bool stamp = t[4] == '-' && t[7] == '-';
    for (std::size_t i = 0; i < 10 && stamp; ++i)
      if (i != 4 && i != 7) stamp = isNumberChar(t[i]);
    if (stamp) return std::string(t.substr(0, 10));
  }
  const auto words = pieces(t, ' ', false);
  if (words.empty()) return std::string(t);
  return std::string(words.front());
}

// Only the first colon cuts, so an account name may contain one: "Transfer : Joint: Savings" still
// leads to "Joint: Savings".
std::optional<std::string> transferTarget(std::string_view payee) {
  const auto parts = pieces(payee, ':', true);
  if (parts.size() != 2 || foldedText(parts[0]) != "transfer") return std::nullopt;
  return presentText(parts[1]);
}

std::optional<std::pair<AppExportRow::SplitMark, std::optional<std::string>>> splitMark(
    std::string_view memo) {
  constexpr std::string_view kOpen = "Split (";
  if (!memo.starts_with(kOpen)) return std::nullopt;
  const auto close = memo.find(')', kOpen.size());
  if (close == std::string_view::npos) return std::nullopt;
  const auto numbers = pieces(memo.substr(kOpen.size(), close - kOpen.size()), '/', false);
  if (numbers.size() != 2) return std::nullopt;
  const auto index = wholeNumber(numbers[0]);
  const auto count = wholeNumber(numbers[1]);
  // A mark must make sense as a position: "2/3" passes, while "0/3" and "4/3" are refused and the
  // memo stays as written.
  if (!index || !count || *index <= 0 || *count <= 0 || *index > *count) return std::nullopt;
  return std::pair{AppExportRow::SplitMark{*index, *count}, presentText(memo.substr(close + 1))};
}

std::pair<std::optional<std::string>, std::optional<std::string>> groupAndCategory(
    std::string_view cell) {
  // "Bills: Rent" becomes group and category. With no colon, or with one side blank, the whole
  // cell is the category and there is no group.
  const auto parts = pieces(cell, ':', true);
  if (parts.size() == 2) {
    auto group = presentText(parts[0]);
    auto category = presentText(parts[1]);
    if (group && category) return {std::move(group), std::move(category)};
  }
  return {std::nullopt, presentText(cell)};
}

AppExportRow::Amount amount(const std::vector<std::string>& cells, const Columns& columns) {
  // The columns of the file decide the shape, not the cells of this row. If either column exists,
  // an amount column is ignored even where both cells are blank.
  if (columns.has(Field::outflow) || columns.has(Field::inflow))
    return {AppExportRow::Amount::OutIn{columns.cell(Field::outflow, cells),
                                        columns.cell(Field::inflow, cells)}};
  // A missing amount becomes an empty text, which `Amount::parse` later reports as missing.
  auto text = columns.cell(Field::amount, cells).value_or("");
  // With a direction cell the amount loses its own sign: "debit" makes it an outflow, any other
  // word an inflow. Where the cell is blank, the sign in the text counts.
  if (auto direction = columns.cell(Field::direction, cells))
    return {AppExportRow::Amount::Unsigned{std::move(text), foldedText(*direction) == "debit"}};
  return {AppExportRow::Amount::Signed{std::move(text)}};
}

std::vector<std::string> tags(const std::optional<std::string>& cell, AppExportSource source) {
  std::vector<std::string> out;
  if (!cell) return out;
  // A space separates tags only for Spendee. "food, eating out" is two tags elsewhere and three
  // there.
  const bool spaces = source == AppExportSource::spendee;
  std::string piece;
  auto flush = [&] {
    if (auto t = presentText(piece)) out.push_back(cut(*t));
    piece.clear();
  };
  for (char c : *cell) {
    if (c == ',' || c == ';' || c == '|' || (spaces && c == ' '))
      flush();
    else
      piece.push_back(c);
  }
  // The last tag has no separator after it, so it must be flushed here.
  flush();
  return out;
}

}  // namespace AppExportReader

}  // namespace coffer
