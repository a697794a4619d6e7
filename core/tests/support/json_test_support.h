// JSON texts that the tests of several modules compare stored and written
// forms with, beside the values they stand for.
#pragma once

#include "core/ledger/ledger_transaction.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer::testing {

// Rent of 50.00 EUR paid on 1 January 2025 from account ...A1 into category
// ...C1, pending, with entries ...E1 and ...E2.
LedgerTransaction rentTemplate();
// Every second week until 31 December 2025.
Recurrence fortnightlyUntilYearEnd();
// The rent every second week from 3 January 2025, posted four times (so due
// next on 28 February), posting itself and reminding two days before.
ScheduledTransaction rentCommitment();

// The JSON forms of rentTemplate() and fortnightlyUntilYearEnd().
extern const char* const kRentTemplateJson;
extern const char* const kFortnightlyUntilYearEndJson;

}  // namespace coffer::testing
