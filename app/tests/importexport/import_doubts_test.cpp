#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_doubt_words.h"
#include "app/importexport/import_view.h"
#include "app/importexport/statement_import_model.h"
#include "app/importexport/statement_preview_list.h"
#include "app/kit/amount_format.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/tests/importexport/statement_import_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace import_doubts_test {
namespace {

using Choice = CSVMapping::Choice;
using Field = StatementImportModel::Field;
using testing::spinUntil;
using testing::waitFor;

// Both orders read every date, each in date order: read day first.
constexpr const char* kBothWays =
    "Date,Payee,Amount\n01/02/2026,Deli,-9.10\n02/02/2026,Hardware,-31.00\n"
    "03/02/2026,Paycheck,1100.00\n";

class ImportDoubts : public testing::StatementImportFixture {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedCategory(db, food);
    });
    waitFor(s.store.reload());
  }
  void TearDown() override { publishLanguage(AppLanguage::english); }
  std::vector<std::string> storedDates() {
    return s.space.read([](Connection& db) {
      std::vector<std::string> dates;
      Statement rows = db.prepare("SELECT date FROM ledgerTransaction ORDER BY date");
      while (rows.step()) dates.push_back(rows.text(0));
      return dates;
    });
  }

  Account everyday = testing::makeAccount("Everyday", "EUR");
  Category food = testing::makeCategory("Food");
};

// A file whose dates read two ways says which way it took, offers the other,
// and imports nothing until the user has answered.
TEST_F(ImportDoubts, TheOtherReadingIsOneChoiceAndTheImportWaitsForAnAnswer) {
  ImportView view(s.store);
  view.resize(520, 900);
  view.show();
  read(view.model(), "both.csv", kBothWays);
  view.model().chooseCategory(food.id);
  ASSERT_TRUE(shows(view.doubtsSection()));
  ASSERT_EQ(view.doubtRows().size(), 1u);
  const ImportView::DoubtRow& row = view.doubtRows()[0];
  EXPECT_EQ(row.choice, Choice::dateOrder);
  const auto day = [](const CalendarDate& date) {
    return QString::fromStdString(dateLabel(date, "dMMMMy", interfaceLocale()));
  };
  EXPECT_EQ(row.reading->text(),
            "Dates are read day first: 01/02/2026 is " + day({2026, 2, 1}) + ".");
  EXPECT_EQ(row.otherWay->text(), "Read them month first");
  ASSERT_NE(row.keep, nullptr);
  EXPECT_EQ(row.keep->text(), "That's right");
  EXPECT_EQ(view.model().plan()->candidates[0].date, (CalendarDate{2026, 2, 1}));

  EXPECT_FALSE(view.model().press());
  EXPECT_EQ(view.model().missing()->field, Field::doubts);
  EXPECT_EQ(view.note(Field::doubts)->message(), "Say whether the file was read right first.");
  EXPECT_TRUE(shows(view.note(Field::doubts)));
  EXPECT_TRUE(storedDates().empty());

  // Pressed as a user does, with the focus on it and the window's widgets
  // looked through at each change of focus, as the program's menus do: the
  // row goes while its own press is handled, and the focus stays on the doubt.
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  const QMetaObject::Connection looking = QObject::connect(
      qApp, &QApplication::focusChanged, &view, [&] { (void)view.findChildren<QWidget*>(); });
  view.doubtRows()[0].otherWay->setFocus();
  QTest::mouseClick(view.doubtRows()[0].otherWay, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] {
    return settled(view.model()) &&
           view.model().plan()->candidates[0].date == CalendarDate{2026, 1, 2};
  }));
  ASSERT_EQ(view.doubtRows().size(), 1u);
  EXPECT_EQ(view.doubtRows()[0].reading->text(),
            "Dates are read month first: 01/02/2026 is " + day({2026, 1, 2}) + ".");
  EXPECT_EQ(view.doubtRows()[0].otherWay->text(), "Read them day first");
  EXPECT_EQ(view.doubtRows()[0].keep, nullptr);
  EXPECT_TRUE(view.doubtRows()[0].otherWay->hasFocus());
  QObject::disconnect(looking);
  EXPECT_FALSE(shows(view.note(Field::doubts)));
  // The format's menu shows the reading chosen.
  EXPECT_EQ(view.readingSection()->findChild<kit::MenuPicker*>()->field()->text(),
            "Month first (08/04/2026)");

  QSignalSpy committed(&view.model(), &StatementImportModel::committed);
  EXPECT_TRUE(view.model().press());
  ASSERT_TRUE(spinUntil([&] { return committed.count() == 1; }));
  EXPECT_EQ(storedDates(), (std::vector<std::string>{"2026-01-02", "2026-02-02", "2026-03-02"}));
}

// "That's right" keeps the reading; choosing the same matter in the menus
// answers it too, and a choice that reads neither way leaves no doubt.
TEST_F(ImportDoubts, KeepingTheReadingOrChoosingInTheMenusAnswersIt) {
  StatementImportModel model(s.store);
  read(model, "unsigned.csv", "Date,Merchant,Amount\n2026-03-02,Cafe,3.80\n2026-03-03,Bus,30.00\n");
  model.chooseCategory(food.id);
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_EQ(model.doubts()[0].choice, Choice::chargeSign);
  EXPECT_EQ(model.firstMissing()->field, Field::doubts);
  const ImportPlan before = *model.plan();
  model.answerDoubt(Choice::chargeSign, false);
  EXPECT_TRUE(model.doubts()[0].answered);
  EXPECT_FALSE(model.doubts()[0].readsOther);
  EXPECT_FALSE(model.firstMissing());
  EXPECT_EQ(*model.plan(), before);
  EXPECT_EQ(model.plan()->candidates[1].amount, Money(3000, CurrencyCode::eur()));

  read(model, "both.csv", kBothWays);
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_FALSE(model.doubts()[0].answered);
  ImportMapping mapping = model.mapping();
  mapping.dateFormat = DateFormatHint::monthFirst;
  model.setMapping(mapping);
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_TRUE(model.doubts()[0].answered);
  EXPECT_TRUE(model.doubts()[0].readsOther);
  EXPECT_FALSE(model.firstMissing());
  mapping.dateFormat = DateFormatHint::iso;
  model.setMapping(mapping);
  EXPECT_TRUE(model.doubts().empty());
}

// An order export whose totals the first reading cannot take: the amount
// column the user picks carries no sign, so the sign is asked on that road
// too, and the answer reads the orders as money out.
TEST_F(ImportDoubts, TheUsersOwnAmountColumnIsAskedItsSign) {
  StatementImportModel model(s.store);
  read(model, "orders.csv",
       "Order Date,Order,Total\n2026-03-02,A-1001,45.76\n2026-03-09,A-1002,cancelled\n"
       "2026-03-20,A-1003,12.99\n");
  model.chooseCategory(food.id);
  ASSERT_FALSE(model.mapping().hasAmountColumn());
  EXPECT_TRUE(model.doubts().empty());
  ImportMapping mapping = model.mapping();
  mapping.amountColumn = 2;
  model.setMapping(mapping);
  model.rebuild();
  ASSERT_TRUE(spinUntil([&] { return settled(model) && !model.plan()->candidates.empty(); }));
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_EQ(model.doubts()[0].choice, Choice::chargeSign);
  EXPECT_EQ(model.doubts()[0].sample, "45.76");
  EXPECT_FALSE(model.doubts()[0].answered);
  EXPECT_EQ(model.firstMissing()->field, Field::doubts);

  model.answerDoubt(Choice::chargeSign, true);
  ASSERT_TRUE(spinUntil([&] { return settled(model) && model.mapping().chargesPositive; }));
  ASSERT_EQ(model.plan()->candidates.size(), 2u);
  EXPECT_EQ(model.plan()->candidates[0].amount, Money(-4576, CurrencyCode::eur()));
  EXPECT_FALSE(model.firstMissing());

  // Without an amount column there is no sign to ask.
  mapping = model.mapping();
  mapping.amountColumn.reset();
  model.setMapping(mapping);
  EXPECT_TRUE(model.doubts().empty());
}

// Each kind of doubt in words, columns named by their header or, in a file
// whose first line is a movement, by their number; in Spanish too.
TEST_F(ImportDoubts, EachReadingInWords) {
  struct Case {
    const char* name;
    const char* text;
    Choice choice;
    const char* reading;
    const char* otherWay;
  };
  const Case cases[] = {
      {"twins without a header", "2026-03-01,Shop,12.00,\n2026-03-04,Refund,,5.00\n",
       Choice::debitCreditOrder, "Money out is read from column 3 and money in from column 4.",
       "Read them the other way round"},
      {"two date columns",
       "Order Date,Ship Date,Description,Amount\n2026-03-01,2026-03-02,A,-1.00\n",
       Choice::dateColumn, "Dates are taken from Order Date.", "Take the dates from Ship Date"},
      {"card charges",
       "Date,Card,Merchant,Amount\n2026-03-01,**** 1234,Shop,25.00\n2026-03-02,**** 1234,Cinema,"
       "12.00\n",
       Choice::chargeSign,
       "Amounts without a minus sign are read as money out: 25.00 is money spent.",
       "Read them as written"},
      {"two unnamed amounts", "2026-03-01,Shop,-3.00,7.00\n2026-03-02,Pay,5.00,-2.00\n",
       Choice::amountColumn, "Amounts are taken from column 3.", "Take the amounts from column 4"},
      {"money out and money in both filled",
       "Date,Description,Debit,Credit\n2026-03-01,Shop,3.00,\n2026-03-02,Swap,5.00,2.00\n",
       Choice::bothFilled,
       "Rows with both money out and money in are read as their money out alone: 5.00 / 2.00.",
       "Read money in less money out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatementImportModel model(s.store);
    read(model, "file.csv", c.text);
    const std::vector<StatementImportModel::Doubt> doubts = model.doubts();
    const auto doubt = std::find_if(doubts.begin(), doubts.end(),
                                    [&](const auto& d) { return d.choice == c.choice; });
    ASSERT_NE(doubt, doubts.end());
    EXPECT_EQ(ImportDoubtWords::reading(*doubt, *model.source(), s.store.today()), c.reading);
    EXPECT_EQ(ImportDoubtWords::otherWay(*doubt, *model.source()), c.otherWay);
  }

  publishLanguage(AppLanguage::spanish);
  StatementImportModel model(s.store);
  read(model, "both.qif", "!Type:Bank\nD01/02/2026\nT-3\n^\nD03/02/2026\nT-4\n^\n");
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_EQ(ImportDoubtWords::reading(model.doubts()[0], *model.source(), s.store.today()),
            QString::fromStdString("Las fechas se leen con el día primero: 01/02/2026 es el " +
                                   dateLabel({2026, 2, 1}, "dMMMMy", interfaceLocale()) + "."));
  EXPECT_EQ(ImportDoubtWords::otherWay(model.doubts()[0], *model.source()),
            "Leerlas con el mes primero");
}

// A long file: a tick changes its own row of the preview and nothing else,
// and the import says how far it has gone while it is written.
TEST_F(ImportDoubts, ALongImportShowsItsProgressAndATickRedrawsOneRow) {
  std::string text = "Date,Payee,Amount\n";
  for (int i = 0; i < 3000; ++i)
    text += CalendarDate{2025, 1, 1}.addingDays(i % 400).isoString() + ",Shop " +
            std::to_string(i % 40) + ",-" + std::to_string(1 + i % 90) + ".25\n";
  ImportView view(s.store);
  view.show();
  read(view.model(), "long.csv", text);
  view.model().chooseCategory(food.id);
  StatementPreviewModel& rows = view.previewList()->rows();
  ASSERT_EQ(rows.rowCount(), 3000);
  QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
  view.model().toggle(5);
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 5);
  EXPECT_EQ(rows.index(5).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(view.importButton()->text(), "Import 2,999");

  testing::PoolHold hold(s.store.pool());
  QSignalSpy committed(&view.model(), &StatementImportModel::committed);
  EXPECT_TRUE(view.model().press());
  EXPECT_TRUE(shows(view.progressLabel()));
  EXPECT_EQ(view.progressLabel()->text(), "Importing 0 of 2,999\u2026");
  EXPECT_FALSE(view.importButton()->isEnabled());
  hold.release();
  ASSERT_TRUE(spinUntil([&] { return committed.count() == 1; }));
  EXPECT_FALSE(view.model().isCommitting());
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2999);
}

// A column that says which way each amount goes: the sheet names it, and
// one press reads the amounts without it (their sign then asked, the
// import waiting on the answer) or from it again. A row it leaves without
// a direction is skipped with its reason.
TEST_F(ImportDoubts, TheDirectionColumnCanBeSetAsideAndTakenAgain) {
  ImportView view(s.store);
  view.show();
  read(view.model(), "drcr.csv",
       "Date,Narrative,Amount,Dr/Cr\n2026-03-04,SUPERMARKET,62.15,DR\n"
       "2026-03-15,SALARY,2400.00,CR\n2026-03-18,CAFE,8.50,\n");
  view.model().chooseCategory(food.id);
  StatementImportModel& model = view.model();
  EXPECT_EQ(model.mapping().directionColumn, 3);
  EXPECT_TRUE(shows(view.directionSection()));
  EXPECT_EQ(view.directionReading()->text(), "Money out and money in are told apart by Dr/Cr.");
  account_screens::ActionRow* button = view.directionButton();
  EXPECT_EQ(button->text(), "Read the amounts without Dr/Cr");
  EXPECT_EQ(button->accessibleName(), button->text());
  EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
  ASSERT_EQ(model.plan()->candidates.size(), 2u);
  ASSERT_EQ(model.plan()->failures.size(), 1u);
  EXPECT_EQ(model.plan()->failures[0].line, 4);
  EXPECT_TRUE(shows(view.skippedSection()));
  const auto skipped = view.skippedSection()->findChildren<kit::KitLabel*>();
  ASSERT_FALSE(skipped.empty());
  EXPECT_EQ(skipped.back()->text(),
            "Line 4: This row does not say whether its amount is money out or money in");
  EXPECT_FALSE(model.firstMissing());

  // From the keyboard: the amounts as written, their sign asked.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return settled(model) && !model.mapping().directionColumn; }));
  ASSERT_EQ(model.plan()->candidates.size(), 3u);
  EXPECT_EQ(model.plan()->candidates[0].amount, Money(6215, CurrencyCode::eur()));
  ASSERT_EQ(model.doubts().size(), 1u);
  EXPECT_EQ(model.doubts()[0].choice, Choice::chargeSign);
  EXPECT_EQ(model.firstMissing()->field, Field::doubts);
  EXPECT_EQ(view.directionReading()->text(), "The amounts are read as they are written.");
  EXPECT_EQ(button->text(), "Tell money out and money in apart by Dr/Cr");

  button->click();
  ASSERT_TRUE(spinUntil([&] { return settled(model) && model.mapping().directionColumn == 3; }));
  EXPECT_TRUE(model.doubts().empty());
  EXPECT_EQ(model.plan()->candidates[0].amount, Money(-6215, CurrencyCode::eur()));

  // A file whose amounts carry their sign has no such section.
  read(model, "signed.csv", "Date,Payee,Amount\n2026-03-04,Shop,-2.00\n");
  EXPECT_FALSE(shows(view.directionSection()));
}

// Where the amounts do not move the file's own balance, the sheet says so
// before anything is imported, from the first row that does not add up.
TEST_F(ImportDoubts, TheBalanceNoticeNamesTheRowsThatDoNotAddUp) {
  ImportView view(s.store);
  view.show();
  read(view.model(), "missing.csv",
       "Date,Description,Amount,Balance\n2026-03-03,Grocer,-23.10,476.90\n"
       "2026-03-05,Pharmacy,-8.40,468.50\n2026-03-12,Cinema,-12.00,431.50\n"
       "2026-03-14,Salary,1200.00,1631.50\n");
  EXPECT_TRUE(shows(view.balanceNotice()));
  EXPECT_EQ(view.balanceNotice()->text(),
            "The amounts do not add up to the file's balance from row 4");
  EXPECT_EQ(view.balanceRows()->text(), "Rows that do not add up: 4");
  // A notice, not a refusal: the rows stay ticked.
  EXPECT_EQ(view.model().plan()->selectedCount(), 4);

  // The gross amount beside the net: the balance picks the net, and adds up.
  read(view.model(), "net.csv",
       "Date,Description,Amount,Fee,Net,Balance\n2026-03-02,Sale 1,100.00,-3.20,96.80,96.80\n"
       "2026-03-03,Sale 2,50.00,-1.75,48.25,145.05\n2026-03-05,Payout,-145.05,0.00,-145.05,0.00\n");
  EXPECT_FALSE(shows(view.balanceNotice()));
  EXPECT_EQ(view.model().plan()->candidates[0].amount, Money(9680, CurrencyCode::eur()));
  // The user's own amount column is checked too.
  ImportMapping gross = view.model().mapping();
  gross.amountColumn = 2;
  view.model().setMapping(gross);
  view.model().rebuild();
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()) && shows(view.balanceNotice()); }));
  EXPECT_EQ(view.balanceNotice()->text(),
            "The amounts do not add up to the file's balance from row 3");

  publishLanguage(AppLanguage::spanish);
  view.model().rebuild();
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_EQ(view.balanceNotice()->text(),
            "Los importes no cuadran con el saldo del archivo desde la fila 3");
}

// A file's total rows are listed unticked with their warning and counted;
// ticking one imports it.
TEST_F(ImportDoubts, TotalsAreListedUntickedAndCanBeTicked) {
  ImportView view(s.store);
  view.show();
  read(view.model(), "totals.csv",
       "Date,Description,Amount\n2026-03-02,Grocer,-21.49\n2026-03-15,Salary,120.00\n"
       "2026-03-31,Total,98.51\n");
  const ImportPlan& plan = *view.model().plan();
  ASSERT_EQ(plan.candidates.size(), 3u);
  EXPECT_TRUE(plan.candidates[2].isTotal);
  EXPECT_EQ(plan.selectedCount(), 2);
  EXPECT_TRUE(shows(view.totalsRow()));
  EXPECT_EQ(view.totalsValue()->text(), "1, left unchecked");
  const StatementPreviewRow& row = view.previewList()->rows().rows()[2];
  EXPECT_TRUE(row.isTotal);
  EXPECT_FALSE(row.isSelected);
  EXPECT_TRUE(row.date.ends_with(": a total, not a movement")) << row.date;
  view.model().toggle(2);
  EXPECT_EQ(view.model().plan()->selectedCount(), 3);

  // A file without totals shows no such row.
  read(view.model(), "plain.csv", "Date,Description,Amount\n2026-03-02,Grocer,-21.49\n");
  EXPECT_FALSE(shows(view.totalsRow()));

  publishLanguage(AppLanguage::spanish);
  read(view.model(), "totals.csv",
       "Date,Description,Amount\n2026-03-02,Grocer,-21.49\n2026-03-15,Salary,120.00\n"
       "2026-03-31,Total,98.51\n");
  EXPECT_TRUE(view.previewList()->rows().rows()[2].date.ends_with(": un total, no un movimiento"));
}

// Beside a file's closing balance the sheet shows the account's after the
// import, and where they differ by how much, before anything is imported:
// a balance typed at the welcome that the file's own balance repeats.
TEST_F(ImportDoubts, TheFilesClosingBalanceStandsBesideTheAccountsAfterTheImport) {
  const Account typed = testing::makeAccount("New current", "EUR", AccountType::checking, 6300);
  s.space.write([&](Connection& db) { testing::seedAccount(db, typed); });
  waitFor(s.store.reload());
  ImportView view(s.store);
  view.show();
  constexpr const char* kFile =
      "Date,Description,Amount,Balance\n2026-03-02,Grocer,-10.00,-10.00\n"
      "2026-03-05,Salary,73.00,63.00\n";
  read(view.model(), "balance.csv", kFile);
  view.model().chooseAccount(everyday.id);
  ASSERT_TRUE(spinUntil([&] {
    return settled(view.model()) && view.model().plan()->candidates[0].accountID == everyday.id;
  }));
  const auto euros = [](std::int64_t minor) {
    return kit::shownAmountText(Money(minor, CurrencyCode::eur()), false);
  };
  // From nothing, the file's movements end where its balance does.
  auto balance = view.model().balanceAfterImport();
  ASSERT_TRUE(balance);
  EXPECT_TRUE(balance->agrees);
  EXPECT_TRUE(shows(view.balanceAfter()));
  EXPECT_EQ(view.balanceAfter()->text().toStdString(),
            "The file ends at " + euros(6300) + "; after the import this account holds " +
                euros(6300) + ".");
  EXPECT_FALSE(shows(view.balanceDifference()));

  view.model().chooseAccount(typed.id);
  ASSERT_TRUE(spinUntil([&] {
    return settled(view.model()) && view.model().plan()->candidates[0].accountID == typed.id;
  }));
  balance = view.model().balanceAfterImport();
  ASSERT_TRUE(balance);
  EXPECT_FALSE(balance->agrees);
  EXPECT_EQ(balance->after.minorUnits, 12600);
  EXPECT_TRUE(shows(view.balanceDifference()));
  EXPECT_EQ(view.balanceDifference()->text().toStdString(),
            "They differ by " + euros(6300) +
                ": the account may already hold some of these movements, or its opening balance "
                "may count the file's balance a second time.");
  // Unticking a row moves the account's figure.
  view.model().toggle(1);
  EXPECT_EQ(view.model().balanceAfterImport()->after.minorUnits, 5300);

  // A file without a balance shows neither line.
  read(view.model(), "plain.csv", "Date,Description,Amount\n2026-03-02,Grocer,-21.49\n");
  EXPECT_FALSE(shows(view.balanceAfter()));
  EXPECT_FALSE(shows(view.balanceDifference()));
}

// A last row named a balance is listed unticked as the file's closing
// balance, and the sheet sets it beside the account's after the import.
TEST_F(ImportDoubts, ALastBalanceRowIsTheFilesClosingBalance) {
  ImportView view(s.store);
  view.show();
  constexpr const char* kFile =
      "Date,Description,Amount\n2026-03-02,Grocer,-10.00\n2026-03-05,Salary,73.00\n"
      "2026-03-31,Closing balance,80.00\n";
  read(view.model(), "closing.csv", kFile);
  view.model().chooseAccount(everyday.id);
  ASSERT_TRUE(spinUntil([&] {
    return settled(view.model()) && view.model().plan()->candidates[0].accountID == everyday.id;
  }));
  const ImportPlan& plan = *view.model().plan();
  ASSERT_EQ(plan.candidates.size(), 3u);
  EXPECT_EQ(plan.selectedCount(), 2);
  const StatementPreviewRow& row = view.previewList()->rows().rows()[2];
  EXPECT_FALSE(row.isSelected);
  EXPECT_TRUE(row.date.ends_with(": the file's closing balance, not a movement")) << row.date;
  const auto euros = [](std::int64_t minor) {
    return kit::shownAmountText(Money(minor, CurrencyCode::eur()), false);
  };
  ASSERT_TRUE(shows(view.balanceAfter()));
  EXPECT_EQ(view.balanceAfter()->text().toStdString(),
            "The file ends at " + euros(8000) + "; after the import this account holds " +
                euros(6300) + ".");
  EXPECT_TRUE(shows(view.balanceDifference()));
  EXPECT_EQ(view.balanceDifference()->text().toStdString(),
            "They differ by " + euros(-1700) +
                ": the account may already hold some of these movements, or its opening balance "
                "may count the file's balance a second time.");

  publishLanguage(AppLanguage::spanish);
  read(view.model(), "closing.csv", kFile);
  EXPECT_TRUE(view.previewList()->rows().rows()[2].date.ends_with(
      ": el saldo final del archivo, no un movimiento"));
}

// An OFX card file whose every kind says the other way than its sign is
// read as written, the turned reading offered, and waits for an answer.
TEST_F(ImportDoubts, AnOFXFileWhoseKindsSayTheOtherWayAsksItsSign) {
  ImportView view(s.store);
  view.show();
  read(view.model(), "card.ofx",
       "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR\n<BANKTRANLIST>\n"
       "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260302<TRNAMT>45.00<FITID>c1<NAME>Books</STMTTRN>\n"
       "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260305<TRNAMT>20.00<FITID>c2<NAME>Cinema</STMTTRN>\n"
       "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260310<TRNAMT>-100.00<FITID>c3<NAME>Payment"
       "</STMTTRN>\n</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n");
  view.model().chooseCategory(food.id);
  ASSERT_EQ(view.doubtRows().size(), 1u);
  EXPECT_EQ(view.doubtRows()[0].choice, Choice::chargeSign);
  EXPECT_EQ(view.doubtRows()[0].reading->text(), "Amounts are read as written: 45.00 is money in.");
  EXPECT_EQ(view.model().firstMissing()->field, Field::doubts);
  view.doubtRows()[0].otherWay->click();
  ASSERT_TRUE(
      spinUntil([&] { return settled(view.model()) && view.model().mapping().chargesPositive; }));
  EXPECT_EQ(view.model().plan()->candidates[0].amount, Money(-4500, CurrencyCode::eur()));
  EXPECT_EQ(view.model().plan()->candidates[2].amount, Money(10000, CurrencyCode::eur()));
  EXPECT_FALSE(view.model().firstMissing());
}

}  // namespace
}  // namespace import_doubts_test
}  // namespace coffer
