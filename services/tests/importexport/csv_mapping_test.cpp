/*
 * Checks the first mapping by what comes out of it: a statement's text is read into a document,
 * CSVMapping::propose makes a mapping, CSVImporter::plan runs it, and the planned rows are
 * compared as booked dates with signed amounts in file order. The same path is then run for the
 * other readings a proposal offers and for the question raised about a mapping a user filled in.
 * Two further tests put single cell texts to the importer's word checks. The tests share a fixed
 * day and a few helpers, but no state that changes.
 */
#include "services/importexport/csv_mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/importexport/csv_importer.h"

namespace coffer {
namespace csv_mapping_test {
namespace {

// The same day goes to propose and to plan, so both judge the dates alike on any day the tests
// run. Rows dated later, such as 2025-08-04, are still expected as movements.
const CalendarDate kToday{2025, 6, 30};

using CSVMapping::Choice;

// The part of a planned row these tests compare. Other parts of a candidate are left out so that
// they cannot break an expectation.
struct Movement {
  CalendarDate date;
  // Signed hundredths of a euro, negative for money out: 12.50 paid out is -1250.
  std::int64_t minor = 0;
  bool operator==(const Movement&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Movement; without it a failed comparison would print raw bytes.
void PrintTo(const Movement& m, std::ostream* os) {
  *os << m.date.year << "-" << m.date.month << "-" << m.date.day << " " << m.minor;
}

// Keeps the order of the plan, which makes the order of the rows part of what is tested: with
// 05.06.25 above 01.06.25 the later day is expected first. Rows that failed or were left out as
// pending are not in here and need checks of their own.
std::vector<Movement> movements(const ImportPlan& plan) {
  std::vector<Movement> out;
  for (const auto& c : plan.candidates) out.push_back({c.date, c.amount.minorUnits});
  return out;
}

// Plans in euros, so the figures have two decimals, with a random id that no expectation may
// depend on. The empty braces pass an empty value for the argument before the day.
ImportPlan planned(const CSVDocument& document, const ImportMapping& mapping) {
  return CSVImporter::plan(document, mapping, Uuid::random(), CurrencyCode::eur(), {}, kToday);
}

struct Case {
  const char* name;
  const char* text;
  std::vector<Movement> expected;
  std::int64_t pending = 0;
  // The other reading the proposal offers, when it offers one.
  std::vector<Choice> alternatives = {};
};

// Statements written as banks of several countries lay them out: the first
// mapping reads every movement with its sign, its booked date and its order.
TEST(CSVMapping, FirstMappingReadsEachKindOfStatement) {
  // A debit written -4,30 and one written 12.50 both end up negative, -430 and -1250, as the
  // column decides the way. In the tarjeta case 04/06/2025 is 4 June or 6 April and both readings
  // stay within two months, so the order is asked; 23,40 turns to -2340 and the payment -23,40 to
  // 2340, with that sign asked as well. Questions are listed in the order propose gives them:
  // dateOrder before chargeSign.
  const Case cases[] = {
      // Debit and credit pairs.
      {"paid out and paid in",
       "Date,Description,Paid out,Paid in,Balance\n"
       "03/02/2025,Grocer,12.50,,987.50\n"
       "14/02/2025,Salary,,1500.00,2487.50\n",
       {{{2025, 2, 3}, -1250}, {{2025, 2, 14}, 150000}}},
      {"cargo and abono, operation and value dates",
       "Fecha operaci\xC3\xB3n;Fecha valor;Concepto;Cargo;Abono;Saldo\n"
       "02/01/2025;03/01/2025;Recibo luz;45,20;;1.000,00\n"
       "15/01/2025;16/01/2025;N\xC3\xB3mina;;2.100,00;3.054,80\n",
       {{{2025, 1, 2}, -4520}, {{2025, 1, 15}, 210000}}},
      {"soll and haben under dd.mm.yy",
       "Buchungstag;Valutadatum;Auftraggeber/Empf\xC3\xA4nger;Verwendungszweck;Soll;Haben\n"
       "30.12.24;02.01.25;Stadtwerke;Abschlag;80,00;\n"
       "02.01.25;02.01.25;Arbeitgeber GmbH;Gehalt;;2.500,00\n",
       {{{2024, 12, 30}, -8000}, {{2025, 1, 2}, 250000}}},
      {"debit written negative, credit",
       "Date d'op\xC3\xA9ration;Date de valeur;Libell\xC3\xA9;D\xC3\xA9"
       "bit;Cr\xC3\xA9"
       "dit\n"
       "05/03/2025;06/03/2025;CB BOULANGERIE;-4,30;\n"
       "21/03/2025;21/03/2025;VIREMENT RECU;;150,00\n",
       {{{2025, 3, 5}, -430}, {{2025, 3, 21}, 15000}}},
      // Two amounts named which way they go, in four languages.
      {"betrag ausgehend and eingehend",
       "Datum,Empf\xC3\xA4nger,Betrag ausgehend,Betrag eingehend\n"
       "01.02.2024,Laden,10.00,0.00\n"
       "02.02.2024,Lohn,0.00,5.00\n"
       "03.02.2024,Cafe,2.50,0.00\n",
       {{{2024, 2, 1}, -1000}, {{2024, 2, 2}, 500}, {{2024, 2, 3}, -250}},
       0,
       // Its dates read month first too, within two months.
       {Choice::dateOrder}},
      {"amount out and amount in",
       "Date,Description,Amount Out,Amount In\n"
       "2024-02-01,Shop,10.00,\n"
       "2024-02-02,Salary,,5.00\n"
       "2024-02-03,Cafe,2.50,\n",
       {{{2024, 2, 1}, -1000}, {{2024, 2, 2}, 500}, {{2024, 2, 3}, -250}}},
      {"importe saliente and entrante",
       "Fecha;Concepto;Importe saliente;Importe entrante\n"
       "13/05/2025;Recibo;54,30;\n"
       "20/05/2025;Transferencia;;500,00\n",
       {{{2025, 5, 13}, -5430}, {{2025, 5, 20}, 50000}}},
      {"montant sortant and entrant",
       "Date;Libell\xC3\xA9;Montant sortant;Montant entrant\n"
       "13/05/2025;Boulangerie;4,30;0,00\n"
       "20/05/2025;Virement;0,00;150,00\n",
       {{{2025, 5, 13}, -430}, {{2025, 5, 20}, 15000}}},
      // Two amounts named alike: the first is money out, and asked.
      {"amounts named alike",
       "Date,Description,Amount (Dr),Amount (Cr)\n"
       "2024-02-01,Shop,10.00,\n"
       "2024-02-02,Salary,,5.00\n",
       {{{2024, 2, 1}, -1000}, {{2024, 2, 2}, 500}},
       0,
       {Choice::debitCreditOrder}},
      // Fee, shipping and tax columns are never the credit.
      {"amount beside shipping and tax",
       "Date,Description,Amount,Shipping,Tax\n"
       "2025-01-03,Order 1001,-24.50,3.99,1.60\n"
       "2025-01-05,Refund 1001,24.50,0.00,0.00\n",
       {{{2025, 1, 3}, -2450}, {{2025, 1, 5}, 2450}}},
      {"charge beside a shipping fee",
       "Order date,Item,Charge,Shipping fee\n"
       "2025-02-10,Book,19.99,3.99\n"
       "2025-02-11,Lamp,35.00,0.00\n",
       {{{2025, 2, 10}, -1999}, {{2025, 2, 11}, -3500}}},
      {"betrag beside gebuehr",
       "Datum;Beschreibung;Betrag;Geb\xC3\xBChr;Versandkosten\n"
       "21.03.2025;Bestellung;-30,00;1,50;4,90\n"
       "24.03.2025;Erstattung;30,00;0,00;0,00\n",
       {{{2025, 3, 21}, -3000}, {{2025, 3, 24}, 3000}}},
      {"importe beside iva",
       "Fecha;Descripci\xC3\xB3n;Importe;IVA;Comisi\xC3\xB3n\n"
       "10/04/2025;Compra;-12,10;2,10;0,50\n"
       "11/04/2025;Devoluci\xC3\xB3n;12,10;2,10;0,00\n",
       {{{2025, 4, 10}, -1210}, {{2025, 4, 11}, 1210}}},
      // Pending rows: a status column, an empty completed date.
      {"status pending",
       "Date,Description,Amount,Status\n"
       "2025-02-01,Coffee,-3.20,PENDING\n"
       "2025-01-31,Rent,-700.00,COMPLETED\n",
       {{{2025, 1, 31}, -70000}},
       1},
      {"estado pendiente",
       "Fecha;Concepto;Importe;Estado\n"
       "13/05/2025;Supermercado;-41,75;Pendiente\n"
       "12/05/2025;Farmacia;-9,90;Liquidado\n",
       {{{2025, 5, 12}, -990}},
       1},
      {"status vorgemerkt",
       "Buchungstag;Empf\xC3\xA4nger;Betrag;Status\n"
       "15.05.2025;Tankstelle;-60,00;vorgemerkt\n"
       "14.05.2025;B\xC3\xA4"
       "ckerei;-4,20;gebucht\n",
       {{{2025, 5, 14}, -420}},
       1},
      {"started and empty completed date",
       "Type,Started Date,Completed Date,Description,Amount,Fee,Currency\n"
       "CARD,2025-02-01 10:00:00,2025-02-02 09:00:00,Shop,-10.00,0.00,EUR\n"
       "TOPUP,2025-02-02 12:00:00,2025-02-02 12:00:05,Top-up,50.00,0.00,EUR\n"
       "CARD,2025-02-03 11:00:00,,Cafe,-2.50,0.00,EUR\n",
       {{{2025, 2, 2}, -1000}, {{2025, 2, 2}, 5000}},
       1},
      // Date orders tried against every row: both read them, so the other
      // is asked; the one that keeps the rows in order within two months
      // shows first.
      {"day first by the order of the rows",
       "Date,Payee,Amount\n"
       "02/01/2024,A,-1.00\n"
       "10/01/2024,B,-2.00\n"
       "03/02/2024,C,-3.00\n",
       {{{2024, 1, 2}, -100}, {{2024, 1, 10}, -200}, {{2024, 2, 3}, -300}},
       0,
       {Choice::dateOrder}},
      {"month first by the order of the rows, the posted date",
       "Transaction Date,Posted Date,Description,Amount\n"
       "01/02/2024,01/03/2024,A,-1.00\n"
       "01/10/2024,01/11/2024,B,-2.00\n"
       "02/03/2024,02/04/2024,C,-3.00\n",
       {{{2024, 1, 3}, -100}, {{2024, 1, 11}, -200}, {{2024, 2, 4}, -300}},
       0,
       {Choice::dateOrder}},
      {"two-digit year last",
       "Datum;Text;Betrag\n"
       "05.06.25;Miete;-800,00\n"
       "01.06.25;Lohn;2.000,00\n",
       {{{2025, 6, 5}, -80000}, {{2025, 6, 1}, 200000}},
       0,
       {Choice::dateOrder}},
      // Card exports whose charges are positive.
      {"card payments written negative",
       "Date,Description,Card Member,Account #,Amount\n"
       "01/05/2025,GROCERY STORE,J DOE,-1001,45.10\n"
       "01/09/2025,AUTOPAY PAYMENT - THANK YOU,J DOE,-1001,-300.00\n"
       "01/12/2025,FUEL,J DOE,-1001,38.00\n",
       {{{2025, 1, 5}, -4510}, {{2025, 1, 9}, 30000}, {{2025, 1, 12}, -3800}},
       0,
       {Choice::chargeSign}},
      {"tarjeta, pago negativo",
       "Fecha;Comercio;Importe\n"
       "04/06/2025;RESTAURANTE;23,40\n"
       "05/06/2025;PAGO TARJETA;-23,40\n",
       {{{2025, 6, 4}, -2340}, {{2025, 6, 5}, 2340}},
       0,
       {Choice::dateOrder, Choice::chargeSign}},
      // A kind column that says "payment" of every card charge turns nothing.
      {"card payments by kind, top-up positive",
       "Type,Started Date,Completed Date,Description,Amount,State\n"
       "CARD_PAYMENT,2025-04-01 09:12:00,2025-04-02 08:00:00,Cinema,-11.50,COMPLETED\n"
       "TOPUP,2025-04-03 12:00:00,2025-04-03 12:00:03,Top-up,200.00,COMPLETED\n"
       "CARD_PAYMENT,2025-04-05 19:20:00,2025-04-06 08:00:00,Restaurant,-42.00,COMPLETED\n",
       {{{2025, 4, 2}, -1150}, {{2025, 4, 3}, 20000}, {{2025, 4, 6}, -4200}}},
      {"a charges column",
       "Date,Merchant,Charges\n"
       "2025-03-01,Shop,25.00\n"
       "2025-03-05,Received,-100.00\n",
       {{{2025, 3, 1}, -2500}, {{2025, 3, 5}, 10000}}},
      {"card named, charges positive",
       "Date,Card,Merchant,Amount\n"
       "2025-03-01,**** 1234,Shop,25.00\n"
       "2025-03-02,**** 1234,Cinema,12.00\n",
       {{{2025, 3, 1}, -2500}, {{2025, 3, 2}, -1200}},
       0,
       {Choice::chargeSign}},
      // Outflow is money out whatever Inflow holds, in either order.
      {"outflow and inflow, no inflows",
       "\"Account\",\"Date\",\"Payee\",\"Memo\",\"Outflow\",\"Inflow\"\n"
       "\"Checking\",\"2025-02-04\",\"Grocer\",\"\",\"\u20AC45.20\",\"\"\n"
       "\"Checking\",\"2025-02-06\",\"Cinema\",\"\",\"\u20AC12.00\",\"\"\n",
       {{{2025, 2, 4}, -4520}, {{2025, 2, 6}, -1200}}},
      {"inflow before outflow",
       "Date,Payee,Inflow,Outflow\n"
       "2025-03-01,Employer,1200.00,\n"
       "2025-03-05,Garage,,85.00\n",
       {{{2025, 3, 1}, 120000}, {{2025, 3, 5}, -8500}}},
      // An amount beside its refunded part is the amount; its refunded part
      // says nothing of its sign, which is asked.
      {"amount and amount refunded",
       "id,Created date (UTC),Amount,Amount Refunded,Currency,Description\n"
       "ch_1,2025-05-01 10:00:00,25.00,0.00,eur,Order 1001\n"
       "ch_2,2025-05-02 11:30:00,40.00,0.00,eur,Order 1002\n",
       {{{2025, 5, 1}, 2500}, {{2025, 5, 2}, 4000}},
       0,
       {Choice::chargeSign}},
      // Amounts without a sign beside a column that says which way they go.
      {"dr and cr",
       "Date,Narrative,Amount,Dr/Cr\n"
       "2025-08-04,EFTPOS SUPERMARKET,62.15,DR\n"
       "2025-08-15,SALARY,2400.00,CR\n",
       {{{2025, 8, 4}, -6215}, {{2025, 8, 15}, 240000}}},
      {"debit and credit words",
       "Posting Date,Description,Amount,Type\n"
       "2025-09-02,COFFEE SHOP,4.75,Debit\n"
       "2025-09-15,PAYROLL,1875.00,Credit\n",
       {{{2025, 9, 2}, -475}, {{2025, 9, 15}, 187500}}},
      {"af and bij",
       "\"Datum\",\"Naam\",\"Af Bij\",\"Bedrag (EUR)\"\n"
       "\"20250303\",\"Markt\",\"Af\",\"23,45\"\n"
       "\"20250310\",\"Werkgever\",\"Bij\",\"2100,00\"\n",
       {{{2025, 3, 3}, -2345}, {{2025, 3, 10}, 210000}}},
      {"cargo y abono",
       "Fecha;Concepto;Importe;Tipo\n"
       "13/05/2025;RECIBO LUZ;54,30;Cargo\n"
       "20/05/2025;TRANSFERENCIA;500,00;Abono\n",
       {{{2025, 5, 13}, -5430}, {{2025, 5, 20}, 50000}}},
      // No sign and nothing that says which way: as written, and asked.
      {"unsigned amounts alone",
       "Date,Merchant,Amount\n"
       "2025-04-02,Cafe Sol,3.80\n"
       "2025-04-03,Bus pass,30.00\n",
       {{{2025, 4, 2}, 380}, {{2025, 4, 3}, 3000}},
       0,
       {Choice::chargeSign}},
      // A balance beside unsigned amounts says which way they go, oldest or
      // newest first; so does a column named money in.
      {"unsigned spending beside its balance",
       "Date,Description,Amount,Balance\n"
       "2025-04-02,Cafe,3.80,96.20\n"
       "2025-04-03,Bus pass,30.00,66.20\n",
       {{{2025, 4, 2}, -380}, {{2025, 4, 3}, -3000}}},
      {"unsigned income beside its balance, newest first",
       "Fecha;Concepto;Importe;Saldo\n"
       "20/05/2025;Transferencia;500,00;1.600,00\n"
       "13/05/2025;N\xC3\xB3mina;1.000,00;1.100,00\n",
       {{{2025, 5, 20}, 50000}, {{2025, 5, 13}, 100000}}},
      {"a lone paid in column",
       "Date,Description,Paid in\n"
       "2025-04-02,Gift,50.00\n"
       "2025-04-09,Refund,12.00\n",
       {{{2025, 4, 2}, 5000}, {{2025, 4, 9}, 1200}}},
      {"header-less amount beside its balance",
       "2025-01-02,Shop,-12.00,-12.00\n"
       "2025-01-03,Pay,50.00,38.00\n"
       "2025-01-05,Cafe,-3.00,35.00\n",
       {{{2025, 1, 2}, -1200}, {{2025, 1, 3}, 5000}, {{2025, 1, 5}, -300}}},
      {"header-less balance before its amount",
       "2025-01-02,Shop,-12.00,-12.00\n"
       "2025-01-03,Pay,38.00,50.00\n"
       "2025-01-05,Cafe,35.00,-3.00\n",
       {{{2025, 1, 2}, -1200}, {{2025, 1, 3}, 5000}, {{2025, 1, 5}, -300}}},
      // Two date columns no name tells apart, reading different days.
      {"order and ship dates",
       "Order Date,Ship Date,Item,Amount\n"
       "2025-02-10,2025-02-12,Book,-19.99\n"
       "2025-02-11,2025-02-11,Lamp,-35.00\n",
       {{{2025, 2, 10}, -1999}, {{2025, 2, 11}, -3500}},
       0,
       {Choice::dateColumn}},
      // Unnamed twin columns of non-negative amounts: money out, money in.
      {"header-less twins",
       "2025-01-02,Shop,12.00,\n"
       "2025-01-03,Refund,,5.00\n",
       {{{2025, 1, 2}, -1200}, {{2025, 1, 3}, 500}},
       0,
       {Choice::debitCreditOrder}},
  };
  for (const Case& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    const auto proposal = CSVMapping::propose(document, kToday);
    // The document is used twice, first to propose and then to plan, so the mapping is applied to
    // the same table it was made from.
    const ImportPlan plan = planned(document, proposal.mapping);
    EXPECT_EQ(movements(plan), c.expected) << c.name;
    // An unreadable row lands in failures and not among the movements, so this shows that no row
    // was lost because of a wrong column or separator.
    EXPECT_TRUE(plan.failures.empty()) << c.name;
    // In the card case the row with an empty completed date is counted here: three rows give two
    // movements and 1 pending.
    EXPECT_EQ(plan.pendingRowsLeftOut, c.pending) << c.name;
    std::vector<Choice> offered;
    for (const auto& alternative : proposal.alternatives) {
      offered.push_back(alternative.choice);
      // A question whose two answers are the same mapping would be pointless, so an offered
      // mapping has to differ from the first.
      EXPECT_NE(alternative.mapping, proposal.mapping) << c.name;
    }
    EXPECT_EQ(offered, c.alternatives) << c.name;
  }
}

// A named money-in column keeps its name though a cell of it does not read:
// a line with money out reads it, one with that cell alone says so.
TEST(CSVMapping, NamedPairKeepsAnUnreadableCell) {
  // Row by row: the 2 March line has n/a for Inflow but 3.40 for Outflow and can be booked; on 4
  // March n/a stands alone and there is no amount to book.
  const CSVDocument document = CSVDocument::read(
      "Date,Payee,Memo,Inflow,Outflow\n"
      "2025-03-01,Employer,salary,1200.00,\n"
      "2025-03-02,Bakery,,n/a,3.40\n"
      "2025-03-04,Refund,,n/a,\n"
      "2025-03-05,Garage,,,85.00\n");
  const auto proposal = CSVMapping::propose(document, kToday);
  // Inflow stands first yet is the credit: the names decide, and two n/a cells do not make the
  // column lose its role.
  EXPECT_EQ(proposal.mapping.creditColumn, 3);
  EXPECT_EQ(proposal.mapping.debitColumn, 4);
  const ImportPlan plan = planned(document, proposal.mapping);
  EXPECT_EQ(
      movements(plan),
      (std::vector<Movement>{{{2025, 3, 1}, 120000}, {{2025, 3, 2}, -340}, {{2025, 3, 5}, -8500}}));
  ASSERT_EQ(plan.failures.size(), 1u);
  EXPECT_EQ(plan.failures[0].line, 4);
}

// directionOf gives true for money out, false for money in and nothing for a text that is no
// direction. A caller has to tell the empty result from false, or an unknown word would count as
// money in.
TEST(CSVMapping, DirectionWords) {
  // Capitals, an accent and surrounding blanks are accepted, and so are single letters and a bare
  // sign.
  for (const char* text : {"DR", "debit", "Cargo", "S", "soll", "Af", "-", " Débito ", "Dare"})
    EXPECT_EQ(CSVImporter::directionOf(text), true) << text;
  for (const char* text : {"CR", "Credit", "abono", "H", "Haben", "bij", "+", "AVERE"})
    EXPECT_EQ(CSVImporter::directionOf(text), false) << text;
  // The cell as a whole has to be the word: debit card begins with one and is still refused, so a
  // payment method is not taken for a direction.
  for (const char* text : {"", "POS", "debit card", "Pending", "12.00"})
    EXPECT_EQ(CSVImporter::directionOf(text), std::nullopt) << text;
}

// The offered reading is the file read the other way.
TEST(CSVMapping, AlternativesReadTheOtherWay) {
  // Without a header the two amount columns are told apart by position alone, so one question is
  // left: which of them is money out.
  const CSVDocument twins = CSVDocument::read("2025-01-02,Shop,12.00,\n2025-01-03,Refund,,5.00\n");
  const auto proposal = CSVMapping::propose(twins, kToday);
  ASSERT_EQ(proposal.alternatives.size(), 1u);
  // Swapped columns turn both signs: 12.00 from -1200 to 1200 and 5.00 from 500 to -500.
  EXPECT_EQ(movements(planned(twins, proposal.alternatives[0].mapping)),
            (std::vector<Movement>{{{2025, 1, 2}, 1200}, {{2025, 1, 3}, -500}}));

  // Both rows carry the same date, 5 April or 4 May, so neither their order nor their span favours
  // a reading; day first is the fallback.
  const CSVDocument ambiguous =
      CSVDocument::read("Date,Payee,Amount\n05/04/2025,A,-1.00\n05/04/2025,B,-2.00\n");
  const auto dates = CSVMapping::propose(ambiguous, kToday);
  EXPECT_EQ(dates.mapping.dateFormat, DateFormatHint::dayFirst);
  ASSERT_EQ(dates.alternatives.size(), 1u);
  EXPECT_EQ(dates.alternatives[0].choice, Choice::dateOrder);
  EXPECT_EQ(dates.alternatives[0].mapping.dateFormat, DateFormatHint::monthFirst);
  EXPECT_EQ(dates.alternatives[0].sample, "05/04/2025");

  // Unsigned amounts: the other reading makes them money out; the first
  // amount is the sample.
  const CSVDocument unsigned_ =
      CSVDocument::read("Date,Merchant,Amount\n2025-04-02,Cafe,0.00\n2025-04-03,Bus,30.00\n");
  const auto sign = CSVMapping::propose(unsigned_, kToday);
  ASSERT_EQ(sign.alternatives.size(), 1u);
  // The 0.00 of the first row is passed over, as zero is the same under both signs and would show
  // the user nothing.
  EXPECT_EQ(sign.alternatives[0].sample, "30.00");
  // Zero stays 0 when the sign is turned, so just the second row differs: 3000 becomes -3000.
  EXPECT_EQ(movements(planned(unsigned_, sign.alternatives[0].mapping)),
            (std::vector<Movement>{{{2025, 4, 2}, 0}, {{2025, 4, 3}, -3000}}));

  // A row filling both money out and money in: its money out alone, or
  // the difference, asked.
  const CSVDocument both = CSVDocument::read(
      "Date,Description,Debit,Credit\n2024-04-02,Grocer,30.00,\n2024-04-03,Exchange,5.00,2.00\n");
  // On 3 April 5.00 is out and 2.00 in. The first mapping reads money out alone, -500; the offered
  // one takes the difference, 2.00 less 5.00, or -300.
  const auto bothFilled = CSVMapping::propose(both, kToday);
  ASSERT_EQ(bothFilled.alternatives.size(), 1u);
  EXPECT_EQ(bothFilled.alternatives[0].choice, Choice::bothFilled);
  EXPECT_EQ(bothFilled.alternatives[0].sample, "5.00 / 2.00");
  EXPECT_EQ(movements(planned(both, bothFilled.alternatives[0].mapping)),
            (std::vector<Movement>{{{2024, 4, 2}, -3000}, {{2024, 4, 3}, -300}}));

  // Readings apply one choice onto a mapping the user changed since.
  ImportMapping changed = sign.mapping;
  // Stands for an edit made after the proposal; the reading is applied next and must not bring the
  // payee column back.
  changed.payeeColumn.reset();
  // Takes from the offered mapping what belongs to chargeSign and keeps the payee edit in changed.
  // Using the offered mapping whole could undo what the user had set.
  const ImportMapping other =
      CSVMapping::withReading(changed, sign.alternatives[0].mapping, Choice::chargeSign);
  EXPECT_TRUE(other.chargesPositive);
  EXPECT_FALSE(other.payeeColumn);
  // Here other has taken over the sign and matches, while changed still has the first sign and
  // does not. This tells which answer to the question a mapping currently gives.
  EXPECT_TRUE(CSVMapping::readsAs(other, sign.alternatives[0].mapping, Choice::chargeSign));
  EXPECT_FALSE(CSVMapping::readsAs(changed, sign.alternatives[0].mapping, Choice::chargeSign));
}

// The amount column a user picks is asked its sign where it has none and
// nothing beside it settles it.
TEST(CSVMapping, SignQuestionOfAUsersMapping) {
  struct SignCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> amountColumn;
    const char* sample;  // empty: nothing asked
  };
  // Beside its balance 9.00 is settled: 97.00 less 9.00 is 88.00, so it was spent. The order
  // totals have no such column and are asked, with 45.76 as the sample because 0.00 has no
  // direction.
  const SignCase cases[] = {
      {"unsigned order totals",
       "Order Date,Order,Total\n2025-03-02,1001,0.00\n2025-03-09,1002,45.76\n", 2, "45.76"},
      {"signed amounts", "Date,Payee,Sum\n2025-03-02,Shop,-3.00\n2025-03-03,Pay,9.00\n", 2, ""},
      {"unsigned beside its balance",
       "Date,Payee,Sum,Balance\n2025-03-02,Shop,3.00,97.00\n2025-03-03,Cafe,9.00,88.00\n", 2, ""},
      {"no amount column", "Date,Payee,Sum\n2025-03-02,Shop,3.00\n", std::nullopt, ""},
  };
  for (const SignCase& c : cases) {
    const CSVDocument document = CSVDocument::read(c.text);
    // Just the amount column is set; everything else keeps its default, as signQuestion has to
    // work from the column and the document without a proposal.
    ImportMapping mapping;
    mapping.amountColumn = c.amountColumn;
    const auto question = CSVMapping::signQuestion(document, mapping);
    ASSERT_EQ(question.has_value(), *c.sample != '\0') << c.name;
    // Cases with nothing to ask stop here; the checks below read through the optional and would be
    // invalid on an empty one.
    if (!question) continue;
    EXPECT_EQ(question->choice, Choice::chargeSign) << c.name;
    EXPECT_EQ(question->sample, c.sample) << c.name;
    // The expected movements are written for the order totals, the one case that asks: 0.00 stays
    // 0 and 45.76 becomes -4576. A second case with a sample would need expectations of its own.
    EXPECT_EQ(movements(planned(document, question->mapping)),
              (std::vector<Movement>{{{2025, 3, 2}, 0}, {{2025, 3, 9}, -4576}}))
        << c.name;
  }
}

// Pending rows are left out of the plan, so a word wrongly accepted would drop a booked movement
// and one missed would book it early.
TEST(CSVMapping, PendingStatusWords) {
  for (const char* text : {"PENDING", "pendiente", "Vorgemerkt", "En attente", "authorised"}) {
    EXPECT_TRUE(CSVImporter::isPendingStatus(text)) << text;
  }
  // An empty status is not pending, unlike an empty completed date. Pendant shares its first
  // letters with pendiente and is still refused, so a common beginning is not enough.
  for (const char* text : {"COMPLETED", "Liquidado", "gebucht", "", "Pendant"}) {
    EXPECT_FALSE(CSVImporter::isPendingStatus(text)) << text;
  }
}

}  // namespace
}  // namespace csv_mapping_test
}  // namespace coffer
