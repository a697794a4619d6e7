/*
 * Opens the security editor in a sheet over an InvestmentStore, works its fields with typed keys
 * and setters, and checks what the view shows and what the store then holds. Each test goes
 * through open(), changes the view, waits on the future that save() returns, and reads the result
 * back through stored(). The sheet closing is the sign of a save that went through; after a
 * refused one it stays up with its message. An id needed after a save that closes the sheet is
 * read beforehand.
 */
#include "app/investments/security_editor_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace security_editor_view_test {
namespace {

using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;

class SecurityEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    // A test that ends without a successful save leaves its sheet up, so it is closed here. The
    // QPointer is null once the host has been deleted, which makes the check valid after a sheet
    // that closed by itself.
    if (host) host->reject();
    publishLanguage(AppLanguage::english);
  }

  SecurityEditorView* open(std::optional<Security> security,
                           SecurityEditorView::OnSaved onSaved = {},
                           std::optional<CurrencyCode> proposed = std::nullopt) {
    auto* editor =
        new SecurityEditorView(s.store, std::move(security), std::move(onSaved), proposed);
    host = new kit::SheetHost(editor, nullptr);
    host->present();
    QCoreApplication::processEvents();
    return editor;
  }
  bool closed() {
    // A closed sheet may already be deleted or may still exist hidden, so either state counts.
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  std::optional<Security> stored(const Uuid& id) {
    const auto data = waitFor(s.store.investments().investmentData());
    if (!data) return std::nullopt;
    for (const Security& security : data->securities)
      if (security.id == id) return security;
    return std::nullopt;
  }

  InvestmentStore s;
  QPointer<kit::SheetHost> host;
};

TEST_F(SecurityEditorTest, ABlankNameIsMarkedAgainAtEachPress) {
  SecurityEditorView* editor = open(std::nullopt);
  QTest::keyClicks(editor->nameField(), "   ");
  // Three spaces count as no name: the check looks at the trimmed text, not at whether the field
  // is empty.
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->message, "Give it a name.");
  EXPECT_EQ(editor->missing()->press, 1);
  EXPECT_TRUE(editor->nameNote()->isVisibleTo(editor));
  EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == editor->nameField(); }));
  waitFor(editor->save());
  // The message stays the same at the second press, so the counter is what tells one refusal from
  // the next.
  EXPECT_EQ(editor->missing()->press, 2);
  // The note goes with the first letter and comes back with an empty name.
  QTest::keyClicks(editor->nameField(), "a");
  EXPECT_FALSE(editor->nameNote()->isVisibleTo(editor));
  editor->nameField()->clear();
  EXPECT_TRUE(editor->nameNote()->isVisibleTo(editor));
  EXPECT_FALSE(stored(editor->securityID()));
}

TEST_F(SecurityEditorTest, ANewInvestmentIsAFundInTheBaseCurrencySavedTrimmed) {
  std::vector<std::string> saved;
  SecurityEditorView* editor = open(std::nullopt, [&](const Security& security) {
    saved.push_back(security.name);
    EXPECT_TRUE(host && host->isVisible()) << "called before the sheet closes";
  });
  EXPECT_EQ(editor->kind(), SecurityKind::fund);
  EXPECT_EQ(editor->currency(), "EUR");
  EXPECT_EQ(editor->stack()->title(), "New investment");
  QTest::keyClicks(editor->nameField(), "  Index fund  ");
  QTest::keyClicks(editor->symbolField(), "   ");
  // Taken before the save, because the view must not be read once its sheet has closed.
  const Uuid id = editor->securityID();
  waitFor(editor->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(saved, std::vector<std::string>{"Index fund"});
  const std::optional<Security> security = stored(id);
  ASSERT_TRUE(security);
  EXPECT_EQ(security->name, "Index fund");
  // A symbol of nothing but spaces is stored as no symbol, not as an empty text.
  EXPECT_EQ(security->symbol, std::nullopt);
  EXPECT_EQ(security->kind, SecurityKind::fund);

  // The trade editor's proposal wins over the base currency.
  EXPECT_EQ(SecurityEditorView::startingCurrency(s.store, CurrencyCode("USD")), "USD");
}

TEST_F(SecurityEditorTest, ACurrencyInUseCannotChangeButTheNameAndKindCan) {
  // A stored trade is what ties the fund to its currency; without it the change to USD below would
  // have no reason to be refused.
  s.save(s.trade(TradeKind::buy, 1, 1, 10, s.space.broker, s.space.fund));
  SecurityEditorView* editor = open(s.space.fund);
  EXPECT_EQ(editor->stack()->title(), "World fund");
  editor->setCurrency("USD");
  waitFor(editor->save());
  EXPECT_EQ(s.store.writeFailure(),
            "This investment already has prices or trades in its currency, so the currency "
            "cannot change.");
  EXPECT_TRUE(host && host->isVisible());
  EXPECT_EQ(stored(s.space.fund.id)->currency, CurrencyCode::eur());

  // Going back to the stored currency lifts the refusal, and the same sheet then saves the other
  // changes.
  editor->setCurrency("EUR");
  editor->setKind(SecurityKind::etf);
  editor->nameField()->setText("World ETF");
  QTest::keyClicks(editor->symbolField(), " VWCE ");
  waitFor(editor->save());
  EXPECT_TRUE(closed());
  const std::optional<Security> security = stored(s.space.fund.id);
  EXPECT_EQ(security->name, "World ETF");
  EXPECT_EQ(security->kind, SecurityKind::etf);
  EXPECT_EQ(security->symbol, "VWCE");
}

TEST_F(SecurityEditorTest, SaveIsOffWhileItRunsAndWritesOneSecurity) {
  SecurityEditorView* editor = open(std::nullopt);
  QTest::keyClicks(editor->nameField(), "Bond ladder");
  QFuture<void> first;
  {
    // While the hold lives the first save cannot finish, so the disabled button can be observed.
    // The second save() must therefore return without needing the pool. The block has to end
    // before the wait on the first save, which needs the pool back.
    testing::PoolHold hold(s.store.pool());
    first = editor->save();
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    waitFor(editor->save());
  }
  waitFor(first);
  EXPECT_TRUE(closed());
  const auto data = waitFor(s.store.investments().investmentData());
  ASSERT_TRUE(data);
  EXPECT_EQ(std::count_if(data->securities.begin(), data->securities.end(),
                          [](const Security& each) { return each.name == "Bond ladder"; }),
            1);
}

}  // namespace
}  // namespace security_editor_view_test
}  // namespace coffer
