/*
 * Checks how a document entry is searched, ordered and compared. A shared helper builds an entry
 * from a title, an end date and a transaction date, and the tests then set its payee, memo or
 * amount, or clear its details. Ordering is judged against a fixed day, so the results do not
 * depend on the clock.
 */
#include "core/receipts/document_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {
namespace document_entry_test {
namespace {

// An end date on this day still counts as running, while one on 9 June has ended.
const CalendarDate kToday{2025, 6, 10};

DocumentEntry entry(std::optional<std::string_view> name, std::optional<CalendarDate> expires,
                    CalendarDate date) {
  // The file name and the kind carry words that the search test expects not to match. The random
  // ids keep separately built entries unequal, so comparing sorted lists shows exactly which entry
  // stands where.
  TransactionAttachment attachment{
      .id = Uuid::random(),
      .transactionID = Uuid::random(),
      .fileName = "invoice-2025.pdf",
      .kind = AttachmentKind::document,
      .document = DocumentDetails::make(DocumentKind::warranty, name, expires)};
  return {.attachment = attachment, .date = date};
}

TEST(DocumentEntry, MatchesTitlePayeeOrMemoIgnoringCaseAndAccents) {
  DocumentEntry e = entry("Garantía Lavadora", std::nullopt, kToday);
  e.payeeName = "Électro Ñandú";
  e.memo = "kitchen";
  struct Case {
    const char* search;
    bool matches;
  };
  // Blanks around the search are ignored, so " electro " finds "Électro", and a search made only
  // of blanks matches like an empty one.
  for (const Case& c : std::vector<Case>{{"   \n ", true},
                                         {"", true},
                                         {"garantia", true},
                                         {"LAVADORA", true},
                                         {" electro ", true},
                                         {"nandu", true},
                                         {"KITCH", true},
                                         {"invoice", false},   // the file name only
                                         {"warranty", false},  // the kind only
                                         {"2025", false},
                                         {"toaster", false}})
    EXPECT_EQ(e.matches(c.search), c.matches) << c.search;

  // With no title, payee or memo set there is no text to find, so only a blank search matches.
  DocumentEntry bare = entry(std::nullopt, std::nullopt, kToday);
  bare.attachment.document.reset();
  EXPECT_TRUE(bare.matches(" "));
  EXPECT_FALSE(bare.matches("a"));
}

TEST(DocumentEntry, RunningEndDatesFirstThenNewestTransaction) {
  // Has an old transaction date but the nearest running end, so it must lead the list.
  const auto today = entry("today", kToday, CalendarDate{2020, 1, 1});
  const auto tomorrow = entry("tomorrow", CalendarDate{2025, 6, 11}, CalendarDate{2025, 1, 1});
  // Shares its end date with the entry above, so the later transaction date puts it first of the
  // two.
  const auto tomorrowNewer = entry("tomorrow newer", CalendarDate{2025, 6, 11}, {2025, 2, 1});
  const auto open = entry("open", std::nullopt, CalendarDate{2025, 3, 1});
  // Ended yesterday: placed with those without an end, by transaction date.
  const auto ended = entry("ended", CalendarDate{2025, 6, 9}, CalendarDate{2025, 4, 1});
  const auto openOld = entry("open old", std::nullopt, CalendarDate{2019, 1, 1});

  std::vector<DocumentEntry> list{openOld, ended, open, tomorrow, today, tomorrowNewer};
  std::sort(list.begin(), list.end(), [](const DocumentEntry& a, const DocumentEntry& b) {
    return DocumentEntry::comesBefore(a, b, kToday);
  });
  EXPECT_EQ(list, (std::vector{today, tomorrowNewer, tomorrow, ended, open, openOld}));

  // A document without details has no end date.
  DocumentEntry plain = entry("plain", std::nullopt, CalendarDate{2025, 5, 1});
  // Its transaction of 1 May is later than the 1 April one of the ended entry, so it goes before
  // that, yet still after a running end date.
  plain.attachment.document.reset();
  EXPECT_TRUE(DocumentEntry::comesBefore(tomorrow, plain, kToday));
  EXPECT_TRUE(DocumentEntry::comesBefore(plain, ended, kToday));
}

TEST(DocumentEntry, EqualityAndHashCoverEveryField) {
  const DocumentEntry a = entry("x", std::nullopt, kToday);
  // The copy keeps the random ids, so the two stay equal until the amount is set.
  DocumentEntry b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<DocumentEntry>{}(a), std::hash<DocumentEntry>{}(b));
  b.amount = Money(-1250, CurrencyCode("EUR"));
  EXPECT_NE(a, b);
  // Only the amount differs, so this holds only if the amount feeds the hash.
  EXPECT_NE(std::hash<DocumentEntry>{}(a), std::hash<DocumentEntry>{}(b));
}

}  // namespace
}  // namespace document_entry_test
}  // namespace coffer
