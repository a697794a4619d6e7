#include "app/sharing/shared_balances.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace shared_balances_test {
namespace {

Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

AccountBalance balance(std::int64_t minor, const char* currency) {
  const Account account = testing::makeAccount("Ana", currency, AccountType::person);
  return {account, money(minor, currency), money(minor, currency)};
}

class SharedBalances : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(SharedBalances, ATotalsCardShowsTheNetAsAMagnitudeUnderItsHeadline) {
  struct Case {
    std::int64_t owed;
    std::int64_t youOwe;
    const char* headline;
    std::int64_t net;
  };
  const Case cases[] = {{3000, 5000, "What you owe, all told", 2000},
                        {0, 0, "Everybody is settled up", 0},
                        {1250, 250, "Owed to you, all told", 1000}};
  for (const Case& c : cases) {
    const SharedTotalsCard card(
        {CurrencyCode::eur(), money(c.owed, "EUR"), money(c.youOwe, "EUR")});
    EXPECT_EQ(card.headline()->text(), QString::fromUtf8(c.headline));
    EXPECT_EQ(card.netFigure()->money(), money(c.net, "EUR"));
    EXPECT_EQ(card.netFigure()->amountSize(), kit::AmountText::Size::hero);
    EXPECT_EQ(card.owedCaption()->text(), QStringLiteral("They owe you"));
    EXPECT_EQ(card.owedFigure()->money(), money(c.owed, "EUR"));
    EXPECT_EQ(card.oweCaption()->text(), QStringLiteral("You owe"));
    EXPECT_EQ(card.oweFigure()->money(), money(c.youOwe, "EUR"));
    for (const kit::AmountText* figure : {card.netFigure(), card.owedFigure(), card.oweFigure()}) {
      EXPECT_FALSE(figure->text().contains(QLatin1Char('-')));
      EXPECT_FALSE(figure->text().contains(QLatin1Char('+')));
    }
  }
}

TEST_F(SharedBalances, APersonRowPutsOneDirectionUnderTheNameOrOneBesideEachFigure) {
  const PersonRow one({"Zoë", {balance(1250, "EUR"), balance(0, "USD")}});
  EXPECT_EQ(one.nameLabel()->text(), QStringLiteral("Zoë"));
  EXPECT_EQ(one.nameLabel()->textFormat(), Qt::PlainText);
  ASSERT_NE(one.statusLabel(), nullptr);
  EXPECT_EQ(one.statusLabel()->text(), QStringLiteral("Owes you"));
  ASSERT_EQ(one.figures().size(), 1u);
  EXPECT_EQ(one.figures()[0]->money(), money(1250, "EUR"));
  EXPECT_EQ(one.figures()[0]->amountSize(), kit::AmountText::Size::medium);
  EXPECT_EQ(one.amountStatuses()[0], nullptr);

  const PersonRow two({"Kim", {balance(-500, "EUR"), balance(700, "USD")}});
  EXPECT_EQ(two.statusLabel(), nullptr);
  ASSERT_EQ(two.figures().size(), 2u);
  EXPECT_EQ(two.figures()[0]->money(), money(500, "EUR"));
  EXPECT_EQ(two.amountStatuses()[0]->text(), QStringLiteral("You owe them"));
  EXPECT_EQ(two.figures()[1]->money(), money(700, "USD"));
  EXPECT_EQ(two.amountStatuses()[1]->text(), QStringLiteral("Owes you"));

  const PersonRow settled({"<b>Lu</b>", {balance(0, "GBP"), balance(0, "EUR")}});
  EXPECT_EQ(settled.statusLabel()->text(), QStringLiteral("Settled up"));
  ASSERT_EQ(settled.figures().size(), 1u);
  EXPECT_EQ(settled.figures()[0]->money(), money(0, "GBP"));
  EXPECT_EQ(settled.nameLabel()->textFormat(), Qt::PlainText);
}

TEST_F(SharedBalances, TheWordsFollowTheInterfaceLanguage) {
  publishLanguage(AppLanguage::spanish);
  const SharedTotalsCard card({CurrencyCode::eur(), money(0, "EUR"), money(900, "EUR")});
  EXPECT_EQ(card.headline()->text(), QStringLiteral("Lo que debes, en total"));
  EXPECT_EQ(card.owedCaption()->text(), QStringLiteral("Te deben"));
  EXPECT_EQ(card.oweCaption()->text(), QStringLiteral("Debes"));
  const PersonRow row({"Ana", {balance(-900, "EUR")}});
  EXPECT_EQ(row.statusLabel()->text(), QStringLiteral("Le debes"));
}

}  // namespace
}  // namespace shared_balances_test
}  // namespace coffer
