/*
 * Checks the figure shown above the ledger's rows in three steps: the static function that works
 * it out, the wording of title and caption in English and Spanish, and the host widget that shows
 * a header or takes no room. Inputs come in two shapes, told apart by the runs flag: running takes
 * a balance from one account's history, and summing adds up the listed movements. The running
 * cases rest on one fixed history and a fixed today, so they do not depend on the clock.
 */
#include "app/ledger/ledger_balance_header.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLayout>
#include <QTest>
#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/tests/ledger/ledger_fixture.h"

namespace coffer {
namespace ledger_balance_header_test {
namespace {

using Headline = LedgerBalanceHeadline;
using Inputs = LedgerBalanceHeaderHost::Inputs;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode("USD")); }

Headline balance(Money amount, std::optional<CalendarDate> day = std::nullopt) {
  return Headline{Headline::Balance{amount, day}};
}
Headline filtered(Money amount, std::int64_t count) {
  return Headline{Headline::Filtered{amount, count}};
}

class BalanceHeader : public testing::LedgerScreenTest {
 protected:
  // Opening 100.00; 1 June +50.00, 10 June −20.00.
  AccountBalanceHistory history() const {
    // The balance is 100.00 before June, 150.00 from 1 June and 130.00 from 10 June; the expected
    // figures in the tests are these three.
    return AccountBalanceHistory::fromMovements(account, eur(10000),
                                                {{{2026, 6, 1}, 5000}, {{2026, 6, 10}, -2000}});
  }
  // The movements add up to 30.00, which no running case expects: with runs set, the figure has to
  // come from the history and not from the rows.
  Inputs running(std::optional<CalendarDate> firstDay, std::optional<bool> newestFirst) const {
    return Inputs{.account = account,
                  .runs = true,
                  .history = history(),
                  .movements = {eur(-2000), eur(5000)},
                  .firstDay = firstDay,
                  .newestFirst = newestFirst,
                  .today = today};
  }
  // A history is optional here. When given, it settles the currency, which is how an empty list
  // can still show zero euros.
  Inputs summing(std::vector<Money> movements,
                 std::optional<AccountBalanceHistory> from = std::nullopt) const {
    return Inputs{.account = account,
                  .runs = false,
                  .history = std::move(from),
                  .movements = std::move(movements),
                  .today = today};
  }

  Uuid account = Uuid::random();
  CalendarDate today{2026, 6, 20};
};

TEST_F(BalanceHeader, WorksOutTheFigureFromTheScreensInputs) {
  Inputs foreign = running(std::nullopt, true);
  // The history now belongs to another account than the inputs name. It must give no figure,
  // though its numbers could be read.
  foreign.history->accountID = Uuid::random();
  Inputs missing = running(std::nullopt, true);
  missing.history.reset();
  Inputs noDays = running({{2026, 6, 5}}, false);
  // Only the days go; the opening balance stays, so 100.00 is still expected.
  noDays.history->days.clear();
  // One cent more than this does not fit in 64 bits. The sum must then give no figure, not a
  // wrapped one.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // With oldest first the figure is the balance at the first visible day. 5 June has no movement,
  // so it takes the 150.00 reached on 1 June but keeps 5 June as its day. From 10 June on the
  // balance is already today's, so the headline carries no day. 1 May lies before every movement
  // and gives the opening 100.00.
  const struct {
    const char* name;
    Inputs inputs;
    std::optional<Headline> expected;
  } cases[] = {
      {"current balance", running(std::nullopt, std::nullopt), balance(eur(13000))},
      // Newest first: the figure is today's balance whatever the first row.
      {"newest first", running({{2026, 6, 5}}, true), balance(eur(13000))},
      {"oldest first after the last day", running({{2026, 6, 12}}, false), balance(eur(13000))},
      {"oldest first on the last day", running({{2026, 6, 10}}, false), balance(eur(13000))},
      {"oldest first mid-way", running({{2026, 6, 5}}, false),
       balance(eur(15000), CalendarDate{2026, 6, 5})},
      {"before every day", running({{2026, 5, 1}}, false),
       balance(eur(10000), CalendarDate{2026, 5, 1})},
      {"history without days", noDays, balance(eur(10000))},
      {"foreign history", foreign, std::nullopt},
      {"no history", missing, std::nullopt},
      // The sum: in the history's currency, else the first movement's.
      {"sum of movements", summing({eur(-1250), eur(300), eur(-50)}), filtered(eur(-1000), 3)},
      {"nothing listed", summing({}, history()), filtered(eur(0), 0)},
      {"nothing at all", summing({}), std::nullopt},
      {"mixed currencies", summing({eur(100), usd(100)}), std::nullopt},
      {"movement foreign to the history", summing({usd(100)}, history()), std::nullopt},
      {"sum out of range", summing({eur(most), eur(1)}), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LedgerBalanceHeaderHost::headline(c.inputs), c.expected) << c.name;
}

TEST_F(BalanceHeader, TitlesAndCaptionsInEitherLanguage) {
  using Header = LedgerBalanceHeader;
  // The day's year is written only when it differs from that of today: 2026 is left out, 2025 is
  // shown.
  EXPECT_EQ(Header::title(balance(eur(1)), today), "Balance");
  EXPECT_EQ(Header::title(balance(eur(1), CalendarDate{2026, 6, 5}), today), "Balance on June 5");
  EXPECT_EQ(Header::title(balance(eur(1), CalendarDate{2025, 6, 5}), today),
            "Balance on June 5, 2025");
  EXPECT_EQ(Header::title(filtered(eur(1), 2), today), "Filtered");
  EXPECT_EQ(Header::caption(balance(eur(1))), std::nullopt);
  // Zero takes the plural, one the singular, and larger counts get a thousands separator.
  EXPECT_EQ(Header::caption(filtered(eur(1), 0)), "0 transactions");
  EXPECT_EQ(Header::caption(filtered(eur(1), 1)), "1 transaction");
  EXPECT_EQ(Header::caption(filtered(eur(1), 1234)), "1,234 transactions");
  // A day that does not exist is written as its ISO text.
  EXPECT_EQ(Header::dayLabel({2026, 2, 30}, 2026), "2026-02-30");

  // The functions are static and take no language, so they have to look up the published one at
  // each call.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(Header::title(balance(eur(1)), today), "Saldo");
  EXPECT_EQ(Header::title(balance(eur(1), CalendarDate{2026, 6, 5}), today), "Saldo al 5 de junio");
  EXPECT_EQ(Header::title(filtered(eur(1), 2), today), "Filtrado");
  EXPECT_EQ(Header::caption(filtered(eur(1), 1)), "1 movimiento");
  EXPECT_EQ(Header::caption(filtered(eur(1), 3)), "3 movimientos");
}

TEST_F(BalanceHeader, ShowsTheFigureOrTakesNoRoom) {
  int showAllPresses = 0;
  Inputs inputs = summing({eur(-1250), eur(300)});
  // Setting this callback is what gives the header its button; the running inputs further down
  // leave it empty and the button goes.
  inputs.showAll = [&] { ++showAllPresses; };
  LedgerBalanceHeaderHost host(inputs);
  host.resize(600, host.sizeHint().height());
  host.show();
  ASSERT_NE(host.header(), nullptr);
  // This reference is used across the next setInputs, which is sound only because the host keeps
  // the same header while there is a figure. The pointer comparison below checks that.
  LedgerBalanceHeader& header = *host.header();
  EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Filtered"));
  // -12.50 and +3.00 make -9.50.
  EXPECT_EQ(header.amountText()->money(), eur(-950));
  ASSERT_NE(header.captionLabel(), nullptr);
  EXPECT_EQ(header.captionLabel()->text(), QStringLiteral("2 transactions"));
  // Only the beginning and the end are compared; the amount read out between them is left open.
  EXPECT_TRUE(header.column()->accessibleName().startsWith(QStringLiteral("Filtered, ")));
  EXPECT_TRUE(header.column()->accessibleName().endsWith(QStringLiteral(", 2 transactions")));
  ASSERT_NE(header.showAllButton(), nullptr);
  EXPECT_EQ(header.showAllButton()->text(), QStringLiteral("All"));
  EXPECT_EQ(header.showAllButton()->accessibleName(), QStringLiteral("All accounts"));
  QTest::mouseClick(header.showAllButton(), Qt::LeftButton);
  EXPECT_EQ(showAllPresses, 1);
  const QMargins compact = header.layout()->contentsMargins();
  EXPECT_EQ(compact, QMargins(24, 8, 24, 8));
  // The density changes the side margins from 24 to 20 and leaves the 8 above and below. The width
  // check further down counts on the 20.
  host.setDensity(kit::Density::comfortable);
  EXPECT_EQ(header.layout()->contentsMargins(), QMargins(20, 8, 20, 8));

  // The running balance: no caption; without showAll no button, and the
  // column takes the whole width.
  host.setInputs(running({{2026, 6, 5}}, false));
  ASSERT_EQ(host.header(), &header);
  EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Balance on June 5"));
  EXPECT_EQ(header.amountText()->money(), eur(15000));
  EXPECT_EQ(header.captionLabel(), nullptr);
  EXPECT_EQ(header.showAllButton(), nullptr);
  // Relaying out after a change is posted as an event, so the column's width is current only once
  // events have run.
  QApplication::processEvents();
  EXPECT_EQ(header.column()->width(), header.width() - 2 * 20);

  // No figure: nothing shown, no room taken.
  Inputs foreign = running(std::nullopt, true);
  foreign.history->accountID = Uuid::random();
  // From here on the header is reached through the host again and the earlier reference is not
  // used, because the host has given its header up.
  host.setInputs(foreign);
  EXPECT_EQ(host.header(), nullptr);
  EXPECT_EQ(host.sizeHint().height(), 0);
  host.setInputs(running(std::nullopt, true));
  ASSERT_NE(host.header(), nullptr);
  EXPECT_EQ(host.header()->titleLabel()->text(), QStringLiteral("Balance"));
  EXPECT_EQ(host.header()->amountText()->money(), eur(13000));
}

}  // namespace
}  // namespace ledger_balance_header_test
}  // namespace coffer
