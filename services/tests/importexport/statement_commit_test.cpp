/*
 * Commits hand-built and parsed bank statement candidates to a scratch ledger and checks what the
 * database then holds. A Space seeds the account, categories, payees and one alias; a test builds
 * candidates against it, passes them through its commit wrapper and reads back names, aliases and
 * live transactions. The payee tests cover default matches, explicit decisions, skipped rows and
 * rollback. The bank file test runs a longer chain of parse, plan, commit, plan again from the
 * stored transactions, and undo. Amounts double as labels, since stored transactions come back
 * sorted by them.
 */
#include "services/importexport/statement_commit.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/norma43_reader.h"
#include "services/importexport/ofx_reader.h"
#include "services/importexport/qif_reader.h"

namespace coffer {
namespace statement_commit_test {
namespace {

const CurrencyCode kEur("EUR");

// Fresh ledger fixture. The members are built first with their ids and the constructor body then
// writes them, so a test can compare stored ids with space.acme.id and the like without querying
// for them.
struct Space : testing::TestSpace {
  Account account = testing::makeAccount("Checking");
  Category other = testing::makeCategory("Other");
  Category food = testing::makeCategory("Food");
  Payee acme{Uuid::random(), "Acme S.A.", std::nullopt};
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};

  Space() : TestSpace(28) {
    // The id has to be final before it is copied into the bakery's default category, and both
    // before the write below stores them. Changing food.id later would leave the payee pointing at
    // another category.
    food.id = Uuid::random();
    bakery.defaultCategoryID = food.id;
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, other);
      testing::seedCategory(db, food);
      testing::seedPayee(db, acme);
      testing::seedPayee(db, bakery);
    });
    // Added after the write, when the bakery this alias points to is already stored. It is the one
    // alias each test starts with, which explains the counts of 1 further down.
    SqlPayeeRepository(database).addAlias({Uuid::random(), "PAN BAKERY 77", bakery.id});
  }

  // The amount is in minor units, so -100 is -1.00 EUR. An unselected candidate is also marked as
  // a duplicate. Line and date are the same for all of them, so within a test only id, payee and
  // amount tell candidates apart.
  ImportCandidate candidate(std::optional<std::string> payee, std::int64_t minor,
                            bool selected = true) {
    ImportCandidate c;
    c.id = Uuid::random();
    c.line = 2;
    c.accountID = account.id;
    c.date = CalendarDate{2025, 3, 14};
    c.payee = std::move(payee);
    c.amount = Money(minor, kEur);
    c.isDuplicate = !selected;
    c.isSelected = selected;
    return c;
  }

  // The chooser answers with the "Other" category for whatever candidate it is asked about, so a
  // transaction stored under another category must have got it from somewhere else, such as the
  // payee's default.
  StatementCommit::Result commit(const std::vector<ImportCandidate>& candidates,
                                 const StatementPayeeDecisions& decisions = {},
                                 const std::unordered_map<Uuid, std::string>& references = {}) {
    return StatementCommit::commit(candidates, account.id, database, decisions, references,
                                   [&](const ImportCandidate&) { return other.id; });
  }

  std::vector<std::string> payeeNames() {
    std::vector<std::string> names;
    for (const Payee& p : SqlPayeeRepository(database).payees()) names.push_back(p.name);
    return names;
  }
  // Keyed by the raw text, so two rows with the same text would collapse into one entry here.
  // Tests that must rule out doubled aliases count the table's rows as well.
  std::unordered_map<std::string, Uuid> aliases() {
    std::unordered_map<std::string, Uuid> out;
    for (const PayeeAlias& a : SqlPayeeRepository(database).aliases()) out[a.rawText] = a.payeeID;
    return out;
  }
  std::optional<Uuid> payeeNamed(const std::string& name) {
    if (auto p = SqlPayeeRepository(database).payee(name)) return p->id;
    return std::nullopt;
  }
  // The live transactions, by the account side's amount.
  std::vector<LedgerTransaction> stored() {
    // The ids are gathered inside the read and the transactions loaded after it has ended, through
    // the repository.
    std::vector<std::string> ids;
    read([&](Connection& db) {
      // The entry without a category is the account side, so a two-sided transaction gives one
      // row. The order is ascending: the largest expense comes first and income last, and the
      // indexes used in the tests rely on that.
      Statement rows = db.prepare(
          "SELECT t.id FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
          "WHERE e.categoryId IS NULL AND t.deletedAt IS NULL ORDER BY e.amountMinor");
      while (rows.step()) ids.push_back(rows.text(0));
    });
    std::vector<LedgerTransaction> out;
    SqlTransactionRepository transactions(database);
    for (const std::string& text : ids)
      out.push_back(*transactions.transaction(*Uuid::parse(text)));
    return out;
  }
};

using Names = std::vector<std::string>;

// One commit that mixes the ways a payee text can be settled: default creation, alias, exact name,
// explicit link, skip, and no text at all. The eighth candidate is unselected, and neither its
// decision nor its reference may leave a trace.
TEST(StatementCommit, SettlesPayeesWritesTheImportAndRemembersLinks) {
  Space space;
  const Uuid acme = space.acme.id;
  const Uuid bakery = space.bakery.id;
  const std::vector<ImportCandidate> candidates = {
      space.candidate("COMPRA ACME VALENCIA", -100),  // normalized: made by default
      space.candidate("PAN BAKERY 77", -200),         // an alias: linked by default
      space.candidate("acme s.a.", -300),             // the payee's name: linked
      space.candidate("Cafe Luna", -400),             // decided: linked to Acme
      space.candidate("Misc", -500),                  // decided: skipped
      space.candidate("Zeta", 600),                   // no match: made
      space.candidate(std::nullopt, -700),
      space.candidate("Unselected", -800, /*selected=*/false),
  };
  const StatementPayeeDecisions decisions = {
      {"Cafe Luna", StatementPayeeDecision::link(acme)},
      {"Misc", StatementPayeeDecision::skip()},
      {"Unselected", StatementPayeeDecision::link(acme)},  // no proposal: ignored
  };
  // References are keyed by candidate id. REF-7 belongs to the unselected candidate, so only REF-0
  // may reach the bankReference table.
  const std::unordered_map<Uuid, std::string> references = {{candidates[0].id, "REF-0"},
                                                            {candidates[7].id, "REF-7"}};

  const StatementCommit::Result result = space.commit(candidates, decisions, references);
  ASSERT_TRUE(result.importID);
  EXPECT_EQ(result.imported, 7);
  EXPECT_EQ(SqlStatementImportRepository(space.database).latestImport()->movementCount, 7);

  // Two seeded payees and two made ones. "Misc" was skipped, "Cafe Luna" went to Acme, and
  // "Unselected" was not imported, so none of these becomes a payee.
  EXPECT_EQ(space.payeeNames(), (Names{"Acme S.A.", "Bakery", "COMPRA ACME VALENCIA", "Zeta"}));
  const std::optional<Uuid> compra = space.payeeNamed("COMPRA ACME VALENCIA");
  const std::optional<Uuid> zeta = space.payeeNamed("Zeta");
  ASSERT_TRUE(compra && zeta);

  const std::vector<LedgerTransaction> stored = space.stored();
  ASSERT_EQ(stored.size(), 7u);
  // Ascending by amount: -700 has no text, -500 is the skipped "Misc", -400 and -300 are linked to
  // Acme, -200 is the bakery, -100 the payee made for COMPRA ACME VALENCIA, and 600 is Zeta.
  const std::vector<std::optional<Uuid>> payees = {std::nullopt, std::nullopt, acme, acme,
                                                   bakery,       compra,       zeta};
  for (std::size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ(stored[i].payeeID, payees[i]) << "transaction " << i;
  // The bakery's usual category; the chooser's for the others.
  EXPECT_EQ(stored[4].entries[1].categoryID, space.food.id);
  EXPECT_EQ(stored[5].entries[1].categoryID, space.other.id);
  // stored[5] is the -100 transaction, made from candidates[0], the one that carried REF-0.
  EXPECT_EQ(space.text("SELECT reference || ' ' || transactionId FROM bankReference"),
            "REF-0 " + stored[5].id.uuidString());

  // Every link is remembered, also one that was an alias already.
  const std::unordered_map<std::string, Uuid> aliases = {
      {"PAN BAKERY 77", bakery}, {"acme s.a.", acme}, {"Cafe Luna", acme}};
  // The texts that became payees of their own, "COMPRA ACME VALENCIA" and "Zeta", are absent:
  // making a payee adds no alias, linking to one does.
  EXPECT_EQ(space.aliases(), aliases);
  // Three rows for three texts: remembering "PAN BAKERY 77" again did not add a second row, which
  // the map above could not show.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeAlias"), 3);
}

// Both Zeta spellings are made by default, while "ACME S.A." carries an explicit create decision
// although a payee of that name is seeded. Creation has to look for an existing name first, among
// stored payees and those made in the same commit.
TEST(StatementCommit, TextsThatDifferInCaseEndOnOnePayeeWhenMade) {
  Space space;
  const StatementCommit::Result result =
      space.commit({space.candidate("Zeta Shop", -100), space.candidate("ZETA SHOP", -200),
                    space.candidate("ACME S.A.", -300)},
                   {{"ACME S.A.", StatementPayeeDecision::create()}});
  EXPECT_EQ(result.imported, 3);
  // Acme S.A. is found by its name (letter case aside): no second payee.
  EXPECT_EQ(space.payeeNames(), (Names{"Acme S.A.", "Bakery", "ZETA SHOP"}));
  const std::vector<LedgerTransaction> stored = space.stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].payeeID, space.acme.id);
  // The -200 and -100 rows are the two spellings of Zeta Shop; -300 sorts before them.
  EXPECT_EQ(stored[1].payeeID, stored[2].payeeID);
  EXPECT_EQ(space.aliases().size(), 1u);  // the seeded one
}

TEST(StatementCommit, NothingSelectedWritesNothing) {
  Space space;
  const StatementCommit::Result result =
      space.commit({space.candidate("New payee", -100, false)},
                   {{"New payee", StatementPayeeDecision::link(space.acme.id)}});
  // No import id and a count of zero: a commit with nothing to import does not even record an
  // empty import. The link decision for the unselected text must not become an alias either.
  EXPECT_EQ(result, (StatementCommit::Result{std::nullopt, 0}));
  EXPECT_EQ(space.payeeNames(), (Names{"Acme S.A.", "Bakery"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM statementImport"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeAlias"), 1);
}

// One write: a failure anywhere (here the chooser's category is not
// stored) leaves no made payee, no alias and no import behind.
TEST(StatementCommit, FailureStoresNothing) {
  Space space;
  // The first text would make a payee and the second an alias, so the checks below can see both
  // kinds of write being rolled back.
  const std::vector<ImportCandidate> candidates = {space.candidate("Brand new", -100),
                                                   space.candidate("Cafe Luna", -200)};
  // Calls StatementCommit directly because the fixture's wrapper picks a stored category. Here the
  // chooser returns a new random id each time, which matches no category.
  EXPECT_ANY_THROW(
      StatementCommit::commit(candidates, space.account.id, space.database,
                              {{"Cafe Luna", StatementPayeeDecision::link(space.acme.id)}}, {},
                              [](const ImportCandidate&) { return Uuid::random(); }));
  EXPECT_EQ(space.payeeNames(), (Names{"Acme S.A.", "Bakery"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeAlias"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM statementImport"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);

  // A link to a payee that is not stored fails the same way.
  EXPECT_ANY_THROW(space.commit({space.candidate("Cafe Luna", -200)},
                                {{"Cafe Luna", StatementPayeeDecision::link(Uuid::random())}}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM statementImport"), 0);
}

// Bank files in the forms that were once misread: each imports, a second
// import of the same file finds every movement already in, and undoing the
// import leaves the ledger as it was.
TEST(StatementCommit, BankFilesReimportAsDuplicatesAndUndo) {
  // A fixed day later than all the dates in the files below, so the outcome does not depend on
  // when the test runs.
  const CalendarDate today{2026, 12, 29};
  // Builds a header and a movement record of 80 columns each. The fields sit at fixed offsets, so
  // each replacement must be exactly as long as the range it replaces: the account is 10
  // characters after the 8 fixed ones, and the amount 14. A shorter text would shift every column
  // after it.
  auto n43 = [](const std::string& account, const std::string& date, const std::string& amount) {
    std::string header(80, ' '), movement(80, ' ');
    header.replace(0, 2, "11").replace(2, 18, "21000418" + account);
    header.replace(20, 12, "240601240630").replace(47, 3, "978");
    movement.replace(0, 2, "22").replace(10, 6, date).replace(27, 1, "1").replace(28, 14, amount);
    return header + "\r\n" + movement + "\r\n";
  };
  using Planner = std::function<ImportPlan(const Uuid&, const std::vector<ImportFingerprint>&)>;
  // The inner lambda copies file, order, pick and today, because the Planner is called in the loop
  // below, long after this call's parameters are gone. pick names the account whose statement is
  // planned when a file holds several.
  auto statement = [&](StatementFile file, DateFormatHint order, std::optional<std::string> pick) {
    return Planner([=](const Uuid& account, const std::vector<ImportFingerprint>& existing) {
      return StatementImporter::plan(file, order, account, kEur, existing, today, pick);
    });
  };
  ImportMapping mapping;
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  mapping.dateFormat = DateFormatHint::dayFirst;
  // A byte order mark, an empty line and no header, then amounts with the currency written after
  // or before the number and a date with a time. The year 95 has to be read as a past one.
  const CSVDocument headerless = CSVDocument::read(
      "\xEF\xBB\xBF\n02/01/95 10:15;Rent;-700,00 EUR\n03/01/95;Refund;\xE2\x82\xAC 12,50\n");
  // CSVs planned under the first mapping their headers and values give.
  auto firstMapping = [&](const char* text) {
    const CSVDocument document = CSVDocument::read(text);
    return Planner([=](const Uuid& account, const std::vector<ImportFingerprint>& existing) {
      return CSVImporter::plan(document, CSVMapping::propose(document, today).mapping, account,
                               kEur, existing, today);
    });
  };
  // movements is the number of candidates expected in the plan, which can be lower than the rows
  // in the file. The ofx case has three entries but two for account "2"; the pending csv leaves
  // out its "Pendiente" row; the investment statement leaves out the stock purchase.
  struct Case {
    const char* name;
    Planner plan;
    std::size_t movements;
  };
  const std::vector<Case> cases = {
      {"ofx",
       statement(
           OFXParser::parse("<OFX><STMTRS><BANKACCTFROM><ACCTID>1</BANKACCTFROM>"
                            "<STMTTRN><DTPOSTED>20240105<TRNAMT>-1.00<FITID>A</STMTTRN></STMTRS>"
                            "<STMTRS><BANKACCTFROM><ACCTID>2</BANKACCTFROM>"
                            "<STMTTRN><DTPOSTED>20240106<TRNAMT>-2.00<FITID>A</STMTTRN>"
                            "<STMTTRN><DTPOSTED>20240107<TRNAMT>3.00<FITID>B</STMTTRN></STMTRS>"
                            "</OFX>"),
           DateFormatHint::iso, "2"),
       2},
      {"qif",
       statement(QIFParser::parse("!Account\nNChecking\n^\n!Type:Bank\nD01/17/95\n"
                                  "T-4.00\nPShop\n^^\nD1/18/95\nT-5.00\n^^\n"),
                 DateFormatHint::monthFirst, std::nullopt),
       2},
      {"norma43",
       statement(Norma43Parser::parse(n43("0000000001", "240601", "00000000000600") +
                                      n43("0000000002", "240602", "00000000000700")),
                 DateFormatHint::iso, "21000418" + std::string("0000000002")),
       1},
      {"csv", Planner([&](const Uuid& account, const std::vector<ImportFingerprint>& existing) {
         // Captures by reference, which works because headerless and mapping live until the end of
         // the test.
         return CSVImporter::plan(headerless, mapping, account, kEur, existing, today);
       }),
       2},
      {"debit and credit csv",
       firstMapping("Buchungstag;Valutadatum;Empf\xC3\xA4nger;Soll;Haben;Saldo\n"
                    "30.12.24;02.01.25;Stadtwerke;80,00;;920,00\n"
                    "02.01.25;02.01.25;Arbeitgeber;;2.500,00;3.420,00\n"),
       2},
      {"pending csv",
       firstMapping("Fecha;Concepto;Importe;Estado\n"
                    "13/05/2025;Supermercado;-41,75;Pendiente\n"
                    "12/05/2025;Farmacia;-9,90;Liquidado\n"
                    "11/05/2025;N\xC3\xB3mina;1.850,00;Liquidado\n"),
       2},
      {"investment statement with cash",
       statement(
           OFXParser::parse("<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>EUR"
                            "<INVACCTFROM><BROKERID>b.example<ACCTID>77</INVACCTFROM><INVTRANLIST>"
                            "<BUYSTOCK><INVBUY><INVTRAN><FITID>T1<DTTRADE>20240102</INVTRAN>"
                            "<TOTAL>-50</INVBUY></BUYSTOCK>"
                            "<INVBANKTRAN><STMTTRN><DTPOSTED>20240103<TRNAMT>500.00<FITID>C1"
                            "<NAME>Deposit</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>"
                            "<INVBANKTRAN><STMTTRN><DTPOSTED>20240110<TRNAMT>-2.50<FITID>C2"
                            "<NAME>Fee</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>"
                            "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>"),
           DateFormatHint::iso, std::nullopt),
       2},
  };
  for (const Case& c : cases) {
    // A new ledger for each case, so one file's movements cannot be taken for duplicates of
    // another's.
    Space space;
    const ImportPlan first = c.plan(space.account.id, {});
    ASSERT_EQ(first.candidates.size(), c.movements) << c.name;
    EXPECT_TRUE(first.failures.empty()) << c.name;
    for (const auto& candidate : first.candidates) {
      EXPECT_TRUE(candidate.isSelected) << c.name;
      // Catches two-digit years read into the wrong century: 95 taken as 2095 would fall after
      // today.
      EXPECT_LT(candidate.date, today) << c.name;
    }
    const auto result = space.commit(first.candidates);
    ASSERT_TRUE(result.importID) << c.name;
    EXPECT_EQ(result.imported, static_cast<std::int64_t>(c.movements)) << c.name;

    // The fingerprints come from the transactions read back from the database, not from the first
    // plan, so date and amount must survive storage for the second plan to recognise them.
    const ImportPlan again =
        c.plan(space.account.id, ImportFingerprint::fingerprints(space.stored(), space.account.id));
    EXPECT_EQ(again.duplicateCount(), static_cast<std::int64_t>(c.movements)) << c.name;
    EXPECT_EQ(again.selectedCount(), 0) << c.name;

    SqlStatementImportRepository(space.database).undoImport(*result.importID);
    // stored() skips transactions with deletedAt set, so this shows that none is live after the
    // undo, not that the rows are gone.
    EXPECT_TRUE(space.stored().empty()) << c.name;
  }
}

TEST(StatementCommit, MatcherReadsPayeesAliasesAndDeclinedKeys) {
  Space space;
  // The refusal is stored for one pair, the printed name "Acme Iberia" and the Acme payee. Other
  // texts may still match Acme, as the "ACME" lookup below does.
  SqlSuggestionRepository(space.database)
      .declineSuggestion(SuggestionKey::printedNamePayee("Acme Iberia", space.acme.id));
  const PayeeMatcher matcher = StatementCommit::matcher(space.database);
  // The alias was stored as "PAN BAKERY 77", so letter case does not matter when aliases are
  // matched.
  EXPECT_EQ(matcher.bestMatch("pan bakery 77", PayeeTextSource::statement),
            (PayeeMatch{space.bakery.id, PayeeMatchTier::alias}));
  EXPECT_EQ(matcher.bestMatch("ACME", PayeeTextSource::receipt),
            (PayeeMatch{space.acme.id, PayeeMatchTier::normalized}));
  EXPECT_EQ(matcher.bestMatch("Acme Iberia", PayeeTextSource::statement), std::nullopt);
}

}  // namespace
}  // namespace statement_commit_test
}  // namespace coffer
