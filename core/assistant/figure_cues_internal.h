// The tests that figure-cue readers make on a folded question.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues::detail {

// Questions about the assistant itself ("what can I ask"), not the app.
inline constexpr std::array<std::string_view, 19> kHelpRequests = {"que puedo preguntar",
                                                                   "que puedo preguntarte",
                                                                   "que te puedo preguntar",
                                                                   "que sabes hacer",
                                                                   "que puedes hacer",
                                                                   "en que me puedes ayudar",
                                                                   "ayuda",
                                                                   "ayudame",
                                                                   "what can i ask",
                                                                   "what can you do",
                                                                   "puedo preguntarte",
                                                                   "puedo preguntar",
                                                                   "can i ask",
                                                                   "te puedo preguntar",
                                                                   "what do you know",
                                                                   "help",
                                                                   "how does this work",
                                                                   "como funciona esto",
                                                                   "que preguntas"};

// The question holds one of the phrases as whole words.
inline bool holds(std::string_view text, std::span<const std::string_view> phrases) {
  for (std::string_view phrase : phrases)
    if (containsPhrase(text, phrase)) return true;
  return false;
}

// Some word begins with one of the prefixes.
inline bool startsWith(std::span<const std::string> words,
                       std::span<const std::string_view> prefixes) {
  return anyWordStarts(prefixes, words);
}

// The first word (the empty text when there is none) is one of the entries.
inline bool firstWordIs(std::span<const std::string> words,
                        std::span<const std::string_view> entries) {
  const std::string_view first = words.empty() ? std::string_view() : words.front();
  for (std::string_view entry : entries)
    if (entry == first) return true;
  return false;
}

// Some word is a whole decimal number within int64.
inline bool hasNumberWord(std::span<const std::string> words) {
  for (const std::string& word : words)
    if (integerValue(word)) return true;
  return false;
}

inline FigureCue cue(AssistantFunction function, std::string_view figure) {
  return FigureCue{function, std::string(figure)};
}

}  // namespace coffer::AssistantCues::detail
