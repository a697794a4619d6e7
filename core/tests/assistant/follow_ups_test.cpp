/*
 * Covers how a short question builds on the one before it. isFollowUp decides whether a question
 * continues the conversation, and followUpReading then merges the new reading into the previous
 * one. The merge trusts the folded words of the question over the new reading: many fields are
 * taken only when the wording supports them, and otherwise the previous value stays.
 */
#include "core/assistant/follow_ups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace coffer {
namespace follow_ups_test {
namespace {

using Terms = std::vector<std::string>;

TEST(FollowUps, WhichQuestionsContinue) {
  struct Case {
    const char* question;
    bool followUp;
  };
  // A money verb makes even a short question stand alone, as in "spent on restaurants", while a
  // bare "restaurants" continues. An empty question counts as a follow-up.
  const Case cases[] = {
      {"and in May", true},
      {"how much did I spend on food in May", false},
      {"what about restaurants", true},
      {"restaurants", true},
      {"spent on restaurants", false},
      {"", true},
      {"no, I meant income", true},
      {"cuanto pague", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isFollowUp(foldQuestion(c.question), {}), c.followUp) << c.question;
  // Five words and no money verb: a follow-up all the same.
  EXPECT_TRUE(isFollowUp(foldQuestion("I didn't ask that"), {}));
  // Six words with "didn t" split: the correction phrase is not there.
  EXPECT_FALSE(isFollowUp(foldQuestion("I didn't ask for that one"), {}));
  // Without the apostrophe "didnt" stays one word, so the correction phrase is found and length no
  // longer matters.
  EXPECT_TRUE(isFollowUp(foldQuestion("I didnt ask for that one"), {}));

  AssistantReading continues;
  // The table above rejects this same question; the flag on the reading overrides the wording.
  continues.continues = true;
  EXPECT_TRUE(isFollowUp(foldQuestion("how much did I spend on food in May"), continues));
}

TEST(FollowUps, NumberOfRows) {
  AssistantReading previous;
  previous.top = 5;
  // Merges a reading that holds at most a count onto a previous top of 5, so a result of 5 means
  // the previous count was kept.
  const auto top = [&](const char* q, std::optional<std::int64_t> current = std::nullopt) {
    AssistantReading r;
    r.top = current;
    return followUpReading(r, previous, foldQuestion(q)).top;
  };
  EXPECT_EQ(top("only one"), 1);
  EXPECT_EQ(top("los 3 primeros"), 3);
  // A digit after "top" is not read from the text by itself, unlike "los 3 primeros"; it only
  // confirms a count the reading already has.
  EXPECT_EQ(top("top 3"), 5);
  // A current count is taken only when written; "only one" wins over it.
  EXPECT_EQ(top("top 3", 3), 3);
  EXPECT_EQ(top("top three", 3), 3);
  // Nothing in "the best" mentions 3, so the current count is dropped and 5 stays.
  EXPECT_EQ(top("the best", 3), 5);
  EXPECT_EQ(top("only one", 3), 1);
}

TEST(FollowUps, NamesAndWhatPassesThrough) {
  AssistantReading previous;
  previous.function = "total";
  previous.figure = "count";
  previous.categories = Terms{"restaurants"};
  previous.tags = Terms{"trip"};
  previous.text = "sushi";
  previous.amount = "12";
  previous.currency = "EUR";
  previous.measure = "median";
  previous.groupBy = "category";
  previous.compareWithPrevious = false;
  previous.continues = true;

  AssistantReading generic;
  // "the shops" is a generic phrase, not a name, so it must not displace the restaurants filter or
  // end up as a payee.
  generic.payees = Terms{"the shops"};
  generic.function = "breakdown";
  generic.measure = "total";
  generic.groupBy = "payee";
  AssistantReading merged = followUpReading(generic, previous, foldQuestion("and those ones"));
  EXPECT_EQ(merged.categories, Terms{"restaurants"});
  EXPECT_EQ(merged.payees, std::nullopt);
  EXPECT_EQ(merged.function, "total");  // no correction phrase
  EXPECT_EQ(merged.figure, "count");
  EXPECT_EQ(merged.measure, "median");    // "total" never replaces
  EXPECT_EQ(merged.groupBy, "category");  // no grouping word or stem
  // The flag belongs to a single question: previous has it set, yet it is not carried along.
  EXPECT_EQ(merged.continues, std::nullopt);
  EXPECT_EQ(merged.text, "sushi");
  EXPECT_EQ(merged.amount, "12");
  EXPECT_EQ(merged.currency, "EUR");

  AssistantReading shop;
  // A real name replaces the whole set of earlier names, so the previous category and tag are
  // cleared as well. Keeping them would narrow the new question to restaurants.
  shop.payees = Terms{"Mercado Luz"};
  shop.groupBy = "payee";
  shop.compareWithPrevious = true;
  merged = followUpReading(shop, previous, foldQuestion("and Mercado Luz by shop"));
  EXPECT_EQ(merged.payees, Terms{"Mercado Luz"});
  EXPECT_EQ(merged.categories, std::nullopt);
  EXPECT_EQ(merged.tags, std::nullopt);
  EXPECT_EQ(merged.groupBy, "payee");
  EXPECT_EQ(merged.compareWithPrevious, true);

  // A correction takes the function and the figure, absent figure included.
  AssistantReading income;
  income.function = "total";
  income.subject = "income";
  merged = followUpReading(income, previous, foldQuestion("no, I meant income"));
  EXPECT_EQ(merged.function, "total");
  // Keeping the old "count" here would attach a figure from the question being corrected.
  EXPECT_EQ(merged.figure, std::nullopt);
  EXPECT_EQ(merged.subject, "income");
  // Without a subject stem the subject stays.
  merged = followUpReading(income, previous, foldQuestion("and that"));
  EXPECT_EQ(merged.subject, std::nullopt);
}

TEST(FollowUps, PeriodExclusionsAndBounds) {
  AssistantReading previous;
  previous.period = AssistantReadingPeriod{"thisMonth"};
  previous.excludeCategories = Terms{"rent"};
  previous.excludePayees = Terms{"bank"};
  previous.minimumAmount = "10";
  previous.maximumAmount = "100";

  AssistantReading current;
  current.period = AssistantReadingPeriod{"lastMonth"};
  // An empty list does not count as a new exclusion, so "bank" survives the first merge below.
  current.excludePayees = Terms{};
  current.maximumAmount = "50";
  AssistantReading merged = followUpReading(current, previous, foldQuestion("and over 10"));
  EXPECT_EQ(merged.period, previous.period);  // no time word
  EXPECT_EQ(merged.excludeCategories, Terms{"rent"});
  EXPECT_EQ(merged.excludePayees, Terms{"bank"});
  EXPECT_EQ(merged.minimumAmount, "10");
  // The bounds merge one by one: the new maximum of 50 replaces 100 while the minimum of 10
  // carries over.
  EXPECT_EQ(merged.maximumAmount, "50");

  current.excludePayees = Terms{"shop"};
  merged = followUpReading(current, previous, foldQuestion("and last month"));
  EXPECT_EQ(merged.period, current.period);
  EXPECT_EQ(merged.excludePayees, Terms{"shop"});
  // Once the current reading excludes something, the earlier exclusions go together: "shop"
  // replaces "bank", and "rent" is dropped although no new category was given.
  EXPECT_EQ(merged.excludeCategories, std::nullopt);
}

}  // namespace
}  // namespace follow_ups_test
}  // namespace coffer
