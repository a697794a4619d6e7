/*
 * Checks the rules behind the commitment editor without any widgets. A form is built on a store,
 * filled by load() from the defaults or from a stored schedule, changed through its public values,
 * and then asked for problem() or makeSchedule(). The tests hold those two together: a schedule
 * can be built exactly when no problem is reported. They also pin what an edit must preserve,
 * namely the id, the posted count, and a split template whose money was not touched.
 */
#include "app/commitments/schedule_form.h"

#include <gtest/gtest.h>

#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace schedule_form_test {
namespace {

using EndKind = ScheduleForm::EndKind;
using Field = ScheduleForm::Field;
using testing::makeCommitment;
using testing::waitFor;

class ScheduleFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      for (const Account& account : {everyday, savings, dollars}) testing::seedAccount(db, account);
      for (const Category& category : {rent, salary}) testing::seedCategory(db, category);
    });
    waitFor(s.store.reload());
    // Several tests rely on a default account and on the dollar one, so a failed seed stops here
    // rather than as a puzzling mismatch later.
    ASSERT_EQ(s.store.accounts().size(), 3U);
  }

  // Gives back a form that is ready to use: load() has to run before the values mean anything. The
  // reminder is the default for new commitments, and the fixed locale keeps amounts written the
  // same way on every machine.
  ScheduleForm loaded(std::optional<ScheduledTransaction> schedule,
                      std::optional<std::int64_t> reminder = 1) {
    ScheduleForm form(s.store, std::move(schedule), reminder, "en_US");
    form.load();
    return form;
  }

  testing::StoreSpace s;  // today is 15 March 2026
  Account everyday = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
};

TEST_F(ScheduleFormTest, ANewCommitmentStartsFromTheDefaults) {
  ScheduleForm form = loaded(std::nullopt, 2);
  EXPECT_TRUE(form.isNew());
  EXPECT_EQ(form.values.startDate, (CalendarDate{2026, 3, 15}));
  // One year after the start date. It is filled in even though the end kind is never, so that
  // switching to an end date begins with a sensible one.
  EXPECT_EQ(form.values.endDate, (CalendarDate{2027, 3, 15}));
  EXPECT_EQ(form.values.remindDaysBefore, 2);
  EXPECT_EQ(form.values.accountID, s.store.accounts().front().id);
  EXPECT_EQ(form.values.frequency, Recurrence::Frequency::monthly);
  EXPECT_EQ(form.values.interval, 1);
  EXPECT_EQ(form.values.endKind, EndKind::never);
  EXPECT_TRUE(form.values.amountText.empty());

  // Save on the empty form stops at the name; the fixed id stays for every
  // build, so a Save pressed again writes the same commitment.
  EXPECT_EQ(form.problem()->field, Field::name);
  EXPECT_EQ(form.problem()->message, "Give it a name.");
  // Spaces and the line break around the name are dropped when the schedule is built, giving
  // "Gym".
  form.values.name = "  Gym\n";
  form.values.amountText = "30";
  form.values.categoryID = rent.id;
  const auto first = form.makeSchedule();
  // Built twice from unchanged values to show that the id belongs to the form and is not drawn
  // anew for each build.
  const auto second = form.makeSchedule();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, second->id);
  EXPECT_EQ(first->id, form.scheduleID());
  EXPECT_EQ(first->name, "Gym");
  EXPECT_EQ(first->postedCount, 0);
  EXPECT_EQ(first->remindDaysBefore, 2);
}

TEST_F(ScheduleFormTest, TheCurrencyFollowsTheAccountThenTheLedgerThenEuros) {
  ScheduleForm form = loaded(std::nullopt);
  form.values.accountID = dollars.id;
  EXPECT_EQ(form.currency(), CurrencyCode("USD"));
  // With no account chosen, the currency comes from the open ledger, here EUR.
  form.values.accountID.reset();
  EXPECT_EQ(form.currency(), CurrencyCode("EUR"));
  // No ledger open and no account: euros all the same.
  CofferStore bare(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  ScheduleForm closed(bare, std::nullopt, std::nullopt, "en_US");
  // Loading must cope with a store that has no accounts and leave the account unset.
  closed.load();
  EXPECT_FALSE(closed.values.accountID);
  EXPECT_EQ(closed.currency(), CurrencyCode::eur());
}

TEST_F(ScheduleFormTest, SaveChecksTheFieldsInOrder) {
  // One row of the table: change spoils a valid form, field is the first problem expected, or
  // nullopt when the form should still pass.
  struct Case {
    const char* what;
    std::function<void(ScheduleForm::Values&)> change;
    std::optional<Field> field;
    std::string message;
  };
  // "12.3456" can only be a number with too many decimals, while "12.345" could also mean twelve
  // thousand with a grouping mark, so the two get different messages. "0,00" shows that a comma is
  // read as a decimal separator too, and that zero is refused after parsing.
  const Case cases[] = {
      {"blank amount", [](auto& v) { v.amountText = " \t"; }, Field::amount, "Enter an amount."},
      {"extra decimals", [](auto& v) { v.amountText = "12.3456"; }, Field::amount,
       "This amount has more decimals than EUR uses."},
      {"ambiguous", [](auto& v) { v.amountText = "12.345"; }, Field::amount,
       "Check the amount: use digits and one decimal separator."},
      {"letters", [](auto& v) { v.amountText = "12a"; }, Field::amount,
       "Check the amount: use digits and one decimal separator."},
      {"zero", [](auto& v) { v.amountText = "0,00"; }, Field::amount,
       "Enter an amount greater than zero."},
      {"negative passes", [](auto& v) { v.amountText = "-40"; }, std::nullopt, ""},
      {"no account", [](auto& v) { v.accountID.reset(); }, Field::account, "Pick an account."},
      {"no category", [](auto& v) { v.categoryID.reset(); }, Field::category, "Pick a category."},
      {"transfer without destination", [](auto& v) { v.shape = DraftShape::transfer; },
       Field::destination, "Pick a destination account."},
      {"transfer to itself",
       [this](auto& v) {
         v.shape = DraftShape::transfer;
         // Everyday is also the source account set in the loop below, which makes both ends the
         // same.
         v.destinationID = everyday.id;
       },
       Field::destination, "A transfer needs two different accounts."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh, complete expense for each case, so that the one change is the sole cause of a
    // problem.
    ScheduleForm form = loaded(std::nullopt);
    form.values.name = "Rent";
    form.values.amountText = "950";
    form.values.accountID = everyday.id;
    form.values.categoryID = rent.id;
    c.change(form.values);
    const auto problem = form.problem();
    // Compares optionals, so a case that should pass fails here if a problem is reported, and the
    // other way round.
    EXPECT_EQ(problem ? std::optional<Field>(problem->field) : std::nullopt, c.field);
    if (problem) {
      EXPECT_EQ(problem->message, c.message);
    }
    // Building applies the same rules.
    EXPECT_EQ(form.makeSchedule().has_value(), !problem.has_value());
  }
}

TEST_F(ScheduleFormTest, AMinusTypedInFrontBuildsTheSameExpense) {
  ScheduleForm form = loaded(std::nullopt);
  form.values.name = "Rent";
  form.values.accountID = everyday.id;
  form.values.categoryID = rent.id;
  // The shape decides the sign, not the typed minus: "-40" and "40" both become -4000 cents for an
  // expense.
  form.values.amountText = "-40";
  const auto negative = form.makeSchedule();
  form.values.amountText = "40";
  const auto positive = form.makeSchedule();
  ASSERT_TRUE(negative && positive);
  EXPECT_EQ(negative->amount(), positive->amount());
  EXPECT_EQ(positive->amount(), Money(-4000, CurrencyCode("EUR")));
  // An interval of 0 would never move on to a next date, so recurrence() raises it to 1.
  form.values.interval = 0;
  EXPECT_EQ(form.recurrence().interval, 1);
}

TEST_F(ScheduleFormTest, EditingFillsTheFormAndSavesItBackWithAFreshTemplate) {
  // Has an end after 5 occurrences with 2 already posted, to check that the form shows the total
  // of 5 and not the 3 that remain.
  ScheduledTransaction stored =
      makeCommitment("Rent", {2026, 1, 5}, -1250, everyday.id, rent.id,
                     {.end = Recurrence::End::after(5), .postedCount = 2, .autoPost = true});
  stored.remindDaysBefore = std::nullopt;
  stored.template_.memo = "Flat";
  // The default of 3 days must not replace the stored choice of no reminder, as checked below.
  ScheduleForm form = loaded(stored, 3);
  EXPECT_EQ(form.values.name, "Rent");
  // -1250 cents are shown as 12.50, the sign having become the expense shape.
  EXPECT_EQ(form.values.amountText, "12.50");
  EXPECT_EQ(form.values.shape, DraftShape::expense);
  EXPECT_EQ(form.values.accountID, everyday.id);
  EXPECT_EQ(form.values.categoryID, rent.id);
  EXPECT_EQ(form.values.endKind, EndKind::afterCount);
  EXPECT_EQ(form.values.occurrences, 5);
  // The stored end is a count, so the date keeps its default of a year from today, 15 March 2026,
  // not from the stored start in January.
  EXPECT_EQ(form.values.endDate, (CalendarDate{2027, 3, 15}));
  EXPECT_EQ(form.values.remindDaysBefore, std::nullopt);
  EXPECT_EQ(form.values.memo, "Flat");
  EXPECT_FALSE(form.hasComplexTemplate());

  const auto saved = form.makeSchedule();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, stored.id);
  EXPECT_EQ(saved->postedCount, 2);
  // Each save of a simple commitment rebuilds its template, which therefore gets a new id.
  EXPECT_NE(saved->template_.id, stored.template_.id);
  ScheduledTransaction expected = stored;
  // Takes over the rebuilt template so that the comparison covers every other field at once; the
  // template's own contents are checked separately below.
  expected.template_ = saved->template_;
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(saved->template_.entries.size(), 2U);
  EXPECT_EQ(saved->template_.date, stored.startDate);
  EXPECT_EQ(saved->template_.memo, "Flat");
}

TEST_F(ScheduleFormTest, IncomeAndTransfersAreReadFromTheirEntries) {
  // The positive amount is what makes this an income.
  ScheduleForm income = loaded(makeCommitment("Pay", {2026, 3, 1}, 200000, savings.id, salary.id));
  EXPECT_EQ(income.values.shape, DraftShape::income);
  EXPECT_EQ(income.values.accountID, savings.id);
  EXPECT_EQ(income.values.categoryID, salary.id);

  ScheduledTransaction transfer = makeCommitment("Save", {2026, 3, 1}, -5000, everyday.id, rent.id);
  transfer.template_ = LedgerTransaction::transfer(Uuid::random(), {2026, 3, 1}, everyday.id,
                                                   savings.id, Money(5000, CurrencyCode("EUR")),
                                                   std::nullopt, TransactionStatus::pending);
  // The positive entry first: source and destination come from the signs.
  std::swap(transfer.template_.entries[0], transfer.template_.entries[1]);
  // If the form went by position, Savings would turn up as the source here.
  ScheduleForm form = loaded(transfer);
  EXPECT_EQ(form.values.shape, DraftShape::transfer);
  EXPECT_EQ(form.values.accountID, everyday.id);
  EXPECT_EQ(form.values.destinationID, savings.id);
  EXPECT_EQ(form.values.amountText, "50.00");
  const auto saved = form.makeSchedule();
  ASSERT_TRUE(saved);
  // Saving must give a transfer back, not an expense from the source account.
  EXPECT_TRUE(saved->template_.isTransfer());
  EXPECT_EQ(saved->template_.payeeID, std::nullopt);
}

TEST_F(ScheduleFormTest, ChangingTheShapeDropsOnlyACategoryItDoesNotOffer) {
  ScheduleForm form = loaded(std::nullopt);
  form.values.categoryID = rent.id;
  form.setShape(DraftShape::transfer);
  // Rent is kept, because a transfer offers the expense categories too.
  EXPECT_EQ(form.values.categoryID, rent.id);
  form.setShape(DraftShape::expense);
  EXPECT_EQ(form.values.categoryID, rent.id);
  form.setShape(DraftShape::income);
  // Rent is an expense category, so income cannot keep it.
  EXPECT_EQ(form.values.categoryID, std::nullopt);
  form.values.categoryID = salary.id;
  form.setShape(DraftShape::transfer);
  // The reverse case: Salary is an income category, which a transfer does not offer.
  EXPECT_EQ(form.values.categoryID, std::nullopt);
  // Rent alone is left, as Salary is filtered out of the two seeded categories.
  EXPECT_EQ(form.categoryOptions().size(), 1U);
  EXPECT_EQ(form.categoryOptions().front().id, rent.id);
}

TEST_F(ScheduleFormTest, ASplitTemplateStaysUnlessItsMoneyIsEdited) {
  const Category water = testing::makeCategory("Water");
  ScheduledTransaction split = makeCommitment("Bills", {2026, 3, 1}, -3000, everyday.id, rent.id);
  // Two parts, 2000 + 1000 = 3000 cents, which a form with a single category cannot express.
  split.template_ = LedgerTransaction::splitExpense(
      Uuid::random(), {2026, 3, 1}, everyday.id, Money(3000, CurrencyCode("EUR")),
      {{rent.id, Money(2000, CurrencyCode("EUR"))}, {water.id, Money(1000, CurrencyCode("EUR"))}},
      std::nullopt, std::nullopt, TransactionStatus::pending);
  split.template_.vatRate = 2100;
  ScheduleForm form = loaded(split);
  EXPECT_TRUE(form.hasComplexTemplate());
  // The form shows the first part's category and the whole amount, 30.00, not the first part's
  // 20.00.
  EXPECT_EQ(form.values.categoryID, rent.id);
  EXPECT_EQ(form.values.amountText, "30.00");

  // A rename and a pause keep the parts and the VAT rate.
  form.values.name = "House bills";
  form.values.isPaused = true;
  form.values.memo = "Both";
  // Name, pause and memo do not touch the money, so the split can stay.
  EXPECT_FALSE(form.flattens());
  auto saved = form.makeSchedule();
  ASSERT_TRUE(saved);
  // The memo goes into the kept template while the entries stay equal to the stored ones.
  EXPECT_EQ(saved->template_.entries, split.template_.entries);
  EXPECT_EQ(saved->template_.vatRate, 2100);
  EXPECT_EQ(saved->template_.memo, "Both");
  EXPECT_TRUE(saved->isPaused);

  // A new amount makes it one amount in one category, and says so first.
  form.values.amountText = "35";
  // flattens() has to answer before the save, while the user can still turn back.
  EXPECT_TRUE(form.flattens());
  saved = form.makeSchedule();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->template_.entries.size(), 2U);
  // The VAT rate goes together with the parts it was stored with.
  EXPECT_EQ(saved->template_.vatRate, std::nullopt);
  EXPECT_EQ(saved->amount(), Money(-3500, CurrencyCode("EUR")));
  // Typing the old amount back undoes the warning, so the form compares with what was loaded and
  // does not just remember that something was edited.
  form.values.amountText = "30.00";
  EXPECT_FALSE(form.flattens());
}

TEST(ScheduleFormLabels, RemindersAreNamedByTheirDays) {
  publishLanguage(AppLanguage::english);
  // -1 stands for no reminder, which keeps it apart from 0, the day itself.
  EXPECT_EQ(ScheduleForm::reminderLabel(-1), "No reminder");
  EXPECT_EQ(ScheduleForm::reminderLabel(0), "On the day");
  EXPECT_EQ(ScheduleForm::reminderLabel(1), "One day before");
  EXPECT_EQ(ScheduleForm::reminderLabel(3), "3 days before");
  EXPECT_EQ(ScheduleForm::reminderLabel(5), "5 days before");
  // 1 and 7 have wording of their own; 3 and 5 go through the general "days before" form.
  EXPECT_EQ(ScheduleForm::reminderLabel(7), "A week before");
  EXPECT_EQ(ScheduleForm::toText(EndKind::afterCount), "afterCount");
}

}  // namespace
}  // namespace schedule_form_test
}  // namespace coffer
