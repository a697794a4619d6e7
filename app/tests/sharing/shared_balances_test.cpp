/*
 * Checks how shared balances are presented: the totals card, the lines and layout of a person's
 * row, and the list model behind the rows. personLine() turns balances into a line with figures
 * and directions, PersonRowDelegate places its parts in a tile, and SharedPeopleModel holds the
 * lines and announces what changed. Figures are shown without a sign, so the words beside them
 * have to carry the direction.
 */
#include "app/sharing/shared_balances.h"

#include <gtest/gtest.h>

#include <map>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/support/model_watch.h"
#include "core/money/amount_text.h"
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
  // Puts English back after the Spanish test, as the published language is shared by the whole
  // process.
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(SharedBalances, ATotalsCardShowsTheNetAsAMagnitudeUnderItsHeadline) {
  struct Case {
    std::int64_t owed;
    std::int64_t youOwe;
    const char* headline;
    std::int64_t net;
  };
  // The net is owed minus youOwe with its sign removed: 3000 - 5000 is -2000, shown as 2000 under
  // a headline that says who owes.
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
      // Looks at the drawn text as well as the value, since a sign could still be added by
      // formatting.
      EXPECT_FALSE(figure->text().contains(QLatin1Char('-')));
      EXPECT_FALSE(figure->text().contains(QLatin1Char('+')));
    }
  }
}

StoreSharing::SharedPerson sharedPerson(const char* name, std::vector<AccountBalance> balances) {
  return {name, std::move(balances)};
}

// With one figure the direction goes under the name; with several, each figure needs its own,
// because they may point in opposite ways.
TEST_F(SharedBalances, APersonRowPutsOneDirectionUnderTheNameOrOneBesideEachFigure) {
  const PersonRowDelegate painter;
  const QRectF tile(0, 0, 400, 60);
  // Produces one text for each figure, in the same order, as parts() is given the texts alongside
  // the line they belong to.
  auto texts = [](const PersonLine& line) {
    QStringList shown;
    for (const PersonLine::Figure& figure : line.figures)
      shown << QString::fromStdString(formatted(figure.amount, "en_US"));
    return shown;
  };

  const PersonLine one =
      personLine(Uuid::random(), "Zoë", {balance(1250, "EUR"), balance(0, "USD")});
  EXPECT_EQ(one.status, "Owes you");
  ASSERT_EQ(one.figures.size(), 1u);
  EXPECT_EQ(one.figures[0].amount, money(1250, "EUR"));
  EXPECT_EQ(one.figures[0].status, "");
  const PersonRowDelegate::Parts oneParts = painter.parts(one, tile, texts(one));
  // The status lies below the name and starts at the same left edge, and the name ends before the
  // figure begins.
  EXPECT_GE(oneParts.status.top(), oneParts.name.bottom());
  EXPECT_EQ(oneParts.status.left(), oneParts.name.left());
  EXPECT_LE(oneParts.name.right(), oneParts.figures[0].left());
  EXPECT_EQ(oneParts.figures[0].right(), tile.right() - PersonRowDelegate::kInset);

  const PersonLine two =
      personLine(Uuid::random(), "Kim", {balance(-500, "EUR"), balance(700, "USD")});
  // No common direction exists here, so the line has none; -500 becomes 500 with "You owe them"
  // beside it.
  EXPECT_FALSE(two.status);
  ASSERT_EQ(two.figures.size(), 2u);
  EXPECT_EQ(two.figures[0].amount, money(500, "EUR"));
  EXPECT_EQ(two.figures[0].status, "You owe them");
  EXPECT_EQ(two.figures[1].amount, money(700, "USD"));
  EXPECT_EQ(two.figures[1].status, "Owes you");
  // Each direction stands before its figure, the figures one under another.
  const PersonRowDelegate::Parts twoParts = painter.parts(two, tile, texts(two));
  ASSERT_EQ(twoParts.statuses.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_LE(twoParts.statuses[i].right(), twoParts.figures[i].left());
    EXPECT_LE(twoParts.name.right(), twoParts.statuses[i].left());
  }
  EXPECT_GE(twoParts.figures[1].top(), twoParts.figures[0].bottom());
  // For whole-number heights this asks that two figures take at least as much room as one.
  EXPECT_GT(painter.tileHeight(two), painter.tileHeight(one) - 1);

  // Settled in both currencies, the person keeps one zero figure, in the currency listed first.
  const PersonLine settled =
      personLine(Uuid::random(), "<b>Lu</b>", {balance(0, "GBP"), balance(0, "EUR")});
  EXPECT_EQ(settled.status, "Settled up");
  ASSERT_EQ(settled.figures.size(), 1u);
  EXPECT_EQ(settled.figures[0].amount, money(0, "GBP"));
}

// The name is plain text, so markup in it is read out literally. Hiding amounts replaces the
// figures alone; the directions are still read.
TEST_F(SharedBalances, APersonsRowReadsItsNameAsWrittenAndItsFiguresUnlessHidden) {
  SharedPeopleModel model;
  model.setPeople({sharedPerson("<b>Kim</b>", {balance(-500, "EUR"), balance(700, "USD")})});
  const QModelIndex row = model.index(0, 0);
  EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("<b>Kim</b>"));
  EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("<b>Kim</b>, You owe them, €5.00, Owes you, $7.00"));
  model.setHidesAmounts(true);
  EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("<b>Kim</b>, You owe them, Hidden, Owes you, Hidden"));
}

// Each change of the people is told as the removals, moves and insertions
// that make it, and a person whose figures changed as that row alone.
TEST_F(SharedBalances, ThePeopleModelTellsEachChangeOfTheList) {
  SharedPeopleModel model;
  testing::ModelWatch watch(model);
  // Keeps one id per name across all the cases, so that the model recognises a person it has seen
  // before.
  std::map<std::string, Uuid> ids;
  auto people = [&ids](std::vector<std::pair<const char*, std::int64_t>> rows) {
    std::vector<PersonLine> lines;
    for (const auto& [name, owed] : rows) {
      // try_emplace keeps the id already stored under a name; the random one is used only the
      // first time that name appears.
      const Uuid& id = ids.try_emplace(name, Uuid::random()).first->second;
      lines.push_back(personLine(id, name, {balance(owed, "EUR")}));
    }
    return lines;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::int64_t>> rows;
    int insertions, removals, moves, resets;
    std::vector<const char*> changed;
  };
  // Each case starts from the rows the one before it left, so their order matters. The numbers
  // count announcements, not rows: three first rows are one insertion. In "all at once" Ana goes,
  // Dee arrives and Cruz changes from -50 to 0; in "all new" nobody stays, so the model resets
  // instead.
  const Case cases[] = {
      {"first rows", {{"Ana", 100}, {"Ben", 0}, {"Cruz", -50}}, 1, 0, 0, 0, {}},
      {"one arrives", {{"Ana", 100}, {"Abel", 5}, {"Ben", 0}, {"Cruz", -50}}, 1, 0, 0, 0, {}},
      {"one goes", {{"Ana", 100}, {"Abel", 5}, {"Cruz", -50}}, 0, 1, 0, 0, {}},
      {"one moves", {{"Cruz", -50}, {"Ana", 100}, {"Abel", 5}}, 0, 0, 1, 0, {}},
      {"one changes", {{"Cruz", -50}, {"Ana", 300}, {"Abel", 5}}, 0, 0, 0, 0, {"Ana"}},
      {"all at once", {{"Cruz", 0}, {"Dee", 1}, {"Abel", 5}}, 1, 1, 0, 0, {"Cruz"}},
      {"all new", {{"Eli", 1}, {"Fay", 2}}, 0, 0, 0, 1, {}},
      {"none left", {}, 0, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the watch has counted so far but leaves the model's rows, which the next change
    // is measured against.
    watch.forget();
    model.setLines(people(c.rows));
    EXPECT_TRUE(watch.toldTruly());
    EXPECT_EQ(watch.insertions, c.insertions);
    EXPECT_EQ(watch.removals, c.removals);
    EXPECT_EQ(watch.moves, c.moves);
    EXPECT_EQ(watch.resets, c.resets);
    std::vector<QString> changed;
    // Changed rows are reported by the person's id, so the names are translated through the same
    // map.
    for (const char* name : c.changed)
      changed.push_back(QString::fromStdString(ids[name].uuidString()));
    EXPECT_EQ(watch.changedKeys, changed);
    ASSERT_EQ(model.rowCount(), static_cast<int>(c.rows.size()));
    // Right counts could still leave rows in the wrong order, so the final list is compared name
    // by name.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(model.index(static_cast<int>(i), 0).data().toString(),
                QString::fromUtf8(c.rows[i].first));
  }
  // Hiding the amounts changes what every row reads, and nothing else.
  model.setLines(people({{"Ana", 1}, {"Ben", 2}}));
  // Drops the announcements caused by filling the list just above, so that only the hiding is
  // counted.
  watch.forget();
  model.setHidesAmounts(true);
  EXPECT_EQ(watch.changedKeys.size(), 2u);
  EXPECT_EQ(watch.resets + watch.insertions + watch.removals + watch.moves, 0);
}

TEST_F(SharedBalances, TheWordsFollowTheInterfaceLanguage) {
  publishLanguage(AppLanguage::spanish);
  // The language is published before the card is built, and the captions are expected in Spanish
  // from the start. The net is 0 - 900, so the headline speaks of a debt.
  const SharedTotalsCard card({CurrencyCode::eur(), money(0, "EUR"), money(900, "EUR")});
  EXPECT_EQ(card.headline()->text(), QStringLiteral("Lo que debes, en total"));
  EXPECT_EQ(card.owedCaption()->text(), QStringLiteral("Te deben"));
  EXPECT_EQ(card.oweCaption()->text(), QStringLiteral("Debes"));
  EXPECT_EQ(personLine(Uuid::random(), "Ana", {balance(-900, "EUR")}).status, "Le debes");
}

}  // namespace
}  // namespace shared_balances_test
}  // namespace coffer
