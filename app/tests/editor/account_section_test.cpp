/*
 * Drives the editor's account section through the fixture's draft and store, and checks what the
 * section shows. Control runs both ways: choosing in the picker or clicking the switch changes the
 * draft, and changing the draft or the store's accounts refreshes the section without a further
 * call. The cases follow which of the picker, the switch and the share rows is on show as the
 * draft moves between one account, several accounts and a transfer.
 */
#include "app/editor/account_section.h"

#include <gtest/gtest.h>

#include "app/categories/making_picker.h"
#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace account_section_test {
namespace {

using Lines = std::vector<std::string>;
using testing::runEntry;
using testing::shownEntries;

class AccountSectionTest : public testing::EditorSectionTest {
 protected:
  std::unique_ptr<AccountSection> makeSection(std::vector<Uuid> recent = {},
                                              kit::Motion::Resolver motion = {}) {
    // The section works on the fixture's own draft and store, so a case can change either of them
    // afterwards and look at the section for the result.
    auto section = std::make_unique<AccountSection>(draft, s.store, std::move(recent),
                                                    kit::kDefaultDensity, motion, &window);
    window.show();
    return section;
  }
  // Each share row as "name amount-in-minor-units".
  static Lines shares(const AccountSection& section) {
    // Reads the money behind the amount label and not its text, so the sign and the minor units
    // are compared without the locale's formatting.
    Lines lines;
    for (const auto& row : section.shareRows()) {
      lines.push_back(row.name->text().toStdString() + " " +
                      std::to_string(row.amount->money().minorUnits));
    }
    return lines;
  }
};

TEST_F(AccountSectionTest, ThePickerOffersTheRecentFirstThenTheArchivedTheDraftUses) {
  auto section = makeSection({dollars.id});
  AccountPicker* picker = section->accountPicker();
  EXPECT_EQ(picker->picker()->title(), QStringLiteral("Account"));
  // A recent account is listed once: Dollars stands under the recent heading and is left out of
  // the rest. The mark [x] is on the draft's present account.
  EXPECT_EQ(shownEntries(picker->entries()),
            (Lines{"# Recently used", "Dollars", "# Everything else", "[x] Everyday", "Savings",
                   "---", "+ New account"}));
  runEntry(picker->entries(), "Savings");
  EXPECT_EQ(draft.accountID(), savings.id);

  // A saved expense on an account archived since: offered after the active
  // ones and shown as chosen.
  Account old = testing::makeAccount("Old card");
  old.isArchived = true;
  // Two accounts are archived but the draft uses only one. The other must stay out of the list
  // below, which shows that being archived is not enough to be offered.
  s.store.accountsArea().setArchivedAccounts({old, testing::makeAccount("Unused archived")});
  draft.setAccountID(old.id);
  EXPECT_EQ(shownEntries(picker->entries()),
            (Lines{"# Recently used", "Dollars", "# Everything else", "Everyday", "Savings",
                   "[x] Old card", "---", "+ New account"}));
  EXPECT_EQ(picker->currentText(), QStringLiteral("Old card"));
}

TEST_F(AccountSectionTest, TheSwitchSplitsTheAccountsAndTheSharesFollowTheParts) {
  auto section = makeSection({}, {true});
  kit::TallyfernSwitch* several = section->severalAccountsSwitch();
  EXPECT_EQ(several->label(), QStringLiteral("Paid from several accounts"));
  EXPECT_FALSE(section->severalAccountsRow()->isHidden());
  // Both the picker and its row are checked, since hiding either one would take the picker off the
  // screen.
  EXPECT_FALSE(section->accountPicker()->isHidden() ||
               section->accountPicker()->parentWidget()->isHidden());
  several->click();
  EXPECT_TRUE(draft.splitsAccounts());
  EXPECT_TRUE(draft.isSplit());
  ASSERT_TRUE(section->lastAnimation());
  EXPECT_DOUBLE_EQ(section->lastAnimation()->response, 0.2);
  EXPECT_TRUE(section->accountPicker()->parentWidget()->isHidden());

  // Parts on A, B, A, one without an account (the draft's) and one that
  // does not read.
  draft.setAmountText("22.00");
  draft.setParts({part(food.id, "10.00", savings.id), part(rent.id, "5.00", dollars.id),
                  part(food.id, "2.00", savings.id), part(travel.id, "3.00"),
                  part(travel.id, "x", dollars.id)});
  // The rows come in the order in which the accounts first appear. Savings adds 10.00 and 2.00 to
  // 1200, Dollars has 500 because the unreadable "x" adds nothing, and the part without an account
  // counts 300 for Everyday.
  EXPECT_EQ(shares(*section), (Lines{"Savings -1200", "Dollars -500", "Everyday -300"}));
  EXPECT_TRUE(section->shareRows().front().name->isVisibleTo(section.get()));
  for (const auto& row : section->shareRows()) {
    EXPECT_EQ(row.amount->amountSize(), kit::AmountText::Size::small);
    EXPECT_EQ(row.name->textFormat(), Qt::PlainText);
  }
  // The parts stay as typed. Only the shape decides the sign, so the same sums turn from money out
  // to money in.
  draft.setShape(DraftShape::income);
  EXPECT_EQ(shares(*section), (Lines{"Savings 1200", "Dollars 500", "Everyday 300"}));

  // An account the store no longer knows.
  s.store.accountsArea().setAccounts({everyday, savings});
  // The share keeps its place and its amount, and only the name falls back, so the rows still
  // account for all the readable parts.
  EXPECT_EQ(shares(*section), (Lines{"Savings 1200", "Unknown 500", "Everyday 300"}));

  // A transfer uses its one account: the picker back, no switch, no shares.
  draft.setShape(DraftShape::transfer);
  EXPECT_TRUE(section->severalAccountsRow()->isHidden());
  EXPECT_FALSE(section->accountPicker()->parentWidget()->isHidden());
  EXPECT_FALSE(section->shareRows().front().name->isVisibleTo(section.get()));
  // The transfer only hid the split. The draft still has its several accounts, so going back to an
  // expense brings the shares back without touching the switch.
  draft.setShape(DraftShape::expense);
  EXPECT_TRUE(section->shareRows().front().name->isVisibleTo(section.get()));

  // Off again: the first part's account becomes the draft's.
  several->click();
  EXPECT_FALSE(draft.splitsAccounts());
  // Savings comes from the first part. It replaces Everyday, which the draft had before the split
  // and which stood in for the part without an account.
  EXPECT_EQ(draft.accountID(), savings.id);
  EXPECT_FALSE(section->accountPicker()->parentWidget()->isHidden());
}

}  // namespace
}  // namespace account_section_test
}  // namespace coffer
