/*
 * Follows a currency choice from the closed row through the chooser and, for a new currency,
 * through the editor on top of it. The row reads and writes a code through a binding, which here
 * is a string and a write counter in the fixture, so a test can tell a pick from a cancel. Names
 * come from the lists the store has loaded, so a change in the repository shows after a reload.
 * Sheets open at once but close through the event loop, so tests wait for a closing before they
 * open the next one.
 */
#include "app/currencies/currency_picker.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/currencies/currency_editor_sheet.h"
#include "app/currencies/currency_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace currency_picker_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Codes = std::vector<std::string>;

// Holds the value that the rows are bound to. Several rows may share it, and a chooser is reached
// through the row that opened it.
class CurrencyPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    UErrorCode status = U_ZERO_ERROR;
    // Official names such as "Euro" are expected in English, whatever locale the machine has.
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    window.resize(900, 700);
    column = new QVBoxLayout(&window);
  }
  // The published language does not belong to the fixture, so it is put back for the tests that
  // run later.
  void TearDown() override { publishLanguage(AppLanguage::system); }

  void addCustom(const char* code, const char* name) {
    // An ASSERT leaves only this helper, not the test that called it. The test goes on with the
    // failure recorded.
    ASSERT_EQ(waitFor(s.store.saveCustomCurrency(
                  CustomCurrency{Uuid::random(), CurrencyCode(code), name, 2})),
              nullptr);
  }
  // Run after adding currencies, so that the loaded lists which the row and chooser draw on
  // include them.
  void reload() { waitFor(s.store.reload()); }

  // The binding reads and replaces the fixture's code and counts the writes. The count also
  // exposes a write that would leave the value as it was. The window is shown here, once it has a
  // row.
  CurrencyPickerRow* addRow(bool showsTitle) {
    auto* row = new CurrencyPickerRow("Currency", showsTitle,
                                      kit::Binding<std::string>{[this] { return code; },
                                                                [this](std::string picked) {
                                                                  code = std::move(picked);
                                                                  ++sets;
                                                                }},
                                      s.store);
    column->addWidget(row);
    window.show();
    return row;
  }
  CurrencyChooser* open(CurrencyPickerRow* row) {
    // The chooser is expected as soon as the click returns, so nothing is awaited before it is
    // handed out.
    QTest::mouseClick(row->button(), Qt::LeftButton);
    EXPECT_TRUE(row->isChoosing());
    return row->chooser();
  }
  // Replaces the whole query in one change, so successive calls do not add to each other.
  static void type(CurrencyChooser* chooser, const char* query) {
    chooser->searchField()->setText(QString::fromUtf8(query));
  }

  StoreSpace s;
  QWidget window;
  QVBoxLayout* column = nullptr;
  std::string code = "EUR";
  int sets = 0;
};

TEST_F(CurrencyPicker, TheClosedRowShowsTheCodeAndItsNameWithOrWithoutItsTitle) {
  addCustom("MLC", "Moneda libremente convertible");
  reload();
  CurrencyPickerRow* labelled = addRow(true);
  CurrencyPickerRow* bare = addRow(false);
  EXPECT_EQ(labelled->titleLabel()->text(), QStringLiteral("Currency"));
  // The chevrons belong to the row without a title; each of the two layouts has one of these parts
  // and lacks the other.
  EXPECT_EQ(labelled->chevrons(), nullptr);
  EXPECT_EQ(bare->titleLabel(), nullptr);
  ASSERT_NE(bare->chevrons(), nullptr);
  EXPECT_EQ(bare->chevrons()->token(), kit::ColorToken::inkTertiary);
  EXPECT_TRUE(kit::SymbolCatalog::resolves(bare->chevrons()->symbol()));
  for (CurrencyPickerRow* row : {labelled, bare}) {
    // One button, announced with the title, whatever is shown.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(row->button());
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Button);
    // The visible labels are not announced as children, so a screen reader meets one button whose
    // description carries the code and name together.
    EXPECT_EQ(announced->childCount(), 0);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Currency"));
    EXPECT_EQ(announced->text(QAccessible::Description), QStringLiteral("EUR Euro"));
    EXPECT_EQ(row->codeLabel()->text(), QStringLiteral("EUR"));
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Euro"));
    EXPECT_EQ(row->codeLabel()->step(), kit::TypeRamp::Step::bodyStrong);
    EXPECT_EQ(row->nameLabel()->token(), kit::ColorToken::inkSecondary);
    // Plain text matters because a name can be typed by the user: markup in it must appear as
    // written and not be rendered.
    EXPECT_EQ(row->codeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->nameLabel()->textFormat(), Qt::PlainText);
  }

  struct Case {
    const char* code;
    const char* name;
  };
  // A code that matches nothing stands in for its own name, so "mlc" shows "mlc" even though "MLC"
  // has a name.
  for (const Case& c : {Case{"MLC", "Moneda libremente convertible"},
                        Case{"mlc", "mlc"},    // custom codes match with their case
                        Case{"ZZZZ", "ZZZZ"},  // no name anywhere: the code twice
                        Case{"", ""}}) {
    code = c.code;
    // The test changes the bound string behind the row's back, and a plain string announces no
    // change, so the row has to be told to read it again.
    bare->refresh();
    SCOPED_TRACE(c.code);
    EXPECT_EQ(bare->codeLabel()->text(), QString::fromUtf8(c.code));
    EXPECT_EQ(bare->nameLabel()->text(), QString::fromUtf8(c.name));
    // An empty text hides its label instead of leaving a blank one in the layout. The comparison
    // looks at the first character, which is zero for an empty string.
    EXPECT_EQ(bare->codeLabel()->isVisibleTo(bare), *c.code != 0);
    EXPECT_EQ(bare->nameLabel()->isVisibleTo(bare), *c.name != 0);
  }
  // An empty binding leaves only the chevrons.
  EXPECT_TRUE(bare->chevrons()->isVisibleTo(bare));
}

TEST_F(CurrencyPicker, ACurrencyRenamedElsewhereShowsItsNewNameAtTheNextReload) {
  const CustomCurrency mlc{Uuid::random(), CurrencyCode("MLC"), "Moneda", 2};
  ASSERT_EQ(waitFor(s.store.saveCustomCurrency(mlc)), nullptr);
  reload();
  code = "MLC";
  CurrencyPickerRow* row = addRow(false);
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Moneda"));
  // The copy keeps its id, so the save renames the existing record rather than adding a second
  // one.
  CustomCurrency renamed = mlc;
  renamed.name = "Moneda libremente convertible";
  // Written straight to the repository, past the store. The row therefore still shows the old name
  // just below, until the reload brings in the new one.
  s.environment.currencies->save(renamed);
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Moneda"));
  reload();
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Moneda libremente convertible"));
}

TEST_F(CurrencyPicker, TheChooserListsYourCurrenciesAndEveryOfficialOneAndMarksTheSelectedCode) {
  addCustom("USDT", "Tether");
  addCustom("MLC", "Moneda libremente convertible");
  reload();
  CurrencyChooser* chooser = open(addRow(false));
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->stack()->title(), QStringLiteral("Currency"));
  EXPECT_EQ(chooser->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(chooser->searchField()->placeholderText(), QStringLiteral("Search by code or name"));
  EXPECT_EQ(kit::sheetSize(chooser), kit::SheetSize::managing);
  // The app model's order (by code), then the ISO table's.
  EXPECT_EQ(chooser->shownCustomCodes(), (Codes{"MLC", "USDT"}));
  EXPECT_EQ(chooser->shownOfficialCodes().size(), CurrencyCatalogue::isoCodes().size());
  EXPECT_EQ(chooser->customSection()->header()->text(), QStringLiteral("Your currencies"));
  EXPECT_EQ(chooser->officialSection()->header()->text(), QStringLiteral("All currencies"));
  EXPECT_TRUE(chooser->customSection()->isVisibleTo(chooser));
  // The mark is on a single row, the one for the code the fixture starts with.
  EXPECT_EQ(chooser->checkedCodes(), (Codes{"EUR"}));
  EXPECT_EQ(chooser->officialRow("EUR")->accessibleName(), QStringLiteral("EUR Euro"));
  EXPECT_EQ(chooser->customRow("MLC")->accessibleName(),
            QStringLiteral("MLC Moneda libremente convertible"));
  // The selected row's mark is announced.
  auto* mark = chooser->officialRow("EUR")->findChild<kit::SymbolMark*>();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->accessibleName(), QStringLiteral("Selected"));
  EXPECT_EQ(mark->token(), kit::ColorToken::accent);
  // Covers the names of the user's own currencies as well as the fixed texts, so none of them can
  // be read as markup.
  for (auto* label : chooser->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  kit::dismissSheet(chooser);
}

// Codes are compared with their case, so "usd" does not select the official USD. The chooser still
// opens, simply without a mark.
TEST_F(CurrencyPicker, ACodeInNeitherListCarriesNoMark) {
  code = "usd";
  CurrencyChooser* chooser = open(addRow(true));
  EXPECT_TRUE(chooser->checkedCodes().empty());
  kit::dismissSheet(chooser);
}

// A hit may come from the code or the name. Case, accents and surrounding spaces do not count, so
// "  usd  " and "UsD" both find USD, and "credito" finds "Crédito cubano".
TEST_F(CurrencyPicker, TheSearchNarrowsBothListsAndDropsAnEmptyCustomSection) {
  addCustom("MLC", "Crédito cubano");
  addCustom("XPT1", "Points");
  reload();
  CurrencyChooser* chooser = open(addRow(false));
  struct Case {
    const char* query;
    Codes custom;
    Codes official;
  };
  const Case cases[] = {
      {"  usd  ", {}, {"USD"}}, {"UsD", {}, {"USD"}},
      {"credito", {"MLC"}, {}},                             // a name found without its accent
      {"point", {"XPT1"}, {}},                              // a name holds it, the code does not
      {"qqqqq", {}, {}},        {"", {"MLC", "XPT1"}, {}},  // checked by size below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    type(chooser, c.query);
    EXPECT_EQ(chooser->shownCustomCodes(), c.custom);
    // The section disappears along with its header when no custom currency matches, and comes back
    // for the last case, where the query is empty.
    EXPECT_EQ(chooser->customSection()->isVisibleTo(chooser), !c.custom.empty());
    // "New currency" and the "All currencies" header always stay.
    EXPECT_TRUE(chooser->newCurrencyButton()->isVisibleTo(chooser));
    EXPECT_TRUE(chooser->officialSection()->isVisibleTo(chooser));
    EXPECT_TRUE(chooser->officialSection()->header()->isVisibleTo(chooser));
    // For the empty query the official column of the table is a placeholder. Nothing is filtered
    // then, so the full ISO count is compared instead.
    if (*c.query != 0) {
      EXPECT_EQ(chooser->shownOfficialCodes(), c.official);
    } else {
      EXPECT_EQ(chooser->shownOfficialCodes().size(), CurrencyCatalogue::isoCodes().size());
    }
  }
  kit::dismissSheet(chooser);
}

TEST_F(CurrencyPicker, PickingARowSetsTheCodeAndClosesAndCancelPicksNothing) {
  addCustom("MLC", "Moneda");
  reload();
  CurrencyPickerRow* row = addRow(false);
  CurrencyChooser* chooser = open(row);
  QTest::mouseClick(chooser->customRow("MLC"), Qt::LeftButton);
  EXPECT_EQ(code, "MLC");
  // The row shows the pick at once, with no refresh from the test, since the write came from its
  // own chooser.
  EXPECT_EQ(row->codeLabel()->text(), QStringLiteral("MLC"));
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Moneda"));
  // The row counts as choosing until its sheet is gone, and the next opening needs that to be
  // over.
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));

  // Cancel, and Escape, close without picking; each opening starts afresh.
  chooser = open(row);
  // The query typed before the cancel must not come back in the next chooser, which the check
  // after it confirms.
  EXPECT_EQ(chooser->searchField()->text(), QString());
  type(chooser, "usd");
  QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));
  chooser = open(row);
  EXPECT_EQ(chooser->searchField()->text(), QString());
  // The key goes to the window that holds the chooser, so Escape is handled there and not by the
  // search field.
  QTest::keyClick(chooser->window(), Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));
  EXPECT_EQ(code, "MLC");
  // Three openings and one write: the cancel and the Escape did not even write the old code again.
  EXPECT_EQ(sets, 1);
}

TEST_F(CurrencyPicker, TheKeyboardReachesSearchNewCurrencyAndRowsAndReturnPicks) {
  CurrencyPickerRow* row = addRow(false);
  // The row is pressed from the keyboard too.
  QApplication::setActiveWindow(&window);
  row->button()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), row->button());
  QTest::keyClick(row->button(), Qt::Key_Return);
  ASSERT_TRUE(row->isChoosing());
  CurrencyChooser* chooser = row->chooser();
  QWidget* sheet = chooser->window();
  QApplication::setActiveWindow(sheet);
  // The search has the focus as the sheet opens.
  EXPECT_TRUE(chooser->searchField()->hasFocus());
  // Narrowing to USD leaves one row, so the Tab after "New currency" has a known target. There are
  // no custom currencies that could come in between.
  type(chooser, "usd");
  QTest::keyClick(chooser->searchField(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), chooser->newCurrencyButton());
  EXPECT_EQ(chooser->newCurrencyButton()->accessibleName(), QStringLiteral("New currency"));
  QTest::keyClick(chooser->newCurrencyButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), chooser->officialRow("USD"));
  QTest::keyClick(chooser->officialRow("USD"), Qt::Key_Return);
  EXPECT_EQ(code, "USD");
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));

  // Return in the search picks its one hit, and nothing among several.
  chooser = open(row);
  QApplication::setActiveWindow(chooser->window());
  type(chooser, "dollar");
  // The check needs several hits to mean anything; with a single one Return would pick it.
  ASSERT_GT(chooser->shownOfficialCodes().size(), 1u);
  QTest::keyClick(chooser->searchField(), Qt::Key_Return);
  EXPECT_TRUE(row->isChoosing());
  EXPECT_EQ(code, "USD");
  type(chooser, "yen");
  // Makes sure that "yen" really leaves one row before Return is expected to pick it.
  ASSERT_EQ(chooser->shownOfficialCodes(), Codes{"JPY"});
  QTest::keyClick(chooser->searchField(), Qt::Key_Return);
  EXPECT_EQ(code, "JPY");
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));
}

TEST_F(CurrencyPicker, NewCurrencyProposesTheSearchAsTheEditorsCode) {
  CurrencyPickerRow* row = addRow(false);
  CurrencyChooser* chooser = open(row);
  struct Case {
    const char* query;
    const char* code;
  };
  // The same length limit as for a proposal made directly: "ml" is too short and "abcdef" too
  // long, so the editor opens with an empty code instead of a cut one.
  for (const Case& c : {Case{"mlc", "MLC"}, Case{"  usdt  ", "USDT"}, Case{"ml", ""},
                        Case{"abcdef", ""}, Case{"   ", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.query);
    type(chooser, c.query);
    QTest::mouseClick(chooser->newCurrencyButton(), Qt::LeftButton);
    CurrencyEditorSheet* editor = chooser->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNew());
    EXPECT_EQ(kit::sheetSize(editor), kit::SheetSize::valueEntry);
    EXPECT_EQ(editor->codeField()->text(), QString::fromUtf8(c.code));
    kit::dismissSheet(editor);
    // The chooser must have let go of this editor before the next case clicks again; otherwise the
    // old editor could be taken for the new one.
    ASSERT_TRUE(spinUntil([&] { return chooser->editor() == nullptr; }));
    // The chooser stays open beneath, nothing picked.
    EXPECT_TRUE(row->isChoosing());
  }
  // Opening and dismissing the editor six times wrote nothing to the binding.
  EXPECT_EQ(sets, 0);
  kit::dismissSheet(chooser);
}

// Runs the whole path: the search fills the code, the editor saves, and the chooser passes the new
// code on to the row's binding.
TEST_F(CurrencyPicker, ACurrencyMadeInTheChooserClosesBothSheetsAndBecomesTheChoice) {
  CurrencyPickerRow* row = addRow(false);
  CurrencyChooser* chooser = open(row);
  type(chooser, "mlc");
  QTest::mouseClick(chooser->newCurrencyButton(), Qt::LeftButton);
  CurrencyEditorSheet* editor = chooser->editor();
  ASSERT_NE(editor, nullptr);
  // A refusal keeps both open and picks nothing.
  waitFor(editor->save());
  // The search supplied the code, so the empty name is the one thing left to refuse.
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->field, CurrencyEditorSheet::Field::name);
  EXPECT_TRUE(row->isChoosing());
  EXPECT_EQ(sets, 0);

  editor->nameField()->setText(QStringLiteral("Moneda libremente convertible"));
  waitFor(editor->save());
  // The code is already set when the save has finished, while the sheets may still be closing.
  EXPECT_EQ(code, "MLC");
  ASSERT_TRUE(spinUntil([&] { return !row->isChoosing(); }));
  // Read from the repository, this shows that the refused attempt stored nothing and the second
  // one stored a single currency.
  const auto stored = s.environment.currencies->customCurrencies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().code.code(), "MLC");
  EXPECT_EQ(stored.front().name, "Moneda libremente convertible");
  // The name comes with the next reload, which the commit starts in the app.
  reload();
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Moneda libremente convertible"));
}

}  // namespace
}  // namespace currency_picker_test
}  // namespace coffer
