/*
 * Drives the shop step of the receipt intake through its own widgets, and checks what it shows as
 * well as what it leaves in the intake model. Each test stages a printed name and, where needed,
 * merchant candidates in the model, opens the step over the store, then types, clicks or picks and
 * reads back rows, suggestions and captions. The model is the shared state: a click in the step
 * sets the chosen payee there, and a change made in the model shows up in the open step.
 * Candidates are put in the model before the step is opened.
 */
#include "app/receipts/receipt_merchant_step.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "app/categories/payee_browser.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace receipt_merchant_step_test {
namespace {

using namespace testing::intake;
using testing::spinUntil;

// The shop step over a real encrypted space: the printed name, the
// candidates, and a pending paper so Continue and the decline can settle it.
class ShopStep : public IntakeShop {
 protected:
  // The expected texts are English literals, so the language is fixed before anything is built.
  // The shops are saved ahead of the reload, so that the reload can pick them up.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Payee& payee : {corner, cornerBakery, bakeryCorner, harbour})
      s.environment.payees->save(payee);
    reload();
    stagePrinted("CORNER MKT", {"MILK"});
    model.setPhase(Phase::merchant());
  }
  // The step goes first, so it no longer exists when the language changes back for later tests.
  void TearDown() override {
    step.reset();
    publishLanguage(AppLanguage::system);
  }
  // Builds the step from the model as it stands, and a second call replaces the first step. The
  // helpers below dereference `step`, so they need this call before them.
  ReceiptMerchantStep& open() {
    step = std::make_unique<ReceiptMerchantStep>(s.store, model);
    return *step;
  }
  // One title for each row, from top to bottom. `checks()` walks the same rows, so an index means
  // the same row in both lists.
  std::vector<QString> titles() const {
    std::vector<QString> found;
    for (const auto& row : step->choiceRows()) found.push_back(row.title->text());
    return found;
  }
  std::vector<bool> checks() const {
    std::vector<bool> found;
    for (const auto& row : step->choiceRows()) found.push_back(row.isChosen);
    return found;
  }
  // Reads the payees behind the suggestions, because the buttons word the name as a question.
  std::vector<std::string> suggested() const {
    std::vector<std::string> found;
    for (const Payee& payee : step->suggestions()) found.push_back(payee.name);
    return found;
  }
  // Sends real key presses after emptying the field, so the step also passes through the
  // half-typed names, as it would with a person typing.
  void type(const QString& text) {
    step->nameField()->clear();
    QTest::keyClicks(step->nameField(), text);
  }

  // Corner Bakery and Bakery on the corner share both of their main words. The test that leaves
  // out a candidate needs that overlap, since either word finds both shops.
  Payee cornerBakery{Uuid::random(), "Corner Bakery", std::nullopt};
  Payee bakeryCorner{Uuid::random(), "Bakery on the corner", std::nullopt};
  Payee harbour{Uuid::random(), "Harbour Fish", std::nullopt};
  std::unique_ptr<ReceiptMerchantStep> step;
};

TEST_F(ShopStep, WithoutCandidatesTheNewShopIsChosenAndTheCaptionFollowsTheTypedName) {
  open();
  EXPECT_EQ(step->printedName()->text(), QStringLiteral("CORNER MKT"));
  // The name field starts from the printed name, which some shops resemble.
  EXPECT_EQ(step->nameField()->text(), QStringLiteral("CORNER MKT"));
  EXPECT_FALSE(step->suggestionButtons().empty());
  // The name is emptied through the model and not the field, which proves that the open field
  // follows the model.
  model.setTypedMerchant("");
  EXPECT_TRUE(step->nameField()->text().isEmpty());
  EXPECT_EQ(step->choiceSection()->header()->text(), QStringLiteral("Shop"));
  // `open()` does not show the step, so `isVisible()` would be false for each section.
  // `isVisibleTo` asks instead whether the section would appear along with the step.
  EXPECT_FALSE(step->noteSection()->isVisibleTo(step.get()));
  EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("None of these: it’s a new shop")});
  EXPECT_EQ(checks(), std::vector<bool>{true});
  ASSERT_TRUE(step->newShopSection()->isVisibleTo(step.get()));
  const QString lonely = QStringLiteral(
      "No shop of yours looks like this, so it will be saved as a new one. Check the name: "
      "creased paper is often misread.");
  EXPECT_EQ(step->newShopCaption()->text(), lonely);

  // One character is too short to suggest anything.
  type(QStringLiteral("H"));
  EXPECT_EQ(model.typedMerchant(), "H");
  EXPECT_TRUE(step->suggestionButtons().empty());
  EXPECT_EQ(step->newShopCaption()->text(), lonely);
  // Blanks around the name are trimmed before it is matched.
  type(QStringLiteral("  harb "));
  // The lower-case "harb" finds "Harbour Fish", so the match ignores case as well as the blanks.
  EXPECT_EQ(suggested(), std::vector<std::string>{"Harbour Fish"});
  ASSERT_EQ(step->suggestionButtons().size(), 1u);
  EXPECT_EQ(step->suggestionButtons()[0]->accessibleName(), QStringLiteral("Is it Harbour Fish?"));
  EXPECT_EQ(step->newShopCaption()->text(),
            QStringLiteral("Saved as a new shop. Next time, the name printed above goes "
                           "straight to it."));
  // Taking a suggestion chooses that shop and hides the new shop's section.
  step->suggestionButtons()[0]->click();
  EXPECT_EQ(model.chosenPayeeID(), harbour.id);
  EXPECT_FALSE(step->newShopSection()->isVisibleTo(step.get()));
  // The chosen shop was not a candidate, so it gets a row of its own above the new shop row: two
  // rows, with the check on the first.
  EXPECT_EQ(checks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(step->choiceRows()[0].note->text(), QStringLiteral("Chosen by you"));
}

TEST_F(ShopStep, CandidatesCarryTheirReasonsAndTheChoiceMovesTheCheckmark) {
  // The third candidate has an id that no saved shop carries. It keeps its row and is titled
  // "Unknown", so three candidates and the new shop row make four.
  model.setMerchantCandidates({{corner.id, PayeeMatchTier::alias},
                               {cornerBakery.id, PayeeMatchTier::normalized},
                               {Uuid::random(), PayeeMatchTier::similar}});
  open();
  EXPECT_EQ(step->choiceSection()->header()->text(),
            QStringLiteral("Is this a shop you already have?"));
  EXPECT_TRUE(step->noteSection()->isVisibleTo(step.get()));
  EXPECT_EQ(titles(),
            (std::vector<QString>{QStringLiteral("Corner Market"), QStringLiteral("Corner Bakery"),
                                  QStringLiteral("Unknown"),
                                  QStringLiteral("None of these: it’s a new shop")}));
  // The note under a row follows the tier of its match: alias, normalized and similar each have
  // their own wording.
  EXPECT_EQ(step->choiceRows()[0].note->text(), QStringLiteral("You confirmed this name before"));
  EXPECT_EQ(step->choiceRows()[1].note->text(),
            QStringLiteral("The same name, ignoring company suffixes"));
  EXPECT_EQ(step->choiceRows()[2].note->text(),
            QStringLiteral("Some words in common, so check it"));
  // Even the alias match is not chosen in advance. The check stays on the new shop until a row is
  // pressed.
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, true}));

  step->choiceRows()[1].button->click();
  EXPECT_EQ(model.chosenPayeeID(), cornerBakery.id);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(step->newShopSection()->isVisibleTo(step.get()));

  // A shop from the list that is a candidate checks its row, no extra row.
  PayeeBrowser* browser = step->browse();
  // An assertion, because the browser is dereferenced just below.
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(step->isBrowsing());
  browser->pick(corner.id);
  EXPECT_EQ(model.chosenPayeeID(), corner.id);
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, false}));
  // The browser does not have to be gone when `pick` returns, so the event loop runs until it is.
  // The choice in the model and the checkmark are already in place before that.
  EXPECT_TRUE(spinUntil([&] { return !step->isBrowsing(); }));
  // One that is not adds "Chosen by you" with the checkmark.
  step->browse()->pick(harbour.id);
  // The extra row comes after the three candidates, at index 3, and pushes the new shop row to
  // index 4.
  EXPECT_EQ(titles()[3], QStringLiteral("Harbour Fish"));
  EXPECT_EQ(step->choiceRows()[3].note->text(), QStringLiteral("Chosen by you"));
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, true, false}));
  // The new shop row takes the choice back.
  step->choiceRows()[4].button->click();
  // No chosen payee means a new shop. Clearing the choice also drops the extra row, which takes
  // the list from five rows back to four.
  EXPECT_EQ(model.chosenPayeeID(), std::nullopt);
  EXPECT_EQ(titles().size(), 4u);
  EXPECT_TRUE(step->newShopSection()->isVisibleTo(step.get()));
}

TEST_F(ShopStep, SuggestionsLeaveOutTheCandidatesAndStopAtFour) {
  model.setMerchantCandidates({{cornerBakery.id, PayeeMatchTier::similar}});
  // With these four, seven saved names hold "corner". One is the candidate, so six could be
  // offered and the limit of four really cuts the list.
  for (const char* name : {"Corner Deli", "Corner Wines", "The Corner Cafe", "Corner Books"})
    s.environment.payees->save(Payee{Uuid::random(), name, std::nullopt});
  // These shops were saved after the reload in `SetUp`, so a second one is needed.
  reload();
  open();
  type(QStringLiteral("corner"));
  const std::vector<std::string> offered = suggested();
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "Corner Bakery"), 0);
  EXPECT_EQ(step->suggestionButtons().size(), 4u);
  // A candidate is left out even when it is the only name that holds it.
  type(QStringLiteral("bakery"));
  EXPECT_EQ(suggested(), std::vector<std::string>{"Bakery on the corner"});
}

// Declining does more than leave the step: each of the two candidates is stored as declined, the
// pending paper is settled, and the flow moves on to the categories.
TEST_F(ShopStep, DecliningStoresEveryCandidateAndSettlesANewShop) {
  model.setMerchantCandidates(
      {{corner.id, PayeeMatchTier::similar}, {harbour.id, PayeeMatchTier::similar}});
  open();
  waitFor(step->declineCandidates());
  EXPECT_EQ(model.phase(), Phase::categories());
  ASSERT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 2u);
  // The printed name becomes the name of the new shop, and the settled paper must point at that
  // very payee.
  const std::optional<Uuid> made = payeeNamed("CORNER MKT");
  ASSERT_TRUE(made);
  EXPECT_EQ(model.papers()[0].payeeID, made);
}

}  // namespace
}  // namespace receipt_merchant_step_test
}  // namespace coffer
