/*
 * Builds a rent payment, its recurrence and the commitment that joins them, and holds the JSON
 * texts of the first two. Neither form is derived from the other, so a change to an id, amount,
 * date or the order of the entries must be made in both.
 */
#include "core/tests/support/json_test_support.h"

#include <string_view>

namespace coffer::testing {
namespace {

// The text must be a well-formed UUID, as the parsed result is dereferenced unchecked.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

}  // namespace

// Compact, with the keys of each object in alphabetical order, which matters where texts are
// compared exactly. The first entry has no category, and its key is left out rather than written
// as null.
const char* const kRentTemplateJson =
    R"({"date":{"day":1,"month":1,"year":2025},)"
    R"("entries":[{"accountID":"00000000-0000-4000-8000-0000000000A1",)"
    R"("amount":{"currency":{"code":"EUR"},"minorUnits":-5000},)"
    R"("id":"00000000-0000-4000-8000-0000000000E1"},)"
    R"({"accountID":"00000000-0000-4000-8000-0000000000A1",)"
    R"("amount":{"currency":{"code":"EUR"},"minorUnits":5000},)"
    R"("categoryID":"00000000-0000-4000-8000-0000000000C1",)"
    R"("id":"00000000-0000-4000-8000-0000000000E2"}],)"
    R"("id":"00000000-0000-4000-8000-000000000002","status":"pending"})";

const char* const kFortnightlyUntilYearEndJson =
    R"({"end":{"on":{"_0":{"day":31,"month":12,"year":2025}}},"frequency":"weekly","interval":2})";

// Amounts are in minor units, and the two entries add up to zero. The status isn't set here, so
// the type's default has to match the "pending" of the JSON text.
LedgerTransaction rentTemplate() {
  const CurrencyCode& eur = CurrencyCode::eur();
  const Uuid account = id("00000000-0000-4000-8000-0000000000A1");
  return {.id = id("00000000-0000-4000-8000-000000000002"),
          .date = {2025, 1, 1},
          .entries = {{.id = id("00000000-0000-4000-8000-0000000000E1"),
                       .accountID = account,
                       .amount = Money(-5'000, eur)},
                      {.id = id("00000000-0000-4000-8000-0000000000E2"),
                       .accountID = account,
                       .categoryID = id("00000000-0000-4000-8000-0000000000C1"),
                       .amount = Money(5'000, eur)}}};
}

Recurrence fortnightlyUntilYearEnd() {
  return {Recurrence::Frequency::weekly, 2, Recurrence::End::on(CalendarDate{2025, 12, 31})};
}

// Every two weeks from 3 January gives 3, 17 and 31 January and 14 February, the four already
// posted. The start date is separate from the template's own date, 1 January.
ScheduledTransaction rentCommitment() {
  return {.id = id("00000000-0000-4000-8000-000000000001"),
          .name = "Rent",
          .recurrence = fortnightlyUntilYearEnd(),
          .startDate = {2025, 1, 3},
          .template_ = rentTemplate(),
          .autoPost = true,
          .postedCount = 4,
          .remindDaysBefore = 2};
}

}  // namespace coffer::testing
