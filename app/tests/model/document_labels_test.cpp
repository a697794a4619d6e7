/*
 * Checks the expiry label and kind titles of documents in English and Spanish, with today passed
 * in as a fixed date and the language and locale set by an InterfaceScope.
 */
#include "app/model/document_labels.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace document_labels_test {
namespace {

using testing::InterfaceScope;

// The expiry label is tested on the end date alone, so the other date is left empty.
DocumentDetails endingOn(CalendarDate end) { return {DocumentKind::warranty, std::nullopt, end}; }

TEST(DocumentLabels, WhereADocumentStandsOnTheTenthOfMarch) {
  const CalendarDate today{2025, 3, 10};
  struct Case {
    CalendarDate end;
    const char* english;
    const char* spanish;
  };
  // Both sides of each boundary: 9 May is 60 days after 10 March and is still counted in days, 10
  // May is the 61st and shows the date. One day before today already counts as ended.
  const Case cases[] = {
      {{2025, 3, 10}, "Ends today", "Termina hoy"},
      {{2025, 3, 11}, "Ends in 1 day", "Termina en 1 día"},
      {{2025, 5, 9}, "Ends in 60 days", "Termina en 60 días"},
      {{2025, 5, 10}, "Until May 10, 2025", "Hasta el 10 may 2025"},
      {{2025, 3, 9}, "Ended on Mar 9, 2025", "Terminó el 9 mar 2025"},
  };
  for (const Case& c : cases) {
    {
      // The inner block ends the English scope before the Spanish one opens.
      InterfaceScope english("en_US", AppLanguage::english);
      EXPECT_EQ(documentExpiryLabel(endingOn(c.end), today), c.english) << c.end.isoString();
    }
    InterfaceScope spanish("es_ES", AppLanguage::spanish);
    EXPECT_EQ(documentExpiryLabel(endingOn(c.end), today), c.spanish) << c.end.isoString();
  }
  // No end date and no details at all both give no label, rather than an empty one.
  EXPECT_EQ(documentExpiryLabel(DocumentDetails{}, today), std::nullopt);
  EXPECT_EQ(documentExpiryLabel(std::nullopt, today), std::nullopt);
}

TEST(DocumentLabels, KindTitles) {
  InterfaceScope english("en_US", AppLanguage::english);
  EXPECT_EQ(documentKindTitle(DocumentKind::invoice), "Invoice");
  EXPECT_EQ(documentKindTitle(DocumentKind::other), "Document");
  // Opens over the English scope. The two end in reverse order, so the original state returns
  // last.
  InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(documentKindTitle(DocumentKind::warranty), "Garantía");
  EXPECT_EQ(documentKindTitle(DocumentKind::contract), "Contrato");
}

}  // namespace
}  // namespace document_labels_test
}  // namespace coffer
