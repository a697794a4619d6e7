/*
 * Tells questions about using the app from questions about the user's money, and finds the help
 * topic for the former. isHowTo is a chain of phrase tests whose order matters; topic folds the
 * question, passes it through that chain and then scores the topics by the phrases they share with
 * it.
 */
#include "core/assistant/how_to.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/assistant/figure_cues_internal.h"
#include "core/search/search_hits.h"

namespace coffer::AssistantHowTo {

namespace {

using AssistantCues::containsPhrase;
using AssistantCues::detail::firstWordIs;
using AssistantCues::detail::holds;

constexpr std::array<std::string_view, 15> kAmountQuestions = {
    "cuanto",   "cuanta",         "cuantos",    "cuantas",    "how much",
    "how many", "como voy",       "como llevo", "como estoy", "como va",
    "como van", "how am i doing", "how is my",  "how are my", "how am i"};

constexpr std::array<std::string_view, 4> kQuestionWords = {"como", "donde", "how", "where"};

constexpr std::array<std::string_view, 26> kHowToPhrases = {
    "como",           "donde",           "puedo",          "se puede",
    "para que sirve", "para que sirven", "que es un",      "que es una",
    "que son los",    "que son las",     "hay forma",      "hay manera",
    "how do",         "how can",         "how to",         "where do",
    "where can",      "where is the",    "can i",          "what is a",
    "what is an",     "what does",       "is there a way", "is there a shortcut",
    "hay un atajo",   "hay algun atajo"};

constexpr std::array<std::string_view, 2> kListingPhrases = {"what are", "que son"};
constexpr std::array<std::string_view, 6> kOwnMoneyWords = {"my",  "mis",  "mi",
                                                            "top", "most", "mas"};

// Counts runs of characters between blanks, so repeated or outer blanks add nothing and an empty
// phrase counts 0.
std::int64_t wordCount(std::string_view phrase) {
  std::int64_t count = 0;
  bool inWord = false;
  for (char c : phrase) {
    if (c == ' ') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

// The help topics' words, which the search's help hits read too.
const std::vector<Topic>& topics() {
  // Built on first use and then kept. A Topic holds views, so the text behind the help rows must
  // live as long as this vector.
  static const std::vector<Topic> all = [] {
    std::vector<Topic> built;
    for (const LedgerSearch::WordRow& row : LedgerSearch::helpTopicWords())
      built.push_back({row.id, row.words});
    return built;
  }();
  return all;
}

}  // namespace

std::span<const Topic> howToTopics() { return topics(); }

bool isHowTo(const AssistantCues::Words& question) {
  const std::string_view text = question.text;
  // The two rejections must come before the wider accepting lists: "puedo preguntar" holds "puedo"
  // and "como voy" begins with "como", yet neither is a how-to.
  if (holds(text, AssistantCues::detail::kHelpRequests)) return false;
  if (holds(text, kAmountQuestions)) return false;
  if (firstWordIs(question.words, kQuestionWords)) return true;
  if (holds(text, kHowToPhrases)) return true;
  // A listing phrase alone is ambiguous: "what are tags" is a how-to, "what are my tags" is not.
  if (holds(text, kListingPhrases)) return !holds(text, kOwnMoneyWords);
  return false;
}

std::optional<std::string> topic(std::string_view question) {
  const AssistantCues::Words words = foldQuestion(question);
  if (!isHowTo(words)) return std::nullopt;
  const Topic* best = nullptr;
  std::int64_t bestScore = 0;
  for (const Topic& t : topics()) {
    std::int64_t score = 0;
    // Matches add up, so a three-word phrase and a one-word phrase give 4.
    for (std::string_view p : t.phrases)
      if (containsPhrase(words.text, p)) score += wordCount(p);
    // The strict comparison keeps the earlier topic on a tie.
    if (score >= 1 && (!best || score > bestScore)) {
      best = &t;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  return std::string(best->id);
}

}  // namespace coffer::AssistantHowTo
