/*
 * Checks how the transfer editor's destination picker and currency note follow the draft. Each
 * test builds a section over the base fixture's draft and store, changes accounts through the
 * picker's entries or on the draft itself, then reads back both the widgets and the draft. The
 * draft learns the accounts' currencies separately, so the tests call tellCurrencies() before they
 * ask for firstProblem().
 */
#include "app/editor/transfer_section.h"

#include <gtest/gtest.h>

#include "app/categories/making_picker.h"
#include "app/kit/missing_field.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace transfer_section_test {
namespace {

using Lines = std::vector<std::string>;
using testing::runEntry;
using testing::shownEntries;

class TransferSectionTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    draft.setShape(DraftShape::transfer);
    // With an amount in place, the accounts alone decide what firstProblem() reports in these
    // tests.
    draft.setAmountText("50.00");
  }
  std::unique_ptr<TransferSection> makeSection(std::vector<Uuid> recent = {}) {
    // The window is passed in, but the returned pointer owns the section, which goes at the end of
    // the test body, before the fixture's window.
    auto section = std::make_unique<TransferSection>(draft, s.store, std::move(recent), &window);
    window.show();
    return section;
  }
  // The accounts' currencies as the editor gives them to the draft.
  void tellCurrencies() {
    AccountCurrencies currencies;
    for (const Account& a : s.store.accounts()) currencies.emplace(a.id, a.currency);
    draft.setAccountCurrencies(currencies);
  }
};

TEST_F(TransferSectionTest, TheDestinationIsAnyOtherActiveAccount) {
  auto section = makeSection({dollars.id});
  AccountPicker* picker = section->destinationPicker();
  EXPECT_EQ(picker->picker()->title(), QStringLiteral("To account"));
  // Dollars was passed in as recent, so it moves out of the second group instead of appearing
  // twice. Everyday, the third active account, is in neither group.
  EXPECT_EQ(shownEntries(picker->entries()),
            (Lines{"# Recently used", "Dollars", "# Everything else", "Savings", "---",
                   "+ New account"}));
  // No source: every active account.
  draft.setAccountID(std::nullopt);
  EXPECT_EQ(TransferSection::destinationChoices(s.store, draft).size(), 3u);
  EXPECT_TRUE(section->currencyNote()->isHidden());

  // An archived destination is not offered and reads as nothing chosen.
  Account old = testing::makeAccount("Old savings");
  old.isArchived = true;
  s.store.accountsArea().setArchivedAccounts({old});
  draft.setAccountID(everyday.id);
  draft.setDestinationAccountID(old.id);
  EXPECT_EQ(picker->currentText(), QStringLiteral("Select"));
  EXPECT_FALSE(TransferSection::transferCurrenciesDiffer(s.store, draft));

  // Choosing the source does not clear a destination that now equals it.
  runEntry(picker->entries(), "Savings");
  draft.setAccountID(savings.id);
  EXPECT_EQ(draft.destinationAccountID(), savings.id);
  // Both ends are now Savings, so the currencies agree and the problem left to report is the
  // repeated account.
  tellCurrencies();
  ASSERT_TRUE(draft.firstProblem());
  EXPECT_EQ(draft.firstProblem()->kind, DraftProblem::Kind::sameAccounts);
}

TEST_F(TransferSectionTest, AccountsOfTwoCurrenciesAreRefused) {
  auto section = makeSection();
  tellCurrencies();
  runEntry(section->destinationPicker()->entries(), "Dollars");
  EXPECT_EQ(draft.destinationAccountID(), dollars.id);
  EXPECT_TRUE(TransferSection::transferCurrenciesDiffer(s.store, draft));
  EXPECT_FALSE(section->currencyNote()->isHidden());
  EXPECT_EQ(section->currencyNote()->message().toStdString(),
            "These accounts use different currencies. A transfer moves one amount in one currency, "
            "so choose two accounts in the same currency.");
  // The note is a refusal: the draft cannot be saved so.
  ASSERT_TRUE(draft.firstProblem());
  EXPECT_EQ(draft.firstProblem()->kind, DraftProblem::Kind::transferCurrencies);
  EXPECT_EQ(draft.firstProblem()->field, DraftField::destination);

  // The currencies told earlier cover the whole store, so a new choice needs no second call.
  runEntry(section->destinationPicker()->entries(), "Savings");
  EXPECT_TRUE(section->currencyNote()->isHidden());
  EXPECT_EQ(draft.firstProblem(), std::nullopt);
}

}  // namespace
}  // namespace transfer_section_test
}  // namespace coffer
