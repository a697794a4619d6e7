/*
 * Reads the rows of a CSV document into a plan of candidates, failures and balance findings,
 * following a mapping of columns. plan walks the rows once, in file order: pending rows are
 * counted and dropped, date and amount are read, totals are told apart, and the rest is checked
 * against the existing fingerprints. readAmount turns the amount columns into one signed value,
 * negative for money out, or a reason why it could not. TotalRows carries a running sum, so rows
 * must reach it in order. The balances are checked after the last row, trying both directions of
 * time.
 */
#include "services/importexport/csv_importer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/dates/date_format.h"
#include "core/money/amount_text.h"
#include "core/money/currency_code.h"
#include "core/support/unicode_text.h"
#include "services/importexport/import_duplicates.h"
#include "services/importexport/import_internal.h"

namespace coffer::CSVImporter {

namespace {

// The cell at `column` when the row has one there.
const std::string* cellAt(const std::vector<std::string>& row, std::optional<std::int64_t> column) {
  // Null covers no mapped column, a negative one and a row too short to reach it. The pointer
  // looks into row, so it is good only while row lives unchanged.
  if (!column || *column < 0 || static_cast<std::size_t>(*column) >= row.size()) return nullptr;
  return &row[static_cast<std::size_t>(*column)];
}

// A missing cell and one that nonEmptyTrimmed turns down both come out as nullopt. plan goes to
// cellAt directly for the date, where the two have different outcomes.
std::optional<std::string> textAt(const std::vector<std::string>& row,
                                  std::optional<std::int64_t> column) {
  const std::string* cell = cellAt(row, column);
  return cell ? nonEmptyTrimmed(*cell) : std::nullopt;
}

// |amount|, or a reason when it has no magnitude in int64.
AmountResult magnitude(const Money& amount, const std::string& text) {
  // The lowest int64 has no positive twin, and llabs on it is undefined.
  if (amount.minorUnits == INT64_MIN) return ImportFailure::UnreadableAmount{text};
  return Money{std::llabs(amount.minorUnits), amount.currency};
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters are not in this set, so the last three letters of a longer word such as "total" are not
// taken for a code.
bool isCodeNeighbour(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '+' || c == '.' || c == ',' ||
         c == ')' || c == '(';
}

bool isCodeAt(std::string_view text, std::size_t pos) {
  return pos + 3 <= text.size() && isAsciiLetter(text[pos]) && isAsciiLetter(text[pos + 1]) &&
         isAsciiLetter(text[pos + 2]);
}

// The three-letter code that starts or ends `text` (trimmed), upper-cased,
// when a digit, blank, sign or separator stands beside it.
std::optional<std::string> currencyCodeBeside(std::string_view text) {
  // More than three characters are needed for a neighbour to exist. The end is tried first: "12.50
  // eur" has letters from index 6 and a blank at 5, giving "EUR", while "USD-5" fails there and
  // matches at the start.
  std::size_t at = std::string_view::npos;
  if (text.size() > 3 && isCodeAt(text, text.size() - 3) &&
      isCodeNeighbour(text[text.size() - 4])) {
    at = text.size() - 3;
  } else if (text.size() > 3 && isCodeAt(text, 0) && isCodeNeighbour(text[3])) {
    at = 0;
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::string code(text.substr(at, 3));
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return code;
}

// Call this only for text in which currencyCodeBeside found a code, as the subtractions need more
// than three characters. Both test the end first, so the code cut off here is the one that was
// compared.
std::string_view withoutCode(std::string_view text) {
  if (isCodeAt(text, text.size() - 3) && isCodeNeighbour(text[text.size() - 4])) {
    return text::trimmed(text.substr(0, text.size() - 3));
  }
  return text::trimmed(text.substr(3));
}

// Whether the row fills both money out and money in, neither with zero.
bool filledBoth(const std::vector<std::string>& row, const ImportMapping& mapping,
                const CurrencyCode& currency) {
  // An amount that does not parse counts as not filled, just like a zero: a debit of 0.00 beside a
  // credit of 45.00 is no clash.
  const auto filled = [&](std::optional<std::int64_t> column) {
    const auto text = textAt(row, column);
    if (!text) return false;
    const auto read = parseAmount(*text, currency, mapping.decimalSeparator);
    const auto* money = std::get_if<Money>(&read);
    return money && money->minorUnits != 0;
  };
  return mapping.debitColumn && mapping.creditColumn && filled(mapping.debitColumn) &&
         filled(mapping.creditColumn);
}

// The balance of the newest row that has one: the balance shows which way
// time runs down the file, else the dates do.
std::optional<std::int64_t> closingBalanceOf(const std::vector<BalanceRow>& rows,
                                             const BalanceCheck& check,
                                             const std::vector<ImportCandidate>& candidates) {
  // When the balances fit both directions or neither, the first and last candidate dates decide.
  // If those are equal too, no closing balance is given rather than a guessed one.
  std::optional<bool> oldestFirst = check.timeRunsDown();
  if (!oldestFirst && !candidates.empty() && candidates.front().date != candidates.back().date)
    oldestFirst = candidates.front().date < candidates.back().date;
  if (!oldestFirst) return std::nullopt;
  const auto has = [](const BalanceRow& row) { return row.balance.has_value(); };
  // Oldest first, the newest row is at the bottom, so the search runs upwards; otherwise it runs
  // down from the top. Rows without a balance are passed over either way.
  if (*oldestFirst) {
    const auto last = std::find_if(rows.rbegin(), rows.rend(), has);
    return last == rows.rend() ? std::nullopt : last->balance;
  }
  const auto first = std::find_if(rows.begin(), rows.end(), has);
  return first == rows.end() ? std::nullopt : first->balance;
}

}  // namespace

// Looks for a phrase as a run of whole words anywhere in the cell, so "pending" inside a longer
// status counts, while "unauthorized" is one word and does not equal "authorized". A new phrase
// must be written as folding and word splitting would leave it, with one entry per word.
bool isPendingStatus(std::string_view text) {
  static const std::vector<std::vector<std::string>> kPending = {{"pending"},
                                                                 {"pendiente"},
                                                                 {"pendent"},
                                                                 {"ausstehend"},
                                                                 {"vorgemerkt"},
                                                                 {"vormerkung"},
                                                                 {"en", "attente"},
                                                                 {"en", "cours"},
                                                                 {"authorized"},
                                                                 {"authorised"},
                                                                 {"autorizado"},
                                                                 {"autorizada"},
                                                                 {"retenido"},
                                                                 {"retenida"},
                                                                 {"in", "bearbeitung"},
                                                                 {"not", "booked"},
                                                                 {"no", "contabilizado"},
                                                                 {"en", "proceso"},
                                                                 {"non", "comptabilise"}};
  const auto words = text::alphanumericWords(text::folded(text));
  for (const auto& phrase : kPending) {
    // Adding the phrase length on the left avoids an unsigned subtraction, which would wrap when
    // the cell has fewer words than the phrase.
    for (std::size_t i = 0; i + phrase.size() <= words.size(); ++i) {
      if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(i)))
        return true;
    }
  }
  return false;
}

// True means money out, false money in, and nullopt a text that says neither, which readAmount
// turns into a failure.
std::optional<bool> directionOf(std::string_view text) {
  const std::string_view trimmed = text::trimmed(text);
  // The bare signs hold no letter or digit, so they are answered before the text is split into
  // words.
  if (trimmed == "-") return true;
  if (trimmed == "+") return false;
  static const std::vector<std::string_view> kOut = {
      "dr",        "d",      "db",    "debit",      "debito",  "debe",  "cargo",       "s",
      "soll",      "af",     "out",   "withdrawal", "retiro",  "debet", "lastschrift", "purchase",
      "purchases", "compra", "achat", "kauf",       "retrait", "dare",  "addebito",    "uscita"};
  static const std::vector<std::string_view> kIn = {
      "cr",         "c",        "credit",  "credito",   "haber",      "abono",
      "h",          "haben",    "bij",     "in",        "deposit",    "ingreso",
      "gutschrift", "refund",   "refunds", "reembolso", "devolucion", "remboursement",
      "erstattung", "deposito", "depot",   "avere",     "accredito",  "entrata"};
  const auto words = text::alphanumericWords(text::folded(trimmed));
  // The cell must be a single word: "debit card" gives two and no answer. The lists hold entries
  // such as "in" and "s", which say nothing about direction inside a longer text.
  if (words.size() != 1) return std::nullopt;
  if (std::find(kOut.begin(), kOut.end(), words.front()) != kOut.end()) return true;
  if (std::find(kIn.begin(), kIn.end(), words.front()) != kIn.end()) return false;
  return std::nullopt;
}

namespace {

enum class Summary { none, total, balance };

// What a cell, whole, says of its row: a total of the rows above it, or the
// balance the account holds.
Summary summaryOf(std::string_view text) {
  // Every phrase starts with one of these letters: a cell that starts with
  // another ASCII character is passed over untrimmed.
  if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80) {
    // Setting bit 0x20 lower-cases an ASCII letter, so "T" and "t" pass alike. A cell that opens
    // with a blank goes on, as its first letter shows only after trimming, and so does one that
    // opens with a non-ASCII byte.
    const char first = static_cast<char>(text.front() | 0x20);
    const bool blank = text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r');
    if (!blank && std::string_view("tsgecfbk").find(first) == std::string_view::npos)
      return Summary::none;
  }
  const std::string_view trimmed = text::trimmed(text);
  // Every phrase is short and starts with one of these four letters: most
  // cells are passed over unfolded.
  if (trimmed.size() < 4 || trimmed.size() > 32) return Summary::none;
  // Packs four bytes into one integer, the first byte highest, so that a start is compared in one
  // step. Only ASCII capitals are lowered: "TOTA" and "Tota" give the key of "tota". The text must
  // have four bytes, which the size test above ensures.
  const auto packed = [](std::string_view four) {
    std::uint32_t key = 0;
    for (char c : four.substr(0, 4))
      key = key << 8 | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
  };
  // Each phrase in the lists below needs its first four characters here and its first letter in
  // the filter above; one added to a list alone would not be reached. The array size has to grow
  // with the starts.
  static const std::array<std::uint32_t, 16> kStarts = [&] {
    std::array<std::uint32_t, 16> keys{};
    std::size_t at = 0;
    for (std::string_view start : {"tota", "subt", "sub ", "sub-", "gran", "summ", "gesa", "ends",
                                   "sald", "sold", "schl", "clos", "endi", "fina", "bala", "kont"})
      keys[at++] = packed(start);
    return keys;
  }();
  if (std::find(kStarts.begin(), kStarts.end(), packed(trimmed)) == kStarts.end())
    return Summary::none;
  static const std::vector<std::vector<std::string>> kTotals = {{"total"},
                                                                {"totals"},
                                                                {"totales"},
                                                                {"totaux"},
                                                                {"totale"},
                                                                {"totali"},
                                                                {"totaal"},
                                                                {"subtotal"},
                                                                {"sub", "total"},
                                                                {"subtotals"},
                                                                {"grand", "total"},
                                                                {"total", "general"},
                                                                {"totale", "generale"},
                                                                {"summe"},
                                                                {"gesamt"},
                                                                {"gesamtsumme"},
                                                                {"endsumme"},
                                                                {"balance", "total"},
                                                                {"total", "balance"}};
  static const std::vector<std::vector<std::string>> kBalances = {{"saldo", "final"},
                                                                  {"saldo", "finale"},
                                                                  {"solde", "final"},
                                                                  {"endsaldo"},
                                                                  {"schlusssaldo"},
                                                                  {"closing", "balance"},
                                                                  {"ending", "balance"},
                                                                  {"final", "balance"},
                                                                  {"kontostand"},
                                                                  {"balance"},
                                                                  {"saldo"},
                                                                  {"solde"}};
  // The words must equal a phrase in full, so "Total" matches but "Total rent March" does not, and
  // a payee that merely contains the word is left alone.
  const auto words = text::alphanumericWords(text::folded(trimmed));
  if (std::find(kTotals.begin(), kTotals.end(), words) != kTotals.end()) return Summary::total;
  if (std::find(kBalances.begin(), kBalances.end(), words) != kBalances.end())
    return Summary::balance;
  return Summary::none;
}

}  // namespace

// A balance answers true here as well, since such a row sums up others just as a total does;
// isBalanceText is the narrower test.
bool isTotalText(std::string_view text) { return summaryOf(text) != Summary::none; }

bool isBalanceText(std::string_view text) { return summaryOf(text) == Summary::balance; }

// One such cell in any column is enough, mapped or not, so the word is found wherever the file
// puts it.
bool TotalRows::namesTotal(const std::vector<std::string>& row) {
  return std::any_of(row.begin(), row.end(),
                     [](const std::string& cell) { return isTotalText(cell); });
}

bool TotalRows::namesBalance(const std::vector<std::string>& row) {
  return std::any_of(row.begin(), row.end(),
                     [](const std::string& cell) { return isBalanceText(cell); });
}

bool TotalRows::isTotal(const std::vector<std::string>& row, std::int64_t amount,
                        std::optional<std::int64_t> payeeColumn, bool dated, bool last) {
  return isTotal(row, namesTotal(row), amount, payeeColumn, dated, last);
}

// A named row is a total when it is the last, has no date or repeats the running sum; a dated
// "Total" halfway down with another amount stays a movement. An unnamed row must match the sum and
// leave a mapped payee column blank: after -10 and -20, a row of -30 without a payee is a total.
bool TotalRows::isTotal(const std::vector<std::string>& row, bool named, std::int64_t amount,
                        std::optional<std::int64_t> payeeColumn, bool dated, bool last) {
  // One row above is not enough, as a second payment of the same size would look like its sum.
  // Zero is left out because movements that cancel each other also sum to zero.
  const bool sums = known_ && count_ >= 2 && amount != 0 && amount == sum_;
  bool total = false;
  if (named) {
    total = last || !dated || sums;
  } else if (sums && payeeColumn) {
    const std::string* payee = cellAt(row, payeeColumn);
    total = !payee || text::trimmed(*payee).empty();
  }
  // Starting over lets each section add up by itself, so a subtotal is compared with the rows
  // since the last one. As this changes the state, ask once per row, and before add.
  if (total) *this = TotalRows{};
  return total;
}

// After an overflow the sum has wrapped, so known_ stops any match by sum until a total resets it.
// Named rows can still be totals by being last or undated.
void TotalRows::add(std::int64_t amount) {
  ++count_;
  if (__builtin_add_overflow(sum_, amount, &sum_)) known_ = false;
}

namespace {

// A plain amount (a minus or none, at most 15 digits and one decimal mark
// with one or two digits after it) read as the money parser reads it; none
// for any other text, and where the separator or the scale asks more.
std::optional<Money> plainAmount(std::string_view number, const CurrencyCode& currency,
                                 std::optional<char> decimalSeparator) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // A plus sign, a blank or a currency sign in front leaves no whole digits below, which sends the
  // text to the full parser.
  std::size_t at = number.starts_with('-') ? 1 : 0;
  const bool negative = at == 1;
  std::int64_t whole = 0, fraction = 0;
  std::size_t wholeDigits = 0, fractionDigits = 0;
  // Longer runs of digits are left to the money parser before they are summed.
  for (; at < number.size() && isDigit(number[at]); ++at) {
    // Fifteen digits at the largest scale let through, 3, stay below 10^18, which fits in int64.
    // That is why the arithmetic here has no overflow checks.
    if (++wholeDigits > 15) return std::nullopt;
    whole = whole * 10 + (number[at] - '0');
  }
  if (wholeDigits == 0) return std::nullopt;
  if (at < number.size()) {
    const char mark = number[at];
    if ((mark != '.' && mark != ',') || (decimalSeparator && *decimalSeparator != mark))
      return std::nullopt;
    for (++at; at < number.size() && isDigit(number[at]); ++at) {
      // With three digits after it the mark may be a thousands separator, as in 1.234, so such
      // text is left to the full parser.
      if (++fractionDigits > 2) return std::nullopt;
      fraction = fraction * 10 + (number[at] - '0');
    }
    if (fractionDigits == 0 || at != number.size()) return std::nullopt;
  }
  // The first mapping reads every cell as euros; an ISO scale never changes.
  static const std::int64_t kEuroScale = CurrencyCode::eur().minorUnitScale();
  const std::int64_t scale =
      currency == CurrencyCode::eur() ? kEuroScale : currency.minorUnitScale();
  // Turns away more decimals than the currency has, such as 1.50 at scale 0, and scales that would
  // break the digit bound above.
  if (scale < static_cast<std::int64_t>(fractionDigits) || scale > 3) return std::nullopt;
  // Traced for 12.5 at scale 2: whole 12 becomes 1200, the fraction 5 lacks one digit and becomes
  // 50, and the sum is 1250 minor units.
  std::int64_t magnitude = whole;
  for (std::int64_t i = 0; i < scale; ++i) magnitude *= 10;
  for (auto i = static_cast<std::int64_t>(fractionDigits); i < scale; ++i) fraction *= 10;
  magnitude += fraction;
  return Money{negative ? -magnitude : magnitude, currency};
}

}  // namespace

// Text that does not read comes back as a reason, holding the text as passed in rather than the
// trimmed part. Only MoneyError is caught, so other exceptions reach the caller.
AmountResult parseAmount(std::string_view text, const CurrencyCode& currency,
                         std::optional<char> decimalSeparator) {
  std::string_view number = text::trimmed(text);
  if (auto plain = plainAmount(number, currency, decimalSeparator)) return *plain;
  // The expected code is cut off, another ISO code ends the reading, and three letters that are no
  // ISO code stay for the parser to judge. With euros expected, "12.50 USD" gives OtherCurrency
  // with USD instead of 12.50 euros.
  if (auto code = currencyCodeBeside(number)) {
    if (*code == currency.code()) {
      number = withoutCode(number);
    } else if (CurrencyCatalogue::isISOCode(*code)) {
      return ImportFailure::OtherCurrency{*code};
    }
  }
  try {
    return parsingMoney(number, currency, decimalSeparator, false);
  } catch (const MoneyError& e) {
    if (e.is<MoneyError::AmbiguousAmountFormat>()) {
      return ImportFailure::AmbiguousAmount{std::string(text)};
    }
    return ImportFailure::UnreadableAmount{std::string(text)};
  }
}

AmountResult readAmount(const std::vector<std::string>& row, const ImportMapping& mapping,
                        const CurrencyCode& currency) {
  // A mapped amount column rules out the debit and credit columns: if its cell is blank the row
  // fails, and the other two are not consulted.
  if (mapping.amountColumn) {
    if (auto text = textAt(row, mapping.amountColumn)) {
      auto amount = parseAmount(*text, currency, mapping.decimalSeparator);
      auto* value = std::get_if<Money>(&amount);
      // The direction cell decides the sign and the written one is dropped: -25.00 marked "credit"
      // becomes +25.00. chargesPositive has no say on this path.
      if (value && mapping.directionColumn) {
        // Nothing moves either way.
        if (value->minorUnits == 0) return amount;
        const auto cell = textAt(row, mapping.directionColumn);
        const std::optional<bool> out = cell ? directionOf(*cell) : std::nullopt;
        // No default direction is assumed, since a wrong one would turn a payment into income.
        // plan looks for this very reason on a last row named a balance.
        if (!out) return ImportFailure::UnreadableDirection{cell.value_or("")};
        auto size = magnitude(*value, *text);
        if (auto* moved = std::get_if<Money>(&size); moved && *out)
          moved->minorUnits = -moved->minorUnits;
        return size;
      }
      // Here money out is written without a minus: 25.00 becomes -25.00, and a written minus
      // becomes money in. The lowest int64 cannot be negated and fails first.
      if (value && mapping.chargesPositive) {
        if (value->minorUnits == INT64_MIN) return ImportFailure::UnreadableAmount{*text};
        value->minorUnits = -value->minorUnits;
      }
      return amount;
    }
    return ImportFailure::MissingColumn{*mapping.amountColumn};
  }
  auto debitText = textAt(row, mapping.debitColumn);
  auto creditText = textAt(row, mapping.creditColumn);
  // Out 30.00 and in 100.00 give +70.00. If either is zero or does not read, the row falls through
  // to the steps below, which take one column at a time.
  if (debitText && creditText && mapping.netOfBothFilled) {
    auto debit = parseAmount(*debitText, currency, mapping.decimalSeparator);
    auto credit = parseAmount(*creditText, currency, mapping.decimalSeparator);
    const auto* out = std::get_if<Money>(&debit);
    const auto* in = std::get_if<Money>(&credit);
    if (out && in && out->minorUnits != 0 && in->minorUnits != 0) {
      std::int64_t net = 0;
      if (out->minorUnits == INT64_MIN || in->minorUnits == INT64_MIN ||
          __builtin_sub_overflow(std::llabs(in->minorUnits), std::llabs(out->minorUnits), &net))
        return ImportFailure::UnreadableAmount{*debitText};
      return Money{net, currency};
    }
  }
  if (debitText) {
    auto debit = parseAmount(*debitText, currency, mapping.decimalSeparator);
    if (const auto* reason = std::get_if<ImportFailure::Reason>(&debit)) return *reason;
    const Money& value = std::get<Money>(debit);
    // A zero debit gives way to a credit that has text: 0.00 and 45.00 give +45.00. A debit that
    // is not zero wins over the credit, and plan notes the line in bothFilledLines when both are
    // not zero.
    if (value.minorUnits != 0 || !creditText) {
      // The column gives the sign, not the text: 45.00 and -45.00 in the debit column both come
      // out as -45.00.
      auto size = magnitude(value, *debitText);
      if (auto* amount = std::get_if<Money>(&size)) amount->minorUnits = -amount->minorUnits;
      return size;
    }
  }
  if (creditText) {
    auto credit = parseAmount(*creditText, currency, mapping.decimalSeparator);
    if (const auto* reason = std::get_if<ImportFailure::Reason>(&credit)) return *reason;
    return magnitude(std::get<Money>(credit), *creditText);
  }
  // Reached when neither side has text, so the reason has none to show.
  return ImportFailure::UnreadableAmount{""};
}

std::optional<bool> BalanceCheck::timeRunsDown() const {
  // The lists hold the lines that break each direction, so an answer needs exactly one of them
  // empty. With nothing compared, or no stretch of amounts that changes the balance, an empty list
  // proves nothing.
  if (compared == 0 || !moved || oldestFirst.empty() == newestFirst.empty()) return std::nullopt;
  return oldestFirst.empty();
}

// The direction with fewer breaks is taken as the one the file means, oldest first on a tie. The
// reference points into this object and must not outlive it.
const std::vector<std::int64_t>& BalanceCheck::breaks() const {
  return newestFirst.size() < oldestFirst.size() ? newestFirst : oldestFirst;
}

namespace {

// Whether the balance moves by the amounts with the days running oldest
// first (or newest first) down the rows, the rows of each day in either
// order. Every row needs its day, amount and balance.
bool addsUpByDay(const std::vector<BalanceRow>& rows, const DayOf& dayOf, bool oldestFirst) {
  // A day's balance before and after it, for each order its rows fit.
  struct Ends {
    std::int64_t before = 0, after = 0;
  };
  const auto known = [&](std::size_t i) { return rows[i].amount && rows[i].balance; };
  // The ends of the day above, for each order that fitted and joined so far. Both orders are kept,
  // because only the next day may tell which of them is right.
  std::vector<Ends> previous;
  std::optional<std::int64_t> nextDay = rows.empty() ? std::nullopt : dayOf(0);
  for (std::size_t from = 0; from < rows.size();) {
    const std::optional<std::int64_t> day = nextDay;
    if (!day || !known(from)) return false;
    // The rows from `from` up to but not including `to` share one day. nextDay keeps the day that
    // ended the run, so dayOf is asked once per row.
    std::size_t to = from + 1;
    nextDay.reset();
    for (; to < rows.size(); ++to) {
      nextDay = dayOf(to);
      if (nextDay != day) break;
      if (!known(to)) return false;
    }
    std::vector<Ends> ends;
    // Going up, a balance less the one above must be the row's own amount; going down, it is the
    // row above that moved. Take -5 with balance 125, then +20 with balance 130: 130 - 125 is not
    // 20, but 125 - 130 is -5, so this day runs newest first, from 110 before it to 125 after it.
    for (bool up : {true, false}) {
      bool fits = true;
      for (std::size_t i = from + 1; i < to && fits; ++i) {
        std::int64_t change = 0;
        const BalanceRow& moved = up ? rows[i] : rows[i - 1];
        fits = !__builtin_sub_overflow(up ? *rows[i].balance : *rows[i - 1].balance,
                                       up ? *rows[i - 1].balance : *rows[i].balance, &change) &&
               change == *moved.amount;
      }
      // These are the earliest and the latest row of the day in the order tried. The balance
      // before the day is the earliest balance less that row's own amount.
      const BalanceRow& first = up ? rows[from] : rows[to - 1];
      const BalanceRow& last = up ? rows[to - 1] : rows[from];
      Ends span{0, *last.balance};
      if (fits && !__builtin_sub_overflow(*first.balance, *first.amount, &span.before))
        ends.push_back(span);
    }
    // The days that join the day before (oldest first) or after it.
    std::vector<Ends> joined;
    for (const Ends& e : ends) {
      // The first day has nothing to join. Oldest first, the day above must end where this one
      // begins; newest first, this one must end where the day above begins.
      const bool joins =
          from == 0 || std::any_of(previous.begin(), previous.end(), [&](const Ends& p) {
            return oldestFirst ? p.after == e.before : e.after == p.before;
          });
      if (joins) joined.push_back(e);
    }
    // One day that fits in no order, or fits but joins nothing, rules out the whole direction.
    if (joined.empty()) return false;
    previous = std::move(joined);
    from = to;
  }
  return true;
}

}  // namespace

BalanceCheck checkBalance(const std::vector<BalanceRow>& rows) {
  return checkBalance(rows, [&](std::size_t i) { return rows[i].day; });
}

// File order is tried first and settles files that add up as written. The looser test by day runs
// only after that, for files whose rows within a day are listed the other way round from the days.
BalanceCheck checkBalance(const std::vector<BalanceRow>& rows, const DayOf& dayOf) {
  BalanceCheck result = checkBalanceInFileOrder(rows);
  if (result.addsUp() || rows.size() < 2) return result;
  const bool oldestFirst = addsUpByDay(rows, dayOf, true);
  const bool newestFirst = addsUpByDay(rows, dayOf, false);
  // An emptied list marks its direction as fitting, which is what timeRunsDown and breaks go by.
  // If both are emptied, the direction of time stays open.
  if (oldestFirst) result.oldestFirst.clear();
  if (newestFirst) result.newestFirst.clear();
  return result;
}

BalanceCheck checkBalanceInFileOrder(const std::vector<BalanceRow>& rows) {
  BalanceCheck result;
  // Oldest first, a balance is the one before it plus the amounts of the
  // rows since, its own among them; newest first, the one after it plus
  // its own row's amount and those of the rows before the next balance.
  struct Run {
    std::optional<std::size_t> from;  // the row of the last balance
    std::int64_t sum = 0;
    bool known = true;
  };
  // The two differ in when a row's own amount is added: before its balance is compared for oldest,
  // after it for newest. Take amount 10 with balance 110, then -5 with 105. oldest holds -5, and
  // 105 - 110 fits; newest holds 10, but 110 - 105 is 5, so the first row's line breaks newest
  // first and time runs down the file.
  Run oldest, newest;
  const auto add = [](Run& run, const std::optional<std::int64_t>& amount) {
    // An unknown amount or an overflow spoils only the stretch up to the next balance, where a new
    // run starts.
    if (!amount || __builtin_add_overflow(run.sum, *amount, &run.sum)) run.known = false;
  };
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const BalanceRow& row = rows[at];
    add(oldest, row.amount);
    if (row.balance) {
      if (oldest.from && oldest.known) {
        ++result.compared;
        result.moved = result.moved || oldest.sum != 0;
        std::int64_t change = 0;
        if (__builtin_sub_overflow(*row.balance, *rows[*oldest.from].balance, &change) ||
            change != oldest.sum)
          result.oldestFirst.push_back(row.line);
      }
      if (newest.from && newest.known) {
        std::int64_t change = 0;
        if (__builtin_sub_overflow(*rows[*newest.from].balance, *row.balance, &change) ||
            change != newest.sum)
          result.newestFirst.push_back(rows[*newest.from].line);
      }
      // Each balance is measured from the last one written, not from a computed one, so a single
      // wrong figure does not spread to the rest of the file.
      oldest = Run{at, 0, true};
      newest = Run{at, 0, true};
    }
    add(newest, row.amount);
  }
  return result;
}

ImportPlan plan(const CSVDocument& document, const ImportMapping& mapping, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing,
                const CalendarDate& today) {
  ImportPlan result;
  // Built once from the existing fingerprints; the rows of this file are not added to it, so they
  // are not compared with each other.
  const ImportDuplicates::Index index(existing);
  detail::FreshIdentifiers identifiers;
  // A first row that reads as a movement is no header.
  const bool headerIsMovement =
      mapping.hasAmountColumn() && cellAt(document.headers, mapping.dateColumn) &&
      DateFormatDetector::parseExportDate(*cellAt(document.headers, mapping.dateColumn),
                                          mapping.dateFormat, today) &&
      std::holds_alternative<Money>(readAmount(document.headers, mapping, currency));
  std::vector<BalanceRow> balanceRows;
  TotalRows totals;
  std::optional<std::int64_t> closingRow;
  // Lines count the header and the rows the document kept, so the first data row is 2. With a
  // movement in the header's place, that movement is 1.
  std::int64_t line = headerIsMovement ? 0 : 1;
  const std::size_t count = document.rows.size() + (headerIsMovement ? 1 : 0);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& row =
        headerIsMovement ? (i == 0 ? document.headers : document.rows[i - 1]) : document.rows[i];
    ++line;
    // The balance follows every row that is not left out, an unreadable
    // one too where its amount reads.
    auto balanced = [&](std::optional<std::int64_t> amount, std::optional<std::int64_t> day) {
      if (!mapping.balanceColumn) return;
      std::optional<std::int64_t> balance;
      // A balance that does not read is stored as none; the check then carries the amounts on to
      // the next row that has one.
      if (auto text = textAt(row, mapping.balanceColumn)) {
        const auto read = parseAmount(*text, currency, mapping.decimalSeparator);
        if (const auto* money = std::get_if<Money>(&read)) balance = money->minorUnits;
      }
      if (!amount) {
        const auto read = readAmount(row, mapping, currency);
        if (const auto* money = std::get_if<Money>(&read)) amount = money->minorUnits;
      }
      balanceRows.push_back({line, amount, balance, day});
    };
    auto fail = [&](ImportFailure::Reason reason) {
      result.failures.push_back({identifiers.next(), line, std::move(reason), false});
      balanced(std::nullopt, std::nullopt);
    };
    if (!mapping.hasAmountColumn()) {
      fail(ImportFailure::NoAmountColumn{});
      continue;
    }
    // Comes before date and amount are read, so that a pending row with gaps in them is counted
    // here and not listed as a failure.
    if (auto status = textAt(row, mapping.statusColumn); status && isPendingStatus(*status)) {
      ++result.pendingRowsLeftOut;
      continue;
    }
    const std::string* dateCell = cellAt(row, mapping.dateColumn);
    // A blank date means pending only when the mapping says so. A row too short to have the cell
    // is a failure instead, just below.
    if (mapping.blankDateIsPending && dateCell && text::trimmed(*dateCell).empty()) {
      ++result.pendingRowsLeftOut;
      continue;
    }
    if (!dateCell) {
      fail(ImportFailure::MissingColumn{mapping.dateColumn});
      continue;
    }
    auto date = DateFormatDetector::parseExportDate(*dateCell, mapping.dateFormat, today);
    // A total without a date of its own stands under the row above it.
    const bool dated = date.has_value();
    // The borrowed date only serves to list the row; dated stays false, and isTotal weighs that.
    // With no candidate above there is nothing to borrow, and the row fails.
    if (!date && !result.candidates.empty() && TotalRows::namesTotal(row))
      date = result.candidates.back().date;
    if (!date) {
      fail(ImportFailure::UnreadableDate{*dateCell});
      continue;
    }
    auto amount = readAmount(row, mapping, currency);
    // The last row named a balance says no direction: its balance as
    // written.
    if (const auto* unread = std::get_if<ImportFailure::Reason>(&amount);
        unread && std::holds_alternative<ImportFailure::UnreadableDirection>(*unread) &&
        i + 1 == count && TotalRows::namesBalance(row)) {
      ImportMapping written = mapping;
      written.directionColumn.reset();
      written.chargesPositive = false;
      amount = readAmount(row, written, currency);
    }
    if (auto* reason = std::get_if<ImportFailure::Reason>(&amount)) {
      // The date was borrowed, so the row is reported for the date it lacks rather than for its
      // amount.
      if (!dated) {
        fail(ImportFailure::UnreadableDate{*dateCell});
        continue;
      }
      fail(std::move(*reason));
      continue;
    }
    // Copied out now because the amount itself is moved into the candidate further down.
    const std::int64_t minor = std::get<Money>(amount).minorUnits;
    const bool total = totals.isTotal(row, minor, mapping.payeeColumn, dated, i + 1 == count);
    if (!dated && !total) {
      fail(ImportFailure::UnreadableDate{*dateCell});
      continue;
    }
    ImportCandidate candidate{identifiers.next(),
                              line,
                              accountID,
                              *date,
                              textAt(row, mapping.payeeColumn),
                              std::get<Money>(std::move(amount)),
                              textAt(row, mapping.memoColumn),
                              false,
                              true};
    if (total) {
      // Listed, and imported only when ticked; the balance does not move
      // by it. A last row named a balance is the file's closing balance.
      candidate.isTotal = true;
      candidate.isSelected = false;
      if (i + 1 == count && TotalRows::namesBalance(row)) {
        candidate.isClosingBalance = true;
        // Kept aside as the fallback for files whose balance column gives no closing balance.
        closingRow = minor;
      }
      result.candidates.push_back(std::move(candidate));
      // Leaving here skips the running sum and the duplicate check as well.
      continue;
    }
    // Pending, failed and total rows do not get this far, so a later total is compared with the
    // movements alone.
    totals.add(minor);
    if (!mapping.amountColumn && filledBoth(row, mapping, currency))
      result.bothFilledLines.push_back(line);
    // A duplicate stays in the list but unticked, which leaves the choice open to import it after
    // all.
    candidate.isDuplicate = index.isDuplicate(candidate.date, candidate.amount);
    candidate.isSelected = !candidate.isDuplicate;
    // Must come before the candidate is moved into the list on the next line. Passing the amount
    // also spares a second reading of the row.
    balanced(candidate.amount.minorUnits, candidate.date.daysSinceEpoch());
    result.candidates.push_back(std::move(candidate));
  }
  if (!balanceRows.empty()) {
    const BalanceCheck check = checkBalance(balanceRows);
    // Breaks do not stop the closing balance: it is still looked for in the next step, using
    // whichever direction can be made out.
    if (!check.addsUp()) result.balanceBreaks = check.breaks();
    result.closingBalance = closingBalanceOf(balanceRows, check, result.candidates);
  }
  // A balance column wins over a last row named a balance. That row serves when no column is
  // mapped, when no balance in it reads, or when the direction of time stays unknown.
  if (!result.closingBalance) result.closingBalance = closingRow;
  return result;
}

}  // namespace coffer::CSVImporter
