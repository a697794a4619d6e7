/*
 * Drives the payee part of a statement import through its widgets and checks what it shows and
 * what it stores. The fixture owns the form, the matcher and a decisions map, and the section
 * under test reads and writes that map through a binding, so a menu pick or a button click can be
 * checked in plain data. Proposals go in through show(), which has to run before rows, summary or
 * button are inspected. Menus are answered by a scripted reader in place of the real presenter.
 */
#include "app/importexport/import_payee_section.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_payee_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace import_payee_section_test {
namespace {

using testing::spinUntil;

class PayeeSection : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    section = form.addSection("Payees in this file");
    form.resize(520, 900);
    form.show();
  }

  // An alias match starts out linked to its payee, while a weaker match or none starts as a new
  // payee. So a "similar" match to Lopez Bakery still defaults to create, and linking it takes a
  // choice.
  StatementPayeeProposal proposal(std::string text, std::int64_t occurrences,
                                  std::optional<PayeeMatch> match) {
    StatementPayeeProposal made{std::move(text), occurrences, match,
                                StatementPayeeDecision::create()};
    if (match && match->tier == PayeeMatchTier::alias)
      made.defaultDecision = StatementPayeeDecision::link(match->payeeID);
    return made;
  }
  // The row's menu as shown, after picking `pick` when it is not empty.
  std::vector<std::string> openRow(ImportPayeeSection& payees, int row, std::string pick = {}) {
    testing::MenuReader reader(std::move(pick));
    payees.rows()->setPresenter(reader);
    payees.rows()->openMenu(row);
    // The reader is a local of this helper, so the real presenter goes back before it is
    // destroyed. Otherwise a later openMenu could reach a dead object.
    payees.rows()->setPresenter(kit::execMenuPresenter());
    return reader.lines;
  }
  const ImportPayeeRows::Row& row(ImportPayeeSection& payees, std::size_t at) {
    return payees.rows()->rows().at(at);
  }

  kit::Form form;
  kit::FormSection* section = nullptr;
  Payee lopez{Uuid::random(), "Lopez Bakery", std::nullopt};
  Payee market{Uuid::random(), "Market", std::nullopt};
  // Built from copies of lopez and market, so it must stay declared below them: members are
  // initialised in declaration order.
  PayeeMatcher matcher{{lopez, market}, {}, {}, PayeeTextSource::receipt};
  StatementPayeeDecisions decisions;
  // Both lambdas capture the fixture, which outlives the sections because those are locals of the
  // test bodies.
  kit::Binding<StatementPayeeDecisions> binding{
      [this] { return decisions; },
      [this](StatementPayeeDecisions now) { decisions = std::move(now); }};
};

TEST_F(PayeeSection, ShowsEachTextWithItsCountReasonAndCurrentDecision) {
  ImportPayeeSection payees(*section, binding);
  // An empty list hides the whole form section, heading included.
  payees.show({}, matcher);
  EXPECT_FALSE(section->isVisibleTo(&form));

  payees.show({proposal("LOPEZ BAKERY SL", 12, PayeeMatch{lopez.id, PayeeMatchTier::similar}),
               proposal("MARKET", 1, PayeeMatch{market.id, PayeeMatchTier::alias}),
               proposal("Kiosk", 1, std::nullopt)},
              matcher);
  ASSERT_TRUE(section->isVisibleTo(&form));
  ASSERT_NE(payees.acceptButton(), nullptr);
  QAbstractItemModelTester tester(payees.rows()->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Three proposals but a count of 1: the alias match is already confirmed and Kiosk has no match,
  // which leaves the "similar" one.
  EXPECT_EQ(payees.summaryLabel()->text(), ImportPayeeSection::summaryText(1));
  EXPECT_EQ(row(payees, 0).count, "12 rows");
  EXPECT_EQ(row(payees, 1).count, "1 row");
  EXPECT_EQ(row(payees, 0).reason, "Some words in common, so check it");
  EXPECT_EQ(row(payees, 1).reason, "You confirmed this name before");
  EXPECT_TRUE(row(payees, 2).reason.isEmpty());

  // The matched payee is offered first, yet the tick sits on the new shop because that is the
  // default for this tier.
  EXPECT_EQ(openRow(payees, 0), (std::vector<std::string>{
                                    "Lopez Bakery", "[x] A new shop under this name", "No payee"}));
  EXPECT_EQ(row(payees, 1).chosenName, "Market");
  // Without a match there is no payee to offer, so the menu shrinks to two lines.
  EXPECT_EQ(openRow(payees, 2),
            (std::vector<std::string>{"[x] A new shop under this name", "No payee"}));
  // Showing rows and opening menus without a pick must not write defaults into the map.
  EXPECT_TRUE(decisions.empty());

  // A choice equal to the default is stored all the same.
  openRow(payees, 2, "A new shop under this name");
  EXPECT_EQ(decisions, (StatementPayeeDecisions{{"Kiosk", StatementPayeeDecision::create()}}));

  // Accepting links a suggestion even after "No payee", and only it; the
  // button carries its check mark only once every suggestion is linked.
  EXPECT_EQ(payees.acceptButton()->symbol(), ImportPayeeSection::kAcceptSymbol);
  openRow(payees, 0, "No payee");
  EXPECT_EQ(decisions.at("LOPEZ BAKERY SL"), StatementPayeeDecision::skip());
  EXPECT_EQ(row(payees, 0).chosenName, "No payee");
  EXPECT_EQ(payees.acceptButton()->symbol(), ImportPayeeSection::kAcceptSymbol);
  payees.acceptButton()->click();
  EXPECT_EQ(decisions.at("LOPEZ BAKERY SL"), StatementPayeeDecision::link(lopez.id));
  EXPECT_EQ(row(payees, 0).chosenName, "Lopez Bakery");
  EXPECT_EQ(payees.acceptButton()->symbol(), ImportPayeeSection::kAcceptedSymbol);
  // The two entries are Kiosk and LOPEZ BAKERY SL. MARKET is linked by default, and accepting does
  // not store it.
  EXPECT_EQ(decisions.size(), 2u);
  // A second click finds the suggestion already linked and adds no entries.
  payees.acceptButton()->click();
  EXPECT_EQ(decisions.size(), 2u);
  // Moving the suggestion off its payee takes the check mark away again, so the symbol follows the
  // current decisions and not the past click.
  openRow(payees, 0, "A new shop under this name");
  EXPECT_EQ(payees.acceptButton()->symbol(), ImportPayeeSection::kAcceptSymbol);
}

TEST_F(PayeeSection, EveryRowOpensItsMenuByPressOrKeyAndAChoiceRedrawsOnlyItsRow) {
  ImportPayeeSection payees(*section, binding);
  std::vector<StatementPayeeProposal> many;
  for (int i = 0; i < 40; ++i)
    many.push_back(proposal("SHOP " + std::to_string(i), 1, std::nullopt));
  payees.show(many, matcher);
  ImportPayeeRows* rows = payees.rows();
  QAbstractItemModelTester tester(rows->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(rows->rows().size(), 40u);
  // A reset would redraw the whole list, so resets are counted apart from row changes.
  int resets = 0;
  std::vector<int> changed;
  QObject::connect(rows->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(rows->model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     // Expanding the range exposes a signal that is too broad: one covering rows 0
                     // to 39 would add 40 entries where one is expected.
                     for (int r = from.row(); r <= to.row(); ++r) changed.push_back(r);
                   });
  // The last row, from the keyboard.
  testing::MenuReader reader("No payee");
  rows->setPresenter(reader);
  rows->setFocus();
  rows->setCurrentIndex(rows->model()->index(39, 0));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers synchronously, so the menu has been answered and the decision stored when
  // the next line runs.
  QCoreApplication::sendEvent(rows, &enter);
  EXPECT_EQ(decisions.at("SHOP 39"), StatementPayeeDecision::skip());
  EXPECT_EQ(changed, std::vector<int>{39});
  EXPECT_EQ(resets, 0);
  // A press on another row's field.
  reader = testing::MenuReader("No payee");
  // The click is aimed by the row's geometry in the viewport, so the list has to be visible first.
  ASSERT_TRUE(spinUntil([&] { return rows->isVisible(); }));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->fieldRect(3).center());
  EXPECT_EQ(decisions.at("SHOP 3"), StatementPayeeDecision::skip());
  // One entry from the keyboard and one from the mouse; the other 38 rows stay on their defaults
  // and out of the map.
  EXPECT_EQ(decisions.size(), 2u);
  // The reader is declared after the section and so is destroyed before it; the real presenter is
  // restored while both are alive.
  rows->setPresenter(kit::execMenuPresenter());
}

TEST_F(PayeeSection, TheSuggestionSummaryCountsOnlyMatchesThatAreNotSure) {
  struct Case {
    const char* name;
    std::vector<PayeeMatchTier> tiers;
    // No value means that neither the label nor the button may exist, which differs from an empty
    // text.
    std::optional<std::string> summary;
  };
  // Expected sentences are spelled out in full because singular and plural differ in wording, not
  // just in the number. The second case mixes one alias with one normalized match and must count
  // 1, not 2.
  const Case cases[] = {
      {"only confirmed names", {PayeeMatchTier::alias, PayeeMatchTier::alias}, std::nullopt},
      {"one suggestion",
       {PayeeMatchTier::alias, PayeeMatchTier::normalized},
       "One name on the statement looks like a payee you already have. Accepting links them, so "
       "next time they match automatically."},
      {"three suggestions",
       {PayeeMatchTier::similar, PayeeMatchTier::normalized, PayeeMatchTier::similar},
       "3 names look like payees you already have. If you accept, Tallyfern will recognize "
       "them from now on."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new section for each case keeps widgets of the previous case from satisfying the checks,
    // though all of them fill the same form section.
    ImportPayeeSection payees(*section, binding);
    std::vector<StatementPayeeProposal> list;
    for (std::size_t i = 0; i < c.tiers.size(); ++i)
      list.push_back(proposal("Text " + std::to_string(i), 1, PayeeMatch{lopez.id, c.tiers[i]}));
    // A text with no match is added to every case to show that it never raises the count.
    list.push_back(proposal("Unmatched", 1, std::nullopt));
    payees.show(list, matcher);
    EXPECT_EQ(payees.summaryLabel() != nullptr, c.summary.has_value());
    EXPECT_EQ(payees.acceptButton() != nullptr, c.summary.has_value());
    if (c.summary) {
      EXPECT_EQ(payees.summaryLabel()->text().toStdString(), *c.summary);
    }
  }
}

}  // namespace
}  // namespace import_payee_section_test
}  // namespace coffer
