// Each rule of the first CSV mapping on its own, over the files that move it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/importexport/csv_mapping.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer {
namespace csv_mapping_rules_test {
namespace {

using namespace CSVMapping::detail;

// Passed to readSheet and propose in place of the real date, so the results do not change with the
// day the tests run. Expectations lean on it: under DateOrder a lone 2025-08-15 gets no order
// because it lies past the month after this one, so moving this day forward can turn that case
// over.
const CalendarDate kToday{2025, 6, 30};
// Stands for no column. Columns count from 0, so the first column is a filled optional holding 0
// and must not be confused with this empty one.
constexpr std::optional<std::int64_t> kNone;

TEST(CSVMappingRules, DateColumn) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::int64_t> column;
    // True in the one case where the chosen column has a gap: Completed Date, column 2, is empty
    // in the Cafe row while Started Date beside it is filled, so the row is taken as pending and
    // not as unreadable.
    bool blankDateIsPending = false;
    // The other date column offered.
    std::optional<std::int64_t> other = kNone;
  };
  // Expected columns are indexes from 0, and fields left off at the end take their defaults. The
  // two order and ship cases differ in a single cell: with the 10th against the 12th the columns
  // disagree and column 1 is offered, with the 10th twice there is nothing to ask and other stays
  // empty.
  const Case cases[] = {
      {"one date", "Date,Payee,Amount\n2025-02-01,A,-1.00\n2025-02-02,B,-2.00\n", 0},
      {"booking before value date",
       "Value date,Booking date,Payee,Amount\n"
       "2025-02-02,2025-02-01,A,-1.00\n"
       "2025-02-04,2025-02-03,B,-2.00\n",
       1},
      {"posted before transaction date",
       "Transaction Date,Posted Date,Description,Amount\n"
       "2025-02-01,2025-02-03,A,-1.00\n"
       "2025-02-05,2025-02-06,B,-2.00\n",
       1},
      {"fecha operacion before fecha valor",
       "Fecha valor;Fecha operaci\xC3\xB3n;Concepto;Importe\n"
       "03/01/2025;02/01/2025;Recibo;-45,20\n",
       1},
      {"order and ship dates apart",
       "Order Date,Ship Date,Item,Amount\n"
       "2025-02-10,2025-02-12,Book,-19.99\n"
       "2025-02-11,2025-02-11,Lamp,-35.00\n",
       0, false, 1},
      {"order and ship dates alike",
       "Order Date,Ship Date,Item,Amount\n"
       "2025-02-10,2025-02-10,Book,-19.99\n"
       "2025-02-11,2025-02-11,Lamp,-35.00\n",
       0},
      {"completed left blank: pending",
       "Type,Started Date,Completed Date,Description,Amount\n"
       "CARD,2025-02-01 10:00:00,2025-02-02 09:00:00,Shop,-10.00\n"
       "CARD,2025-02-03 11:00:00,,Cafe,-2.50\n",
       2, true},
      {"a named date that reads no date, an unnamed one that does",
       "Date,When,Amount\nsoon,2025-02-01,-1.00\nlater,2025-02-02,-2.00\n", 1},
      {"header-less", "2025-01-02,Shop,-12.00\n2025-01-03,Pay,50.00\n", 0},
      {"no date", "Payee,Amount\nA,-1.00\n", kNone},
  };
  for (const Case& c : cases) {
    // Kept in a variable of its own because a temporary document would be gone by the time the
    // rules look at the sheet, whose rows are reached by dereferencing.
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    const DateColumn dates = dateColumnRule(sheet);
    EXPECT_EQ(dates.column, c.column) << c.name;
    EXPECT_EQ(dates.blankDateIsPending, c.blankDateIsPending) << c.name;
    EXPECT_EQ(otherDateColumn(sheet, dates, DateFormatHint::iso), c.other) << c.name;
  }
}

// Checks which way dates are read and whether the second way is offered. An order that cannot read
// the dates drops out; where both can, the order of the rows and the span they cover help decide
// which shows first, and the question stays open.
TEST(CSVMappingRules, DateOrder) {
  struct Case {
    const char* name;
    const char* dates;  // one a row, under "Date"
    std::optional<DateFormatHint> order;
    // Filled when this second order reads the dates as well, so the user has to be asked; empty
    // means the first stands without a question.
    std::optional<DateFormatHint> other = std::nullopt;
    // The cell shown with the question, which must read differently under the two orders. In the
    // rent case 01/01/2024 is the same day both ways and is passed over, so the sample is
    // 01/02/2024, 1 February or 2 January.
    const char* sample = "";
  };
  using enum DateFormatHint;
  // Traced for the first ambiguous case: 02/01, 10/01 and 03/02/2024 are 2 January, 10 January and
  // 3 February day first, rising over 32 days; month first they are 1 February, 1 October and 2
  // March, which run back. Hence dayFirst shows first and monthFirst is asked. For 13/02/2025
  // there is no month 13, so nothing is asked.
  const Case cases[] = {
      {"iso", "2025-02-01\n2025-02-03\n", iso},
      {"day first alone reads", "13/02/2025\n14/02/2025\n", dayFirst},
      {"month first alone reads", "02/13/2025\n02/14/2025\n", monthFirst},
      // Both read every date: the other is asked, whichever shows first.
      // Within two months, in order, first.
      {"day first within a statement's span", "02/01/2024\n10/01/2024\n03/02/2024\n", dayFirst,
       monthFirst, "02/01/2024"},
      {"month first within a statement's span", "01/02/2024\n01/10/2024\n02/03/2024\n", monthFirst,
       dayFirst, "01/02/2024"},
      // A loan paid on the 5th, January to April: day first reads 1 to 4 May.
      {"the shorter span is only shown first", "01/05/2024\n02/05/2024\n03/05/2024\n04/05/2024\n",
       dayFirst, monthFirst, "01/05/2024"},
      // Rent on the 1st: month first reads 1 to 5 January.
      {"rent on the first", "01/01/2024\n01/02/2024\n01/03/2024\n01/04/2024\n01/05/2024\n",
       monthFirst, dayFirst, "01/02/2024"},
      // Both in order within two months: day first, asked.
      {"both within the span", "01.02.2024\n02.02.2024\n03.02.2024\n", dayFirst, monthFirst,
       "01.02.2024"},
      {"one date, both read", "05/04/2025\n05/04/2025\n", dayFirst, monthFirst, "05/04/2025"},
      // Over more than two months: the order alone that keeps the rows in
      // date order, still asked.
      {"day first keeps the rows in order", "12/01/2024\n05/06/2024\n07/12/2024\n", dayFirst,
       monthFirst, "12/01/2024"},
      {"month first keeps the rows in order", "01/12/2024\n06/05/2024\n12/07/2024\n", monthFirst,
       dayFirst, "01/12/2024"},
      {"a date ahead of next month", "2025-08-15\n", std::nullopt},
      // One date that is no date under either order: the order that reads
      // the rest, that row unreadable; the other reads fewer.
      {"one impossible date among day-first ones",
       "02/01/2025\n09/01/2025\n14/01/2025\n20/01/2025\n31/02/2025\n03/03/2025\n", dayFirst},
      // Both read all but that one alike: asked.
      {"one impossible date, both orders read the rest",
       "01/02/2025\n02/02/2025\n03/02/2025\n04/02/2025\n31/02/2025\n05/02/2025\n", dayFirst,
       monthFirst, "01/02/2025"},
      // More than a few unreadable: no order.
      {"half the dates impossible", "31/02/2025\n30/02/2025\n03/03/2025\n04/03/2025\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    // The header names two columns while the rows below fill just the first, so the rule is also
    // run over short rows. Wrapping the header in std::string is what makes + join the texts, as
    // two char pointers cannot be added.
    const CSVDocument document = CSVDocument::read(std::string("Date,Amount\n") + c.dates);
    const Sheet sheet = readSheet(document, kToday);
    const DateOrder order = dateOrderRule(sheet, dateColumnRule(sheet).column);
    EXPECT_EQ(order.order, c.order) << c.name;
    EXPECT_EQ(order.other, c.other) << c.name;
    EXPECT_EQ(order.sample, c.sample) << c.name;
  }
  const CSVDocument none = CSVDocument::read("Payee,Amount\nA,-1.00\n");
  // With no date column there is nothing to try the orders on: the rule has to take the empty
  // column and return an empty order instead of indexing into a row.
  EXPECT_FALSE(dateOrderRule(readSheet(none, kToday), std::nullopt).order);
}

TEST(CSVMappingRules, AmountOrPair) {
  struct Case {
    const char* name;
    const char* text;
    // A lone Paid out column is reported as debit without a credit, while a lone Paid in column is
    // reported as the amount, since its positive figures already mean money in.
    std::optional<std::int64_t> amount, debit, credit;
    // True when the column's own name makes positive figures spending, as with Charges, where
    // 25.00 is a purchase and -100.00 a payment received; signRule then needs no question.
    bool chargesColumn = false;
    // Set when debit and credit were told apart by position instead of by name, so that the
    // swapped pair can be offered.
    bool pairAsked = false;
    std::optional<std::int64_t> otherAmount = kNone;
  };
  // Names outrank position: with Inflow before Outflow the debit is 3 and the credit 2. Without a
  // header the figures decide: -12.00 plus 50.00 gives 38.00, less 3.00 gives 35.00, so the column
  // holding -12.00, 38.00 and 35.00 is the balance on whichever side it stands, and the other is
  // the amount. Where two signed columns do not add up either way, the first is taken and the
  // second offered.
  const Case cases[] = {
      // Pairs named which way they go.
      {"betrag ausgehend and eingehend",
       "Datum,Empf\xC3\xA4nger,Betrag ausgehend,Betrag eingehend\n"
       "01.02.2024,Laden,10.00,0.00\n02.02.2024,Lohn,0.00,5.00\n",
       kNone, 2, 3},
      {"amount out and amount in",
       "Date,Description,Amount Out,Amount In\n2024-02-01,Shop,10.00,\n2024-02-02,Salary,,5.00\n",
       kNone, 2, 3},
      {"importe saliente and entrante",
       "Fecha;Concepto;Importe saliente;Importe entrante\n13/05/2025;Recibo;54,30;\n"
       "20/05/2025;Transferencia;;500,00\n",
       kNone, 2, 3},
      {"montant sortant and entrant",
       "Date;Libell\xC3\xA9;Montant sortant;Montant entrant\n13/05/2025;Boulangerie;4,30;0,00\n"
       "20/05/2025;Virement;0,00;150,00\n",
       kNone, 2, 3},
      {"debit amount and credit amount",
       "Date,Description,Debit Amount,Credit Amount\n2025-01-02,Shop,12.00,\n"
       "2025-01-03,Pay,,50.00\n",
       kNone, 2, 3},
      {"withdrawal amt. and deposit amt.",
       "Date,Narration,Withdrawal Amt.,Deposit Amt.,Closing Balance\n"
       "02/01/25,UPI SHOP,250.00,,9750.00\n03/01/25,SALARY,,50000.00,59750.00\n",
       kNone, 2, 3},
      {"paid out and paid in",
       "Date,Description,Paid out,Paid in,Balance\n03/02/2025,Grocer,12.50,,987.50\n"
       "14/02/2025,Salary,,1500.00,2487.50\n",
       kNone, 2, 3},
      {"outflow and inflow, inflow empty",
       "Date,Payee,Outflow,Inflow\n2025-02-04,Grocer,45.20,\n2025-02-06,Cinema,12.00,\n", kNone, 2,
       3},
      {"inflow before outflow", "Date,Payee,Inflow,Outflow\n2025-03-01,Employer,1200.00,\n", kNone,
       3, 2},
      {"retiros and dep\xC3\xB3sitos",
       "Fecha;Concepto;Retiros;Dep\xC3\xB3sitos;Saldo\n14/04/2025;Cajero;60,00;;940,00\n"
       "15/04/2025;N\xC3\xB3mina;;1.500,00;2.440,00\n",
       kNone, 2, 3},
      {"lastschrift and gutschrift",
       "Buchungstag;Verwendungszweck;Lastschrift;Gutschrift\n15.05.2025;Supermarkt;23,45;\n"
       "16.05.2025;Gehalt;;2.100,00\n",
       kNone, 2, 3},
      {"retrait and d\xC3\xA9p\xC3\xB4t",
       "Date;Libell\xC3\xA9;Retrait;D\xC3\xA9p\xC3\xB4t\n13/05/2025;Boulangerie;4,30;\n"
       "20/05/2025;Virement;;150,00\n",
       kNone, 2, 3},
      // One column.
      {"debit/credit, one signed column",
       "Date,Payee,Debit/Credit\n2025-03-01,Shop,-3.00\n2025-03-02,Pay,9.00\n", 2},
      {"amount refunded set aside",
       "id,Created date (UTC),Amount,Amount Refunded,Currency,Description\n"
       "ch_1,2025-05-01 10:00:00,25.00,0.00,eur,Order 1001\n"
       "ch_2,2025-05-02 11:30:00,40.00,0.00,eur,Order 1002\n",
       2},
      {"amount beside shipping and tax",
       "Date,Description,Amount,Shipping,Tax\n2025-01-03,Order,-24.50,3.99,1.60\n", 2},
      {"a charges column with payments negative",
       "Date,Merchant,Charges\n2025-03-01,Shop,25.00\n2025-03-05,Received,-100.00\n", 2, kNone,
       kNone, true},
      {"a paid out column alone", "Date,Description,Paid out\n2025-04-02,Shop,5.00\n", kNone, 2},
      {"a paid in column alone", "Date,Description,Paid in\n2025-04-02,Gift,50.00\n", 2},
      // An amount in one currency beside rows in several: that one, the
      // other asked; rows all in its currency ask nothing.
      {"amount and amount (EUR) beside a currency column",
       "Date,Description,Currency,Amount,Amount (EUR)\n2024-05-02,Hotel,USD,-20.00,-18.40\n"
       "2024-05-03,Cafe,EUR,-4.50,-4.50\n",
       4, kNone, kNone, false, false, 3},
      {"amount and amount (EUR), every row in euros",
       "Date,Description,Currency,Amount,Amount (EUR)\n2024-05-03,Cafe,EUR,-4.50,-4.50\n", 3},
      // Twins and unnamed columns.
      {"amounts named alike",
       "Date,Description,Amount (Dr),Amount (Cr)\n2024-02-01,Shop,10.00,\n"
       "2024-02-02,Salary,,5.00\n",
       kNone, 2, 3, false, true},
      {"header-less twins", "2025-01-02,Shop,12.00,\n2025-01-03,Refund,,5.00\n", kNone, 2, 3, false,
       true},
      {"header-less amount before its balance",
       "2025-01-02,Shop,-12.00,-12.00\n2025-01-03,Pay,50.00,38.00\n2025-01-05,Cafe,-3.00,35.00\n",
       2},
      {"header-less balance before its amount",
       "2025-01-02,Shop,-12.00,-12.00\n2025-01-03,Pay,38.00,50.00\n2025-01-05,Cafe,35.00,-3.00\n",
       3},
      {"header-less, two signed columns",
       "2025-01-02,Shop,-12.00,5.00\n2025-01-03,Pay,50.00,-9.00\n", 2, kNone, kNone, false, false,
       3},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    const Amount amount = amountRule(sheet);
    EXPECT_EQ(amount.amountColumn, c.amount) << c.name;
    EXPECT_EQ(amount.debitColumn, c.debit) << c.name;
    EXPECT_EQ(amount.creditColumn, c.credit) << c.name;
    EXPECT_EQ(amount.chargesColumn, c.chargesColumn) << c.name;
    EXPECT_EQ(amount.pairAsked, c.pairAsked) << c.name;
    EXPECT_EQ(amount.otherAmount, c.otherAmount) << c.name;
  }
}

// Checks when a text column beside unsigned amounts may decide their sign. Its words have to be
// directions such as DR, Af or Purchase, and they have to cover the rows that hold an amount, with
// some slack for a column whose name says what it is.
TEST(CSVMappingRules, DirectionColumn) {
  struct Case {
    const char* name;
    const char* text;
    // Empty also where a column of direction words exists but is not needed: -62.15 carries its
    // own sign, and a debit and credit pair says the way by which cell is filled.
    std::optional<std::int64_t> direction;
  };
  // The last two cases hold the same cells, DR, CR and a blank. Under Dr/Cr two of three rows are
  // enough and column 3 is kept; under Note the one blank beside 8.50 rules the column out.
  const Case cases[] = {
      {"dr and cr",
       "Date,Narrative,Amount,Dr/Cr\n2025-08-04,SHOP,62.15,DR\n2025-08-15,PAY,2400,CR\n", 3},
      {"debit and credit words",
       "Posting Date,Description,Amount,Type\n2025-09-02,COFFEE,4.75,Debit\n"
       "2025-09-15,PAYROLL,1875.00,Credit\n",
       3},
      {"af and bij", "Datum,Naam,Af Bij,Bedrag (EUR)\n20250303,Markt,Af,\"23,45\"\n", 2},
      {"a kind column of other words",
       "Type,Date,Description,Amount\nCARD,2025-02-01,Shop,10.00\nTOPUP,2025-02-02,Top-up,50.00\n",
       kNone},
      {"signed amounts", "Date,Payee,Amount,Dr/Cr\n2025-08-04,SHOP,-62.15,DR\n", kNone},
      {"a pair", "Date,Payee,Debit,Credit,Kind\n2025-08-04,SHOP,62.15,,DR\n", kNone},
      {"purchase and refund",
       "Date,Description,Type,Amount\n2025-02-03,Store,Purchase,45.00\n"
       "2025-02-07,Store,Refund,15.00\n",
       2},
      {"lastschrift and gutschrift words",
       "Datum;Umsatzart;Betrag\n15.05.2025;Lastschrift;23,45\n16.05.2025;Gutschrift;2.100,00\n", 1},
      // Every row with an amount must say which way it goes...
      {"cleared marks and blanks",
       "Date,Payee,Amount,Mark\n2025-04-02,Grocer,12.00,C\n2025-04-05,Cinema,30.50,\n", kNone},
      // ...though a row without an amount need not.
      {"a blank beside no amount",
       "Date,Payee,Amount,Dr/Cr\n2025-08-04,SHOP,62.15,DR\n2025-08-05,NOTE,,\n"
       "2025-08-06,PAY,20.00,CR\n",
       3},
      // A column named for clearing is none, whatever it holds.
      {"a cleared column of C throughout",
       "Date,Payee,Amount,Cleared\n2025-04-02,Grocer,12.00,C\n2025-04-05,Cinema,30.50,C\n", kNone},
      // A column named for directions keeps them where most rows say one:
      // the others are unreadable rows.
      {"dr and cr with a blank",
       "Date,Narrative,Amount,Dr/Cr\n2025-08-04,SHOP,62.15,DR\n2025-08-15,PAY,2400.00,CR\n"
       "2025-08-18,CAFE,8.50,\n",
       3},
      {"an unnamed column with a blank",
       "Date,Narrative,Amount,Note\n2025-08-04,SHOP,62.15,DR\n2025-08-15,PAY,2400.00,CR\n"
       "2025-08-18,CAFE,8.50,\n",
       kNone},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    // The amount has to be found first: the rule needs it to see whether the figures are signed or
    // split in a pair, and which rows have an amount that must state a direction.
    EXPECT_EQ(directionRule(sheet, amountRule(sheet)), c.direction) << c.name;
  }
}

TEST(CSVMappingRules, StatusPayeeAndMemo) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::int64_t> status, payee, memo;
  };
  // In the first case Payee at 2 beats Description at 1, and the description left over becomes the
  // memo. Account holds 123456, a number, so it is no payee, yet rent beside it is still found as
  // the memo. Without a header 4711 is passed over in the same way and Shop at 2 is the payee.
  const Case cases[] = {
      {"payee over description, the description the memo",
       "Date,Description,Payee,Amount\n2025-02-01,CARD 1234 SHOP,Shop,-1.00\n", kNone, 2, 1},
      {"two descriptions: the first, the other the memo",
       "Date,Description,Details,Amount\n2025-02-01,CARD PAYMENT,Shop,-1.00\n", kNone, 1, 2},
      {"memo named", "Date,Memo,Description,Amount\n2025-02-01,lunch,CAFE,-1.00\n", kNone, 2, 1},
      {"an empty memo", "Date,Payee,Memo,Amount\n2025-02-01,Shop,,-1.00\n", kNone, 1, kNone},
      {"auftraggeber and verwendungszweck",
       "Buchungstag;Auftraggeber/Empf\xC3\xA4nger;Verwendungszweck;Betrag;Status\n"
       "15.05.2025;Tankstelle;Karte;-60,00;vorgemerkt\n",
       4, 1, 2},
      {"estado", "Fecha;Concepto;Importe;Estado\n13/05/2025;Farmacia;-9,90;Liquidado\n", 3, 1,
       kNone},
      {"an empty status", "Date,Payee,Amount,Status\n2025-02-01,Shop,-1.00,\n", kNone, 1, kNone},
      {"numbers are no payee", "Date,Account,Reference,Amount\n2025-02-01,123456,rent,-700.00\n",
       kNone, kNone, 2},
      {"header-less, the first text", "2025-01-02,4711,Shop,-12.00\n", kNone, 2, kNone},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    EXPECT_EQ(statusRule(sheet), c.status) << c.name;
    // Held in a variable because memoRule needs the same choice: for Description and Details it
    // must know that 1 is taken to answer 2.
    const auto payee = payeeRule(sheet);
    EXPECT_EQ(payee, c.payee) << c.name;
    EXPECT_EQ(memoRule(sheet, payee), c.memo) << c.name;
  }
}

TEST(CSVMappingRules, DecimalSeparator) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<char> separator;
  };
  // In 1.234,56 the comma comes last, so the points group thousands. In the pair, 12,50 in the
  // debit column settles the comma, and 1.000 in the credit column is therefore one thousand.
  const Case cases[] = {
      {"points", "Date,Amount\n2025-02-01,12.50\n2025-02-02,-3.5\n", '.'},
      {"commas with thousands points", "Date;Amount\n2025-02-01;1.234,56\n2025-02-02;-3,50\n", ','},
      {"no decimals", "Date,Amount\n2025-02-01,12\n", std::nullopt},
      {"the two of a pair together", "Date;Debit;Credit\n2025-02-01;12,50;\n2025-02-02;;1.000\n",
       ','},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    EXPECT_EQ(decimalSeparatorRule(sheet, amountRule(sheet)), c.separator) << c.name;
  }
}

// A column's figures under each separator are those its cells read one by
// one, whether they come from the reading without a separator (a column of
// amounts only) or are read anew (a column with a text among them).
TEST(CSVMappingRules, FiguresReadAsEachCell) {
  const std::vector<std::string> cells = {
      "1.234",      "1,234",        "1.234,56", "1,234.56", "1.234.567", "1,234,567", "12,5",
      "12.5",       "-5000.00",     "(12.00)",  "1 234,56", "EUR 12.50", "0,123",     "1.5-",
      "\u20AC3,20", "2.000.000,00", "7",        " 8.10 ",   "",          "0.00",      "9,99 EUR"};
  // Filled by hand, not read from text, because many cells contain commas and would have to be
  // quoted to survive the parser.
  CSVDocument document;
  document.headers = {"Amount", "Other"};
  // The n/a makes column 1 a mix of text and amounts, while column 0 stays amounts alone. This row
  // also shifts the list by one: cells[0] is in row 1.
  document.rows.push_back({"1.00", "n/a"});
  for (const std::string& cell : cells) document.rows.push_back({cell, cell});
  document.rows.push_back({"2.00", "12,50 USD"});
  document.rows.push_back({"3.00", "1.234,5.6"});
  const Sheet sheet = readSheet(document, kToday);
  // States what the comparison rests on: the filled cells of column 0 all count as amounts. If
  // that stopped being so, the two columns would no longer stand for the two ways of reading, so
  // the test stops here.
  ASSERT_EQ(columnAt(sheet, 0).amounts, columnAt(sheet, 0).filled);
  // Figures are stored under column and separator. Looking before the first call of figuresOf
  // shows that readSheet itself left the entry without a separator.
  ASSERT_TRUE(sheet.figures.count({0, std::nullopt}));
  for (const std::optional<char> separator :
       {std::optional<char>(), std::optional('.'), std::optional(',')}) {
    for (std::int64_t column : {0, 1}) {
      const Figures& figures = figuresOf(sheet, column, separator);
      // ASSERT, since the loop below indexes figures by row number and would read past the end of
      // a shorter one.
      ASSERT_EQ(figures.size(), sheet.rows.size());
      for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        const auto read = cellAmount(*sheet.rows[i], column, separator);
        EXPECT_EQ(figures[i], read ? std::optional(read->first) : std::nullopt)
            << (*sheet.rows[i])[static_cast<std::size_t>(column)] << " with "
            << separator.value_or('-');
      }
    }
  }
  // Looks a cell up in column 0 by its text; the added 1 skips the leading 1.00 row. Pass a text
  // from the list: for another one find returns the end, 21, and the figure would be that of row
  // 22, which holds 2.00.
  const auto figureOf = [&](std::string_view cell, std::optional<char> separator) {
    const auto at = std::find(cells.begin(), cells.end(), cell) - cells.begin();
    return figuresOf(sheet, 0, separator)[static_cast<std::size_t>(at) + 1];
  };
  // Figures are in hundredths: with a comma for decimals the points group thousands, and 1234567
  // becomes 123456700.
  EXPECT_EQ(figureOf("1.234.567", ','), 123456700);
  EXPECT_EQ(figureOf("1.234.567", '.'), std::nullopt);
  EXPECT_EQ(figureOf("1.234", ','), 123400);
  // Three digits after a lone point may be decimals or a thousands group; without a separator to
  // decide it stays unread, while the comma above gives 1234, or 123400.
  EXPECT_EQ(figureOf("1.234", std::nullopt), std::nullopt);
  EXPECT_EQ(figureOf("1,234.56", '.'), 123456);
}

TEST(CSVMappingRules, Sign) {
  struct Case {
    const char* name;
    const char* text;
    // True turns the figures over, so 25.00 becomes money out and -100.00 money in; false keeps
    // them as written.
    bool chargesPositive;
    // Asked, with this amount; empty: settled.
    const char* asked = "";
  };
  // Balances traced: 96.20 less 30.00 is 66.20, so the positive 30.00 was spent; 1.100,00 plus
  // 500,00 is 1.600,00, so that was income, though the rows run newest first. In the balance owed
  // case 45.00 less 100.00 is -55.00 while the amount is written as 100.00, so the signs are kept
  // but asked. A 0.00 says nothing of direction, hence the sample 3.80.
  const Case cases[] = {
      // Settled by a name.
      {"a charges column",
       "Date,Merchant,Charges\n2025-03-01,Shop,25.00\n2025-03-05,Received,-100.00\n", true},
      {"a lone paid in column", "Date,Description,Paid in\n2025-04-02,Gift,50.00\n", false},

      {"a pair", "Date,Payee,Paid out,Paid in\n2025-04-02,Shop,5.00,\n", false},
      // Settled by a column saying which way, or a running balance.
      {"dr and cr", "Date,Narrative,Amount,Dr/Cr\n2025-08-04,SHOP,62.15,DR\n", false},
      {"spending beside its balance",
       "Date,Description,Amount,Balance\n2025-04-02,Cafe,3.80,96.20\n"
       "2025-04-03,Bus pass,30.00,66.20\n",
       true},
      {"income beside its balance, newest first",
       "Fecha;Concepto;Importe;Saldo\n20/05/2025;Transferencia;500,00;1.600,00\n"
       "13/05/2025;N\xC3\xB3mina;1.000,00;1.100,00\n",
       false},
      {"charges beside a balance that says they are charges",
       "Date,Card,Merchant,Amount,Balance\n2025-03-01,**** 1234,Shop,25.00,-25.00\n"
       "2025-03-02,**** 1234,Cinema,12.00,-37.00\n",
       true},
      {"signed amounts", "Date,Payee,Amount\n2025-03-01,Shop,-3.00\n2025-03-02,Pay,9.00\n", false},
      // Asked.
      // A balance owed moves against the written signs: they stay.
      {"signed amounts beside a balance owed",
       "Date,Description,Amount,Balance\n2024-03-02,Books,-45.00,45.00\n"
       "2024-03-10,Payment,100.00,-55.00\n2024-03-18,Cafe,-8.50,-46.50\n",
       false, "100.00"},
      {"card payments written negative",
       "Date,Description,Card Member,Amount\n01/05/2025,GROCERY STORE,J DOE,45.10\n"
       "01/09/2025,AUTOPAY PAYMENT - THANK YOU,J DOE,-300.00\n01/12/2025,FUEL,J DOE,38.00\n",
       true, "45.10"},
      {"card named, charges positive",
       "Date,Card,Merchant,Amount\n2025-03-01,**** 1234,Shop,25.00\n"
       "2025-03-02,**** 1234,Cinema,12.00\n",
       true, "25.00"},
      {"unsigned amounts alone",
       "Date,Merchant,Amount\n2025-04-02,Cafe Sol,0.00\n2025-04-03,Bus pass,3.80\n", false, "3.80"},
      // A refunded column says nothing of the sign: a buyer's orders carry
      // one as a seller's do.
      {"an amount beside its refunded part",
       "Created,Amount,Amount Refunded,Description\n2025-05-01,25.00,0.00,Order 1001\n"
       "2025-05-02,40.00,0.00,Order 1002\n",
       false, "25.00"},
      {"a buyer's totals beside their refunds",
       "Order Date,Order ID,Total,Refunded\n2025-03-02,112-0001,12.99,0.00\n"
       "2025-03-09,112-0002,8.50,8.50\n",
       false, "12.99"},
      // A kind that says payment of every card charge turns nothing.
      {"card payments by kind",
       "Type,Date,Description,Amount\nCARD_PAYMENT,2025-04-01,Cinema,-11.50\n"
       "TOPUP,2025-04-03,Top-up,200.00\nCARD_PAYMENT,2025-04-05,Restaurant,-42.00\n",
       false},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const Sheet sheet = readSheet(document, kToday);
    const Amount amount = amountRule(sheet);
    // signRule comes last: the amount column, the direction column and the decimal separator are
    // its inputs, so a change in one of those rules can show up here.
    const Sign sign =
        signRule(sheet, amount, directionRule(sheet, amount), decimalSeparatorRule(sheet, amount));
    EXPECT_EQ(sign.chargesPositive, c.chargesPositive) << c.name;
    EXPECT_EQ(sign.asked, *c.asked != '\0') << c.name;
    EXPECT_EQ(sign.sample, c.asked) << c.name;
  }
}

// The running balance judges the readings the other rules leave: the
// amount column that moved it (net over gross), a direction column it
// contradicts, which of twins is the debit, the date order its time keeps;
// where nothing adds up it settles nothing.
TEST(CSVMappingRules, Balance) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::int64_t> balance, amount, direction;
    bool chargesPositive = false;
    std::optional<std::int64_t> debit = kNone;
    DateFormatHint order = DateFormatHint::iso;
    // The questions left.
    std::size_t alternatives = 0;
  };
  using enum DateFormatHint;
  // Net over gross: 96.80 plus 48.25 is 145.05, the next balance, where 50.00 would not fit.
  // Contradicted kind: 88.00 less 30.00 less 5.00 is 53.00, so D and C both spend, the column is
  // dropped and chargesPositive set. Twins: 88.00 plus 5.00 is 93.00, so column 3 is money in and
  // 2 the debit. Missing row: 468.50 less 12.00 is 456.50, not 431.50.
  const Case cases[] = {
      {"net over gross",
       "Date,Description,Amount,Fee,Net,Balance\n2025-05-02,Sale 1,100.00,-3.20,96.80,96.80\n"
       "2025-05-03,Sale 2,50.00,-1.75,48.25,145.05\n2025-05-05,Payout,-145.05,0.00,-145.05,0.00\n",
       5, 4, kNone},
      // The mirror: a balance that moves by the gross.
      {"gross over net",
       "Date,Description,Amount,Fee,Net,Balance\n2025-05-02,Sale 1,100.00,-3.20,96.80,100.00\n"
       "2025-05-03,Sale 2,50.00,-1.75,48.25,150.00\n2025-05-05,Payout,-150.00,0.00,-150.00,0.00\n",
       5, 2, kNone},
      {"a kind column the balance contradicts",
       "Date,Payee,Amount,Kind,Balance\n2025-04-02,Grocer,12.00,C,88.00\n"
       "2025-04-05,Debit order,30.00,D,58.00\n2025-04-09,Cafe,5.00,C,53.00\n",
       4, 2, kNone, true},
      {"a direction column the balance bears out",
       "Date,Payee,Amount,Dr/Cr,Balance\n2025-04-02,Grocer,12.00,DR,88.00\n"
       "2025-04-05,Salary,30.00,CR,118.00\n",
       4, 2, 3},
      {"twins, the debit first",
       "Date,Payee,,,Balance\n2025-01-02,Shop,12.00,,88.00\n2025-01-03,Refund,,5.00,93.00\n", 4,
       kNone, kNone, false, 2},
      {"twins, the credit first",
       "Date,Payee,,,Balance\n2025-01-02,Shop,12.00,,112.00\n2025-01-03,Fuel,,5.00,107.00\n", 4,
       kNone, kNone, false, 3},
      {"the date order its time keeps",
       "Date,Description,Amount,Balance\n12/01/2025,Bakery,-4.20,995.80\n"
       "05/02/2025,Salary,1500.00,2495.80\n03/03/2025,Garage,-210.00,2285.80\n",
       3, 2, kNone, false, kNone, dayFirst},
      // The mirror: only month first keeps the rows in time.
      {"the month-first order its time keeps",
       "Date,Description,Amount,Balance\n01/12/2025,Bakery,-4.20,995.80\n"
       "02/05/2025,Salary,1500.00,2495.80\n03/03/2025,Garage,-210.00,2285.80\n",
       3, 2, kNone, false, kNone, monthFirst},
      {"the same with the rows newest first",
       "Date,Description,Amount,Balance\n03/03/2025,Garage,-210.00,2285.80\n"
       "05/02/2025,Salary,1500.00,2495.80\n12/01/2025,Bakery,-4.20,995.80\n",
       3, 2, kNone, false, kNone, dayFirst},
      // Both orders keep the rows in time: still asked.
      {"both orders in time",
       "Date,Description,Amount,Balance\n03/06/2025,Shop,-6.40,93.60\n"
       "05/06/2025,Salary,1400.00,1493.60\n",
       3, 2, kNone, false, kNone, dayFirst, 1},
      // A row missing from the file: nothing adds up, nothing is settled.
      {"a row missing",
       "Date,Description,Amount,Balance\n2025-03-03,Grocer,-23.10,476.90\n"
       "2025-03-05,Pharmacy,-8.40,468.50\n2025-03-12,Cinema,-12.00,431.50\n",
       3, 2, kNone},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    // Goes through propose instead of the single rules, since the balance weighs their results
    // against one another.
    const CSVMapping::Proposal proposal = CSVMapping::propose(document, kToday);
    const ImportMapping& mapping = proposal.mapping;
    EXPECT_EQ(mapping.balanceColumn, c.balance) << c.name;
    EXPECT_EQ(mapping.amountColumn, c.amount) << c.name;
    EXPECT_EQ(mapping.directionColumn, c.direction) << c.name;
    EXPECT_EQ(mapping.chargesPositive, c.chargesPositive) << c.name;
    EXPECT_EQ(mapping.debitColumn, c.debit) << c.name;
    EXPECT_EQ(mapping.dateFormat, c.order) << c.name;
    // Just the number of open questions is compared. Twins without a balance raise one, so 0 for
    // them here shows that the balance answered it.
    EXPECT_EQ(proposal.alternatives.size(), c.alternatives) << c.name;
  }
}

}  // namespace
}  // namespace csv_mapping_rules_test
}  // namespace coffer
