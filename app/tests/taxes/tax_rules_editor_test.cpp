/*
 * Checks the form for a person's tax rules, first as plain data and then as a sheet on screen. The
 * form reads its texts in a fixed order and gives either the rules or the first problem, passing
 * over whatever the chosen kind of instalment hides. Opening a form on stored rules does the
 * reverse, turning numbers into texts. On save the sheet runs the check, writes to the store and
 * reports the stored rules through a callback, which the fixture gathers in a list.
 */
#include "app/taxes/tax_rules_editor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/clock.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_rules_editor_test {
namespace {

using Field = TaxRulesForm::Field;
using Problem = TaxRulesForm::Problem;
using I = TaxRules::Instalment;
using testing::InterfaceScope;
using testing::readValue;
using testing::StoreSpace;
using testing::waitFor;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

constexpr const char* kRate = "Type each rate as a percentage below 100.";
constexpr const char* kLimit = "Type the limit as an amount.";
constexpr const char* kDay = "Type a day from 1 to 31.";

// Leaves period and due months at the form's defaults, quarterly and 1, so these are what appears
// in the expected rules.
TaxRulesForm typed(I instalment, std::string rate, bool deducts = false, std::string deduction = {},
                   std::string cap = {}, std::string day = {}) {
  TaxRulesForm form;
  form.instalment = instalment;
  form.instalmentRate = std::move(rate);
  form.deducts = deducts;
  form.deductionRate = std::move(deduction);
  form.deductionCap = std::move(cap);
  form.dueDay = std::move(day);
  return form;
}

// Fixes euros and a comma as decimal separator, so the tables below are read with these two in
// mind.
std::variant<TaxRules, Problem> checked(const TaxRulesForm& form) {
  return form.check(CurrencyCode::eur(), ',');
}

// Gives nullopt when the form is accepted. Tests that reach through the result with an arrow
// therefore count on a problem being there.
std::optional<Problem> problem(const TaxRulesForm& form) {
  const auto result = checked(form);
  if (const auto* p = std::get_if<Problem>(&result)) return *p;
  return std::nullopt;
}

TEST(TaxRulesChecks, RatesWithACommaSeparator) {
  struct Case {
    const char* rate;
    std::optional<std::int64_t> basisPoints;
  };
  // Rates become hundredths of a percent, so at most two decimals fit: "99,99" is 9999, while
  // "1,234" and "1.000" are refused for their third decimal. A point is read as a decimal mark
  // too, so "20.5" and "20,5" both give 2050. Unlike the form for a category, this one refuses 100
  // itself.
  const Case cases[] = {{"99,99", 9999},         {"0", 0},
                        {"20.5", 2050},          {"20,5", 2050},
                        {"100", std::nullopt},   {"100,5", std::nullopt},
                        {"1,234", std::nullopt}, {"-3", std::nullopt},
                        {"1.000", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // This kind of instalment shows the rate, so the text is read at all; with none it would be
    // passed over.
    const auto result = checked(typed(I::netSoFar, c.rate));
    if (c.basisPoints) {
      ASSERT_TRUE(std::holds_alternative<TaxRules>(result));
      EXPECT_EQ(std::get<TaxRules>(result).instalmentRate, *c.basisPoints);
    } else {
      EXPECT_EQ(std::get<Problem>(result), (Problem{Field::instalmentRate, kRate}));
    }
  }
}

TEST(TaxRulesChecks, WhatIsHiddenIsNotReadAndTheFirstProblemWins) {
  // No payment on account: the unreadable rate is ignored and stored as 0.
  const auto none = checked(typed(I::none, "abc", true, "x", "y"));
  ASSERT_TRUE(std::holds_alternative<TaxRules>(none));
  EXPECT_EQ(std::get<TaxRules>(none), TaxRules(TaxRules::Period::quarterly, I::none, 0,
                                               std::nullopt, std::nullopt, std::nullopt, 1));
  // The period's income keeps no deduction, whatever was typed.
  const auto income = checked(typed(I::periodIncome, "15", true, "5", "2000"));
  // Both the 5 and the 2000 are readable, so they are dropped because of the kind of instalment
  // and not because they failed.
  EXPECT_EQ(std::get<TaxRules>(income).deductionRate, std::nullopt);
  EXPECT_EQ(std::get<TaxRules>(income).deductionCap, std::nullopt);
  // Order: rate, deduction rate, limit, day; a failing deduction rate leaves
  // the limit unread.
  EXPECT_EQ(problem(typed(I::netSoFar, "x", true, "x", "x", "x"))->field, Field::instalmentRate);
  EXPECT_EQ(problem(typed(I::netSoFar, "20", true, "x", "x", "x"))->field, Field::deductionRate);
  EXPECT_EQ(problem(typed(I::netSoFar, "20", true, "5", "x", "x")),
            (Problem{Field::deductionCap, kLimit}));
  // An empty limit is allowed and means no limit, so the check moves on and finds the day.
  EXPECT_EQ(problem(typed(I::netSoFar, "20", true, "5", "", "x")), (Problem{Field::dueDay, kDay}));
  // The deduction switched off reads neither.
  EXPECT_EQ(problem(typed(I::netSoFar, "20", false, "x", "x")), std::nullopt);
}

TEST(TaxRulesChecks, LimitsAndDays) {
  struct Cap {
    const char* text;
    // When the outer one is set, an empty inner one means the text was accepted as "no limit".
    std::optional<std::optional<std::int64_t>> minor;  // outer none: refused
  };
  // The wrapped empty value and a bare nullopt are different here: the first sets the outer
  // optional and expects no limit, the second leaves it empty and expects a refusal. Blank text, a
  // no-break space included, is no limit, while "0" is a real limit of zero. "2000,5" gives 200050
  // cents.
  const Cap caps[] = {{"", std::optional<std::int64_t>()},
                      {" \u00A0 ", std::optional<std::int64_t>()},
                      {"0", std::optional<std::int64_t>(0)},
                      {"2000", std::optional<std::int64_t>(200000)},
                      {"2000,5", std::optional<std::int64_t>(200050)},
                      {"-5", std::nullopt},
                      {"1,234", std::nullopt},
                      {"abc", std::nullopt}};
  for (const Cap& c : caps) {
    SCOPED_TRACE(c.text);
    const auto result = checked(typed(I::netSoFar, "20", true, "5", c.text));
    if (!c.minor) {
      EXPECT_EQ(std::get<Problem>(result), (Problem{Field::deductionCap, kLimit}));
      continue;
    }
    const TaxRules& rules = std::get<TaxRules>(result);
    EXPECT_EQ(rules.deductionRate, 500);
    // Brings the amount down to its cents, so that a missing limit and a present one can be
    // compared with the table in one step.
    EXPECT_EQ(rules.deductionCap ? std::optional<std::int64_t>(rules.deductionCap->minorUnits)
                                 : std::nullopt,
              *c.minor);
    if (rules.deductionCap) {
      EXPECT_EQ(rules.deductionCap->currency, CurrencyCode::eur());
    }
  }

  struct Day {
    const char* text;
    std::optional<std::optional<std::int64_t>> day;
  };
  // Spaces around the number and a leading plus are accepted, and blank text means no day.
  // Decimals are refused with either mark, and 0 and 32 lie just outside the range.
  const Day days[] = {{" 7 ", std::optional<std::int64_t>(7)},
                      {"+31", std::optional<std::int64_t>(31)},
                      {"  ", std::optional<std::int64_t>()},
                      {"0", std::nullopt},
                      {"32", std::nullopt},
                      {"-3", std::nullopt},
                      {"7.5", std::nullopt},
                      {"7,5", std::nullopt}};
  for (const Day& c : days) {
    SCOPED_TRACE(c.text);
    // With no instalment the empty rate is not read, so the day is the one text that can fail.
    const auto result = checked(typed(I::none, "", false, "", "", c.text));
    if (!c.day) {
      EXPECT_EQ(std::get<Problem>(result), (Problem{Field::dueDay, kDay}));
    } else {
      EXPECT_EQ(std::get<TaxRules>(result).dueDay, *c.day);
    }
  }
}

TEST(TaxRulesChecks, TheFormOpensOnTheRulesInForce) {
  const TaxRulesForm fresh = TaxRulesForm::starting(std::nullopt, ',', "es_ES");
  EXPECT_EQ(fresh, TaxRulesForm());
  EXPECT_EQ(fresh.period, TaxRules::Period::quarterly);
  EXPECT_EQ(fresh.instalment, I::netSoFar);
  EXPECT_EQ(fresh.dueMonthsAfter, 1);

  // The small deduction rate is chosen for its zeros: 5 hundredths of a percent must open as
  // "0,05", while 2050 opens as "20,5". The limit of 200000 cents is written with two decimals and
  // without grouping, a form that check reads back.
  const TaxRules stored(TaxRules::Period::monthly, I::netSoFar, 2050, 5, euros(200000), 20, 3);
  const TaxRulesForm form = TaxRulesForm::starting(stored, ',', "es_ES");
  EXPECT_EQ(form.instalmentRate, "20,5");
  EXPECT_TRUE(form.deducts);
  EXPECT_EQ(form.deductionRate, "0,05");
  EXPECT_EQ(form.deductionCap, "2000,00");
  EXPECT_EQ(form.dueDay, "20");
  EXPECT_EQ(form.dueMonthsAfter, 3);
  // Opening and checking without a change must give back the same rules, or saving an untouched
  // sheet would alter them.
  EXPECT_EQ(std::get<TaxRules>(form.check(CurrencyCode::eur(), ',')), stored);

  // A cap kept without a rate still opens; no payment on account opens empty.
  const TaxRulesForm bare = TaxRulesForm::starting(
      TaxRules(TaxRules::Period::yearly, I::none, 0, std::nullopt, euros(100), std::nullopt, 0),
      '.', "en_US");
  // The stored 0 stands for "no instalment", so it opens as an empty text and not as a rate of 0
  // that someone typed.
  EXPECT_EQ(bare.instalmentRate, "");
  EXPECT_FALSE(bare.deducts);
  EXPECT_EQ(bare.deductionCap, "1.00");
}

class TaxRulesEditorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (host) host->reject();
  }

  // Takes the store as an argument, so a test can open the sheet on one without a space. The
  // callback adds to saved, which shows whether and how often rules were reported.
  TaxRulesEditor* open(CofferStore& store, const std::optional<TaxRules>& rules) {
    auto* editor =
        new TaxRulesEditor(store, rules, [this](const TaxRules& r) { saved.push_back(r); });
    host = new kit::SheetHost(editor, nullptr);
    host->present();
    QCoreApplication::processEvents();
    return editor;
  }
  void type(TaxRulesEditor* editor, Field field, const char* text) {
    editor->field(field)->clear();
    QTest::keyClicks(editor->field(field), text);
  }
  bool closed() {
    // Saving and cancelling may end in a hidden sheet or a destroyed one; the QPointer is null in
    // the second case, so it is asked first.
    return testing::spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }

  InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;
  QPointer<kit::SheetHost> host;
  std::vector<TaxRules> saved;
};

TEST_F(TaxRulesEditorTest, AFreshEditorMarksTheEmptyRateThenStoresTheRules) {
  TaxRulesEditor* editor = open(s.store, std::nullopt);
  EXPECT_EQ(editor->stack()->title(), "Your tax rules");
  EXPECT_EQ(editor->periodMenu()->picker()->currentName(), "Every three months");
  EXPECT_EQ(editor->instalmentMenu()->picker()->currentName(), "The net income so far");
  EXPECT_EQ(editor->dueMonthsMenu()->picker()->currentName(), "The month after the period");
  EXPECT_FALSE(editor->deductsSwitch()->isChecked());
  EXPECT_TRUE(editor->row(Field::deductionRate)->isHidden());
  EXPECT_TRUE(editor->row(Field::deductionCap)->isHidden());
  EXPECT_EQ(editor->capLabel()->text(), "Yearly limit (EUR)");

  // The rate of a fresh form is empty, so both presses fail on it. The count tells the second from
  // the first, and nothing reaches the store.
  waitFor(editor->save());
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->field, Field::instalmentRate);
  EXPECT_EQ(editor->missing()->message, kRate);
  EXPECT_EQ(editor->missing()->press, 2);
  EXPECT_FALSE(editor->note(Field::instalmentRate)->isHidden());
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), std::nullopt);

  type(editor, Field::instalmentRate, "20");
  // Typing in the field takes its note away at once, without waiting for another save.
  EXPECT_TRUE(editor->note(Field::instalmentRate)->isHidden());
  editor->deductsSwitch()->click();
  EXPECT_FALSE(editor->row(Field::deductionCap)->isHidden());
  type(editor, Field::deductionRate, "5");
  type(editor, Field::deductionCap, "2000");
  type(editor, Field::dueDay, "20");
  editor->choosePeriod(TaxRules::Period::monthly);
  editor->chooseDueMonths(0);
  waitFor(editor->save());
  // The typed texts end up as 20 → 2000, 5 → 500 and 2000 → 200000 cents, with day 20 and 0 months
  // after the period.
  const TaxRules expected(TaxRules::Period::monthly, I::netSoFar, 2000, 500, euros(200000), 20, 0);
  ASSERT_TRUE(closed());
  // Exactly one entry: the two failed presses did not call back, and the good one did so once.
  EXPECT_EQ(saved, std::vector<TaxRules>{expected});
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), expected);
}

TEST_F(TaxRulesEditorTest, ChoicesHideRowsAndKeepTheirTexts) {
  // Starts from a sheet with no instalment, so the rate row and the deduction section are hidden
  // until another kind is chosen.
  TaxRulesEditor* editor = open(
      s.store, TaxRules(TaxRules::Period::yearly, I::none, 0, std::nullopt, std::nullopt, 5, 2));
  EXPECT_TRUE(editor->row(Field::instalmentRate)->isHidden());
  EXPECT_TRUE(editor->deductionSection()->isHidden());
  EXPECT_EQ(editor->instalmentSection()->footer()->text(), "Nothing is worked out for income tax.");
  EXPECT_EQ(editor->field(Field::dueDay)->text(), "5");

  editor->chooseInstalment(I::netSoFar);
  EXPECT_FALSE(editor->row(Field::instalmentRate)->isHidden());
  EXPECT_TRUE(editor->field(Field::instalmentRate)->text().isEmpty());
  EXPECT_FALSE(editor->deductionSection()->isHidden());
  // Unreadable on purpose: hiding the row must neither check nor clear what stands in it, so the
  // text is there when the choice is switched back.
  editor->field(Field::instalmentRate)->setText(QStringLiteral("abc"));
  editor->chooseInstalment(I::none);
  EXPECT_EQ(editor->field(Field::instalmentRate)->text(), "abc");

  // Cancel stores nothing.
  editor->cancelButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_TRUE(saved.empty());
  // The rules handed to the editor were never written to the store, so finding none shows that
  // cancelling did not save them.
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), std::nullopt);
}

TEST_F(TaxRulesEditorTest, WithoutAnOpenSpaceTheSheetStaysAndSaysNothing) {
  // This store has no space open, so it has nowhere to write; the label below shows that the
  // currency is then EUR.
  CofferStore closedStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                          nullptr);
  TaxRulesEditor* editor = open(closedStore, std::nullopt);
  EXPECT_EQ(editor->capLabel()->text(), "Yearly limit (EUR)");
  type(editor, Field::instalmentRate, "20");
  // The rate is valid, so the form lets the save through and what holds it back is the store
  // without a space.
  waitFor(editor->save());
  QCoreApplication::processEvents();
  EXPECT_TRUE(host->isVisible());
  EXPECT_TRUE(saved.empty());
  // No failure is reported and no callback has run, so the sheet staying open is the one sign that
  // nothing was stored.
  EXPECT_EQ(closedStore.writeFailure(), std::nullopt);
}

}  // namespace
}  // namespace tax_rules_editor_test
}  // namespace coffer
