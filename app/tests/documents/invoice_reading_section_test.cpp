/*
 * Checks the path from a read invoice to what the user can accept from it. An InvoiceOffer
 * compares a reading with a transaction and sets the default choices, `invoiceReadingLines` turns
 * the offer into labels and notes, and InvoiceReadingSection shows them as toggles bound to an
 * InvoiceChoice. Most tests compare the lines without a widget; the last one drives the section
 * through reading, offer and failure. The wording depends on the published language, on the day
 * passed in and, for Spanish, on the ICU default locale.
 */
#include "app/documents/invoice_reading_section.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace invoice_reading_section_test {
namespace {

using Kind = InvoiceReadingLines::Kind;

// Passed in explicitly, so the rule about showing the year does not depend on the clock.
const CalendarDate kToday{2026, 3, 15};
const Uuid kAccount = Uuid::random();
const Uuid kCategory = Uuid::random();

// A spending of 100.00 € on 1 March with one category.
LedgerTransaction spending(std::optional<CalendarDate> invoiceDate = std::nullopt,
                           std::optional<std::int64_t> vatRate = std::nullopt) {
  LedgerTransaction transaction =
      testing::makeCategorised(kAccount, kCategory, -10000, {2026, 3, 1});
  // These two are what the transaction already has; an offer compares the reading with them and
  // names them in its "Instead of" lines.
  transaction.invoiceDate = invoiceDate;
  transaction.vatRate = vatRate;
  return transaction;
}

// The issuer is filled in here, so a reading from this helper counts as read even when the rest is
// missing. Rates are in hundredths of a percent: 1050 is 10.5%.
InvoiceReading read(std::optional<CalendarDate> date, std::optional<std::int64_t> vatRate,
                    std::optional<Money> total = std::nullopt, bool otherCurrency = false) {
  return InvoiceReading{"Lumen Supplies", std::move(total), date, vatRate, otherCurrency};
}

class InvoiceReadingLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // The language is process-wide and the Spanish test changes it, so English is put back for
  // whatever runs next.
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(InvoiceReadingLinesTest, WhileReadingOnlyTheProgressLineAndWithoutAReadingNothingRead) {
  // This offer has both a date and a rate to propose, yet while reading is in progress the result
  // must equal default lines: the flag wins over the offer.
  const InvoiceOffer offer(read(CalendarDate{2026, 2, 20}, 1000), spending());
  EXPECT_EQ(invoiceReadingLines(offer, true, kToday), InvoiceReadingLines{});
  EXPECT_EQ(invoiceReadingLines(std::nullopt, false, kToday).kind, Kind::nothingRead);
  const InvoiceOffer empty(InvoiceReading{}, spending());
  EXPECT_EQ(invoiceReadingLines(empty, false, kToday).kind, Kind::nothingRead);

  // Only the issuer read: something was read, nothing to offer.
  const InvoiceOffer issuer(read(std::nullopt, std::nullopt), spending());
  const InvoiceReadingLines lines = invoiceReadingLines(issuer, false, kToday);
  EXPECT_EQ(lines.kind, Kind::offer);
  EXPECT_FALSE(lines.date || lines.vat || lines.totalNote);
  EXPECT_TRUE(lines.nothingToChange);
}

TEST_F(InvoiceReadingLinesTest, TheTogglesShowOnlyWhatDiffersAndSayWhatTheyReplace) {
  // The toggle fields say what is shown, the `takes` fields what is chosen by default. A default
  // is on where the transaction has no value of its own and off where it has one, even when the
  // values agree and no toggle appears. For example, a spending at 21% read as 10% gets the
  // toggle, switched off, with "Instead of 21%".
  struct Case {
    const char* name;
    LedgerTransaction transaction;
    InvoiceReading reading;
    bool dateToggle;
    bool dateInsteadOf;
    bool takesDate;
    std::optional<std::string> vatLabel;
    std::optional<std::string> vatInsteadOf;
    bool takesVAT;
  };
  const CalendarDate invoiceDay{2026, 2, 20};
  const std::vector<Case> cases{
      {"invoice dated the transaction's day",
       spending(),
       read(CalendarDate{2026, 3, 1}, {}),
       false,
       false,
       true,
       {},
       {},
       true},
      {"invoice dated its invoice date",
       spending(invoiceDay),
       read(invoiceDay, {}),
       false,
       false,
       false,
       {},
       {},
       true},
      {"another day, no invoice date",
       spending(),
       read(invoiceDay, {}),
       true,
       false,
       true,
       {},
       {},
       true},
      {"another day than its invoice date",
       spending(CalendarDate{2026, 2, 2}),
       read(invoiceDay, {}),
       true,
       true,
       false,
       {},
       {},
       true},
      {"the same rate", spending({}, 2100), read({}, 2100), false, false, true, {}, {}, false},
      {"another rate", spending({}, 2100), read({}, 1000), false, false, true, "Use its VAT, 10%",
       "Instead of 21%", false},
      {"a rate without one",
       spending(),
       read({}, 1050),
       false,
       false,
       true,
       "Use its VAT, 10.5%",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InvoiceOffer offer(c.reading, c.transaction);
    const InvoiceReadingLines lines = invoiceReadingLines(offer, false, kToday);
    ASSERT_EQ(lines.kind, Kind::offer);
    EXPECT_EQ(lines.date.has_value(), c.dateToggle);
    if (lines.date) {
      // Only the start is compared; the date that follows depends on formatting.
      EXPECT_EQ(lines.date->label.rfind("Count it on the invoice’s date, ", 0), 0u);
      EXPECT_EQ(lines.date->insteadOf.has_value(), c.dateInsteadOf);
      if (lines.date->insteadOf) {
        EXPECT_EQ(lines.date->insteadOf->rfind("Instead of ", 0), 0u);
      }
    }
    EXPECT_EQ(offer.takesDateByDefault, c.takesDate);
    EXPECT_EQ(lines.vat ? std::optional(lines.vat->label) : std::nullopt, c.vatLabel);
    EXPECT_EQ(lines.vat ? lines.vat->insteadOf : std::nullopt, c.vatInsteadOf);
    EXPECT_EQ(offer.takesVATByDefault, c.takesVAT);
    // The claim that nothing needs changing must not stand beside a toggle. The reverse is not
    // required here, since a note about the total also rules the claim out.
    EXPECT_FALSE(lines.nothingToChange && (lines.date || lines.vat));
  }
}

TEST_F(InvoiceReadingLinesTest, TheYearIsShownOnlyForAnotherYear) {
  const InvoiceOffer thisYear(read(CalendarDate{2026, 2, 20}, {}), spending());
  const InvoiceOffer lastYear(read(CalendarDate{2025, 12, 1}, {}), spending());
  // Both dates differ from the spending's 1 March, so each offer has a date line to dereference.
  // 2025 is named because it is not the year of kToday.
  EXPECT_EQ(invoiceReadingLines(thisYear, false, kToday).date->label.find("2026"),
            std::string::npos);
  EXPECT_NE(invoiceReadingLines(lastYear, false, kToday).date->label.find("2025"),
            std::string::npos);
}

TEST_F(InvoiceReadingLinesTest, ATotalOtherThanThePaidAmountGetsTheNoteOnlyInItsCurrency) {
  const Money eur120(12000, CurrencyCode::eur());
  // The invoice says 120.00 € and the spending paid 100.00 €, with no date or rate read, so the
  // note is the only line.
  const InvoiceOffer differs(read({}, {}, eur120), spending());
  const InvoiceReadingLines lines = invoiceReadingLines(differs, false, kToday);
  ASSERT_TRUE(lines.totalNote);
  EXPECT_EQ(lines.totalNote->rfind("The invoice says ", 0), 0u);
  // Just the digits are searched for, so the place of the currency symbol does not matter.
  EXPECT_NE(lines.totalNote->find("120"), std::string::npos);
  EXPECT_NE(lines.totalNote->find("; the transaction, "), std::string::npos);
  EXPECT_NE(lines.totalNote->find("100"), std::string::npos);
  EXPECT_EQ(lines.totalNote->find('-'), std::string::npos);  // without signs
  EXPECT_FALSE(lines.nothingToChange);

  const InvoiceOffer dollars(read({}, {}, Money(12000, CurrencyCode("USD"))), spending());
  const InvoiceOffer printsOther(read({}, {}, eur120, true), spending());
  const InvoiceOffer matches(read({}, {}, Money(10000, CurrencyCode::eur())), spending());
  // Three reasons for silence: a total in dollars, a differing euro total on an invoice marked as
  // also using another currency, and a total equal to the 10000 paid. With no note and no toggle,
  // each must say there is nothing to change.
  for (const InvoiceOffer& offer : {dollars, printsOther, matches}) {
    const InvoiceReadingLines quiet = invoiceReadingLines(offer, false, kToday);
    EXPECT_FALSE(quiet.totalNote);
    EXPECT_TRUE(quiet.nothingToChange);
  }
}

// The system locale for the length of a test.
class InvoiceLocaleScope {
 public:
  // The old default is copied before it is replaced. ICU functions return without acting when the
  // status passed in is already a failure, hence the fresh U_ZERO_ERROR for each call.
  explicit InvoiceLocaleScope(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  ~InvoiceLocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }

 private:
  icu::Locale saved_;
};

TEST_F(InvoiceReadingLinesTest, SpanishWritesTheRateWithItsComma) {
  // Set before the lines are built, because number formatting follows the ICU default; the scope
  // puts the old locale back when the test ends.
  const InvoiceLocaleScope spain("es_ES");
  publishLanguage(AppLanguage::spanish);
  const InvoiceOffer offer(read({}, 1050), spending({}, 2100));
  const InvoiceReadingLines lines = invoiceReadingLines(offer, false, kToday);
  ASSERT_TRUE(lines.vat);
  // Spanish uses a decimal comma and a no-break space before the percent sign, so 1050 becomes
  // "10,5" and that space keeps number and sign on one line.
  EXPECT_EQ(lines.vat->label, "Usar su IVA, 10,5\u00A0%");
  EXPECT_EQ(lines.vat->insteadOf, "En lugar del 21\u00A0%");
}

TEST_F(InvoiceReadingLinesTest, TheSectionsTogglesWriteOnlyTheBoundChoice) {
  // Date on, VAT off. The binding below captures this variable by reference, so it is declared
  // before the section and outlives it.
  InvoiceChoice choice{true, false};
  const InvoiceOffer offer(read(CalendarDate{2026, 2, 20}, 1000), spending({}, 2100));
  InvoiceReadingSection section(
      std::nullopt, true, kToday,
      kit::Binding<InvoiceChoice>{[&] { return choice; }, [&](InvoiceChoice c) { choice = c; }});
  EXPECT_EQ(section.dateToggle(), nullptr);
  ASSERT_NE(section.message(), nullptr);
  EXPECT_EQ(section.message()->text(), QStringLiteral("Reading the invoice…"));

  // The same section is switched from progress to offer; the widgets are looked up again after
  // each `setReading`, as the set of rows changes.
  section.setReading(offer, false);
  ASSERT_NE(section.dateToggle(), nullptr);
  ASSERT_NE(section.vatToggle(), nullptr);
  EXPECT_TRUE(section.dateToggle()->isChecked());
  EXPECT_FALSE(section.vatToggle()->isChecked());
  ASSERT_NE(section.vatInsteadOf(), nullptr);
  EXPECT_EQ(section.vatInsteadOf()->text(), QStringLiteral("Instead of 21%"));
  // The spending has no invoice date, so there is nothing for the date toggle to replace.
  EXPECT_EQ(section.dateInsteadOf(), nullptr);
  EXPECT_EQ(section.message(), nullptr);

  // Each click must flip its own half and keep the other: {true, false} becomes {true, true}, then
  // {false, true}.
  section.vatToggle()->click();
  section.dateToggle()->click();
  EXPECT_EQ(choice, (InvoiceChoice{false, true}));

  // An offer that goes away takes its toggles with it and leaves the failure message.
  section.setReading(std::nullopt, false);
  EXPECT_EQ(section.dateToggle(), nullptr);
  EXPECT_EQ(section.message()->text(), QStringLiteral("Nothing could be read from this file."));
}

}  // namespace
}  // namespace invoice_reading_section_test
}  // namespace coffer
