// A feedback sink that keeps what it was asked to play, in order.
#pragma once

#include <vector>

#include "app/kit/feedback.h"

namespace coffer::testing_support {

class RecordingFeedbackSink final : public kit::FeedbackSink {
 public:
  void play(const kit::PlatformFeedback& feedback) override { played.push_back(feedback); }
  std::vector<kit::PlatformFeedback> played;
};

}  // namespace coffer::testing_support
