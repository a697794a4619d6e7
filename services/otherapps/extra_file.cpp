/*
 * Turns a CSV file that accompanies an export into either monthly budget rows or account balance
 * rows. Its folded headers pick the columns, and the columns pick the kind. The cells stay text
 * here; the planner's applyPlan and applyBalances turn them into months, dates and amounts, so
 * that a bad cell is reported with its line. Where balance rows lack an account, needsOwner says
 * so and withOwner fills one in. The month reader is the planner's second attempt, for texts that
 * hold no full date.
 */
#include <algorithm>
#include <map>

#include "core/support/checked_int.h"
#include "services/importexport/csv_document.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/import_state.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::foldedText;
using otherapps::presentText;

namespace {

enum class Role { month, assigned, combined, group, category, date, balance, account };

// The words are written in folded form, because read compares them with folded headers for
// equality; a word added in any other form would not match.
const std::vector<std::pair<Role, std::vector<std::string>>>& roleWords() {
  static const std::vector<std::pair<Role, std::vector<std::string>>> words = {
      {Role::month, {"month", "mes"}},
      {Role::assigned, {"assigned", "budgeted", "asignado", "presupuestado"}},
      {Role::combined, {"category group/category", "grupo de categorias/categoria"}},
      {Role::group, {"category group", "grupo de categorias"}},
      {Role::category, {"category", "categoria"}},
      {Role::date, {"date", "fecha"}},
      {Role::balance, {"balance", "saldo"}},
      {Role::account, {"account", "account name", "cuenta"}},
  };
  return words;
}

// Trimmed of blanks and tabs only.
std::string blanksTrimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// An optional sign and decimal digits, nothing else.
std::optional<std::int64_t> wholeInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Eighteen digits stay below the int64 limit of about 9.2e18, so the loop cannot overflow.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// The range cannot overlap with the months 1 to 12, so month can try both orders without
// ambiguity. Two-digit years are refused.
std::optional<std::int64_t> yearPiece(std::string_view s) {
  auto value = wholeInteger(s);
  if (!value || *value < 1900 || *value > 2999) return std::nullopt;
  return value;
}

std::optional<std::int64_t> monthPiece(std::string_view s) {
  if (auto value = wholeInteger(s)) {
    if (*value >= 1 && *value <= 12) return value;
    return std::nullopt;
  }
  static const std::map<std::string, std::int64_t> names = {
      {"jan", 1}, {"feb", 2}, {"mar", 3}, {"apr", 4},  {"may", 5},  {"jun", 6},
      {"jul", 7}, {"aug", 8}, {"sep", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12},
      {"ene", 1}, {"abr", 4}, {"ago", 8}, {"dic", 12}, {"sept", 9}};
  // Longer names match by their first letters: march finds nothing as marc but finds mar, giving
  // 3, and enero finds ene, giving 1.
  for (std::size_t length : {std::size_t{4}, std::size_t{3}}) {
    if (s.size() < length) continue;
    if (auto found = names.find(std::string(s.substr(0, length))); found != names.end())
      return found->second;
  }
  return std::nullopt;
}

}  // namespace

AppExtraFile AppExtraFile::read(std::string_view text) {
  const auto document = CSVDocument::read(text);
  if (document.rows.size() > AppExportReader::kRowLimit)
    throw ImportError(
        ImportError::TooManyRecords{static_cast<std::int64_t>(document.rows.size()),
                                    static_cast<std::int64_t>(AppExportReader::kRowLimit)});
  std::map<Role, std::size_t> columns;
  std::vector<std::string> folded;
  for (const auto& header : document.headers) folded.push_back(foldedText(header));
  // The leftmost header that matches a role gets it; later ones are ignored.
  for (const auto& [role, words] : roleWords())
    for (std::size_t i = 0; i < folded.size(); ++i)
      if (std::find(words.begin(), words.end(), folded[i]) != words.end()) {
        columns.emplace(role, i);
        break;
      }
  auto cell = [&](Role role, const std::vector<std::string>& cells) -> std::optional<std::string> {
    const auto column = columns.find(role);
    if (column == columns.end() || column->second >= cells.size()) return std::nullopt;
    return presentText(cells[column->second]);
  };
  // Month and assigned columns decide first, so a file that also has dates and balances is read as
  // a plan.
  const bool plan = columns.contains(Role::month) && columns.contains(Role::assigned);
  if (!plan && !(columns.contains(Role::date) && columns.contains(Role::balance)))
    throw ImportError(ImportError::NotAStatement{});

  if (plan) {
    Plan rows;
    for (std::size_t n = 0; n < document.rows.size(); ++n) {
      const auto& cells = document.rows[n];
      auto group = cell(Role::group, cells);
      auto category = cell(Role::category, cells);
      // The combined column is used only when the row has no category of its own. It splits at the
      // first colon: Food: Eating out gives the group Food and the category Eating out. Without a
      // colon the category stays missing, which applyPlan reports.
      if (!category) {
        if (auto combined = cell(Role::combined, cells)) {
          const auto colon = combined->find(':');
          if (colon != std::string::npos) {
            group = blanksTrimmed(std::string_view(*combined).substr(0, colon));
            category = blanksTrimmed(std::string_view(*combined).substr(colon + 1));
          }
        }
      }
      auto month = cell(Role::month, cells);
      auto amount = cell(Role::assigned, cells);
      // Only rows with none of the three are dropped here; partly filled ones go on so that
      // applyPlan can report what is missing.
      if (!month && !category && !amount) continue;
      if (group) {
        const auto g = foldedText(*group);
        if (g == "inflow" || g == "credit card payments") continue;
      }
      rows.push_back({static_cast<std::int64_t>(n) + 2, std::move(month), std::move(group),
                      std::move(category), std::move(amount)});
    }
    return {std::move(rows)};
  }
  Balances rows;
  for (std::size_t n = 0; n < document.rows.size(); ++n) {
    const auto& cells = document.rows[n];
    auto date = cell(Role::date, cells);
    auto balance = cell(Role::balance, cells);
    if (!date && !balance) continue;
    std::optional<std::string> rawDate;
    if (date) rawDate = AppExportReader::dateText(*date);
    rows.push_back({static_cast<std::int64_t>(n) + 2, cell(Role::account, cells),
                    std::move(rawDate), std::move(balance)});
  }
  return {std::move(rows)};
}

bool AppExtraFile::needsOwner() const {
  const auto* balances = std::get_if<Balances>(&rows);
  if (!balances) return false;
  return std::any_of(balances->begin(), balances->end(),
                     [](const Balance& b) { return !b.account; });
}

// Rows that name an account keep it, and a plan comes back unchanged. The object itself is left as
// it was.
AppExtraFile AppExtraFile::withOwner(const std::string& account) const {
  AppExtraFile out = *this;
  if (auto* balances = std::get_if<Balances>(&out.rows))
    for (auto& b : *balances)
      if (!b.account) b.account = account;
  return out;
}

// Accepts year and month in either order: 2024 and mar give March 2024, as do mar and 2024. The
// pieces 03 and 24 give nothing, since 24 is outside the range of years.
std::optional<YearMonth> AppExtraFile::month(std::string_view textOfMonth) {
  const auto pieces = splitAtDateSeparators(foldedText(textOfMonth), text::kUnlimitedSplits, true);
  if (pieces.size() != 2) return std::nullopt;
  if (auto year = yearPiece(pieces[0])) {
    if (auto m = monthPiece(pieces[1])) return YearMonth{*year, *m};
  }
  if (auto m = monthPiece(pieces[0])) {
    if (auto year = yearPiece(pieces[1])) return YearMonth{*year, *m};
  }
  return std::nullopt;
}

}  // namespace coffer
