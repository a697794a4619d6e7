/*
 * Builds expense drafts in memory and checks what they turn into: a finished expense, or a refusal
 * naming one field and its message. The fixture supplies a context of people and paying accounts,
 * a ready draft and a builder for expected results, so a table row states only what it changes.
 * Each row edits a fresh draft, asks it for the expense against a context and compares the result,
 * or the refusal, whole. Later tests look at derived values, at groups, and at the way back, where
 * a saved expense becomes a draft that is saved again. No store or window takes part; the fixture
 * publishes English because messages are compared as text.
 */
#include "app/sharing/shared_expense_draft.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace shared_expense_draft_test {
namespace {

using Field = SharedExpenseDraft::Field;
using Refusal = SharedExpenseDraft::Refusal;
using Share = SharedExpense::Share;
using Payer = SharedExpense::Payer;

// Amounts are counted in minor units, so eur(1001) is 10.01 euros. Odd totals such as this one are
// used to show who receives the cent that does not divide.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

// Both balances are zero in the account's own currency; the draft tests depend on which accounts a
// person has, not on what is owed.
AccountBalance personBalance(const Account& account) {
  return {account, Money::zero(account.currency), Money::zero(account.currency)};
}

// Ana has a euro and a dollar account (the euro one is her identity), Ben
// and Cleo one each; the user pays from a euro account or a dollar card.
class SharedExpenseDraftTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }

  // The order here is part of the expectations. Ana's euro account precedes her dollar one and
  // serves as her identity, everyday precedes card and is therefore the fallback payer, and shares
  // come out in the order of the people listed.
  SharedExpenseDraft::Context context(bool withAccounts = true) const {
    std::vector<StoreSharing::SharedPerson> people{
        {"Ana", {personBalance(ana), personBalance(anaDollars)}},
        {"Ben", {personBalance(ben)}},
        {"Cleo", {personBalance(cleo)}}};
    std::vector<Account> own;
    // Without this step the list of own accounts stays empty, which is how the refusal for having
    // nothing to pay from is reached.
    if (withAccounts) own = {everyday, card};
    return SharedExpenseDraft::Context(std::move(people), own, CurrencyCode::eur(), '.', "en_US");
  }

  // A new expense of `amount`, paid from the euro account, in Meals.
  SharedExpenseDraft fresh(const char* amount) const {
    // The amount is kept as typed text and gets a currency only when the draft is read against a
    // context, so "10" can become 1000 euro cents or 1000 dollar cents depending on who pays and
    // from where.
    SharedExpenseDraft draft({2026, 3, 15}, CurrencyCode::eur());
    draft.amount = amount;
    draft.account = everyday.id;
    draft.categoryID = meals;
    return draft;
  }

  // The memo is not set, so comparing whole expenses also requires that a draft with no
  // description yields none. The date is the one fresh() uses and has to change together with it.
  SharedExpense expected(Money total, Payer payer, std::vector<Share> shares,
                         std::optional<Uuid> category) const {
    return {.date = {2026, 3, 15},
            .category = category,
            .total = total,
            .payer = std::move(payer),
            .shares = std::move(shares)};
  }

  Account everyday = testing::makeAccount("Everyday");
  Account card = testing::makeAccount("Card", "USD", AccountType::creditCard);
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Account anaDollars = testing::makeAccount("Ana", "USD", AccountType::person);
  Account ben = testing::makeAccount("Ben", "EUR", AccountType::person);
  Account cleo = testing::makeAccount("Cleo", "EUR", AccountType::person);
  // The context is given no categories, so a random identifier is enough: the draft passes it on
  // without looking it up.
  Uuid meals = Uuid::random();
};

TEST_F(SharedExpenseDraftTest, BuildsTheExpenseOfEachWayOfPayingAndSplitting) {
  // The expectation is a function, not a value, and is called only after the draft has been built.
  // Both lambdas refer to the fixture's accounts, whose identifiers are read at the time of the
  // call.
  struct Case {
    const char* name;
    std::function<void(SharedExpenseDraft&)> fill;
    std::function<SharedExpense()> expense;
  };
  const std::vector<Case> cases{
      {"you paid, equally with you: the user takes the odd cent first",
       [&](SharedExpenseDraft& d) {
         // The ticked people form a set ordered by identifier, yet the shares follow the context:
         // Ana before Ben. 1000 cents over three is 333 with 1 left over, and the user, who comes
         // first, gets 334.
         d.sharedWith = {ben.id, ana.id};
       },
       [&] {
         return expected(eur(1000), Payer::me(everyday.id),
                         {{std::nullopt, eur(334)}, {ana.id, eur(333)}, {ben.id, eur(333)}}, meals);
       }},
      {"you paid, without your part: no category, the first person takes the odd cent",
       [&](SharedExpenseDraft& d) {
         // 1001 cents over two is 500 with 1 left over, which goes to Ana as the first person. The
         // draft still holds Meals, but with no part of the user's the expense is built without a
         // category.
         d.amount = "10.01";
         d.includesYou = false;
         d.sharedWith = {ana.id, ben.id};
       },
       [&] {
         return expected(eur(1001), Payer::me(everyday.id),
                         {{ana.id, eur(501)}, {ben.id, eur(500)}}, std::nullopt);
       }},
      {"you paid by amounts: a zero part stays, untyped parts of the unticked do not count",
       [&](SharedExpenseDraft& d) {
         // The counted parts are 6 + 4.00 + 0 = 10, the amount of the draft. Cleo's "x" could not
         // be read as money, but she is not ticked, so her text is never a reason to refuse.
         d.byAmounts = true;
         d.sharedWith = {ana.id, ben.id};
         d.parts = {{std::nullopt, "6"}, {ana.id, "4.00"}, {ben.id, "0"}, {cleo.id, "x"}};
       },
       [&] {
         return expected(eur(1000), Payer::me(everyday.id),
                         {{std::nullopt, eur(600)}, {ana.id, eur(400)}, {ben.id, eur(0)}}, meals);
       }},
      {"you paid from the dollar card: amounts read in dollars",
       [&](SharedExpenseDraft& d) {
         // The chosen account sets the currency, overriding the euro the draft was created with.
         // "12.5" is read as 12.50, so 1250 cents, and halves evenly into 625 each.
         d.account = card.id;
         d.amount = "12.5";
         d.sharedWith = {cleo.id};
       },
       [&] {
         return expected(usd(1250), Payer::me(card.id),
                         {{std::nullopt, usd(625)}, {cleo.id, usd(625)}}, meals);
       }},
      {"no account chosen: the first of yours pays",
       [&](SharedExpenseDraft& d) {
         // Two fallbacks at once: the missing account becomes everyday, the first in the context,
         // and the random identifier belongs to nobody, so it is left out before dividing. The
         // split is 1000 over two, not over three.
         d.account.reset();
         d.sharedWith = {ben.id, Uuid::random()};
       },
       [&] {
         return expected(eur(1000), Payer::me(everyday.id),
                         {{std::nullopt, eur(500)}, {ben.id, eur(500)}}, meals);
       }},
      {"a person paid an odd amount, your part left empty: the larger half",
       [&](SharedExpenseDraft& d) {
         // Spaces and a tab count as an empty part, so the default applies: half of 1001 rounded
         // up, 501. Only the user's share is listed, because what the others owe the payer is not
         // recorded here.
         d.amount = "10.01";
         d.paidBy = ana.id;
         d.yourPartText = " \t";
       },
       [&] {
         return expected(eur(1001), Payer::person(ana.id), {{std::nullopt, eur(501)}}, meals);
       }},
      {"a person paid one cent: it is all yours",
       [&](SharedExpenseDraft& d) {
         // Half of one cent rounds up to the whole cent. Rounding down would give a zero part,
         // which is refused when it is typed.
         d.amount = "0.01";
         d.paidBy = ben.id;
       },
       [&] {
         return expected(eur(1), Payer::person(ben.id), {{std::nullopt, eur(1)}}, meals);
       }},
      {"a person paid in a code typed in lower case, with your part typed",
       [&](SharedExpenseDraft& d) {
         // With a person paying, the currency comes from the typed code and not from the account
         // that fresh() chose. "usd" is accepted as USD, so "10" is 1000 cents and "3" is 300.
         d.paidBy = cleo.id;
         d.paidCurrency = "usd";
         d.yourPartText = "3";
       },
       [&] {
         return expected(usd(1000), Payer::person(cleo.id), {{std::nullopt, usd(300)}}, meals);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new draft for each row keeps one row's ticks, parts or payer from leaking into the next.
    SharedExpenseDraft draft = fresh("10");
    c.fill(draft);
    const auto built = draft.expense(context());
    // The fatal check comes first because std::get throws when the variant holds the refusal
    // instead.
    ASSERT_TRUE(std::holds_alternative<SharedExpense>(built));
    EXPECT_EQ(std::get<SharedExpense>(built), c.expense());
  }
}

TEST_F(SharedExpenseDraftTest, KeepsTheDescriptionAsTypedUnlessItIsBlank) {
  SharedExpenseDraft draft = fresh("10");
  draft.sharedWith = {ana.id};
  for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"", std::nullopt}, {" \t ", std::nullopt}, {"  Dinner out ", "  Dinner out "}}) {
    // Blankness decides between none and the text, but the text itself is not trimmed: "  Dinner
    // out " keeps its spaces at both ends.
    draft.memo = typed;
    EXPECT_EQ(std::get<SharedExpense>(draft.expense(context())).memo, kept) << typed;
  }
}

TEST_F(SharedExpenseDraftTest, RefusesAtTheFirstFailedCheckInOrder) {
  // A row gives the edit that breaks the draft and the one refusal it must cause. withAccounts
  // defaults to true, so just the row about missing accounts has to mention it.
  struct Case {
    const char* name;
    std::function<void(SharedExpenseDraft&)> fill;
    Field field;
    const char* message;
    bool withAccounts = true;
  };
  const char* amountMessage = "Type the amount, above zero.";
  const std::vector<Case> cases{
      {"empty amount", [](SharedExpenseDraft& d) { d.amount = ""; }, Field::amount, amountMessage},
      {"zero", [](SharedExpenseDraft& d) { d.amount = "0"; }, Field::amount, amountMessage},
      {"below zero", [](SharedExpenseDraft& d) { d.amount = "-5"; }, Field::amount, amountMessage},
      {"more decimals than euros have", [](SharedExpenseDraft& d) { d.amount = "1.234"; },
       Field::amount, amountMessage},
      {"no yen cents from a person paying in yen",
       [&](SharedExpenseDraft& d) {
         // "10.5" would be a valid euro amount. It fails here because the currency follows the
         // person's typed code, and yen have no decimals.
         d.paidBy = ana.id;
         d.paidCurrency = "JPY";
         d.amount = "10.5";
       },
       Field::amount, amountMessage},
      {"the amount before the category",
       [](SharedExpenseDraft& d) {
         // Two things are missing and one refusal comes back, which fixes the order: the amount is
         // checked before the category.
         d.amount = "";
         d.categoryID.reset();
       },
       Field::amount, amountMessage},
      {"no category for your part", [](SharedExpenseDraft& d) { d.categoryID.reset(); },
       Field::category, "Choose the category."},
      {"no category for your part of a person's payment",
       [&](SharedExpenseDraft& d) {
         // A person's payment still contains a part of the user's, so it needs a category just as
         // the user's own payment does.
         d.categoryID.reset();
         d.paidBy = ben.id;
       },
       Field::category, "Choose the category."},
      {"no account of yours", [](SharedExpenseDraft& d) { d.account.reset(); }, Field::account,
       "There is no account of yours to pay from.", false},
      {"nobody ticked", [](SharedExpenseDraft&) {}, Field::people,
       "Choose somebody to share it with."},
      {"only somebody who is no longer a person",
       [](SharedExpenseDraft& d) { d.sharedWith = {Uuid::random()}; }, Field::people,
       "Choose somebody to share it with."},
      {"a part left empty",
       [&](SharedExpenseDraft& d) {
         // The user's part is typed and Ana's has no entry at all. A missing entry counts the same
         // as an empty text.
         d.byAmounts = true;
         d.sharedWith = {ana.id};
         d.parts = {{std::nullopt, "5"}};
       },
       Field::parts, "Type each part."},
      {"your part unreadable while a person paid",
       [&](SharedExpenseDraft& d) {
         d.paidBy = ana.id;
         d.yourPartText = "five";
       },
       Field::yourPart, "Type your part, above zero."},
      {"your part zero while a person paid",
       [&](SharedExpenseDraft& d) {
         // "0.00" can be read, unlike "five" above, but a part of zero is refused with the same
         // message. In a split by amounts that the user paid, a zero part is accepted.
         d.paidBy = ana.id;
         d.yourPartText = "0.00";
       },
       Field::yourPart, "Type your part, above zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedExpenseDraft draft = fresh("10");
    c.fill(draft);
    const SharedExpenseDraft::Context ctx = context(c.withAccounts);
    // The same context serves both calls, since a field's state depends on the people and accounts
    // in it as well as on the draft.
    const auto built = draft.expense(ctx);
    ASSERT_TRUE(std::holds_alternative<Refusal>(built));
    EXPECT_EQ(std::get<Refusal>(built), (Refusal{c.field, c.message}));
    // The refusal and the note must agree: a field just refused has to report itself as missing,
    // or its note would vanish at once.
    EXPECT_TRUE(draft.isStillMissing(c.field, ctx));
  }
}

TEST_F(SharedExpenseDraftTest, NotesFollowWhatIsStillMissing) {
  const SharedExpenseDraft::Context ctx = context();
  // "0.001" has one decimal more than euros allow, so it counts as missing although it is above
  // zero. "0.01" is the smallest amount accepted.
  SharedExpenseDraft draft = fresh("0.001");
  EXPECT_TRUE(draft.isStillMissing(Field::amount, ctx));
  draft.amount = "0.01";
  EXPECT_FALSE(draft.isStillMissing(Field::amount, ctx));

  // Somebody who is no longer a person does not count.
  draft.sharedWith = {Uuid::random()};
  EXPECT_TRUE(draft.isStillMissing(Field::people, ctx));
  // The unknown identifier stays in the set; one person known to the context is enough to clear
  // the note.
  draft.sharedWith.insert(cleo.id);
  EXPECT_FALSE(draft.isStillMissing(Field::people, ctx));

  draft.sharedWith = {ana.id};
  draft.byAmounts = true;
  EXPECT_TRUE(draft.isStillMissing(Field::parts, ctx));
  // The parts add up to 3 while the amount is 0.01, and still nothing is missing: this check asks
  // whether each part can be read, not whether the sum is right.
  draft.parts = {{std::nullopt, "1"}, {ana.id, "2"}};
  EXPECT_FALSE(draft.isStillMissing(Field::parts, ctx));
  draft.byAmounts = false;
  // Parts matter only when splitting by amounts, so an empty map is no gap in an equal split.
  draft.parts.clear();
  EXPECT_FALSE(draft.isStillMissing(Field::parts, ctx));
}

TEST_F(SharedExpenseDraftTest, DerivedValuesFollowThePayer) {
  const SharedExpenseDraft::Context ctx = context();
  SharedExpenseDraft draft({2026, 3, 15}, CurrencyCode::eur());
  EXPECT_EQ(draft.paidCurrency, "EUR");
  EXPECT_TRUE(draft.includesYou);
  EXPECT_FALSE(draft.byAmounts);
  EXPECT_EQ(draft.expenseCurrency(ctx), CurrencyCode::eur());
  // With no amount typed there is nothing to halve, and the suggestion is "0".
  EXPECT_EQ(draft.defaultYourPartText(ctx), "0");
  draft.account = card.id;
  EXPECT_EQ(draft.expenseCurrency(ctx), CurrencyCode::usd());
  // An account that is not among the user's is treated like none chosen, so the currency falls
  // back to that of everyday.
  draft.account = Uuid::random();
  EXPECT_EQ(draft.expenseCurrency(ctx), CurrencyCode::eur());

  draft.includesYou = false;
  EXPECT_FALSE(draft.hasYourPart());
  draft.sharedWith = {ana.id, ben.id};
  // With the user left out, the count is Ana and Ben alone.
  EXPECT_EQ(draft.splitCount(), 2);
  draft.paidBy = ana.id;
  // includesYou is still false here. It applies when the user pays; once a person pays, the user
  // always has a part.
  EXPECT_TRUE(draft.hasYourPart());
  draft.paidCurrency = "gbp";
  EXPECT_EQ(draft.expenseCurrency(ctx), CurrencyCode::gbp());
  draft.amount = "10.01";
  // The suggestion is the larger half of 1001 pence, written as plain text with the decimal point
  // given to the context.
  EXPECT_EQ(draft.defaultYourPartText(ctx), "5.01");
}

TEST_F(SharedExpenseDraftTest, AGroupTicksItsMembersThatAreStillPeople) {
  const SharedExpenseDraft::Context ctx = context();
  SharedExpenseDraft draft = fresh("10");
  draft.sharedWith = {cleo.id};
  draft.includesYou = false;
  draft.byAmounts = true;
  // The group replaces Cleo. Its dollar account for Ana is turned into her identity, the unknown
  // member is dropped, and the choices about the user's part and the kind of split are left alone.
  draft.chooseGroup({Uuid::random(), "Flat", {ben.id, anaDollars.id, Uuid::random()}}, ctx);
  EXPECT_EQ(draft.sharedWith, (std::set<Uuid>{ben.id, ana.id}));
  EXPECT_FALSE(draft.includesYou);
  EXPECT_TRUE(draft.byAmounts);
  // The set is ordered by identifier, which is random here, while chosenPeople follows the
  // context, so the list can be compared exactly.
  EXPECT_EQ(draft.chosenPeople(ctx), (std::vector<Uuid>{ana.id, ben.id}));
}

TEST_F(SharedExpenseDraftTest, ASavedExpenseOpensAsTypedAndSavesTheSameAgain) {
  const SharedExpenseDraft::Context ctx = context();
  const Uuid former = Uuid::random();
  struct Case {
    const char* name;
    SharedExpense expense;
    bool byAmounts;
  };
  // Whether a split opens as equal depends on the amounts, not on the order of the shares or on
  // which account of a person they name: 334, 333 and 333 are what dividing 1000 by three gives,
  // 100 and 900 are not.
  const std::vector<Case> cases{
      {"an even split in another order opens equally",
       expected(eur(1000), Payer::me(everyday.id),
                {{ben.id, eur(333)}, {std::nullopt, eur(334)}, {anaDollars.id, eur(333)}}, meals),
       false},
      {"an uneven split opens by amounts",
       expected(eur(1000), Payer::me(everyday.id), {{std::nullopt, eur(100)}, {ben.id, eur(900)}},
                meals),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedExpense expense = c.expense;
    expense.memo = "Dinner";
    const SharedExpenseDraft draft(expense, ctx);
    EXPECT_EQ(draft.amount, "10.00");
    EXPECT_EQ(draft.memo, "Dinner");
    EXPECT_EQ(draft.date, (CalendarDate{2026, 3, 15}));
    EXPECT_EQ(draft.categoryID, meals);
    EXPECT_EQ(draft.paidBy, std::nullopt);
    EXPECT_TRUE(draft.includesYou);
    EXPECT_EQ(draft.byAmounts, c.byAmounts);
    EXPECT_EQ(draft.yourPartText, "");
    std::set<Uuid> people;
    // Shares may name any account of a person, while ticks hold identities. The dereference relies
    // on these rows naming people of the context only.
    for (const Share& share : expense.shares)
      if (share.person) people.insert(*ctx.identityOf(*share.person));
    EXPECT_EQ(draft.sharedWith, people);
    const auto again = draft.expense(ctx);
    ASSERT_TRUE(std::holds_alternative<SharedExpense>(again));
    // Total and memo are compared instead of the whole expense, because saving again may reorder
    // the shares and puts Ana's euro identity where the dollar account stood.
    EXPECT_EQ(std::get<SharedExpense>(again).total, expense.total);
    EXPECT_EQ(std::get<SharedExpense>(again).memo, expense.memo);
  }

  // By amounts: each part in its plain text, the first of a key winning;
  // a share of somebody who is no longer a person keeps its id.
  const SharedExpenseDraft uneven(expected(eur(1000), Payer::me(everyday.id),
                                           {{std::nullopt, eur(100)},
                                            {ana.id, eur(500)},
                                            {anaDollars.id, eur(300)},
                                            {former, eur(100)}},
                                           meals),
                                  ctx);
  // Both of Ana's shares map to one key, so her 5.00 stays and the later 3.00 is not in the map.
  EXPECT_EQ(uneven.parts, (std::map<std::optional<Uuid>, std::string>{
                              {std::nullopt, "1.00"}, {ana.id, "5.00"}, {former, "1.00"}}));
  EXPECT_EQ(uneven.sharedWith, (std::set<Uuid>{ana.id, former}));

  // A person payer: their identity, your part and no part of the others.
  const SharedExpenseDraft theirs(
      expected(usd(2001), Payer::person(anaDollars.id), {{std::nullopt, usd(1001)}}, meals), ctx);
  // The payer was stored as Ana's dollar account and opens as her identity; the currency is kept
  // apart in paidCurrency, so the expense still reads as dollars.
  EXPECT_EQ(theirs.paidBy, ana.id);
  EXPECT_EQ(theirs.paidCurrency, "USD");
  EXPECT_EQ(theirs.yourPartText, "10.01");
  EXPECT_EQ(theirs.account, std::nullopt);
  EXPECT_TRUE(theirs.sharedWith.empty());
  // Saving names the identity as payer, so the expected value has ana.id where the one opened had
  // anaDollars.id. 2001 cents and the part of 1001 are unchanged.
  EXPECT_EQ(std::get<SharedExpense>(theirs.expense(ctx)),
            expected(usd(2001), Payer::person(ana.id), {{std::nullopt, usd(1001)}}, meals));

  // Without a part of the user's, "You" opens off.
  const SharedExpenseDraft notYours(
      expected(eur(1000), Payer::me(everyday.id), {{ana.id, eur(1000)}}, std::nullopt), ctx);
  EXPECT_FALSE(notYours.includesYou);
  EXPECT_EQ(std::get<SharedExpense>(notYours.expense(ctx)),
            expected(eur(1000), Payer::me(everyday.id), {{ana.id, eur(1000)}}, std::nullopt));
}

TEST(SharedExpenseDraftAccounts, TheUserPaysFromBudgetableAndLiabilityAccountsOnly) {
  // Every account has the same name and currency, so the type is what can decide the selection,
  // and the results have to be told apart by identifier.
  const auto balance = [](AccountType type) {
    const Account account = testing::makeAccount("A", "EUR", std::move(type));
    return AccountBalance{account, Money::zero(account.currency), Money::zero(account.currency)};
  };
  const std::vector<AccountBalance> balances{
      balance(AccountType::checking), balance(AccountType::investment),
      balance(AccountType::creditCard), balance(AccountType::cash)};
  const std::vector<Account> paying =
      SharedExpenseDraft::payingAccounts(balances, AccountTypeCatalog());
  // The investment account at index 1 is dropped and the rest keep their order, which matters
  // because the first paying account is the default. The size is checked first, as the lines below
  // index into the list.
  ASSERT_EQ(paying.size(), 3u);
  EXPECT_EQ(paying[0].id, balances[0].account.id);
  EXPECT_EQ(paying[1].id, balances[2].account.id);
  EXPECT_EQ(paying[2].id, balances[3].account.id);
}

}  // namespace
}  // namespace shared_expense_draft_test
}  // namespace coffer
