#include "services/importexport/ledger_exporter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/dates/timestamp.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {
namespace {

using json::Json;

void indent(std::string& out, int depth) {
  static constexpr std::string_view kSpaces = "                                ";
  auto width = static_cast<std::size_t>(depth) * 2;
  for (; width > kSpaces.size(); width -= kSpaces.size()) out += kSpaces;
  out.append(kSpaces.data(), width);
}

bool needsEscape(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || c == '/';
}

void writeString(std::string& out, std::string_view s) {
  if (!text::isValidUtf8(s)) throw EncodingError("text is not valid UTF-8");
  out += '"';
  std::size_t run = 0;  // start of the characters not yet written
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (!needsEscape(c)) continue;
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        out += escape;
      }
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
}

// Pretty-printed with two spaces a level; object keys come sorted (the
// object type of nlohmann keeps them in order).
void writeValue(std::string& out, const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ",\n";
        first = false;
        indent(out, depth + 1);
        writeString(out, key);
        out += ": ";
        writeValue(out, member, depth + 1);
      }
      out += '\n';
      indent(out, depth);
      out += '}';
      return;
    }
    case Json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out += "[\n";
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ",\n";
        first = false;
        indent(out, depth + 1);
        writeValue(out, element, depth + 1);
      }
      out += '\n';
      indent(out, depth);
      out += ']';
      return;
    }
    case Json::value_t::string:
      writeString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    default:
      out += value.dump();  // booleans, null, other numbers
  }
}

// The members of one pretty-printed object, written in the order given
// (which must be the sorted order of the keys).
class ObjectWriter {
 public:
  ObjectWriter(std::string& out, int depth) : out_(out), depth_(depth) { out_ += '{'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;
  ~ObjectWriter() {
    if (first_) {
      out_ += '}';
      return;
    }
    out_ += '\n';
    indent(out_, depth_);
    out_ += '}';
  }

  // Starts the member; its value is written next at depth() + 1.
  std::string& key(std::string_view name) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    indent(out_, depth_ + 1);
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    return out_;
  }
  int depth() const { return depth_; }

 private:
  std::string& out_;
  int depth_;
  bool first_ = true;
};

void writeInteger(std::string& out, std::int64_t v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void writeUuid(std::string& out, const Uuid& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[38];
  std::size_t at = 0;
  text[at++] = '"';
  for (std::size_t i = 0; i < id.bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
    text[at++] = kHex[id.bytes[i] >> 4];
    text[at++] = kHex[id.bytes[i] & 0x0f];
  }
  text[at++] = '"';
  out.append(text, at);
}

void writeDate(std::string& out, const CalendarDate& date, int depth) {
  ObjectWriter o(out, depth);
  writeInteger(o.key("day"), date.day);
  writeInteger(o.key("month"), date.month);
  writeInteger(o.key("year"), date.year);
}

void writeMoney(std::string& out, const Money& money, int depth) {
  ObjectWriter o(out, depth);
  {
    ObjectWriter currency(o.key("currency"), depth + 1);
    writeString(currency.key("code"), money.currency.code());
  }
  writeInteger(o.key("minorUnits"), money.minorUnits);
}

// The JSON forms of the records that come by the hundred thousand, written
// straight to text: the same members as their toJson, in sorted order (a test
// holds the two together).
void writeRecord(std::string& out, const Entry& e, int depth) {
  ObjectWriter o(out, depth);
  writeUuid(o.key("accountID"), e.accountID);
  writeMoney(o.key("amount"), e.amount, depth + 1);
  if (e.categoryID) writeUuid(o.key("categoryID"), *e.categoryID);
  writeUuid(o.key("id"), e.id);
}

void writeRecord(std::string& out, const LedgerTransaction& t, int depth) {
  ObjectWriter o(out, depth);
  writeDate(o.key("date"), t.date, depth + 1);
  std::string& entries = o.key("entries");
  if (t.entries.empty()) {
    entries += "[]";
  } else {
    entries += "[\n";
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
      indent(entries, depth + 2);
      writeRecord(entries, t.entries[i], depth + 2);
      entries += i + 1 < t.entries.size() ? ",\n" : "\n";
    }
    indent(entries, depth + 1);
    entries += ']';
  }
  writeUuid(o.key("id"), t.id);
  if (t.invoiceDate) writeDate(o.key("invoiceDate"), *t.invoiceDate, depth + 1);
  if (t.memo) writeString(o.key("memo"), *t.memo);
  if (t.payeeID) writeUuid(o.key("payeeID"), *t.payeeID);
  if (t.refundsTransactionID) writeUuid(o.key("refundsTransactionID"), *t.refundsTransactionID);
  writeString(o.key("status"), toText(t.status));
  if (t.vatRate) writeInteger(o.key("vatRate"), *t.vatRate);
}

void writeRecord(std::string& out, const ReceiptLineItem& l, int depth) {
  ObjectWriter o(out, depth);
  writeUuid(o.key("categoryID"), l.categoryID);
  writeUuid(o.key("id"), l.id);
  writeString(o.key("kind"), toText(l.kind));
  writeMoney(o.key("lineTotal"), l.lineTotal, depth + 1);
  if (l.productID) writeUuid(o.key("productID"), *l.productID);
  writeInteger(o.key("quantityMilli"), l.quantityMilli);
  if (l.quantityUnit) writeString(o.key("quantityUnit"), toText(*l.quantityUnit));
  writeString(o.key("rawText"), l.rawText);
  if (l.receiptID) writeUuid(o.key("receiptID"), *l.receiptID);
  writeUuid(o.key("transactionID"), l.transactionID);
  if (l.unitPrice) writeMoney(o.key("unitPrice"), *l.unitPrice, depth + 1);
}

// Every other record through its own toJson.
template <class T>
void writeRecord(std::string& out, const T& record, int depth) {
  writeValue(out, record.toJson(), depth);
}

// Hands the text written so far to the sink once it passes a chunk, so a
// file export never holds more than a chunk of text.
class ChunkedOut {
 public:
  explicit ChunkedOut(const LedgerExporter::JsonSink& sink) : sink_(sink) {
    text_.reserve(kChunk + kChunk / 4);
  }
  std::string& text() { return text_; }
  void flushIfFull() {
    if (text_.size() >= kChunk) flush();
  }
  void flush() {
    if (text_.empty()) return;
    sink_(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  const LedgerExporter::JsonSink& sink_;
  std::string text_;
};

// A top-level list, at depth 1; flushed between records when chunked.
template <class T>
void writeList(std::string& out, const std::vector<T>& records, ChunkedOut* chunked = nullptr) {
  if (records.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    indent(out, 2);
    writeRecord(out, records[i], 2);
    out += i + 1 < records.size() ? ",\n" : "\n";
    if (chunked) chunked->flushIfFull();
  }
  out += "  ]";
}

// "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM" / "-HH:MM".
Timestamp parseIsoTimestamp(std::string_view text) {
  auto fail = [] { return DecodingError("key \"exportedAt\": expected an ISO 8601 date-time"); };
  auto digits = [&](std::size_t at, std::size_t count) {
    if (at + count > text.size()) throw fail();
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') throw fail();
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  auto expect = [&](std::size_t at, char c) {
    if (at >= text.size() || text[at] != c) throw fail();
  };
  const int year = digits(0, 4);
  expect(4, '-');
  const int month = digits(5, 2);
  expect(7, '-');
  const int day = digits(8, 2);
  expect(10, 'T');
  const int hour = digits(11, 2);
  expect(13, ':');
  const int minute = digits(14, 2);
  expect(16, ':');
  const int second = digits(17, 2);
  int offsetMinutes = 0;
  if (text.size() == 20 && text[19] == 'Z') {
  } else if (text.size() == 25 && (text[19] == '+' || text[19] == '-')) {
    const int hours = digits(20, 2);
    expect(22, ':');
    const int minutes = digits(23, 2);
    if (hours > 23 || minutes > 59) throw fail();
    offsetMinutes = (text[19] == '-' ? -1 : 1) * (hours * 60 + minutes);
  } else {
    throw fail();
  }
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) throw fail();
  const auto local = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
  return time_point_cast<microseconds>(local - minutes{offsetMinutes});
}

// Line breaks that make a field need quotes; CR LF is one character but
// starts with CR, so looking at every code point is the same as looking at
// the first of each character.
bool needsQuoting(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ',' || c == '"' || (c >= 0x0A && c <= 0x0D)) return true;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85)
      return true;  // U+0085
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(s[i + 2]) == 0xA9))
      return true;  // U+2028, U+2029
  }
  return false;
}

template <class T>
std::unordered_map<Uuid, std::string> namesByID(const std::vector<T>& records) {
  std::unordered_map<Uuid, std::string> names;
  names.reserve(records.size());
  for (const auto& r : records) names.try_emplace(r.id, r.name);
  return names;
}

const std::string& nameOf(const std::unordered_map<Uuid, std::string>& names,
                          const std::optional<Uuid>& id) {
  static const std::string none;
  if (!id) return none;
  auto it = names.find(*id);
  return it == names.end() ? none : it->second;
}

void addRow(std::string& out, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const auto& f : fields) {
    if (!first) out += ',';
    first = false;
    out += f;
  }
  out += '\n';
}

}  // namespace

namespace LedgerExporter {

std::string csvField(std::string_view text) {
  if (!needsQuoting(text)) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csvTextField(std::string_view text) {
  // Spreadsheets skip tabs and line breaks before a formula.
  const std::size_t first = std::min(text.find_first_not_of("\t\r\n"), text.size());
  const char c = first < text.size() ? text[first] : '\0';
  if (c == '=' || c == '+' || c == '-' || c == '@') return csvField("'" + std::string(text));
  return csvField(text);
}

void writeJson(const LedgerSnapshot& snapshot, const JsonSink& sink) {
  ChunkedOut chunked(sink);
  std::string& out = chunked.text();
  out += "{\n  \"accounts\": ";
  writeList(out, snapshot.accounts);
  out += ",\n  \"categories\": ";
  writeList(out, snapshot.categories);
  out += ",\n  \"exportedAt\": ";
  writeString(out, utcSecondsText(snapshot.exportedAt));
  out += ",\n  \"payees\": ";
  writeList(out, snapshot.payees);
  out += ",\n  \"products\": ";
  writeList(out, snapshot.products, &chunked);
  out += ",\n  \"receiptLines\": ";
  writeList(out, snapshot.receiptLines, &chunked);
  out += ",\n  \"tags\": ";
  writeList(out, snapshot.tags);
  out += ",\n  \"transactions\": ";
  writeList(out, snapshot.transactions, &chunked);
  out += "\n}";
  chunked.flush();
}

std::string json(const LedgerSnapshot& snapshot) {
  std::string out;
  writeJson(snapshot, [&](std::string_view chunk) { out += chunk; });
  return out;
}

LedgerSnapshot snapshot(std::string_view text) {
  const Json j = coffer::json::parse(text);
  coffer::json::requireObject(j);
  LedgerSnapshot s;
  s.exportedAt = parseIsoTimestamp(coffer::json::required<std::string>(j, "exportedAt"));
  s.accounts = coffer::json::required<std::vector<Account>>(j, "accounts");
  s.categories = coffer::json::required<std::vector<Category>>(j, "categories");
  s.payees = coffer::json::required<std::vector<Payee>>(j, "payees");
  s.tags = coffer::json::required<std::vector<Tag>>(j, "tags");
  s.transactions = coffer::json::required<std::vector<LedgerTransaction>>(j, "transactions");
  s.receiptLines = coffer::json::optional<std::vector<ReceiptLineItem>>(j, "receiptLines")
                       .value_or(std::vector<ReceiptLineItem>{});
  s.products =
      coffer::json::optional<std::vector<Product>>(j, "products").value_or(std::vector<Product>{});
  return s;
}

std::string transactionsCSV(const LedgerSnapshot& snapshot) {
  const auto accounts = namesByID(snapshot.accounts);
  const auto categories = namesByID(snapshot.categories);
  const auto payees = namesByID(snapshot.payees);
  std::string out = "transactionId,date,status,account,category,payee,amountMinor,currency,memo\n";
  for (const auto& t : snapshot.transactions) {
    const std::string id = csvField(t.id.uuidString());
    const std::string date = csvField(t.date.isoString());
    const std::string status = csvField(toText(t.status));
    const std::string payee = csvTextField(nameOf(payees, t.payeeID));
    const std::string memo = csvTextField(t.memo.value_or(""));
    for (const auto& e : t.entries) {
      addRow(out, {id, date, status, csvTextField(nameOf(accounts, e.accountID)),
                   csvTextField(nameOf(categories, e.categoryID)), payee,
                   csvField(std::to_string(e.amount.minorUnits)),
                   csvField(e.amount.currency.code()), memo});
    }
  }
  return out;
}

std::string receiptItemsCSV(const LedgerSnapshot& snapshot) {
  const auto categories = namesByID(snapshot.categories);
  const auto payees = namesByID(snapshot.payees);
  const auto products = namesByID(snapshot.products);
  std::unordered_map<Uuid, const LedgerTransaction*> transactions;
  transactions.reserve(snapshot.transactions.size());
  for (const auto& t : snapshot.transactions) transactions.try_emplace(t.id, &t);

  std::string out =
      "transactionId,date,payee,category,product,rawText,quantityMilli,unitPriceMinor,"
      "lineTotalMinor,currency,kind\n";
  for (const auto& line : snapshot.receiptLines) {
    auto found = transactions.find(line.transactionID);
    const LedgerTransaction* t = found == transactions.end() ? nullptr : found->second;
    addRow(out, {csvField(line.transactionID.uuidString()), csvField(t ? t->date.isoString() : ""),
                 csvTextField(t ? nameOf(payees, t->payeeID) : ""),
                 csvTextField(nameOf(categories, line.categoryID)),
                 csvTextField(nameOf(products, line.productID)), csvTextField(line.rawText),
                 csvField(std::to_string(line.quantityMilli)),
                 csvField(line.unitPrice ? std::to_string(line.unitPrice->minorUnits) : ""),
                 csvField(std::to_string(line.lineTotal.minorUnits)),
                 csvField(line.lineTotal.currency.code()), csvField(toText(line.kind))});
  }
  return out;
}

}  // namespace LedgerExporter
}  // namespace coffer
