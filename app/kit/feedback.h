// Sensory feedback: screens name the kind of event and the kit maps it to
// what the desktop plays. A desktop computer has no haptics, so the
// program's sink plays nothing; tests record what would have been played.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace coffer::kit {

enum class FeedbackKind { success, completion, confirmation, error, warning, impact };

// What the platform is asked to play.
struct PlatformFeedback {
  enum class Type { success, error, warning, impact, selection };
  Type type = Type::success;
  // For an impact: medium weight at full intensity.
  enum class Weight { light, medium, heavy };
  Weight weight = Weight::medium;
  double intensity = 1.0;
  bool operator==(const PlatformFeedback&) const = default;
};

PlatformFeedback platformFeedback(FeedbackKind kind) noexcept;
PlatformFeedback selectionFeedback() noexcept;

class FeedbackSink {
 public:
  virtual ~FeedbackSink() = default;
  virtual void play(const PlatformFeedback& feedback) = 0;
};

// The program's sink: plays nothing.
class NoFeedbackSink final : public FeedbackSink {
 public:
  void play(const PlatformFeedback&) override {}
};

// Feedback of a kind that fires on a watched value's changes for which
// `when(old, new)` holds, played on `sink` (not owned, outlives the
// trigger). Lives on the user-interface thread.
template <class T>
class FeedbackTrigger {
 public:
  FeedbackTrigger(FeedbackSink& sink, FeedbackKind kind, T initial,
                  std::function<bool(const T&, const T&)> when)
      : sink_(sink), kind_(kind), value_(std::move(initial)), when_(std::move(when)) {}

  // Judges a change afresh each time; an unchanged value plays nothing.
  void update(T value) {
    if (value == value_) return;
    T old = std::exchange(value_, std::move(value));
    if (when_(old, value_)) sink_.play(platformFeedback(kind_));
  }
  const T& value() const noexcept { return value_; }

 private:
  FeedbackSink& sink_;
  FeedbackKind kind_;
  T value_;
  std::function<bool(const T&, const T&)> when_;
};

// Selection feedback: plays on a change to a present value, never on one to
// absent.
template <class T>
class SelectionFeedbackTrigger {
 public:
  explicit SelectionFeedbackTrigger(FeedbackSink& sink, std::optional<T> initial = std::nullopt)
      : sink_(sink), value_(std::move(initial)) {}

  void update(std::optional<T> value) {
    if (value == value_) return;
    value_ = std::move(value);
    if (value_.has_value()) sink_.play(selectionFeedback());
  }

 private:
  FeedbackSink& sink_;
  std::optional<T> value_;
};

}  // namespace coffer::kit
