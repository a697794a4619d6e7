/*
 * Checks what is offered when the reading of an invoice is set against a transaction: a date, a
 * VAT rate, a title and a warning about the total. Small builders make the entries, the
 * transaction and the reading, and each offer is built from one reading and one transaction. The
 * last test passes the user's ticks and the same transaction back to the offer to get the
 * resulting change.
 */
#include "core/receipts/invoice_offer.h"

#include <gtest/gtest.h>

#include <vector>

namespace coffer {
namespace invoice_offer_test {
namespace {

Money eur(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }
Money usd(std::int64_t cents) { return Money(cents, CurrencyCode::usd()); }
CalendarDate day(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }

const Uuid account = Uuid::random();
const Uuid food = Uuid::random();
const Uuid home = Uuid::random();

// An entry without a category is a leg, the side that moves money in an account. The offer takes
// the paid amount from legs, so the missing category matters here.
Entry leg(Money amount) { return {Uuid::random(), account, std::nullopt, std::move(amount)}; }
Entry spent(const Uuid& category, Money amount) {
  return {Uuid::random(), account, category, std::move(amount)};
}

LedgerTransaction transaction(std::vector<Entry> entries,
                              std::optional<CalendarDate> invoiceDate = std::nullopt,
                              std::optional<std::int64_t> vatRate = std::nullopt) {
  LedgerTransaction t;
  t.id = Uuid::random();
  // The date cases depend on this day: an invoice read as 5 March 2024 equals the transaction's
  // own date and offers nothing.
  t.date = day(2024, 3, 5);
  t.entries = std::move(entries);
  t.invoiceDate = invoiceDate;
  t.vatRate = vatRate;
  return t;
}

// 121.00 euros leave the account and land in one category. The leg is negative, yet the paid
// amount is expected as positive 12100.
const std::vector<Entry> expense = {leg(eur(-12100)), spent(food, eur(12100))};

// The total comes last here, though the reading takes it before the date and the rate, so callers
// can leave it out.
InvoiceReading reading(std::optional<CalendarDate> date, std::optional<std::int64_t> rate = {},
                       std::optional<Money> total = {}) {
  return {"Ferreteria", total, date, rate, false};
}

TEST(InvoiceOffer, OffersADateOnlyWhenItChangesSomething) {
  const struct {
    const char* name;
    LedgerTransaction t;
    std::optional<CalendarDate> read;
    std::optional<CalendarDate> date;
    std::optional<CalendarDate> replaces;
    // Follows whether the transaction already has an invoice date, not whether a date is offered:
    // "nothing read" expects true, while "replaces" expects false so that a stored date is not
    // overwritten unasked.
    bool byDefault;
  } cases[] = {
      {"same as the date", transaction(expense, day(2024, 2, 20)), day(2024, 3, 5), std::nullopt,
       std::nullopt, false},
      {"new", transaction(expense), day(2024, 3, 1), day(2024, 3, 1), std::nullopt, true},
      {"replaces", transaction(expense, day(2024, 2, 28)), day(2024, 3, 1), day(2024, 3, 1),
       day(2024, 2, 28), false},
      {"same as the invoice date", transaction(expense, day(2024, 3, 1)), day(2024, 3, 1),
       std::nullopt, std::nullopt, false},
      {"nothing read", transaction(expense), std::nullopt, std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    const InvoiceOffer offer(reading(c.read), c.t);
    EXPECT_EQ(offer.date, c.date) << c.name;
    EXPECT_EQ(offer.replacesDate, c.replaces) << c.name;
    EXPECT_EQ(offer.takesDateByDefault, c.byDefault) << c.name;
    // These readings carry no rate, so the date alone decides whether there is something to offer.
    EXPECT_EQ(offer.offersSomething(), c.date.has_value()) << c.name;
  }
}

TEST(InvoiceOffer, OffersARateAndTicksItForOneCategory) {
  // Rates are in hundredths of a percent, so 2100 is 21%. Reading the rate that is already stored
  // offers nothing.
  const InvoiceOffer same(reading({}, 2100), transaction(expense, {}, 2100));
  EXPECT_EQ(same.vatRate, std::nullopt);
  EXPECT_FALSE(same.offersSomething());

  // A different stored rate is still offered for replacement, 2100 over 1000, but is left
  // unticked.
  const InvoiceOffer replacing(reading({}, 2100), transaction(expense, {}, 1000));
  EXPECT_EQ(replacing.vatRate, 2100);
  EXPECT_EQ(replacing.replacesVAT, 1000);
  EXPECT_FALSE(replacing.takesVATByDefault);

  // The tick depends on distinct categories, not on the number of entries: food twice counts once
  // and is ticked, food and home are not, and a transfer without a category is ticked.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    bool byDefault;
  } cases[] = {
      {"two categories", {leg(eur(-300)), spent(food, eur(100)), spent(home, eur(200))}, false},
      {"one category in two entries",
       {leg(eur(-300)), spent(food, eur(100)), spent(food, eur(200))},
       true},
      {"transfer", {leg(eur(-300)), leg(eur(300))}, true},
  };
  for (const auto& c : cases) {
    const InvoiceOffer offer(reading({}, 2100), transaction(c.entries));
    EXPECT_EQ(offer.takesVATByDefault, c.byDefault) << c.name;
    // Several categories only clear the tick; the rate itself is still offered.
    EXPECT_EQ(offer.vatRate, 2100) << c.name;
    EXPECT_EQ(offer.replacesVAT, std::nullopt) << c.name;
  }
}

TEST(InvoiceOffer, ChecksTheTotalAgainstWhatWasPaid) {
  // Totals are compared without their sign, so a read total of -12100 agrees with a payment of
  // 12100. The paid amount is that of the largest leg by size, 800 among -500, 800 and -800. Legs
  // in two currencies, or no legs, leave nothing to compare, so no difference is reported.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    std::optional<Money> total;
    bool otherCurrency;
    std::optional<Money> paid;
    bool differs;
  } cases[] = {
      {"same", expense, eur(-12100), false, eur(12100), false},
      {"differs", expense, eur(12000), false, eur(12100), true},
      {"printed in another currency", expense, eur(12000), true, eur(12100), false},
      {"total in another currency", expense, usd(12000), false, eur(12100), false},
      {"no total", expense, std::nullopt, false, eur(12100), false},
      {"largest leg, first of equal ones",
       {leg(eur(-500)), leg(eur(800)), leg(eur(-800)), spent(food, eur(500))},
       eur(800),
       false,
       eur(800),
       false},
      {"legs in two currencies",
       {leg(eur(-100)), leg(usd(110))},
       eur(100),
       false,
       std::nullopt,
       false},
      {"no legs", {spent(food, eur(100))}, eur(200), false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    InvoiceReading read = reading({}, {}, c.total);
    // This flag silences the comparison: 12000 against 12100 would otherwise count as a
    // difference.
    read.printsOtherCurrency = c.otherCurrency;
    const InvoiceOffer offer(read, transaction(c.entries));
    EXPECT_EQ(offer.paid, c.paid) << c.name;
    EXPECT_EQ(offer.totalDiffers, c.differs) << c.name;
    EXPECT_EQ(offer.reading, read) << c.name;
  }
}

TEST(InvoiceOffer, SuggestsTheIssuerUnlessIncome) {
  EXPECT_EQ(InvoiceOffer(reading({}), transaction(expense)).suggestedTitle, "Ferreteria");
  EXPECT_EQ(InvoiceOffer(reading({}), transaction({leg(eur(1)), leg(eur(-1))})).suggestedTitle,
            "Ferreteria");
  // Money coming in against a category is income, so the issuer is not suggested. The transfer
  // above also has a positive leg but no category, and keeps the suggestion.
  EXPECT_EQ(InvoiceOffer(reading({}), transaction({leg(eur(500)), spent(food, eur(-500))}))
                .suggestedTitle,
            std::nullopt);
}

TEST(InvoiceOffer, ChangeTakesOnlyTheTickedOfferedParts) {
  // The stored date and rate both differ from what is read below, so both parts are on offer and
  // each tick has an effect.
  const LedgerTransaction t = transaction(expense, day(2024, 2, 28), 1000);
  const InvoiceOffer offer(reading(day(2024, 3, 1), 2100), t);
  using Change = InvoiceOffer::Change;
  EXPECT_EQ(offer.change(true, true, t), (Change{day(2024, 3, 1), 2100}));
  // The change holds the full resulting pair, not only what was altered: the unticked rate comes
  // back as the stored 1000. Leaving it empty would lose the stored value if the pair were written
  // as a whole.
  EXPECT_EQ(offer.change(true, false, t), (Change{day(2024, 3, 1), 1000}));
  EXPECT_EQ(offer.change(false, true, t), (Change{day(2024, 2, 28), 2100}));
  EXPECT_EQ(offer.change(false, false, t), std::nullopt);

  const LedgerTransaction plain = transaction(expense);
  // The read date is the transaction's own and no rate was read, so ticking both parts still
  // yields no change.
  const InvoiceOffer nothing(reading(day(2024, 3, 5)), plain);
  EXPECT_EQ(nothing.change(true, true, plain), std::nullopt);
}

}  // namespace
}  // namespace invoice_offer_test
}  // namespace coffer
