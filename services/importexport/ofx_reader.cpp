/*
 * Reads a statement by searching the text for tags, whatever their letter case, and cutting out
 * the values between them. parse() makes separate passes over the same text: blocks() cuts out the
 * transactions, and sections() finds the statements and names their accounts. Each block then goes
 * through tags() and entry(), and sectionAt() joins it to its statement by position. That join
 * rests on both passes using the one view left after the byte order mark is removed, since all
 * offsets are measured from its start.
 */
#include "services/importexport/ofx_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"
#include "services/importexport/statement_text.h"

namespace coffer::OFXParser {

namespace {

constexpr std::string_view kOpening = "<STMTTRN>";
constexpr std::string_view kClosing = "</STMTTRN>";

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The position of `needle` (upper-case ASCII) in `text` from `from`, ignoring
// letter case; npos when absent.
std::size_t findIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // The first character is compared exactly, so it must be one without letter case, as '<' is.
  const char first = needle.front();
  for (std::size_t pos = from; pos + needle.size() <= text.size(); ++pos) {
    // The needles all begin with '<', found quickly.
    const void* hit = std::memchr(text.data() + pos, first, text.size() - needle.size() + 1 - pos);
    if (!hit) return std::string_view::npos;
    // Moves straight to the hit. If the rest of the needle does not match there, the loop's ++pos
    // resumes one character behind it.
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    bool same = true;
    for (std::size_t i = 1; i < needle.size() && same; ++i) {
      same = asciiUpper(text[pos + i]) == needle[i];
    }
    if (same) return pos;
  }
  return std::string_view::npos;
}

// A plain ASCII name is converted directly; a name with any other character goes through the
// Unicode conversion. Either way entry() can look tags up by their upper-case names.
std::string upperCasedName(std::string_view name) {
  if (std::all_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string result(name);
    for (char& c : result) c = asciiUpper(c);
    return result;
  }
  return text::upperCased(name);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Steps over the text just put in, so that it is not searched again: "&amp;amp;" becomes
    // "&amp;" and not "&". `from` must not be empty, or the loop would never end.
    pos += to.size();
  }
}

// The pointer leads into the map and is good only as long as the map keeps that element.
const std::string* valueOf(const std::unordered_map<std::string, std::string>& tags,
                           const std::string& name) {
  auto found = tags.find(name);
  return found == tags.end() ? nullptr : &found->second;
}

// The value after `tag` at `at`, up to the next tag or line break, trimmed.
std::string_view valueAfter(std::string_view text, std::size_t at, std::string_view tag) {
  // One rule serves both forms: in SGML the value ends at the next tag or line break, in XML at
  // the '<' of its own closing tag.
  std::size_t start = at + tag.size(), end = start;
  while (end < text.size() && text[end] != '<' && !statementtext::lineBreakLength(text, end)) ++end;
  return text::trimmedBlanks(text.substr(start, end - start));
}

// One statement aggregate: where it opens, whether it is an investment
// statement, and the account it names: its bank (or broker) id, account id
// and account type, told apart by all three.
struct Section {
  std::size_t open = 0;
  bool investment = false;
  std::string kind;  // the statement's aggregate
  std::optional<std::string> bank, id, type;
  // Filled in by nameAccounts(); stays absent when the section has no id.
  std::optional<std::string> account;
};

// The value of `tag` within [from, to), decoded; absent when missing or empty.
std::optional<std::string> valueWithin(std::string_view text, std::string_view tag,
                                       std::size_t from, std::size_t to) {
  // Searching only the first `to` characters keeps the tag and its value inside the range. The
  // view still begins at the start of the text, so the position found needs no adjustment.
  std::size_t at = findIgnoringCase(text.substr(0, to), tag, from);
  if (at == std::string_view::npos) return std::nullopt;
  auto value = valueAfter(text.substr(0, to), at, tag);
  if (value.empty()) return std::nullopt;
  return decodeEntities(value);
}

// Each account's name: its account id, with its type where another account
// of the file shares the id, and its bank id where one shares id and type.
void nameAccounts(std::vector<Section>& all) {
  // Compares each section with all of them, itself included, which sets neither flag. Id 123 as
  // CHECKING and as SAVINGS gives "123 (CHECKING)" and "123 (SAVINGS)"; two CHECKING accounts 123
  // at banks A and B give "A 123" and "B 123". Two statements of one account agree in all three
  // parts and so get the same name.
  for (auto& section : all) {
    if (!section.id) continue;
    bool otherType = false, otherBank = false;
    for (const auto& other : all) {
      if (!other.id || *other.id != *section.id) continue;
      otherType = otherType || other.type != section.type;
      otherBank = otherBank || (other.type == section.type && other.bank != section.bank);
    }
    std::string name = *section.id;
    if (otherType && section.type) name += " (" + *section.type + ")";
    if (otherBank && section.bank) name = *section.bank + " " + name;
    section.account = std::move(name);
  }
}

std::vector<Section> sections(std::string_view text) {
  std::vector<Section> result;
  // The leading '<' of each tag keeps "<STMTRS>" from matching inside "<CCSTMTRS>".
  for (std::string_view tag : {std::string_view("<STMTRS>"), std::string_view("<CCSTMTRS>"),
                               std::string_view("<INVSTMTRS>")}) {
    for (std::size_t at = findIgnoringCase(text, tag, 0); at != std::string_view::npos;
         at = findIgnoringCase(text, tag, at + tag.size())) {
      Section section;
      section.open = at;
      section.investment = tag == "<INVSTMTRS>";
      section.kind = tag == "<STMTRS>" ? "BANK" : tag == "<CCSTMTRS>" ? "CREDITCARD" : "INVESTMENT";
      result.push_back(std::move(section));
    }
  }
  // The tags were searched one after another, so the list is grouped by kind. Both the section
  // ends worked out below and the binary search in sectionAt() need it ordered by position.
  std::sort(result.begin(), result.end(),
            [](const Section& a, const Section& b) { return a.open < b.open; });
  for (std::size_t i = 0; i < result.size(); ++i) {
    // A section runs to the opening of the next one, or to the end of the text for the last; its
    // own closing tag is not looked for.
    std::size_t end = i + 1 < result.size() ? result[i + 1].open : text.size();
    // The account the statement is from, not one a transfer goes to.
    std::size_t from = result[i].open;
    for (std::string_view aggregate : {"<BANKACCTFROM>", "<CCACCTFROM>", "<INVACCTFROM>"}) {
      std::size_t at = findIgnoringCase(text.substr(0, end), aggregate, from);
      if (at == std::string_view::npos) continue;
      std::string closing = "</" + std::string(aggregate.substr(1));
      std::size_t close = findIgnoringCase(text.substr(0, end), closing, at);
      // If the account aggregate is never closed, the rest of the section is searched.
      std::size_t to = close == std::string_view::npos ? end : close;
      Section& section = result[i];
      section.id = valueWithin(text, "<ACCTID>", at, to);
      section.bank = valueWithin(text, "<BANKID>", at, to);
      if (!section.bank) section.bank = valueWithin(text, "<BROKERID>", at, to);
      section.type = valueWithin(text, "<ACCTTYPE>", at, to);
      // The statement's kind stands in for a missing ACCTTYPE, so a card and a bank account with
      // the same id still get different names, such as "123 (CREDITCARD)" and "123 (CHECKING)".
      if (!section.type) section.type = section.kind;
      break;
    }
    if (!result[i].id) result[i].id = valueWithin(text, "<ACCTID>", from, end);
    if (result[i].id && !result[i].type) result[i].type = result[i].kind;
  }
  nameAccounts(result);
  return result;
}

// The section a position lies in: the last one opened before it.
const Section* sectionAt(const std::vector<Section>& all, std::size_t pos) {
  // `all` must be sorted by open. With sections opening at 100 and 900, position 500 finds the one
  // at 100, and position 50 lies before them all and gives null. The pointer leads into `all`,
  // which must not change while it is in use.
  auto after = std::upper_bound(all.begin(), all.end(), pos,
                                [](std::size_t p, const Section& s) { return p < s.open; });
  return after == all.begin() ? nullptr : &*std::prev(after);
}

// The trades and income of investment statements, which hold one INVTRAN
// each; their cash lines hold none.
std::int64_t investmentTrades(std::string_view text, const std::vector<Section>& all) {
  constexpr std::string_view kTrade = "<INVTRAN>";
  std::int64_t count = 0;
  for (std::size_t at = findIgnoringCase(text, kTrade, 0); at != std::string_view::npos;
       at = findIgnoringCase(text, kTrade, at + kTrade.size())) {
    const Section* section = sectionAt(all, at);
    if (section && section->investment) ++count;
  }
  return count;
}

}  // namespace

StatementFile parse(std::string_view text) {
  text = statementtext::withoutByteOrderMark(text);
  // The needle has no closing '>', so an opening tag with attributes is found as well.
  if (findIgnoringCase(text, "<OFX", 0) == std::string_view::npos) {
    throw ImportError(ImportError::NotAStatement{});
  }
  auto found = blocks(text);
  const auto all = sections(text);
  StatementFile file;
  file.investmentRecords = investmentTrades(text, all);
  if (found.empty() && file.investmentRecords == 0) throw ImportError(ImportError::EmptyFile{});
  // Trades count towards the limit although they give no entries: 15,000 transactions and 6,000
  // trades make 21,000 and are refused. The test comes before any entry is built.
  if (static_cast<std::int64_t>(found.size()) + file.investmentRecords > maxRecords) {
    throw ImportError(ImportError::TooManyRecords{
        static_cast<std::int64_t>(found.size()) + file.investmentRecords, maxRecords});
  }
  file.format = StatementFormat::ofx;
  file.currency = currency(text);
  file.entries.reserve(found.size());
  // A cash line of an investment statement (INVBANKTRAN) reads as a bank line.
  for (const auto& block : found) {
    // block.text is a view into `text`, so the distance between the two data pointers is the
    // block's offset, on the same scale as Section::open.
    const Section* section =
        sectionAt(all, static_cast<std::size_t>(block.text.data() - text.data()));
    file.entries.push_back(entry(tags(block.text), block.line));
    // A transaction that stands before the first statement tag has no section and is left without
    // an account.
    if (section) file.entries.back().account = section->account;
  }
  // Only trades can have been found here, as a file with neither kind has already been refused
  // above.
  if (file.entries.empty()) {
    throw ImportError(ImportError::InvestmentsOnly{file.investmentRecords});
  }
  // entry() has put the dates into year-month-day order through isoDate().
  file.suggestedDateFormat = DateFormatHint::iso;
  file.closingBalance = ledgerBalance(text);
  return file;
}

std::vector<Block> blocks(std::string_view text) {
  std::vector<Block> result;
  std::int64_t line = 1;
  std::size_t counted = 0;  // line breaks are counted up to here
  std::size_t from = 0;
  while (true) {
    std::size_t open = findIgnoringCase(text, kOpening, from);
    if (open == std::string_view::npos) break;
    line += static_cast<std::int64_t>(
        statementtext::lineBreakCount(text.substr(counted, open - counted)));
    counted = open;
    std::size_t start = open + kOpening.size();
    std::size_t close = findIgnoringCase(text, kClosing, start);
    if (close == std::string_view::npos) break;
    result.push_back({text.substr(start, close - start), line});
    from = close + kClosing.size();
  }
  return result;
}

std::unordered_map<std::string, std::string> tags(std::string_view block) {
  std::unordered_map<std::string, std::string> result;
  std::size_t open = block.find('<');
  while (open != std::string_view::npos) {
    // In "<NAME>Shop<MEMO>Card" the first round takes NAME and then everything up to the next '<',
    // "Shop"; the second takes MEMO and runs to the end of the block.
    std::size_t close = block.find('>', open + 1);
    if (close == std::string_view::npos) break;
    std::size_t next = block.find('<', close + 1);
    std::string_view name = block.substr(open + 1, close - open - 1);
    std::string_view value =
        block.substr(close + 1, (next == std::string_view::npos ? block.size() : next) - close - 1);
    if (!name.starts_with('/') && !name.starts_with('?')) {
      std::string key = upperCasedName(name);
      // A name enters the map only with a non-empty value, so an empty first occurrence does not
      // keep a later, filled one out.
      if (!result.contains(key)) {
        // Decoding has to follow the cutting: an "&lt;" decoded earlier would look like the start
        // of a tag.
        std::string decoded = decodeEntities(value);
        auto trimmed = text::trimmed(decoded);
        if (!trimmed.empty()) result.emplace(std::move(key), std::string(trimmed));
      }
    }
    open = next;
  }
  return result;
}

std::string decodeEntities(std::string_view text) {
  std::string result(text);
  if (text.find('&') == std::string_view::npos) return result;
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> replacements = {{
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&apos;", "'"},
      {"&#38;", "&"},
      {"&amp;", "&"},
  }};
  // The order of the table matters. "&amp;" is decoded last, so "&amp;lt;" ends as the text "&lt;"
  // and is not decoded a second time into "<".
  for (const auto& [from, to] : replacements) replaceAll(result, from, to);
  return result;
}

std::string isoDate(std::string_view text) {
  // Only the first eight characters must be digits. The time and zone behind them are dropped
  // without moving the date, so the day stays the one written in the file.
  if (text.size() < 8 ||
      !std::all_of(text.begin(), text.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(text);
  }
  std::string result;
  result.reserve(10);
  result.append(text.substr(0, 4)).append("-").append(text.substr(4, 2)).append("-");
  result.append(text.substr(6, 2));
  return result;
}

StatementEntry entry(const std::unordered_map<std::string, std::string>& tags, std::int64_t line) {
  StatementEntry result;
  result.line = line;
  const std::string* posted = valueOf(tags, "DTPOSTED");
  // A missing DTPOSTED gives an empty date text and does not drop the entry.
  result.rawDate = isoDate(posted ? std::string_view(*posted) : std::string_view());
  if (const std::string* amount = valueOf(tags, "TRNAMT")) {
    result.rawAmount = std::string(text::trimmedBlanks(*amount));
  }
  const std::string* memo = valueOf(tags, "MEMO");
  const std::string* name = valueOf(tags, "NAME");
  auto nameText = name ? nonEmptyTrimmed(*name) : std::nullopt;
  // With a usable NAME, the payee is NAME and the memo is MEMO. Without one, MEMO becomes the
  // payee and the memo stays absent, so the same text does not appear twice.
  if (nameText) {
    result.payee = std::move(nameText);
    if (memo) result.memo = *memo;
  } else if (memo) {
    result.payee = *memo;
  }
  if (const std::string* id = valueOf(tags, "FITID")) result.externalID = nonEmptyTrimmed(*id);
  if (const std::string* kind = valueOf(tags, "TRNTYPE")) result.kind = upperCasedName(*kind);
  return result;
}

std::optional<std::string> ledgerBalance(std::string_view text) {
  constexpr std::string_view kBalance = "<LEDGERBAL>", kAmount = "<BALAMT>";
  const std::size_t balance = findIgnoringCase(text, kBalance, 0);
  if (balance == std::string_view::npos) return std::nullopt;
  // Starts behind the LEDGERBAL tag, so a BALAMT that stands earlier in the text, under another
  // balance, is not taken.
  const std::size_t at = findIgnoringCase(text, kAmount, balance + kBalance.size());
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t start = at + kAmount.size(), end = start;
  while (end < text.size() && text[end] != '<' && !statementtext::lineBreakLength(text, end)) ++end;
  return nonEmptyTrimmed(text.substr(start, end - start));
}

std::optional<CurrencyCode> currency(std::string_view text) {
  constexpr std::string_view tag = "<CURDEF>";
  std::size_t at = findIgnoringCase(text, tag, 0);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t start = at + tag.size(), end = start;
  while (end < text.size() && text[end] != '<' && !statementtext::lineBreakLength(text, end)) ++end;
  auto code = text::trimmedBlanks(text.substr(start, end - start));
  // Tested before a CurrencyCode is built: "EURO" fails on its length and "E1R" on its digit, and
  // both leave the currency absent. As only the first CURDEF is read, a later one does not make up
  // for it.
  if (code.size() != 3 || !std::all_of(code.begin(), code.end(), isAsciiLetter)) {
    return std::nullopt;
  }
  return CurrencyCode(code);
}

}  // namespace coffer::OFXParser
