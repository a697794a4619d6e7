// Questions about using the app rather than about the ledger ("how do I add
// an account"), and the help topic that answers each.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/wording/question_words.h"

namespace coffer::AssistantHowTo {

// A help topic identifier and the folded phrases that point to it.
struct Topic {
  std::string_view id;
  std::span<const std::string_view> phrases;
};

// The topics in the order that settles ties.
std::span<const Topic> howToTopics();

// True when the folded question asks how to use the app.
bool isHowTo(const AssistantCues::Words& question);

// The help topic whose phrases, counted in words, weigh most in a how-to
// question; the earlier topic on a tie; nothing when none occurs.
std::optional<std::string> topic(std::string_view question);

}  // namespace coffer::AssistantHowTo
