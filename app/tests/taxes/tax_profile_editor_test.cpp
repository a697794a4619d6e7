/*
 * Checks the form that sets how a category counts for tax, first as plain data and then as a sheet
 * on screen. The form turns typed texts into a profile or into a problem tied to one field; on
 * save the sheet marks that problem beside its field or hands the profile to the store. The
 * fixture gives a test its own store, seeded with four categories and one profile. A test opens
 * the sheet, acts on it, and reads the outcome back from the store once the sheet has closed.
 */
#include "app/taxes/tax_profile_editor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <algorithm>

#include "app/categories/category_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/clock.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace tax_profile_editor_test {
namespace {

using Field = TaxProfileForm::Field;
using Problem = TaxProfileForm::Problem;
using testing::InterfaceScope;
using testing::readValue;
using testing::StoreSpace;
using testing::waitFor;

// Two sources use these words: the form for an empty or negative rate, and the store when it
// refuses 100 %.
constexpr const char* kRate = "Type each rate as a percentage below 100.";
constexpr const char* kDeductible = "Type the deductible part, from 0 to 100.";

TEST(TaxProfileChecks, ExpenseAndIncomeFormsInTheirOrder) {
  const Uuid id = Uuid::random();
  auto form = [&](std::string vat, std::string withholding, std::string deductible,
                  bool leftOut = false) {
    TaxProfileForm f;
    f.categoryID = id;
    f.vat = std::move(vat);
    f.withholding = std::move(withholding);
    f.deductible = std::move(deductible);
    f.leftOut = leftOut;
    return f;
  };
  struct Case {
    TaxProfileForm form;
    bool income;
    std::variant<TaxProfile, Problem> result;
  };
  // A profile holds the category, the deductible percentage, then VAT and withholding in
  // hundredths of a percent, so "21,5" becomes 2150. An expense ignores the withholding text and
  // stores 0; income ignores the deductible text and stores 100, which is why an "x" there passes.
  // An empty withholding means 0, but an empty VAT or deductible part is a problem. With leftOut
  // set, none of the three texts is read.
  const Case cases[] = {
      {TaxProfileForm{}, false, Problem{Field::category, "Choose the category."}},
      {form("", "0", "100"), false, Problem{Field::vat, kRate}},
      {form("0", "", "100"), false, TaxProfile{id, 100, 0, 0}},
      {form("21", "x", " 50 "), false, TaxProfile{id, 50, 2100, 0}},
      {form("21", "x", "+50"), false, TaxProfile{id, 50, 2100, 0}},
      {form("21", "", "0"), false, TaxProfile{id, 0, 2100, 0}},
      {form("21,5", "", "100"), false, TaxProfile{id, 100, 2150, 0}},
      {form("21", "", "50,5"), false, Problem{Field::deductible, kDeductible}},
      {form("21", "", "-5"), false, Problem{Field::deductible, kDeductible}},
      {form("21", "", "101"), false, Problem{Field::deductible, kDeductible}},
      {form("21", "", ""), false, Problem{Field::deductible, kDeductible}},
      // The store, not the form, refuses 100 % or more.
      {form("100", "", "100"), false, TaxProfile{id, 100, 10000, 0}},
      {form("21", "", "x"), true, TaxProfile{id, 100, 2100, 0}},
      {form("21", "15", "x"), true, TaxProfile{id, 100, 2100, 1500}},
      {form("21", "-1", "x"), true, Problem{Field::withholding, kRate}},
      {form("x", "x", "x", true), false, TaxProfile::leftOut(id)},
      {form("x", "x", "x", true), true, TaxProfile::leftOut(id)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form.vat + "|" + c.form.withholding + "|" + c.form.deductible);
    EXPECT_EQ(c.form.check(c.income, ','), c.result);
  }
}

TEST(TaxProfileChecks, EditingNamesAndStartingValues) {
  const Uuid id = Uuid::random();
  // The prefix keeps adding a profile for a category apart from editing the stored one, since both
  // names are otherwise built from the same category id.
  EXPECT_EQ(TaxEditing{TaxEditing::New{}}.id(), "new-");
  EXPECT_EQ(TaxEditing{TaxEditing::New{id}}.id(), "new-" + id.uuidString());
  EXPECT_EQ((TaxEditing{TaxProfile{id, 0, 0, 0}}.id()), id.uuidString());

  const TaxProfileForm fresh = TaxProfileForm::starting({TaxEditing::New{id}}, ',');
  EXPECT_EQ(fresh.categoryID, id);
  EXPECT_EQ(fresh.vat, "");
  EXPECT_EQ(fresh.withholding, "0");
  EXPECT_EQ(fresh.deductible, "100");
  EXPECT_FALSE(fresh.leftOut);
  // A deductible part of 0 opens with leaving out switched on, yet the rates still reach their
  // texts: 2150 comes back as "21,5" and 1500 as "15", without trailing zeros.
  const TaxProfileForm stored = TaxProfileForm::starting({TaxProfile{id, 0, 2150, 1500}}, ',');
  EXPECT_EQ(stored.vat, "21,5");
  EXPECT_EQ(stored.withholding, "15");
  EXPECT_EQ(stored.deductible, "0");
  EXPECT_TRUE(stored.leftOut);
}

class TaxProfileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The categories go straight into the database, past the store, so the store has to be
    // reloaded below before a sheet is opened on it. Office comes before Software, which names it
    // as parent.
    s.space.write([&](Connection& db) {
      for (const Category* c : {&office, &software, &fees, &market}) testing::seedCategory(db, *c);
    });
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // the Office profile.
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({office.id, 100, 2100, 0})));
    waitFor(s.store.reload());
  }
  void TearDown() override {
    // Closes a sheet that a test left open, while the store it works on is still alive: the
    // fixture's members are destroyed after this.
    if (host) host->reject();
  }

  TaxProfileEditor* open(TaxEditing editing) {
    // Both lists of profiles are read at this moment, so a test that needs a stored profile must
    // save it before calling open().
    auto* editor =
        new TaxProfileEditor(s.store, readValue(s.store.taxes().storedTaxProfiles()),
                             readValue(s.store.taxes().taxProfiles()), std::move(editing));
    host = new kit::SheetHost(editor, nullptr);
    host->present();
    // Lets the events queued by presenting the sheet run before the caller looks at rows and
    // fields.
    QCoreApplication::processEvents();
    return editor;
  }
  void type(TaxProfileEditor* editor, Field field, const char* text) {
    editor->field(field)->clear();
    // Key clicks pass through the field's own key handling, which setText would go around, so this
    // acts as a user's typing does.
    QTest::keyClicks(editor->field(field), text);
  }
  bool closed() {
    // Closing may hide the sheet or destroy it. The QPointer turns null when the sheet is
    // destroyed, so both outcomes can be asked about without touching a dead object.
    return testing::spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  // Looks among the stored profiles and gives nullopt when none names the category, which is how
  // the tests tell "no profile" from a profile of zeros.
  std::optional<TaxProfile> stored(const Category& c) {
    for (const TaxProfile& p : readValue(s.store.taxes().storedTaxProfiles())) {
      if (p.categoryID == c.id) return p;
    }
    return std::nullopt;
  }

  InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;
  Category office = testing::makeCategory("Office");
  // Takes office.id as its parent, so office must be declared first: members are initialised in
  // the order of declaration.
  Category software = testing::makeCategory("Software", CategoryKind::expense, office.id);
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  Category market = testing::makeCategory("Market change", CategoryKind::valuation);
  QPointer<kit::SheetHost> host;
};

TEST_F(TaxProfileEditorTest, ANewProfileOffersCategoriesThatCanCountAndMarksTheMissingOne) {
  TaxProfileEditor* editor = open({TaxEditing::New{}});
  ASSERT_NE(editor->categoryMenu(), nullptr);
  EXPECT_EQ(editor->categoryMenu()->labelText(), "Select");
  std::vector<std::string> offered;
  for (const Category& c : editor->categoryMenu()->options()) offered.push_back(c.name);
  std::sort(offered.begin(), offered.end());
  // The profiled parent is not offered, its inheriting child is; a
  // valuation category, which the store refuses, is not.
  EXPECT_EQ(offered, (std::vector<std::string>{"Fees", "Software"}));
  EXPECT_EQ(editor->removalSection(), nullptr);
  EXPECT_TRUE(editor->leaveOutSection()->isHidden());
  EXPECT_FALSE(editor->row(Field::deductible)->isHidden());
  EXPECT_TRUE(editor->row(Field::withholding)->isHidden());
  EXPECT_EQ(editor->field(Field::deductible)->text(), "100");

  // Two saves with the same problem still raise the press count to 2, so a repeated press can be
  // told from the first although field and message are equal.
  waitFor(editor->save());
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->field, Field::category);
  EXPECT_EQ(editor->missing()->press, 2);
  EXPECT_FALSE(editor->note(Field::category)->isHidden());
  EXPECT_EQ(editor->note(Field::category)->message(), "Choose the category.");

  // An income category swaps the rows and always offers leaving it out.
  editor->chooseCategory(fees.id);
  EXPECT_TRUE(editor->note(Field::category)->isHidden());
  EXPECT_FALSE(editor->row(Field::withholding)->isHidden());
  EXPECT_TRUE(editor->row(Field::deductible)->isHidden());
  EXPECT_FALSE(editor->leaveOutSection()->isHidden());
  EXPECT_EQ(editor->leaveOutSection()->footer()->text(),
            "With this on, nothing of this category counts, and the review before filing stops "
            "naming it.");
  // The count goes on from 2 to 3: choosing a category hides the note but does not start the
  // presses again.
  waitFor(editor->save());
  EXPECT_EQ(editor->missing()->field, Field::vat);
  EXPECT_EQ(editor->missing()->message, kRate);
  EXPECT_EQ(editor->missing()->press, 3);
  type(editor, Field::vat, "21");
  // An emptied withholding is accepted for income and stored as 0, so with VAT typed this save
  // goes through.
  editor->field(Field::withholding)->clear();
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored(fees), (TaxProfile{fees.id, 100, 2100, 0}));
}

TEST_F(TaxProfileEditorTest, AChildOfACountingParentIsLeftOutWithZeros) {
  TaxProfileEditor* editor = open({TaxEditing::New{software.id}});
  EXPECT_TRUE(editor->parentCounts());
  EXPECT_FALSE(editor->leaveOutSection()->isHidden());
  EXPECT_EQ(editor->leaveOutSection()->footer()->text(),
            "Its parent counts; with this on, nothing of this category does.");
  // On its own this text would stop an expense from being saved. Leaving the category out means it
  // is not read, and it stays in the hidden field.
  editor->field(Field::deductible)->setText(QStringLiteral("abc"));
  editor->leaveOutSwitch()->click();
  EXPECT_TRUE(editor->ratesSection()->isHidden());
  EXPECT_EQ(editor->field(Field::deductible)->text(), "abc");
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored(software), TaxProfile::leftOut(software.id));
}

TEST_F(TaxProfileEditorTest, AStoreRefusalKeepsTheSheetOpen) {
  TaxProfileEditor* editor = open({TaxEditing::New{fees.id}});
  // The form accepts 100 as 10000, so the save gets as far as the store, and the refusal comes
  // from there.
  type(editor, Field::vat, "100");
  waitFor(editor->save());
  // Gives a sheet that was about to close the chance to do so; otherwise the visibility check
  // could pass too early.
  QCoreApplication::processEvents();
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(s.store.writeFailure(), kRate);
  EXPECT_EQ(stored(fees), std::nullopt);
  EXPECT_EQ(editor->field(Field::vat)->text(), "100");
}

TEST_F(TaxProfileEditorTest, AStoredProfileIsChangedOrRemovedAfterAsking) {
  // Being all zeros, this profile opens as left out, with the switch on and the rates hidden. It
  // is still a stored row, not the absence of one.
  const TaxProfile zero{fees.id, 0, 0, 0};
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile(zero)));
  TaxProfileEditor* editor = open({zero});
  // An existing profile keeps its category: the sheet shows the name as a label and has no menu to
  // pick another.
  EXPECT_EQ(editor->categoryMenu(), nullptr);
  EXPECT_EQ(editor->categoryName()->text(), "Fees");
  EXPECT_TRUE(editor->leaveOutSwitch()->isChecked());
  EXPECT_TRUE(editor->ratesSection()->isHidden());
  ASSERT_NE(editor->removeButton(), nullptr);

  editor->removeButton()->click();
  ASSERT_NE(editor->removeConfirmation(), nullptr);
  EXPECT_EQ(editor->removeConfirmation()->title(), "Stop counting this category?");
  // Refusing must leave the profile in place and take the confirmation away, so that the next
  // click on remove can ask afresh.
  editor->removeConfirmation()->cancelButton()->click();
  EXPECT_TRUE(testing::spinUntil([&] { return editor->removeConfirmation() == nullptr; }));
  EXPECT_EQ(stored(fees), zero);

  editor->removeButton()->click();
  editor->removeConfirmation()->deleteButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored(fees), std::nullopt);
  // Guards against a removal that reaches beyond the category asked about.
  EXPECT_TRUE(stored(office).has_value());
}

TEST_F(TaxProfileEditorTest, CancelWritesNothing) {
  TaxProfileEditor* editor = open({TaxProfile{office.id, 100, 2100, 0}});
  // The text must differ from the stored 21 %, or a cancel that saved by mistake would go
  // unnoticed.
  type(editor, Field::vat, "10");
  editor->cancelButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored(office), (TaxProfile{office.id, 100, 2100, 0}));
}

}  // namespace
}  // namespace tax_profile_editor_test
}  // namespace coffer
