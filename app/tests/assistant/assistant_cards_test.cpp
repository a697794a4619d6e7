// The assistant's cards, drawn offscreen: the flow of chips, the function
// card with its understood line, the how-to card, the answer card and the
// exchange view in each state.
#include "app/assistant/assistant_cards.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "app/assistant/assistant_exchange_view.h"
#include "app/assistant/assistant_flow.h"
#include "app/kit/kit_label.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_cards_test {
namespace {

using testing::PhrasingTest;

// Searches the whole tree below the widget, hidden labels included and the widget itself left out.
// A check that a text is absent from this list therefore also rules out a label that holds it
// without being visible.
QStringList labelTexts(const QWidget* widget) {
  QStringList texts;
  for (const auto* label : widget->findChildren<const QLabel*>()) texts.append(label->text());
  return texts;
}

// Each candidate gets its own random id, so two of them with the same name stay two different
// things to pick. Without a parent the name has to stand alone.
AssistantCandidate candidate(std::string name, std::optional<std::string> parent = {}) {
  return AssistantCandidate{.id = Uuid::random(), .name = std::move(name), .parentName = parent};
}

// Amounts are in euro cents and may be negative, which the income answer further down relies on.
// The row counts as one transaction and its statistics come from an empty list of sightings, so
// nothing but the total carries a figure.
GroupedRow groupRow(std::string id, std::string label, std::int64_t cents) {
  return GroupedRow{.key = GroupKey{.id = std::move(id), .label = std::move(label)},
                    .total = {Money(cents, CurrencyCode::eur()), 1},
                    .statistics = Statistics(std::vector<Sighting>{}, CurrencyCode::eur())};
}

// Builds a statistics answer grouped by category. Rows and whole are handed in separately and
// never reconciled here, so a caller who wants them to agree must add up the rows itself, as -100
// and -9000 make -9100 below. The count beside the whole is 3 whatever the rows.
AssistantAnswer grouped(GroupStatistic statistic, AssistantSubject subject,
                        std::vector<GroupedRow> rows, std::int64_t whole) {
  // The plan is filled in completely before the answer is made from it. The dimension is set on
  // the interpretation and on the query alike, so that both describe the same grouping.
  AssistantPlan plan = testing::euroPlan();
  plan.interpretation.dimension = GroupDimension::category;
  plan.interpretation.statistic = statistic;
  plan.interpretation.subject = subject;
  plan.query.dimension = GroupDimension::category;
  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.rows = std::move(rows);
  answer.whole = {Money(whole, CurrencyCode::eur()), 3};
  return answer;
}

// The question carries markup on purpose: a view that hands it back unchanged shows the tags as
// typed.
AssistantModel::Exchange exchangeIn(AssistantModel::State state,
                                    std::vector<AssistantSuggestion> suggestions = {}) {
  return AssistantModel::Exchange{.id = Uuid::random(),
                                  .question = "How much <b>did</b> I spend?",
                                  .state = std::move(state),
                                  .suggestions = std::move(suggestions)};
}

// The placement is a plain function of sizes, gap and width, so it is checked with numbers and
// needs no widget.
TEST(AssistantFlowPlacement, WrapsStrictlyAtTheEdgeAndReportsTheWidestLine) {
  struct Case {
    const char* name;
    std::vector<QSize> sizes;
    std::optional<int> width;
    std::vector<QPoint> origins;
    QSize size;
  };
  // With a gap of 4, the first case fills 60 + 4 + 30 = 94. The third child would end at 94 + 4 +
  // 20 = 118, beyond 100, so it starts a new line below the taller child at 14 + 4 = 18. In the
  // fourth case 50 + 4 + 46 is exactly 100, which still fits. In the third the child of 150 keeps
  // its size, but the reported width stops at the 100 allowed.
  const std::vector<Case> cases = {
      {"third child wraps",
       {{60, 10}, {30, 14}, {20, 10}},
       100,
       {{0, 0}, {64, 0}, {0, 18}},
       {94, 28}},
      {"unbounded keeps one line",
       {{60, 10}, {30, 14}, {20, 10}},
       std::nullopt,
       {{0, 0}, {64, 0}, {98, 0}},
       {118, 14}},
      {"wider child stands alone", {{150, 10}, {20, 10}}, 100, {{0, 0}, {0, 14}}, {100, 24}},
      {"ending on the edge stays", {{50, 10}, {46, 10}}, 100, {{0, 0}, {54, 0}}, {100, 10}},
      {"nothing", {}, 100, {}, {0, 0}},
  };
  for (const auto& c : cases) {
    const auto placement = assistantFlowPlacement(c.sizes, 4, c.width);
    EXPECT_EQ(placement.size, c.size) << c.name;
    // Stops here on a mismatch, since the loop below indexes the frames by the expected origins.
    ASSERT_EQ(placement.frames.size(), c.origins.size()) << c.name;
    for (std::size_t i = 0; i < c.origins.size(); ++i) {
      EXPECT_EQ(placement.frames[i].topLeft(), c.origins[i]) << c.name << " child " << i;
      EXPECT_EQ(placement.frames[i].size(), c.sizes[i]) << c.name << " child " << i;
    }
  }
  // Placing within bounds starts at their corner.
  const auto moved = assistantFlowPlacement({{60, 10}, {30, 10}, {20, 10}}, 4, 100, {10, 5});
  // The third child wraps as in the first case. Its y is the corner's 5 plus a line of 10 and the
  // gap of 4, and its x goes back to the corner's 10 rather than to 0.
  EXPECT_EQ(moved.frames[2].topLeft(), QPoint(10, 19));
}

// One part looks like markup, as a name typed by the user might, so that text treated as rich
// would show up as a difference.
TEST_F(PhrasingTest, ChipsShowTheirPartsVerbatimAndWrapWhenNarrow) {
  speak(AppLanguage::english);
  const std::vector<std::string> parts = {"Spending", "<i>Groceries</i>", "March 2026",
                                          "By category"};
  AssistantChips chips(parts);
  EXPECT_EQ(chips.parts(),
            (QStringList{"Spending", "<i>Groceries</i>", "March 2026", "By category"}));
  for (const auto* label : chips.findChildren<const QLabel*>()) {
    // A QLabel guesses the format by default and would render the tags as italics. Plain text has
    // to be set on each label, the ones without tags included.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  // The preferred height is that of the chips side by side. At the layout's minimum width the four
  // no longer fit next to each other, so the height asked for there must be larger.
  const int oneLine = chips.layout()->sizeHint().height();
  EXPECT_GT(chips.layout()->heightForWidth(chips.layout()->minimumSize().width()), oneLine);
}

// Parts that need two things to make sense, such as a link and its title, are given first one half
// at a time and then together.
TEST_F(PhrasingTest, FunctionCardShowsOnlyThePartsItsContentHas) {
  speak(AppLanguage::english);
  const AssistantAnswer answer = AssistantAnswer::of(testing::euroPlan(), AssistantFacts::Help{});
  std::vector<AssistantLink> went;
  std::vector<std::string> asked;
  // The callbacks write into the two vectors above, so what a click handed over can be compared
  // afterwards. The answer parameter hides the outer variable of the same name, which lets the
  // help answer and the statistics answer share this helper.
  auto card = [&](const AssistantCardContent& content, const AssistantAnswer& answer) {
    return std::make_unique<AssistantFunctionCard>(
        answer, content, phrasing, std::nullopt,
        [&](const AssistantLink& link) { went.push_back(link); },
        [&](const std::string& question) { asked.push_back(question); });
  };

  // A count of more without rows, and a link without a title: neither is enough to draw its part.
  AssistantCardContent basisOnly;
  basisOnly.basis = "Some of what you can ask:";
  basisOnly.more = 2;
  basisOnly.link = AssistantLink::budget();
  auto help = card(basisOnly, answer);
  ASSERT_NE(help->header(), nullptr);
  // Comparing the full list also shows that the header holds a single label, with no empty one
  // standing in for the missing headline.
  EXPECT_EQ(labelTexts(help->header()), QStringList{"Some of what you can ask:"});
  EXPECT_TRUE(help->rows().empty());
  EXPECT_EQ(help->moreLine(), nullptr) << "no rows, so no count of more";
  EXPECT_EQ(help->linkButton(), nullptr) << "a link without its title";
  EXPECT_NE(help->footer(), nullptr);
  ASSERT_NE(help->helpList(), nullptr);
  const auto questions = AssistantPhrasing::exampleQuestions();
  ASSERT_EQ(help->helpList()->buttons().size(), questions.size());
  // The second question is clicked rather than the first, so a list that handed back its first
  // entry for any button would be noticed.
  help->helpList()->buttons()[1]->click();
  EXPECT_EQ(asked, std::vector<std::string>{questions[1]});
  EXPECT_EQ(help->helpList()->buttons()[1]->text().toStdString(), questions[1]);

  const auto link = AssistantLink::movement(Uuid::random());
  AssistantCardContent list;
  // The three rows differ in what they lack. The first is flagged and has a link but no detail,
  // the second is flagged with a detail but no link, and the third has neither flag, detail nor
  // link.
  list.rows = {
      {.id = "a", .label = "Rent", .value = "€900.00", .isFlagged = true, .link = link},
      {.id = "b", .label = "Water", .detail = "Late", .value = "€30.00", .isFlagged = true},
      {.id = "c", .label = "Power", .value = "€50.00"}};
  list.more = 2;
  list.linkTitle = "See the transactions";
  const AssistantAnswer listed =
      AssistantAnswer::of(testing::euroPlan(), AssistantFacts::Statistics{});
  auto bare = card(list, listed);
  EXPECT_EQ(bare->header(), nullptr);
  EXPECT_EQ(bare->helpList(), nullptr) << "only help answers list questions";
  EXPECT_EQ(bare->linkButton(), nullptr) << "a title without its link";
  ASSERT_NE(bare->moreLine(), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(bare->moreLine())->text(), "And 2 more");
  ASSERT_EQ(bare->rows().size(), 3u);
  // Flagged without a detail looks like an unflagged row: no detail line.
  EXPECT_EQ(bare->rows()[0]->findChildren<QLabel*>().size(),
            bare->rows()[2]->findChildren<QLabel*>().size());
  // The label is looked up by its object name, so renaming it in the row breaks this lookup even
  // if the row looks the same.
  const auto* detail = bare->rows()[1]->findChild<kit::KitLabel*>("assistantRowDetail");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->token(), kit::ColorToken::caution);
  // A row can be clicked when it has somewhere to lead; without a link it is disabled.
  EXPECT_TRUE(bare->rows()[0]->isEnabled());
  EXPECT_FALSE(bare->rows()[1]->isEnabled());
  // Qt's click() does nothing on a disabled button. The row without a link is clicked first, and
  // the single entry expected in the vector shows that it added nothing.
  bare->rows()[1]->click();
  bare->rows()[0]->click();
  EXPECT_EQ(went, std::vector<AssistantLink>{link});

  // The same content with the missing half supplied: title and link together bring the button.
  list.link = AssistantLink::commitments();
  auto linked = card(list, listed);
  ASSERT_NE(linked->linkButton(), nullptr);
  EXPECT_EQ(linked->linkButton()->text(), "See the transactions");
  linked->linkButton()->click();
  EXPECT_EQ(went.back(), AssistantLink::commitments());
}

// The note below the chips has one place and two possible sources: a suggestion the user took, or
// names that were assumed. The three cases cover assumed names alone, both at once, and neither.
TEST_F(PhrasingTest, UnderstoodLineTellsTheTakenSuggestionOverAssumedNames) {
  speak(AppLanguage::english);
  AssistantPlan plan = testing::euroPlan();
  plan.interpretation.assumed = {{.term = "food", .name = "Groceries"}};
  const AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  const auto assumed = phrasing.assumptionsLine(plan.interpretation);
  // The note is compared with the dereferenced line below, so the line has to exist first.
  ASSERT_TRUE(assumed.has_value());

  AssistantUnderstood plain(answer, phrasing, std::nullopt);
  EXPECT_EQ(plain.note(), QString::fromStdString(*assumed));
  QStringList expectedParts;
  for (const auto& part : phrasing.understoodParts(answer)) {
    expectedParts.append(QString::fromStdString(part));
  }
  EXPECT_EQ(plain.chips()->parts(), expectedParts);
  EXPECT_TRUE(plain.accessibleName().startsWith("Understood as"));

  // The answer still carries its assumed name here. The note nevertheless tells of the suggestion,
  // so the taken line replaces the assumption and is not added to it.
  const AssistantSuggestion taken{.kind = AssistantSuggestion::Question{}, .plan = plan};
  AssistantUnderstood after(answer, phrasing, taken);
  EXPECT_EQ(after.note(), QString::fromStdString(phrasing.takenLine(taken)));

  // Clearing the local plan is followed by building a new answer from it. With nothing to tell,
  // the note is absent altogether, not an empty string.
  plan.interpretation.assumed.clear();
  AssistantUnderstood none(AssistantAnswer::of(plan, AssistantFacts::Statistics{}), phrasing,
                           std::nullopt);
  EXPECT_EQ(none.note(), std::nullopt);
}

TEST_F(PhrasingTest, HowToCardShowsTheLinuxWordingAndLeadsToItsPlace) {
  speak(AppLanguage::english);
  // The body and the Mac wording hold the same text, so one check for its absence covers both. The
  // summary has a text of its own for the same reason.
  HelpTopic topic{.id = "budgetMove",
                  .symbol = "chart.pie",
                  .title = "Move money between targets",
                  .summary = "never shown",
                  .body = "Drag on a Mac",
                  .example = "Move 40 from Groceries.",
                  .place = Destination::budget,
                  .mac = "Drag on a Mac",
                  .linuxWording = "Drag with the mouse"};
  std::vector<AssistantLink> went;
  AssistantHowToCard card(topic, [&](const AssistantLink& link) { went.push_back(link); });
  EXPECT_EQ(card.text(), "Drag with the mouse");
  const QStringList texts = labelTexts(&card);
  EXPECT_FALSE(texts.contains("Drag on a Mac"));
  EXPECT_FALSE(texts.contains("never shown"));
  EXPECT_TRUE(texts.contains("For example"));
  ASSERT_NE(card.placeButton(), nullptr);
  EXPECT_EQ(card.placeButton()->text(),
            QString::fromStdString("Open " + title(Destination::budget)));
  card.placeButton()->click();
  ASSERT_EQ(went.size(), 1u);
  // The plain place and the budget link are different values although both concern the budget. The
  // card has to hand over the former.
  EXPECT_EQ(went[0], AssistantLink::place(Destination::budget));
  EXPECT_NE(went[0], AssistantLink::budget());

  // Without a Linux wording the card falls back to the text shared by body and mac, and without a
  // place it has no button. The empty callback is fine here because nothing is clicked.
  topic.place = std::nullopt;
  topic.linuxWording = std::nullopt;
  AssistantHowToCard placeless(topic, {});
  EXPECT_EQ(placeless.placeButton(), nullptr);
  EXPECT_EQ(placeless.text(), "Drag on a Mac");

  // The language is switched before the card is built, and the expected title is also looked up
  // after the switch, so both sides are in Spanish.
  speak(AppLanguage::spanish);
  topic.place = Destination::budget;
  AssistantHowToCard spanish(topic, {});
  EXPECT_EQ(spanish.placeButton()->text(),
            QString::fromStdString("Abrir " + title(Destination::budget)));
}

// One recording callback serves all the cards, so the checks after a click look at the latest
// filter.
TEST_F(PhrasingTest, AnswerCardListsGroupsWithTheirTotalLine) {
  speak(AppLanguage::english);
  std::vector<TransactionFilter> opened;
  auto open = [&](const TransactionFilter& filter) { opened.push_back(filter); };

  // No rows: the empty line, the total, the way to the transactions.
  AssistantAnswer empty = grouped(GroupStatistic::total, AssistantSubject::spending, {}, 0);
  AssistantAnswerCard none(empty, phrasing, std::nullopt, open);
  ASSERT_NE(none.emptyLine(), nullptr);
  EXPECT_EQ(none.emptyLine()->text(), "Nothing in that period.");
  EXPECT_NE(none.totalLine(), nullptr);
  EXPECT_EQ(none.moreLine(), nullptr);
  ASSERT_NE(none.seeTransactions(), nullptr);
  none.seeTransactions()->click();
  ASSERT_EQ(opened.size(), 1u);
  // The button under the rows opens the filter of the answer as a whole; a row's click further
  // down passes its group's key to the same method and gets a narrower one.
  EXPECT_EQ(opened[0], empty.filter());

  // Positions count in the answer's order, whatever the values; a row opens
  // its group's transactions.
  const Uuid small = Uuid::random();
  // Salary comes first with 1.00 and Gifts second with 90.00, so sorting by size would swap them.
  // Positions 1 and 2 must follow the order given.
  AssistantAnswer income =
      grouped(GroupStatistic::share, AssistantSubject::income,
              {groupRow(small.uuidString(), "Salary", -100), groupRow("-", "Gifts", -9000)}, -9100);
  // The number of hidden rows is set directly and is independent of the two rows listed; the line
  // below them reads it as it stands.
  income.hiddenRows = 3;
  // Given with USD first, while the line is expected to read CHF and USD, in alphabetical order.
  income.unconvertible = {CurrencyCode("USD"), CurrencyCode("CHF")};
  AssistantAnswerCard ranked(income, phrasing, std::nullopt, open);
  ASSERT_EQ(ranked.rows().size(), 2u);
  EXPECT_EQ(ranked.rows()[0]->findChild<QLabel*>("assistantRowPosition")->text(), "1");
  EXPECT_EQ(ranked.rows()[1]->findChild<QLabel*>("assistantRowPosition")->text(), "2");
  EXPECT_EQ(ranked.rows()[0]->text(), "Salary");
  EXPECT_EQ(ranked.rows()[0]->accessibleDescription(), "Shows the transactions");
  ranked.rows()[0]->click();
  EXPECT_EQ(opened.back(), income.filter(income.rows[0].key));
  ASSERT_NE(ranked.moreLine(), nullptr);
  EXPECT_EQ(ranked.moreLine()->text(), "And 3 more");
  ASSERT_NE(ranked.totalLine(), nullptr);
  // Income is held as -9100 cents and shown as 91.00.
  EXPECT_EQ(ranked.totalLine()->text().toStdString(),
            "All together: " + phrasing.moneyText(Money(9100, CurrencyCode::eur())))
      << "income reads with its sign turned";
  ASSERT_NE(ranked.unconvertibleLine(), nullptr);
  EXPECT_TRUE(ranked.unconvertibleLine()->text().startsWith("Amounts in CHF and USD"))
      << ranked.unconvertibleLine()->text().toStdString();

  AssistantAnswer spending = grouped(GroupStatistic::total, AssistantSubject::spending,
                                     {groupRow("x", "Food", 4200)}, 4200);
  AssistantAnswerCard masked(spending, hiding, std::nullopt, open);
  // The card takes its amounts from the phrasing it was given, so with the hiding one the total is
  // masked too. The second comparison shows that the masked text really differs; without it the
  // first would also pass if hiding changed nothing.
  EXPECT_EQ(masked.totalLine()->text().toStdString(),
            "All together: " + hiding.moneyText(Money(4200, CurrencyCode::eur())));
  EXPECT_NE(masked.totalLine()->text().toStdString(),
            "All together: " + phrasing.moneyText(Money(4200, CurrencyCode::eur())));

  // These statistics have no total line even though the answer does carry a whole, unlike total
  // and share above.
  for (auto statistic : {GroupStatistic::count, GroupStatistic::median, GroupStatistic::minimum,
                         GroupStatistic::maximum}) {
    AssistantAnswerCard counted(grouped(statistic, AssistantSubject::spending, {}, 0), phrasing,
                                std::nullopt, open);
    EXPECT_EQ(counted.totalLine(), nullptr) << static_cast<int>(statistic);
  }
}

TEST_F(PhrasingTest, AnswerCardOfOneFigureShowsTheComparisonOnlyWhenThereIsOne) {
  speak(AppLanguage::english);
  AssistantPlan plan = testing::euroPlan();
  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.whole = {Money(12345, CurrencyCode::eur()), 4};
  AssistantAnswerCard single(answer, phrasing, std::nullopt, {});
  // The expected number of lines depends on whether the phrasing finds a comparison for this
  // answer: two without one, three with it.
  EXPECT_EQ(single.figureLines().size(), phrasing.previousComparison(answer) ? 3u : 2u);
  EXPECT_EQ(single.figureLines()[0]->text().toStdString(), phrasing.figure(answer));

  // A comparison needs the earlier period in the interpretation as well as its measured amount, so
  // February's dates go into the plan and 100.00 into the answer.
  plan.interpretation.previousEarliest = CalendarDate{2026, 2, 1};
  plan.interpretation.previousLatest = CalendarDate{2026, 2, 28};
  // The answer is made anew from the changed plan, which drops the whole set earlier, so that has
  // to be set again.
  answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.whole = {Money(12345, CurrencyCode::eur()), 4};
  answer.previousWhole = Measured<Money>{Money(10000, CurrencyCode::eur()), 3};
  ASSERT_TRUE(phrasing.previousComparison(answer).has_value());
  AssistantAnswerCard compared(answer, phrasing, std::nullopt, {});
  ASSERT_EQ(compared.figureLines().size(), 3u);
  EXPECT_EQ(compared.figureLines()[2]->text().toStdString(), *phrasing.previousComparison(answer));
}

TEST_F(PhrasingTest, ExchangeViewShowsEachStateAndHandsBackWhatIsPicked) {
  speak(AppLanguage::english);
  std::vector<std::string> calls;
  // Each callback leaves a short text that names it and what it received. One list for all the
  // views is enough, as each click is checked against the last entry.
  AssistantExchangeActions actions{
      .open = [&](const TransactionFilter&) { calls.push_back("open"); },
      .choose =
          [&](const AssistantCandidate& c, AssistantNameKind kind, const std::string& term) {
            // The kind is written as its number, so the expected text below depends on category
            // being the first value of the enum.
            calls.push_back("choose " + c.name + " " + std::to_string(static_cast<int>(kind)) +
                            " " + term);
          },
      .go = [&](const AssistantLink&) { calls.push_back("go"); },
      .take = [&](const AssistantSuggestion& s) { calls.push_back("take " + s.id()); },
      .ask = [&](const std::string& q) { calls.push_back("ask " + q); }};

  // Thinking: the orb pulses, except under reduced motion.
  const auto thinking = exchangeIn(AssistantModel::Thinking{});
  AssistantExchangeView moving(thinking, phrasing, actions, false);
  EXPECT_EQ(moving.question(), "How much <b>did</b> I spend?");
  ASSERT_NE(moving.orb(), nullptr);
  EXPECT_TRUE(moving.orb()->isPulsing());
  AssistantExchangeView still(thinking, phrasing, actions, true);
  EXPECT_FALSE(still.orb()->isPulsing());
  // An orb that does not pulse must be at full opacity. The moving one is stopped below and has to
  // return to 1.0 as well, or it would stay as faint as the pulse left it.
  EXPECT_EQ(still.orb()->markOpacity(), 1.0);
  moving.orb()->setThinking(false);
  EXPECT_FALSE(moving.orb()->isPulsing());
  EXPECT_EQ(moving.orb()->markOpacity(), 1.0);

  // Answered: statistics on the answer card, the rest on a function card.
  AssistantExchangeView stats(exchangeIn(AssistantModel::Answered{grouped(
                                  GroupStatistic::total, AssistantSubject::spending, {}, 0)}),
                              phrasing, actions, false);
  // The exchange view builds the part that suits its state and leaves the accessors of the others
  // null.
  EXPECT_NE(stats.answerCard(), nullptr);
  EXPECT_EQ(stats.functionCard(), nullptr);
  EXPECT_EQ(stats.orb(), nullptr);
  AssistantExchangeView help(exchangeIn(AssistantModel::Answered{
                                 AssistantAnswer::of(testing::euroPlan(), AssistantFacts::Help{})}),
                             phrasing, actions, false);
  ASSERT_NE(help.functionCard(), nullptr);
  EXPECT_NE(help.functionCard()->helpList(), nullptr);

  // A how-to topic the catalogue has, and one it lacks.
  const HelpTopic known = HelpTopic::catalogue().front();
  AssistantExchangeView howTo(
      exchangeIn(AssistantModel::Declined{AssistantOutcome::HowTo{std::string(known.id)}}),
      phrasing, actions, false);
  EXPECT_NE(howTo.howToCard(), nullptr);
  const AssistantSuggestion helpSuggestion{};
  // A topic id that is not in the catalogue must not leave the exchange blank. It reads like a
  // question that was not understood, and the suggestions are still offered.
  AssistantExchangeView unknown(
      exchangeIn(AssistantModel::Declined{AssistantOutcome::HowTo{"noSuchTopic"}},
                 {helpSuggestion}),
      phrasing, actions, false);
  EXPECT_EQ(unknown.howToCard(), nullptr);
  ASSERT_NE(unknown.declineSentence(), nullptr);
  EXPECT_EQ(unknown.declineSentence()->text().toStdString(),
            phrasing.decline(AssistantOutcome::NotUnderstood{}));
  ASSERT_NE(unknown.suggestionChips(), nullptr);
  unknown.suggestionChips()->buttons().at(0)->click();
  EXPECT_EQ(calls.back(), "take " + helpSuggestion.id());

  // An ambiguous name: candidates read with their parent, a tap passes the
  // candidate itself with the outcome's kind and term.
  const AssistantOutcome ambiguous = AssistantOutcome::AmbiguousName{
      AssistantNameKind::category, "food", {candidate("Food", "Home"), candidate("Food")}};
  AssistantExchangeView choosing(exchangeIn(AssistantModel::Declined{ambiguous}), phrasing, actions,
                                 false);
  ASSERT_EQ(choosing.candidates().size(), 2u);
  // Two candidates share a name, and the parent is what tells them apart on screen.
  EXPECT_EQ(choosing.candidates()[0]->text(), "Home \u203A Food");
  EXPECT_EQ(choosing.candidates()[1]->text(), "Food");
  EXPECT_EQ(choosing.suggestionChips(), nullptr) << "no suggestions, no chip area";
  choosing.candidates()[0]->click();
  // The callback gets the candidate's own name, not the button's text with the parent in front,
  // together with the term as it was asked in lower case.
  EXPECT_EQ(calls.back(), "choose Food 0 food");

  AssistantExchangeView offTopic(
      exchangeIn(AssistantModel::Declined{AssistantOutcome::NotAboutLedger{}}, {helpSuggestion}),
      phrasing, actions, false);
  ASSERT_NE(offTopic.helpList(), nullptr);
  // The suggestion is part of this exchange too, yet a question off the subject shows the example
  // questions in place of chips.
  EXPECT_EQ(offTopic.suggestionChips(), nullptr);
  offTopic.helpList()->buttons().at(0)->click();
  EXPECT_EQ(calls.back(), "ask " + AssistantPhrasing::exampleQuestions().at(0));
}

TEST_F(PhrasingTest, QuestionBubbleTakesItsNaturalWidthAndWrapsOnlyAtTheRowsEdge) {
  struct Case {
    const char* name;
    std::string question;
    bool wraps;
  };
  const std::vector<Case> cases = {
      {"short", "How much?", false},
      {"a line", "How much did I spend on groceries this month?", false},
      {"long",
       "How much did I spend on groceries, eating out and everything else at the market "
       "over the whole of this month and the one before it?",
       true},
  };
  for (const Case& c : cases) {
    AssistantModel::Exchange thinking = exchangeIn(AssistantModel::Thinking{});
    thinking.question = c.question;
    // Reduced motion keeps the orb still while the layout is measured, and no callbacks are
    // needed.
    AssistantExchangeView view(thinking, phrasing, {}, true);
    view.resize(480, view.heightForWidth(480));
    // Child geometry is settled once the view is shown and the pending events have run; read
    // earlier, the sizes below would not be those of the layout.
    view.show();
    QApplication::processEvents();
    const kit::KitLabel* label = view.questionLabel();
    // One and a half line heights separate one line from two: at 20 pixels a line the limit is 30,
    // with a single line well below it and two lines at 40 above.
    const int oneLine = label->fontMetrics().height();
    const int natural = label->fontMetrics().horizontalAdvance(label->text());
    if (c.wraps) {
      EXPECT_GT(label->height(), oneLine * 3 / 2) << c.name;
      // The bubble may use the row less 48 pixels, so 432 of 480. A wrapped question has to come
      // within 8 of that, between 424 and 432, so it does not wrap earlier than it must.
      EXPECT_LE(label->parentWidget()->width(), 480 - 48) << c.name;
      EXPECT_GE(label->parentWidget()->width(), 480 - 48 - 8) << c.name << ": as wide as it may";
    } else {
      EXPECT_LT(label->height(), oneLine * 3 / 2) << c.name << ": one line";
      EXPECT_GE(label->width(), natural) << c.name;
      // A short bubble sits against the right edge. Its geometry is relative to its own parent and
      // the rectangle to the view, so they can be compared only while that parent starts at the
      // view's left edge.
      EXPECT_EQ(label->parentWidget()->geometry().right(), view.rect().right()) << c.name;
    }
  }
}

}  // namespace
}  // namespace assistant_cards_test
}  // namespace coffer
