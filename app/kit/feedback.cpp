/*
 * Maps each kind of event to what the platform should play; success, completion and confirmation
 * share one type.
 */
#include "app/kit/feedback.h"

namespace coffer::kit {

PlatformFeedback platformFeedback(FeedbackKind kind) noexcept {
  using Type = PlatformFeedback::Type;
  switch (kind) {
    case FeedbackKind::success:
    case FeedbackKind::completion:
    case FeedbackKind::confirmation:
      return {Type::success};
    case FeedbackKind::error:
      return {Type::error};
    case FeedbackKind::warning:
      return {Type::warning};
    case FeedbackKind::impact:
      return {Type::impact, PlatformFeedback::Weight::medium, 1.0};
  }
  // Reached only by a value outside the enumerators; with no `default`, compilers can warn of an
  // unhandled kind.
  return {Type::success};
}

PlatformFeedback selectionFeedback() noexcept { return {PlatformFeedback::Type::selection}; }

}  // namespace coffer::kit
