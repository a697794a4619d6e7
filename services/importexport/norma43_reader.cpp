/*
 * Turns a fixed-width statement into entries in one pass over its non-blank lines. parse() first
 * asks recognizes(), then lets the two-character code of a line drive a small state machine: one
 * movement may be open, concept lines add text to it, and any other code closes it. Closing runs
 * entry(), which cuts the columns with field() and shapes them with isoDate() and signedAmount().
 * The open movement holds a view into the caller's text, so that text must stay in place while
 * parse() runs.
 */
#include "services/importexport/norma43_reader.h"

#include <algorithm>
#include <optional>

#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"
#include "services/importexport/statement_text.h"

namespace coffer::Norma43Parser {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

// A movement whose concepts are still being read.
struct Movement {
  std::int64_t line = 0;
  std::string_view record;
  // Two items for each "23" record, blank halves included. The order counts, because entry() reads
  // the payee from the front item.
  std::vector<std::string> concepts;
};

}  // namespace

// Built at the first call and kept for the life of the program, so references and iterators into
// it stay valid.
const std::map<std::string, CurrencyCode, std::less<>>& currencies() {
  static const std::map<std::string, CurrencyCode, std::less<>> table = {
      {"978", CurrencyCode::eur()},
      {"840", CurrencyCode::usd()},
      {"826", CurrencyCode::gbp()},
      {"756", CurrencyCode::chf()},
  };
  return table;
}

std::vector<std::pair<std::int64_t, std::string_view>> lines(std::string_view text) {
  std::vector<std::pair<std::int64_t, std::string_view>> result;
  std::int64_t number = 0;
  for (auto line : statementtext::lines(statementtext::withoutByteOrderMark(text))) {
    ++number;
    if (!text::trimmedBlanks(line).empty()) result.emplace_back(number, line);
  }
  return result;
}

bool recognizes(std::string_view text) {
  // Only the first non-blank line counts: find it without cutting the rest.
  text = statementtext::withoutByteOrderMark(text);
  std::string_view first;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !statementtext::lineBreakLength(text, end)) ++end;
    first = text.substr(start, end - start);
    if (!text::trimmedBlanks(first).empty()) break;
    // Skips the whole line break, so a two-character one is not taken for an extra blank line. At
    // the end of the text the step is still at least 1, which carries start past text.size() and
    // ends the loop.
    start = end + std::max<std::size_t>(statementtext::lineBreakLength(text, end), 1);
  }
  return first.size() >= 32 && first.starts_with("11") && allDigits(first.substr(0, 32));
}

// Positions count characters and not bytes, because an accented letter takes several bytes in
// UTF-8 and byte columns would shift everything after it. A line that ends before `first` gives
// the empty text.
std::string field(std::string_view line, std::size_t first, std::size_t last) {
  // Walk characters: a code point that joins the one before stays with it.
  std::size_t position = 0, pos = 0, start = std::string_view::npos;
  while (pos < line.size()) {
    std::size_t next = pos + statementtext::codePointLength(line, pos);
    while (next < line.size() && statementtext::joinsPrevious(line, next)) {
      next += statementtext::codePointLength(line, next);
    }
    ++position;
    if (position == first) start = pos;
    if (position == last) return std::string(line.substr(start, next - start));
    pos = next;
  }
  return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

std::string isoDate(std::string_view text) {
  // "240307" gives "2024-03-07". Only the shape is tested here, not whether the month and day
  // exist.
  if (text.size() != 6 || !allDigits(text)) return std::string(text);
  std::string result = "20";
  result.append(text.substr(0, 2)).append("-").append(text.substr(2, 2)).append("-");
  result.append(text.substr(4, 2));
  return result;
}

std::string signedAmount(std::string_view key, std::string_view amount) {
  if (amount.size() == 14 && allDigits(amount) && (key == "1" || key == "2")) {
    std::string_view whole = amount.substr(0, 12);
    // Key "1" with "00000000012345" has the whole part "000000000123", cut to "123", and gives
    // "-123.45". When the whole part is all zeros nothing is left of it, and "0" is put in its
    // place.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    std::string result = key == "1" ? "-" : "";
    result.append(whole.empty() ? "0" : whole).append(".").append(amount.substr(12, 2));
    return result;
  }
  if (key.empty() && amount.empty()) return {};
  return std::string(key) + "/" + std::string(amount);
}

StatementEntry entry(std::int64_t line, std::string_view record,
                     const std::vector<std::string>& concepts) {
  StatementEntry result;
  result.line = line;
  result.rawDate = isoDate(field(record, 11, 16));
  result.rawAmount = signedAmount(field(record, 28, 28), field(record, 29, 42));
  // The payee is the first concept alone, while the memo joins all of them, so the payee's text
  // appears in the memo too.
  if (!concepts.empty()) result.payee = nonEmptyTrimmed(concepts.front());
  std::string memo;
  for (const auto& concept_ : concepts) {
    auto trimmed = text::trimmed(concept_);
    if (trimmed.empty()) continue;
    if (!memo.empty()) memo += ' ';
    memo += trimmed;
  }
  if (!memo.empty()) result.memo = std::move(memo);
  return result;
}

StatementFile parse(std::string_view text) {
  if (!recognizes(text)) throw ImportError(ImportError::NotAStatement{});
  StatementFile file;
  file.format = StatementFormat::norma43;
  const auto kept = lines(text);
  file.entries.reserve(std::min<std::size_t>(kept.size(), maxRecords));
  std::optional<Movement> movement;
  // The account key (bank, branch, account number) of the last header.
  std::optional<std::string> account;
  // Does nothing when no movement is open. The entry takes the account as it stands at this
  // moment, so a header must finish the movement before it replaces `account`.
  auto finish = [&] {
    if (!movement) return;
    file.entries.push_back(entry(movement->line, movement->record, movement->concepts));
    file.entries.back().account = account;
    movement.reset();
  };
  for (const auto& [number, line] : kept) {
    std::string_view code = line.substr(0, 2);
    if (code == "11") {
      finish();
      account = nonEmptyTrimmed(field(line, 3, 20));
      // The first header with a known currency key decides for the whole file; later ones change
      // only the account.
      if (!file.currency) {
        std::string key = field(line, 48, 50);
        if (auto known = currencies().find(key); known != currencies().end()) {
          file.currency = known->second;
        }
      }
    } else if (code == "22") {
      finish();
      // finish() has just stored the movement before this one, so the size is the number of
      // earlier movements: the 20,001st finds 20,000 and stops.
      if (static_cast<std::int64_t>(file.entries.size()) >= maxRecords) {
        throw ImportError(ImportError::TooManyRecords{maxRecords + 1, maxRecords});
      }
      movement = Movement{number, line, {}};
    } else if (code == "23") {
      // A concept with no open movement, such as one after a record of another kind, is ignored.
      if (movement) {
        movement->concepts.push_back(field(line, 5, 42));
        movement->concepts.push_back(field(line, 43, 80));
      }
    } else {
      finish();
    }
  }
  // No further record closes the last movement when the text ends with it or its concepts.
  finish();
  if (file.entries.empty()) throw ImportError(ImportError::EmptyFile{});
  file.suggestedDateFormat = DateFormatHint::iso;
  return file;
}

}  // namespace coffer::Norma43Parser
