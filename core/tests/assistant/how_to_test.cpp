#include "core/assistant/how_to.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace coffer {
namespace how_to_test {
namespace {

TEST(HowTo, TopicOfAQuestion) {
  struct Case {
    const char* question;
    std::optional<std::string> topic;
  };
  const Case cases[] = {
      {"How do I add an account?", "newAccount"},
      {"how much did I spend on budget", std::nullopt},
      {"help", std::nullopt},
      {"What can you do?", std::nullopt},
      {"what are my subscriptions", std::nullopt},
      {"what are subscriptions", "commitments"},
      // "scan", "scan a receipt" and "receipt" together outweigh every topic.
      {"how do I scan a receipt", "receipts"},
      {"where is the budget", "envelopes"},
      // "merge" alone would be joining; "merge payees" and "payees" weigh more.
      {"how do I merge payees", "payeesAndTags"},
      {"how do I fly", std::nullopt},
      {"como", std::nullopt},
      {"", std::nullopt},
      // Accents and signs fold away; the apostrophe splits "account's".
      {"¿Cómo borro una cuenta?", "deleteAccount"},
      {"where do I see an account's transactions", "accountBalance"},
      // A how-to phrase past the first word.
      {"is there a way to change the language", "language"},
      // Not a how-to question at all: no first question word and no phrase.
      {"budget for food", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AssistantHowTo::topic(c.question), c.topic) << c.question;
}

TEST(HowTo, EqualScoresKeepTheEarlierTopic) {
  // "transfer" (transfer) and "split" (splitting) both score 1.
  EXPECT_EQ(AssistantHowTo::topic("how do I split a transfer"), "transfer");
}

TEST(HowTo, TopicTableHasEveryIdentifierOnce) {
  std::set<std::string_view> ids;
  for (const auto& t : AssistantHowTo::howToTopics()) {
    EXPECT_FALSE(t.phrases.empty()) << t.id;
    EXPECT_TRUE(ids.insert(t.id).second) << t.id;
  }
  EXPECT_EQ(ids.size(), 33u);
}

}  // namespace
}  // namespace how_to_test
}  // namespace coffer
