/*
 * Checks LedgerExporter against literal CSV and JSON text, and checks the errors it raises for
 * input it cannot decode or encode. Small builders turn integers into fixed UUIDs, so sample() can
 * link accounts, categories, payees, transactions and receipt lines by number, and the expected
 * strings can spell out the same ids. Several tests share that snapshot, so a changed record there
 * also changes the CSV literals and the Python output. The Python test compares the JSON with a
 * second implementation and needs python3 to be runnable.
 */
#include "services/importexport/ledger_exporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/support/json_support.h"
#include "services/tests/support/file_oracle.h"

namespace coffer {
namespace ledger_exporter_test {
namespace {

using namespace std::chrono_literals;

const CurrencyCode EUR("EUR");
const CurrencyCode JPY("JPY");

// Left-pads n with zeros to fill the 12 digits of the last group, so id(30) ends in 000000000030.
// n must not be negative, because the sign would land inside the group. All record kinds draw on
// the same numbers: id(10) means the same UUID wherever it is used.
Uuid id(int n) {
  return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                      std::to_string(n));
}

// The currency goes in twice, so the account and its zero Money agree.
Account account(int n, std::string name, const CurrencyCode& currency = EUR) {
  return {id(n),
          std::move(name),
          AccountType::checking,
          currency,
          Money(0, currency),
          {2024, 1, 1},
          0,
          0,
          false,
          {},
          {},
          {}};
}

Category category(int n, std::string name) {
  Category c;
  c.id = id(n);
  c.name = std::move(name);
  return c;
}

// The account and category numbers are not checked against any snapshot, which lets sample() build
// references that lead nowhere. Without a category number the entry has no category at all, which
// differs from one whose category is unknown.
Entry entry(int n, int accountN, std::optional<int> categoryN, Money amount) {
  return {id(n), id(accountN), categoryN ? std::optional<Uuid>(id(*categoryN)) : std::nullopt,
          std::move(amount)};
}

// Without a payee number payeeID keeps its default. Less common fields, such as the refund link
// and the VAT rate, are left for the caller to set afterwards.
LedgerTransaction transaction(int n, CalendarDate date, std::optional<int> payeeN,
                              std::optional<std::string> memo, TransactionStatus status,
                              std::vector<Entry> entries) {
  LedgerTransaction t;
  t.id = id(n);
  t.date = date;
  if (payeeN) t.payeeID = id(*payeeN);
  t.memo = std::move(memo);
  t.status = status;
  t.entries = std::move(entries);
  return t;
}

// The product is assigned after construction so that a line without a product number keeps it
// unset. sample() adds the receipt id and the unit to the one line that has them.
ReceiptLineItem line(int n, int transactionN, int categoryN, std::optional<int> productN,
                     std::string rawText, std::int64_t quantityMilli,
                     std::optional<Money> unitPrice, Money total, ReceiptLineKind kind) {
  ReceiptLineItem l{id(n),
                    id(transactionN),
                    std::nullopt,
                    std::nullopt,
                    id(categoryN),
                    std::move(rawText),
                    quantityMilli,
                    std::nullopt,
                    std::move(unitPrice),
                    std::move(total),
                    kind};
  if (productN) l.productID = id(*productN);
  return l;
}

// Two accounts (one named like a formula), a category, three payees, four
// transactions (an expense with a quoting memo, a transfer in two currencies,
// one with references to nothing and a multi-line memo, one without entries)
// and receipt lines, one of them on a transaction the snapshot lacks.
LedgerSnapshot sample() {
  LedgerSnapshot s;
  // The 750 ms show that the export drops fractions: the JSON says 18:45:02, and the round-trip
  // test has to cut its own copy to match.
  s.exportedAt = std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + 18h + 45min + 2s + 750ms;
  s.accounts = {account(1, "Checking"), account(2, "=HYPERLINK(\"x\")", JPY)};
  s.categories = {category(10, "Food"), category(11, "@Home")};
  s.payees = {{id(20), "Shop, Inc.", std::nullopt},
              {id(21), ";semi", std::nullopt},
              {id(22), " lead", std::nullopt}};
  // Payee 99, account 98 and category 97 match no record here, so their CSV cells must come out
  // blank while the rows stay. Transaction 39 has no entries and so appears in the JSON but gives
  // no CSV row.
  s.transactions = {
      transaction(
          30, {2024, 3, 7}, 20, "He said \"hi\", ok", TransactionStatus::cleared,
          {entry(31, 1, std::nullopt, Money(-1250, EUR)), entry(32, 1, 10, Money(1250, EUR))}),
      transaction(33, {2024, 3, 8}, 21, std::nullopt, TransactionStatus::pending,
                  {entry(34, 1, std::nullopt, Money(-5000, EUR)),
                   entry(35, 2, std::nullopt, Money(98000, JPY))}),
      transaction(36, {2024, 3, 9}, 99, "first\nsecond", TransactionStatus::reconciled,
                  {entry(37, 98, 97, Money(0, EUR)), entry(38, 1, 11, Money(-7, EUR))}),
      transaction(39, {2024, 3, 10}, 22, "-minus memo", TransactionStatus::cleared, {}),
  };
  // These three fields have no CSV column, so only the JSON round trip covers them. 2024-02-29 is
  // a valid leap day.
  s.transactions[0].refundsTransactionID = id(36);
  s.transactions[0].invoiceDate = CalendarDate{2024, 2, 29};
  s.transactions[0].vatRate = 2100;
  // Both products carry id 40, and the receipt CSV expects "Milk/1L": the first record with an id
  // wins the lookup.
  s.products = {{id(40), "Milk/1L", std::nullopt, std::nullopt, std::nullopt},
                {id(40), "Shadowed", std::nullopt, std::nullopt, std::nullopt}};
  s.receiptLines = {
      line(50, 30, 10, 40, "MILK 1L", 2000, Money(125, EUR), Money(250, EUR),
           ReceiptLineKind::product),
      line(51, 30, 11, std::nullopt, "-DISCOUNT, 10%", 1000, std::nullopt, Money(-25, EUR),
           ReceiptLineKind::adjustment),
      line(52, 77, 96, 41, "+ RICE", 1500, std::nullopt, Money(1250, JPY),
           ReceiptLineKind::product),
  };
  s.receiptLines[0].receiptID = id(60);
  s.receiptLines[0].quantityUnit = PackageUnit::litre;
  return s;
}

TEST(LedgerExporter, CsvFieldQuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string in, out;
  };
  // A comma, a quote or any of the listed line breaks forces quoting, including vertical tab, form
  // feed, U+0085, U+2028 and U+2029; semicolons, tabs and leading spaces do not. U+2027 shares its
  // first two bytes with U+2028, so a test on the prefix alone would quote it wrongly. "=1+2"
  // passes unchanged because the apostrophe is the work of csvTextField.
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {" lead;semi\ttab ", " lead;semi\ttab "},
      {"a,b", "\"a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"v\vf\f", "\"v\vf\f\""},
      {"nel\xC2\x85", "\"nel\xC2\x85\""},
      {"ls\xE2\x80\xA8ps", "\"ls\xE2\x80\xA8ps\""},
      {"para\xE2\x80\xA9", "\"para\xE2\x80\xA9\""},
      {"\xE2\x80\xA7 hyphenation point", "\xE2\x80\xA7 hyphenation point"},
      {"=1+2", "=1+2"},
  };
  for (const auto& c : cases) EXPECT_EQ(LedgerExporter::csvField(c.in), c.out) << c.in;
}

TEST(LedgerExporter, TextFieldsThatLookLikeFormulasGetAnApostrophe) {
  struct Case {
    std::string in, out;
  };
  // The apostrophe goes in before the quoting, so it ends up inside the quotes. Leading tabs,
  // carriage returns and line feeds are looked past to find the formula sign, but a leading space
  // is not, and without a sign after them nothing is added. A tab alone needs no quotes, so
  // "\t=1+2" gets just the apostrophe.
  const Case cases[] = {
      {"=1+2", "'=1+2"},
      {"+44 20", "'+44 20"},
      {"-x", "'-x"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
      {"a=b", "a=b"},
      {"", ""},
      {" =spaced", " =spaced"},
      {"\t=1+2", "'\t=1+2"},
      {"\r@SUM(A1)", "\"'\r@SUM(A1)\""},
      {"\t\r-x", "\"'\t\r-x\""},
      {"\tplain", "\tplain"},
      {"\n=1+2", "\"'\n=1+2\""},
      {"\r\n+cmd", "\"'\r\n+cmd\""},
      {"\nplain", "\"\nplain\""},
  };
  for (const auto& c : cases) EXPECT_EQ(LedgerExporter::csvTextField(c.in), c.out) << c.in;
}

// Amounts are numbers and skip the apostrophe guard, so -1250 stays as it is while the account
// named like a formula is prefixed. Payee and memo repeat on each row of a transaction, and a memo
// with a line break makes one row span two lines of text.
TEST(LedgerExporter, TransactionsCsvHasOneRowPerEntry) {
  EXPECT_EQ(
      LedgerExporter::transactionsCSV(sample()),
      "transactionId,date,status,account,category,payee,amountMinor,currency,memo\n"
      "00000000-0000-4000-8000-000000000030,2024-03-07,cleared,Checking,,\"Shop, Inc.\","
      "-1250,EUR,\"He said \"\"hi\"\", ok\"\n"
      "00000000-0000-4000-8000-000000000030,2024-03-07,cleared,Checking,Food,\"Shop, Inc.\","
      "1250,EUR,\"He said \"\"hi\"\", ok\"\n"
      "00000000-0000-4000-8000-000000000033,2024-03-08,pending,Checking,,;semi,-5000,EUR,\n"
      "00000000-0000-4000-8000-000000000033,2024-03-08,pending,\"'=HYPERLINK(\"\"x\"\")\",,"
      ";semi,98000,JPY,\n"
      "00000000-0000-4000-8000-000000000036,2024-03-09,reconciled,,,,0,EUR,\"first\nsecond\"\n"
      "00000000-0000-4000-8000-000000000036,2024-03-09,reconciled,Checking,'@Home,,-7,EUR,"
      "\"first\nsecond\"\n");
}

// Date and payee come from the transaction that the line names. For transaction 77 both cells are
// blank, yet its id is still written, so the row can be traced.
TEST(LedgerExporter, ReceiptItemsCsvLooksUpTheirTransaction) {
  EXPECT_EQ(LedgerExporter::receiptItemsCSV(sample()),
            "transactionId,date,payee,category,product,rawText,quantityMilli,unitPriceMinor,"
            "lineTotalMinor,currency,kind\n"
            "00000000-0000-4000-8000-000000000030,2024-03-07,\"Shop, Inc.\",Food,Milk/1L,MILK 1L,"
            "2000,125,250,EUR,product\n"
            "00000000-0000-4000-8000-000000000030,2024-03-07,\"Shop, Inc.\",'@Home,,"
            "\"'-DISCOUNT, 10%\",1000,,-25,EUR,adjustment\n"
            "00000000-0000-4000-8000-000000000077,,,,,'+ RICE,1500,,1250,JPY,product\n");
}

TEST(LedgerExporter, EmptySnapshotGivesHeadersAlone) {
  const LedgerSnapshot empty;
  EXPECT_EQ(LedgerExporter::transactionsCSV(empty),
            "transactionId,date,status,account,category,payee,amountMinor,currency,memo\n");
  EXPECT_EQ(LedgerExporter::receiptItemsCSV(empty),
            "transactionId,date,payee,category,product,rawText,quantityMilli,unitPriceMinor,"
            "lineTotalMinor,currency,kind\n");
}

// Keys are sorted, empty lists stay on one line, and the text ends without a newline. The payee's
// unset optional is left out rather than written as null.
TEST(LedgerExporter, JsonIsPrettySortedWithEscapedSlashes) {
  LedgerSnapshot s;
  // 999 ms would become 18:45:03 if the time were rounded; the expected 18:45:02 shows it is cut.
  s.exportedAt = std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + 18h + 45min + 2s + 999ms;
  s.payees = {{id(20), "A/B \"q\" \\ \x01", std::nullopt}};
  s.tags = {{id(21), "tag", 3}};
  EXPECT_EQ(LedgerExporter::json(s),
            "{\n"
            "  \"accounts\": [],\n"
            "  \"categories\": [],\n"
            "  \"exportedAt\": \"2024-03-07T18:45:02Z\",\n"
            "  \"payees\": [\n"
            "    {\n"
            "      \"id\": \"00000000-0000-4000-8000-000000000020\",\n"
            "      \"name\": \"A\\/B \\\"q\\\" \\\\ \\u0001\"\n"
            "    }\n"
            "  ],\n"
            "  \"products\": [],\n"
            "  \"receiptLines\": [],\n"
            "  \"tags\": [\n"
            "    {\n"
            "      \"colorIndex\": 3,\n"
            "      \"id\": \"00000000-0000-4000-8000-000000000021\",\n"
            "      \"name\": \"tag\"\n"
            "    }\n"
            "  ],\n"
            "  \"transactions\": []\n"
            "}");
}

TEST(LedgerExporter, JsonHoldsEachRecordInItsOwnFormAndReadsBack) {
  LedgerSnapshot s = sample();
  const std::string text = LedgerExporter::json(s);
  const auto j = json::parse(text);
  for (std::size_t i = 0; i < s.transactions.size(); ++i)
    EXPECT_EQ(j["transactions"][i], s.transactions[i].toJson()) << i;
  for (std::size_t i = 0; i < s.receiptLines.size(); ++i)
    EXPECT_EQ(j["receiptLines"][i], s.receiptLines[i].toJson()) << i;
  EXPECT_EQ(j["accounts"][1], s.accounts[1].toJson());
  EXPECT_EQ(j["products"][0], s.products[0].toJson());

  // The written time has whole seconds only, so without this floor the comparison would fail on
  // the 750 ms.
  s.exportedAt = std::chrono::floor<std::chrono::seconds>(s.exportedAt);
  EXPECT_EQ(LedgerExporter::snapshot(text), s);
}

// Python's own pretty printing (two spaces, sorted keys) with "/" escaped
// gives the same text.
TEST(LedgerExporter, JsonLayoutMatchesPythonsPrettyPrinting) {
  LedgerSnapshot s = sample();
  // Mixes characters that JSON must escape with ñ and €, which must stay as plain UTF-8 because
  // the script passes ensure_ascii=False.
  s.transactions[2].memo = "tab\t cr\r bell\x07 slash/ back\\ \"quoted\" ñ €";
  const std::string text = LedgerExporter::json(s);
  // Replacing "/" in the whole dump works because JSON has slashes only inside strings. chr(92) is
  // a backslash, written so that none has to survive the C++ and shell quoting.
  const auto same = testing::runOnFile(
      "python3 -c \"import sys, json; t = open(sys.argv[1], encoding='utf-8').read(); "
      "d = json.loads(t); print(json.dumps(d, indent=2, sort_keys=True, "
      "ensure_ascii=False).replace('/', chr(92) + '/') == t)\"",
      text, "export.json");
  EXPECT_EQ(same.output, "True\n");

  // Python keeps the keys in file order, so list(d) also shows that they are sorted. The name
  // reads back as Milk/1L with no trace of the escape.
  const auto python = testing::runOnFile(
      "python3 -c \"import sys, json; d = json.load(open(sys.argv[1])); "
      "print(list(d), d['exportedAt'], d['products'][0]['name'], len(d['transactions']))\"",
      text, "export.json");
  EXPECT_EQ(python.output,
            "['accounts', 'categories', 'exportedAt', 'payees', 'products', 'receiptLines', "
            "'tags', 'transactions'] 2024-03-07T18:45:02Z Milk/1L 4\n");
}

TEST(LedgerExporter, ReadingTakesOffsetsAndMissingOptionalLists) {
  // 19:45:02 at +01:00 is 18:45:02 UTC. receiptLines and products may be missing and then read as
  // empty, whereas a missing "tags" is the first error case below.
  const auto read = LedgerExporter::snapshot(
      R"({"exportedAt": "2024-03-07T19:45:02+01:00", "accounts": [], "categories": [],
          "payees": [], "tags": [], "transactions": []})");
  EXPECT_EQ(read.exportedAt,
            std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + 18h + 45min + 2s);
  EXPECT_TRUE(read.receiptLines.empty());
  EXPECT_TRUE(read.products.empty());

  // A missing list, a time without "T" and zone, 30 February, an account without fields, a
  // top-level array and cut-off JSON must all surface as DecodingError, so callers need to handle
  // just that type.
  const std::string bad[] = {
      R"({"exportedAt": "2024-03-07T18:45:02Z", "accounts": [], "categories": [], "payees": [],
          "transactions": []})",
      R"({"exportedAt": "2024-03-07 18:45:02", "accounts": [], "categories": [], "payees": [],
          "tags": [], "transactions": []})",
      R"({"exportedAt": "2024-02-30T18:45:02Z", "accounts": [], "categories": [], "payees": [],
          "tags": [], "transactions": []})",
      R"({"exportedAt": "2024-03-07T18:45:02Z", "accounts": [{}], "categories": [],
          "payees": [], "tags": [], "transactions": []})",
      R"([1, 2])",
      R"({"exportedAt": )",
  };
  for (const auto& text : bad) EXPECT_THROW(LedgerExporter::snapshot(text), DecodingError) << text;
}

// A file export gets the text in chunks of about a megabyte, never the whole.
TEST(LedgerExporter, WriteJsonStreamsTheSameTextInBoundedChunks) {
  LedgerSnapshot s = sample();
  const auto first = s.transactions[0];
  // The copies share one id and the export keeps them all, which brings the text above 3 MiB,
  // enough to need several chunks.
  for (int i = 0; i < 20000; ++i) s.transactions.push_back(first);
  const std::string whole = LedgerExporter::json(s);
  ASSERT_GT(whole.size(), 3u << 20);

  std::string joined;
  std::size_t chunks = 0;
  std::size_t largest = 0;
  LedgerExporter::writeJson(s, [&](std::string_view chunk) {
    ++chunks;
    largest = std::max(largest, chunk.size());
    joined += chunk;
  });
  EXPECT_EQ(joined, whole);
  EXPECT_GE(chunks, 3u);
  // The bound is twice the nominal megabyte, which leaves room for a chunk that runs past it.
  EXPECT_LT(largest, 2u << 20);
}

TEST(LedgerExporter, JsonRefusesTextThatIsNotUtf8) {
  LedgerSnapshot s;
  // 0xC3 opens a two-byte sequence that never ends. The export must throw instead of dropping or
  // replacing the byte.
  s.tags = {{id(1), "bad \xC3", 0}};
  EXPECT_THROW(LedgerExporter::json(s), EncodingError);
}

}  // namespace
}  // namespace ledger_exporter_test
}  // namespace coffer
