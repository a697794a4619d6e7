/*
 * Checks the parts of SearchReading that work on words already split: whether there is enough to
 * search for, which terms remain once the amount's words are taken out, and which month a word
 * names. Readings are built by hand with only the fields a test needs, so no query is parsed.
 */
#include "core/search/search_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace search_reading_test {
namespace {

SearchReading withTerms(std::vector<std::string> terms) {
  SearchReading reading;
  reading.terms = std::move(terms);
  return reading;
}

TEST(SearchReadingTest, HasContent) {
  EXPECT_TRUE(withTerms({"ab"}).hasContent());
  EXPECT_FALSE(withTerms({"x"}).hasContent());
  EXPECT_FALSE(withTerms({}).hasContent());
  EXPECT_TRUE(withTerms({"x", "y"}).hasContent());
  // One user-perceived character of several bytes is still one.
  EXPECT_FALSE(withTerms({"e\xCC\x81"}).hasContent());

  auto amount = withTerms({});
  amount.amounts = {Money(100, CurrencyCode("EUR"))};
  EXPECT_TRUE(amount.hasContent());
  auto window = withTerms({});
  window.window = DateWindow::lastDays(7);
  EXPECT_TRUE(window.hasContent());
}

TEST(SearchReadingTest, TermsWithoutAmountWordsTakeOneEqualTermEach) {
  // One amount word removes one equal term, so the first 12 goes and the second stays.
  auto reading = withTerms({"12", "leche", "12"});
  reading.amountWords = {"12"};
  EXPECT_EQ(reading.termsWithoutAmountWords(), (std::vector<std::string>{"leche", "12"}));
  reading = withTerms({"cafe", "12"});
  // 50 equals no term and is passed over.
  reading.amountWords = {"12", "50"};
  EXPECT_EQ(reading.termsWithoutAmountWords(), (std::vector<std::string>{"cafe"}));
}

TEST(SearchReadingTest, MonthNamed) {
  const std::vector<std::string> words = {"Marzo", "setiembre", "pan"};
  EXPECT_EQ(SearchReading::monthNamed(-1, words), std::nullopt);
  // 3 is one past the last index and, like -1, gives no month instead of reading outside the
  // words.
  EXPECT_EQ(SearchReading::monthNamed(3, words), std::nullopt);
  EXPECT_EQ(SearchReading::monthNamed(0, words), 3);
  EXPECT_EQ(SearchReading::monthNamed(1, words), 9);
  EXPECT_EQ(SearchReading::monthNamed(2, words), std::nullopt);
}

TEST(SearchReadingTest, WordSetsAndEquality) {
  EXPECT_EQ(SearchReading::windowConnectorWords().size(), 15u);
  EXPECT_EQ(SearchReading::currencyWords().size(), 7u);
  EXPECT_EQ(SearchReading::stopWords().size(), 16u);
  EXPECT_TRUE(SearchReading::currencyWords().count("dolares"));

  auto a = withTerms({"pan"});
  auto b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<SearchReading>{}(a), std::hash<SearchReading>{}(b));
  // Having a window text at all sets the reading apart from one without.
  b.windowText = "";
  EXPECT_NE(a, b);
  // Starts again from a, so that the window is the only difference.
  b = a;
  b.window = DateWindow::lastDays(1);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace search_reading_test
}  // namespace coffer
