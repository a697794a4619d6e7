/*
 * Pins the help catalogue from two sides: its structure (ids, order, lookup and the ids that the
 * assistant and the search refer to) and the texts a reader gets to see. The text checks go
 * through shownTexts, so a text newly shown to the reader must be added there to be covered by the
 * tests for empty, foreign-platform and untranslated wording. English texts double as keys into
 * the Spanish catalogue, so rewording one also means rekeying its translation. The tests share no
 * mutable state and can run in any order.
 */
#include "core/help/help_topic.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/assistant/how_to.h"
#include "core/search/search_hits.h"
#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"

namespace coffer {
namespace help_topic_test {
namespace {

// Takes the summary, explanation and example through their accessors, not the raw fields, so the
// checks see the Linux wording wherever one applies. The result holds views, not copies: the texts
// behind them must outlive it.
std::vector<std::string_view> shownTexts(const HelpTopic& topic) {
  return {topic.title, topic.shownSummary(), topic.explanation(), topic.shownExample()};
}

// Counts breaks without overlap by resuming two characters after each hit: "a\n\nb\n\nc" gives 2,
// and three newlines in a row give 1, not 2.
std::size_t paragraphBreaks(std::string_view text) {
  std::size_t count = 0;
  for (auto at = text.find("\n\n"); at != std::string_view::npos; at = text.find("\n\n", at + 2))
    ++count;
  return count;
}

TEST(HelpTopicTest, TheCatalogueHoldsEveryTopicOnceInDisplayOrder) {
  const std::vector<std::string_view> ids = {
      "newAccount",   "recordTransaction", "transfer",       "splitting",      "editDelete",
      "joining",      "searchFilter",      "accountBalance", "archiveAccount", "deleteAccount",
      "accountTypes", "receipts",          "receiptItems",   "scanShortcut",   "envelopes",
      "assignMove",   "targets",           "commitments",    "reminders",      "reports",
      "analyze",      "assistant",         "rules",          "importing",      "reconcile",
      "currencies",   "payeesAndTags",     "categories",     "exportBackup",   "hideAmounts",
      "appLock",      "language",          "updates"};
  const auto catalogue = HelpTopic::catalogue();
  // Must stop the test on failure, since the loop below indexes the catalogue by the length of the
  // expected list.
  ASSERT_EQ(catalogue.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(catalogue[i].id, ids[i]) << i;
  EXPECT_EQ(catalogue.front().title, "Adding an account");
  EXPECT_EQ(catalogue.back().title, "Keeping Tallyfern up to date");
  for (const HelpTopic& topic : catalogue) {
    SCOPED_TRACE(std::string(topic.id));
    EXPECT_FALSE(topic.symbol.empty());
    for (std::string_view text : shownTexts(topic)) EXPECT_FALSE(text.empty());
  }
  EXPECT_EQ(HelpTopic::topic("receipts")->place, std::nullopt);
  EXPECT_EQ(HelpTopic::topic("reminders")->place, Destination::settings);
  EXPECT_EQ(HelpTopic::topic("currencies")->place, Destination::rates);
}

TEST(HelpTopicTest, LookupIsByTheExactId) {
  ASSERT_TRUE(HelpTopic::topic("envelopes"));
  EXPECT_EQ(HelpTopic::topic("envelopes")->title, "Budget");
  // Near misses only: a capital, a trailing space, nothing, and "budget", which is this topic's
  // title in lower case and not its id.
  for (std::string_view id : {"Envelopes", "envelopes ", "", "budget", "nope"})
    EXPECT_EQ(HelpTopic::topic(id), std::nullopt) << id;
}

TEST(HelpTopicTest, ThePageExplainsWithTheLinuxWordingElseTheBody) {
  // The other desktop's wording adapted: Ctrl in place of Command.
  const HelpTopic record = *HelpTopic::topic("recordTransaction");
  // 42 is the length of the expected opening, so the two must change together; the text after it
  // is not pinned here.
  EXPECT_EQ(record.explanation().substr(0, 42), "Choose New in the toolbar, or press Ctrl+N");
  EXPECT_NE(record.explanation(), record.mac);
  // A desktop wording that names nothing of another platform holds as it is.
  const HelpTopic edit = *HelpTopic::topic("editDelete");
  EXPECT_EQ(edit.explanation(), *edit.mac);
  // Without either, the body, paragraph breaks and all.
  const HelpTopic split = *HelpTopic::topic("splitting");
  EXPECT_EQ(split.linuxWording, std::nullopt);
  EXPECT_EQ(split.explanation(), split.body);
  EXPECT_EQ(paragraphBreaks(split.explanation()), 2u);
  // A body naming phones gets its own Linux wording; so do a summary and an
  // example.
  EXPECT_EQ(HelpTopic::topic("joining")->explanation().find("Android"), std::string_view::npos);
  const HelpTopic lock = *HelpTopic::topic("appLock");
  // The Linux wording is applied on the way out: the summary field itself keeps the original, as
  // the next check shows.
  EXPECT_EQ(lock.shownSummary(), "Your system password to open Tallyfern.");
  EXPECT_EQ(lock.summary, "Face ID, Touch ID or your fingerprint to open Tallyfern.");
  EXPECT_EQ(HelpTopic::topic("language")->shownExample(),
            "Your computer is in English and you want Tallyfern in Spanish: choose Español.");
}

// Nor does one speak of touching the screen.
TEST(HelpTopicTest, NoShownTextNamesAnotherPlatformInEitherLanguage) {
  // Word boundaries keep longer words out: "tap" and "taps" match, "tape" does not. Spanish
  // "pulsa" is refused only before an article, so "pulsa Ctrl+N" passes. Adjacent literals are
  // joined, so a space at the end of a piece belongs to the phrase it splits.
  const std::regex otherPlatform(
      "\\bMac\\b|iPhone|Android|Command-|Option-|Touch ID|Face ID|fingerprint|huella|Control "
      "Cent|Centro de control|\\bShortcuts\\b|\\bAtajos\\b|App Store|Google Play|menu bar|barra "
      "de menús|Quick Settings|Ajustes rápidos|\\bphone\\b|teléfono|\\b[Tt]ap(s|ped|ping)?\\b|"
      "\\b[Ss]wip|press and hold|\\btoque\\b|\\b[Pp]ulsa (un|una|uno|la|el)\\b|Púlsal|"
      "\\bpulsarl|[Mm]antén pulsad");
  for (const HelpTopic& topic : HelpTopic::catalogue()) {
    for (std::string_view text : shownTexts(topic)) {
      for (TextCatalogue catalogue : {TextCatalogue::english, TextCatalogue::spanish}) {
        const std::string shown(catalogueText(catalogue, text));
        EXPECT_FALSE(std::regex_search(shown, otherPlatform)) << topic.id << ": " << shown;
      }
    }
  }
}

TEST(HelpTopicTest, EveryShownTextHasItsSpanishWordingWithTheSameParagraphs) {
  std::vector<std::string_view> keys = {"How it works", "For example"};
  for (const HelpTopic& topic : HelpTopic::catalogue())
    for (std::string_view text : shownTexts(topic)) keys.push_back(text);
  for (std::string_view key : keys) {
    const std::string_view spanish = catalogueText(TextCatalogue::spanish, key);
    // Differing from the key is what counts as translated, so a text spelled alike in both
    // languages would fail here.
    EXPECT_NE(spanish, key) << key;
    EXPECT_EQ(paragraphBreaks(spanish), paragraphBreaks(key)) << key;
  }
}

TEST(HelpTopicTest, EveryLinuxWordingIsOneOriginalsOwn) {
  std::set<std::string_view> originals;
  for (const LinuxWording& row : linuxWordings()) {
    // The insertion reports false for an original already seen. Lookup goes by the original alone,
    // so two rows sharing one could not both get their own wording back.
    EXPECT_TRUE(originals.insert(row.original).second) << row.original;
    EXPECT_NE(row.original, row.onLinux);
    EXPECT_EQ(wordedForLinux(row.original), row.onLinux);
  }
  // A text without a row is told apart by linuxWordingOf, while wordedForLinux hands the text back
  // unchanged.
  EXPECT_EQ(linuxWordingOf("Budget"), std::nullopt);
  EXPECT_EQ(wordedForLinux("Budget"), "Budget");
}

// Every topic another part of the program can name exists.
TEST(HelpTopicTest, TheAssistantAndTheSearchNameOnlyCataloguedTopics) {
  for (const auto& topic : AssistantHowTo::howToTopics())
    EXPECT_TRUE(HelpTopic::topic(topic.id)) << topic.id;
  for (const auto& row : LedgerSearch::helpTopicWords())
    EXPECT_TRUE(HelpTopic::topic(row.id)) << row.id;
  // The loop above passes on an empty list, so this makes sure it had something to check.
  EXPECT_FALSE(LedgerSearch::helpTopicWords().empty());
}

}  // namespace
}  // namespace help_topic_test
}  // namespace coffer
