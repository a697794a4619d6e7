// The rules of the amount: its column or pair, the column that says which
// way it goes, its decimal separator and its sign.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/money/currency_code.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

namespace {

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

// The currency code a column's name carries ("Amount (EUR)"), upper-cased.
std::optional<std::string> codeInName(const Column& c) {
  for (const std::string& word : c.name.words) {
    if (word.size() != 3) continue;
    std::string code = word;
    for (char& ch : code)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (CurrencyCatalogue::isISOCode(code)) return code;
  }
  return std::nullopt;
}

// Whether a column of currency codes names another currency than `code`
// on some row.
bool currencyColumnDiffers(const Sheet& sheet, const std::string& code) {
  for (const auto& c : sheet.columns) {
    if (!c.name.has({"currency", "moneda", "divisa", "*wahrung", "devise", "valuta", "ccy"}) ||
        c.amounts > 0)
      continue;
    for (const auto* row : sheet.rows) {
      const auto text = textAt(*row, c.index);
      if (!text || text->size() != 3) continue;
      std::string cell = *text;
      for (char& ch : cell)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      if (CurrencyCatalogue::isISOCode(cell) && cell != code) return true;
    }
  }
  return false;
}

}  // namespace

std::string firstPositiveText(const Sheet& sheet, std::int64_t column,
                              std::optional<char> separator) {
  const Figures& amounts = figuresOf(sheet, column, separator);
  for (std::size_t i = 0; i < amounts.size(); ++i)
    if (amounts[i] && *amounts[i] > 0) return *textAt(*sheet.rows[i], column);
  return {};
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
    const Figures& figuresA = figuresOf(sheet, a.index, std::nullopt);
    const Figures& figuresB = figuresOf(sheet, b.index, std::nullopt);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Filled with anything but a zero.
      auto at = [&](const Column& c, const Figures& figures) -> bool {
        if (figures[i]) return *figures[i] != 0;
        return static_cast<std::size_t>(c.index) < rows[i]->size() &&
               !text::trimmed((*rows[i])[static_cast<std::size_t>(c.index)]).empty();
      };
      if (at(a, figuresA) && at(b, figuresB)) return false;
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
        if (signByBalance(sheet, second, first, std::nullopt)) {
          amount = among[1];
          result.balanceColumn = first;
        } else if (signByBalance(sheet, first, second, std::nullopt)) {
          result.balanceColumn = second;
        } else {
          result.otherAmount = second;
        }
      }
    }
  }
  // An amount as written beside it in one currency ("Amount (EUR)"), the
  // rows in several: the one currency is the account's, the other asked.
  if (amount && !(debit && credit)) {
    for (const auto& column : sheet.columns) {
      if (&column == amount || column.role != Role::amount || !usable(column)) continue;
      const auto code = codeInName(column);
      if (code && !codeInName(*amount) && currencyColumnDiffers(sheet, *code)) {
        result.otherAmount = amount->index;
        amount = &column;
        break;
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

namespace {

// Whether a column that says which way amounts go, in all but a few rows,
// says the other way from every signed amount's written sign, two or more
// (debits written positive, credits negative), and no such column agrees.
bool typeSaysOtherSign(const Sheet& sheet, const Column& amount, std::optional<char> separator) {
  if (amount.negatives == 0 || amount.positives == 0) return false;
  const std::size_t most = few(sheet.rows.size());
  bool against = false;
  for (const auto& column : sheet.columns) {
    if (column.index == amount.index || column.filled == 0 || column.isDate() ||
        column.amounts > 0 || column.role == Role::status || column.role == Role::date ||
        column.role == Role::excluded || isClearing(column.name))
      continue;
    // A cell that says no direction is read first: a column of texts is
    // passed over within a few rows.
    std::size_t unsaid = 0, contrary = 0;
    bool agrees = false;
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
      const auto text = textAt(*sheet.rows[i], column.index);
      const std::optional<bool> out = text ? CSVImporter::directionOf(*text) : std::nullopt;
      if (!out) {
        if (++unsaid > most) break;
        continue;
      }
      const auto& read = figuresOf(sheet, amount.index, separator)[i];
      if (!read || *read == 0) continue;
      if ((*read < 0) == *out) {
        agrees = true;
        break;
      }
      ++contrary;
    }
    if (unsaid > most) continue;
    if (agrees) return false;
    against = against || contrary >= 2;
  }
  return against;
}

}  // namespace

std::optional<std::int64_t> directionRule(const Sheet& sheet, const Amount& amount) {
  if (!amount.amountColumn || amount.chargesColumn ||
      !columnAt(sheet, *amount.amountColumn).allNonNegative())
    return std::nullopt;
  const std::int64_t amountIndex = *amount.amountColumn;
  // The rows with an amount that is not zero.
  std::vector<const std::vector<std::string>*> moving;
  const Figures& amounts = figuresOf(sheet, amountIndex, std::nullopt);
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const auto* row = sheet.rows[i];
    if (amounts[i] ? *amounts[i] != 0 : static_cast<bool>(textAt(*row, amountIndex)))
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
  const Figures& amounts = figuresOf(sheet, column.index, separator);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& read = amounts[i];
    if (!read || *read == 0) continue;
    const auto* row = rows[i];
    bool payment = false;
    for (const Column* text : texts) {
      if (static_cast<std::size_t>(text->index) < row->size() && !payment)
        payment = saysPayment((*row)[static_cast<std::size_t>(text->index)]);
    }
    const bool negative = *read < 0;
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
  result.sample = firstPositiveText(sheet, column.index, separator);
  const std::string firstPositive = result.sample;
  // A running balance beside the amounts says which way they go.
  std::optional<bool> asWritten;
  for (const auto& c : columns) {
    if (!asWritten && isBalance(c.name) && c.amounts == c.filled && c.filled > 0)
      asWritten = signByBalance(sheet, column.index, c.index, separator);
  }
  // So does a name: money in. A refunded column beside the amounts says
  // nothing of their sign: a buyer's orders carry one as a seller's do.
  const bool namedIn = column.role == Role::credit;
  if (asWritten == false && column.negatives > 0 && column.positives > 0) {
    // Written signs the balance follows turned: a balance owed, or the
    // signs wrong. They stay as written, the other reading asked.
    result.asked = true;
  } else if (asWritten) {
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
  // A type column that says the other way of every written sign: read as
  // written, the type's reading asked, whatever a balance says.
  if (!result.chargesPositive && typeSaysOtherSign(sheet, column, separator)) {
    result.asked = true;
    result.byType = true;
    result.sample = firstPositive;
  }
  return result;
}

}  // namespace coffer::CSVMapping::detail
