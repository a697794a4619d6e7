/*
 * Checks the order of names under a locale's rules, and how the comparers are handed out: one
 * shared instance for each locale, and one for the system's current locale.
 */
#include "core/support/name_order.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace coffer {
namespace name_order_test {
namespace {

TEST(NameOrder, DigitsByValueCaseIgnoredAccentsKept) {
  const NameOrder& en = NameOrder::forLocale("en");
  struct Case {
    const char* a;
    const char* b;
    std::weak_ordering expected;
  } cases[] = {
      {"Item 2", "Item 10", std::weak_ordering::less},
      {"item 10", "Item 9", std::weak_ordering::greater},
      {"apple", "Banana", std::weak_ordering::less},  // not code-unit order
      {"FOOD", "food", std::weak_ordering::equivalent},
      {"Cafe", "Café", std::weak_ordering::less},
      {"", "a", std::weak_ordering::less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(en.compare(c.a, c.b), c.expected) << c.a << " / " << c.b;
    // less must agree with compare on the same pair. For "FOOD" and "food", which are equivalent,
    // it must be false.
    EXPECT_EQ(en.less(c.a, c.b), c.expected < 0) << c.a << " / " << c.b;
  }
}

TEST(NameOrder, FollowsTheLocale) {
  // Spanish has ñ as a letter of its own between n and o. Swedish puts ä after z, while English
  // sorts it as an accented a, so the same two words change places below.
  EXPECT_TRUE(NameOrder::forLocale("es").less("nube", "ñu"));
  EXPECT_TRUE(NameOrder::forLocale("es").less("ñu", "oso"));
  EXPECT_TRUE(NameOrder::forLocale("en").less("äpple", "zebra"));
  EXPECT_TRUE(NameOrder::forLocale("sv").less("zebra", "äpple"));
}

TEST(NameOrder, OneSharedInstancePerLocale) {
  const NameOrder& a = NameOrder::forLocale("es_ES");
  // Both spellings of the locale lead to the same object, which the addresses prove. The language
  // without a region is a different one.
  EXPECT_EQ(&a, &NameOrder::forLocale("es-ES"));
  EXPECT_NE(&a, &NameOrder::forLocale("es"));
  EXPECT_EQ(a.localeID(), "es_ES");

  // The vector has its full size before the threads start, so each can write to its own slot
  // without a lock and no slot moves.
  std::vector<const NameOrder*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot] {
      // Nothing earlier in these tests asks for de_AT, so the threads may meet while the instance
      // is first made. All of them must still get the same one.
      const NameOrder& order = NameOrder::forLocale("de_AT");
      for (int i = 0; i < 200; ++i) EXPECT_TRUE(order.less("Item 9", "item 10"));
      slot = &order;
    });
  // The slots are read only after the joins, which make the threads' writes visible here.
  for (auto& t : threads) t.join();
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](auto* p) { return p == seen[0]; }));
}

TEST(NameOrder, CurrentIgnoresThePosixVariant) {
  icu::Locale saved = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  const NameOrder& current = NameOrder::current();
  // The default is put back before the results are checked. The reference taken above must go on
  // naming en_US, whatever the default is by then.
  icu::Locale::setDefault(saved, status);
  EXPECT_EQ(current.localeID(), "en_US");
  EXPECT_EQ(current.compare("a", "B"), std::weak_ordering::less);
}

}  // namespace
}  // namespace name_order_test
}  // namespace coffer
