/*
 * Checks which platform feedback a kind stands for and when the two triggers play it. The triggers
 * are given a recording sink in place of a real one, so a test feeds them values through update()
 * and then counts what was played.
 */
#include "app/kit/feedback.h"

#include <gtest/gtest.h>

#include <string>

#include "app/tests/support/recording_feedback_sink.h"

namespace feedback_test {
namespace {

using namespace coffer::kit;
using coffer::testing_support::RecordingFeedbackSink;
using Type = PlatformFeedback::Type;

TEST(FeedbackTest, KindsMapToThePlatformsFeedback) {
  const std::pair<FeedbackKind, PlatformFeedback> cases[] = {
      {FeedbackKind::success, {Type::success}},
      {FeedbackKind::completion, {Type::success}},
      {FeedbackKind::confirmation, {Type::success}},
      {FeedbackKind::error, {Type::error}},
      {FeedbackKind::warning, {Type::warning}},
      {FeedbackKind::impact, {Type::impact, PlatformFeedback::Weight::medium, 1.0}},
  };
  // Success, completion and confirmation share one feedback; impact is the only case here that
  // names a weight.
  for (const auto& [kind, expected] : cases) EXPECT_EQ(platformFeedback(kind), expected);
}

TEST(FeedbackTest, EachChangeIsJudgedAfreshByTheCondition) {
  RecordingFeedbackSink sink;
  // A count that grows plays; one that shrinks does not.
  FeedbackTrigger<int> trigger(sink, FeedbackKind::error, 0,
                               [](const int& old, const int& now) { return now > old; });
  trigger.update(0);  // no change
  trigger.update(2);
  trigger.update(1);
  trigger.update(1);
  trigger.update(3);
  // Going from 0 to 2 and from 1 to 3 plays; from 2 to 1 is a change the condition refuses, and
  // the repeated 1 is no change.
  ASSERT_EQ(sink.played.size(), 2u);
  EXPECT_EQ(sink.played[0].type, Type::error);
  EXPECT_EQ(trigger.value(), 3);
}

TEST(FeedbackTest, SelectionPlaysOnlyWhenAValueIsPresent) {
  RecordingFeedbackSink sink;
  SelectionFeedbackTrigger<std::string> selection(sink);
  selection.update(std::string("March"));  // absent to present
  selection.update(std::string("April"));  // present to another
  selection.update(std::string("April"));  // unchanged
  selection.update(std::nullopt);          // lifted
  selection.update(std::string("May"));
  // March, April and May play. Lifting the value is a change too, but leaves nothing selected and
  // so stays silent.
  ASSERT_EQ(sink.played.size(), 3u);
  for (const PlatformFeedback& f : sink.played) EXPECT_EQ(f.type, Type::selection);
  NoFeedbackSink none;
  none.play(selectionFeedback());  // plays nothing, and does not fail
}

}  // namespace
}  // namespace feedback_test
