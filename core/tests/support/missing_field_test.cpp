/*
 * Checks the record a form keeps of a refused press: the field at fault, its sentence and a press
 * number that rises with each refusal. From the old and new record follows the field to move to,
 * and from the record and a fresh check whether a field shows its note. The last test covers the
 * sentences for the amount field.
 */
#include "core/support/missing_field.h"

#include <gtest/gtest.h>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace missing_field_test {
namespace {

enum class TwoFields { amount, account };
using Missing = std::optional<MissingField<TwoFields>>;

TEST(MissingFieldTest, EachRefusalIsANewValueEvenForTheSameFieldAndSentence) {
  // The new record takes its number from the one before it: none gives 1, then 2 and 3, even when
  // the field changes.
  const Missing first = MissingField<TwoFields>::after(std::nullopt, TwoFields::amount, "Enter");
  const Missing second = MissingField<TwoFields>::after(first, TwoFields::amount, "Enter");
  EXPECT_EQ(first->press, 1);
  EXPECT_EQ(second->press, 2);
  // Field and sentence are the same in both, so the press number alone makes them differ. Without
  // it a second press would look like no change, and the form wouldn't move to the field again.
  EXPECT_NE(first, second);
  // Both presses move the form to the field, and to the one named last.
  EXPECT_EQ(MissingFields::goesTo<TwoFields>(std::nullopt, first), TwoFields::amount);
  EXPECT_EQ(MissingFields::goesTo(first, second), TwoFields::amount);
  const Missing account = MissingField<TwoFields>::after(second, TwoFields::account, "Pick");
  EXPECT_EQ(account->press, 3);
  EXPECT_EQ(MissingFields::goesTo(second, account), TwoFields::account);
  // Clearing moves nothing and leaves no press for the feedback to follow.
  EXPECT_EQ(MissingFields::goesTo<TwoFields>(account, std::nullopt), std::nullopt);
  // An unchanged record moves nothing, so comparing the same record again doesn't pull the form
  // back to the field.
  EXPECT_EQ(MissingFields::goesTo(account, account), std::nullopt);
  EXPECT_EQ(MissingFields::press<TwoFields>(std::nullopt), std::nullopt);
  EXPECT_EQ(MissingFields::press(account), 3);
}

TEST(MissingFieldTest, ANoteShowsWhileTheValueAndTheCheckBothNameItsField) {
  const Missing amount = MissingField<TwoFields>{TwoFields::amount, "Enter an amount.", 1};
  struct Case {
    Missing missing;
    std::optional<TwoFields> stillMissing;
    bool amountNote;
    bool accountNote;
  };
  // In each row come the refused field, the field the check names now, and whether the amount and
  // the account show a note. A note needs both to name its own field, so it goes away once the
  // value is filled in, without a new press.
  const Case cases[] = {
      {amount, TwoFields::amount, true, false},         // refused, still empty
      {amount, std::nullopt, false, false},             // filled in since
      {amount, TwoFields::account, false, false},       // the check moved on to another field
      {std::nullopt, TwoFields::amount, false, false},  // before any refusal
      {MissingField<TwoFields>{TwoFields::account, "Pick an account.", 2}, TwoFields::account,
       false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissingFields::showsNote(TwoFields::amount, c.missing, c.stillMissing), c.amountNote);
    EXPECT_EQ(MissingFields::showsNote(TwoFields::account, c.missing, c.stillMissing),
              c.accountNote);
  }
}

TEST(MissingFieldTest, TheAmountSentenceTellsAnEmptyAmountFromAnUnreadableOne) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  // Spaces and tabs count as empty, but a line break doesn't: "\n" is among the unreadable texts
  // below.
  for (const char* blank : {"", "   ", "\t \t"}) {
    EXPECT_EQ(amountFieldMessage(blank), "Enter an amount.") << '"' << blank << '"';
  }
  for (const char* unreadable : {"12,3,4", "abc", " 1..2 ", "\n"}) {
    EXPECT_EQ(amountFieldMessage(unreadable),
              "Check the amount: use digits and one decimal separator.")
        << '"' << unreadable << '"';
  }
  // Opened while the English scope is still alive. They end in reverse order, so this one puts
  // English back and the first then restores what the test found.
  const testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(amountFieldMessage(" "), "Escribe un importe.");
  EXPECT_EQ(amountFieldMessage("12,3,4"),
            "Revisa el importe: usa cifras y un solo separador decimal.");
}

}  // namespace
}  // namespace missing_field_test
}  // namespace coffer
