// What the statement import benchmarks share: a CSV statement of `rows`
// card payments and transfers at 1,200 shops, dated day first over two
// years, with a running balance, and the ten-year ledger built once and
// closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ledger_fixture.h"
#include "core/dates/calendar_date.h"

namespace coffer::bench {

inline std::string statementCsvText(int rows) {
  std::string text = "Date,Description,Amount,Balance\n";
  char buffer[128];
  std::int64_t balance = 500000;
  for (int i = 0; i < rows; ++i) {
    const CalendarDate day = CalendarDate{2024, 6, 1}.addingDays(i % 730);
    const int cents = (i % 17 == 0) ? 120000 + i % 900 : -(100 + (i * 53) % 90000);
    balance += cents;
    const int magnitude = cents < 0 ? -cents : cents;
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d,%s %d,%s%d.%02d,%lld.%02lld\n",
                  static_cast<int>(day.day), static_cast<int>(day.month),
                  static_cast<int>(day.year), i % 17 == 0 ? "TRANSFER FROM" : "CARD PAYMENT SHOP",
                  i % 1200, cents < 0 ? "-" : "", magnitude / 100, magnitude % 100,
                  static_cast<long long>(balance / 100),
                  static_cast<long long>((balance < 0 ? -balance : balance) % 100));
    text += buffer;
  }
  return text;
}

// Built once; this process keeps no connection open while a child runs, so
// no thread of this process holds a lock the child would wait on.
inline Ledger& closedLedger() {
  static const std::unique_ptr<Ledger> ledger = [] {
    auto built = buildLedger(ledgerScaleTenths());
    built->database.reset();
    return built;
  }();
  return *ledger;
}

}  // namespace coffer::bench
