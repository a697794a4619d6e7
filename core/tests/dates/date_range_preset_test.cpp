/*
 * Pins the months each date range preset covers for a given day, and its raw text and titles in
 * English and Spanish. Titles follow the last published language, so the second test publishes one
 * before each title check and ends by publishing the system setting, which keeps Spanish from
 * leaking into later tests.
 */
#include "core/dates/date_range_preset.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/support/app_language.h"

namespace coffer {
namespace date_range_preset_test {
namespace {

using P = DateRangePreset;

std::vector<YearMonth> span(YearMonth first, YearMonth last) { return first.monthsThrough(last); }

TEST(DateRangePresetTest, MonthsAreCountedFromToday) {
  struct Case {
    P preset;
    CalendarDate today;
    std::vector<YearMonth> months;
  };
  // Weeks run Monday to Sunday, and a preset yields every month its days touch: from 12 March
  // 2025, last week is 3 to 9 March and gives one month. The 3 and 12 month presets count the
  // current month as one of theirs.
  const Case cases[] = {
      // Wednesday: last week is Monday 24 February to Sunday 2 March.
      {P::lastWeek, {2025, 3, 5}, {{2025, 2}, {2025, 3}}},
      {P::lastWeek, {2025, 3, 3}, {{2025, 2}, {2025, 3}}},
      {P::lastWeek, {2025, 3, 9}, {{2025, 2}, {2025, 3}}},
      {P::lastWeek, {2025, 3, 12}, {{2025, 3}}},
      // Monday 29 December 2025 to Sunday 4 January 2026 crosses the year.
      {P::lastWeek, {2026, 1, 7}, {{2025, 12}, {2026, 1}}},
      {P::thisMonth, {2025, 1, 15}, {{2025, 1}}},
      {P::lastMonth, {2025, 1, 15}, {{2024, 12}}},
      {P::yearToDate, {2025, 1, 15}, {{2025, 1}}},
      {P::yearToDate, {2025, 12, 31}, span({2025, 1}, {2025, 12})},
      {P::last3Months, {2025, 1, 15}, {{2024, 11}, {2024, 12}, {2025, 1}}},
      {P::last12Months, {2025, 3, 31}, span({2024, 4}, {2025, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toText(c.preset)) + " " + c.today.isoString());
    EXPECT_EQ(months(c.preset, c.today), c.months);
  }
  EXPECT_EQ(months(P::last12Months, {2025, 3, 31}).size(), 12u);
}

TEST(DateRangePresetTest, RawValuesAndTitlesInBothLanguages) {
  struct Row {
    P preset;
    const char* raw;
    const char* english;
    const char* spanish;
  };
  const Row rows[] = {
      {P::lastWeek, "lastWeek", "Last week", "La semana pasada"},
      {P::thisMonth, "thisMonth", "This month", "Este mes"},
      {P::lastMonth, "lastMonth", "Last month", "El mes pasado"},
      {P::last3Months, "last3Months", "Last 3 months", "Los últimos 3 meses"},
      {P::yearToDate, "yearToDate", "Year to date", "En lo que va de año"},
      {P::last12Months, "last12Months", "Last 12 months", "Los últimos 12 meses"},
  };
  // A length mismatch ends the test here, since the loop indexes dateRangePresetAllCases by row.
  // The rows must also keep that list's order.
  ASSERT_EQ(std::size(rows), dateRangePresetAllCases.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(dateRangePresetAllCases[i], row.preset);
    EXPECT_EQ(toText(row.preset), row.raw);
    EXPECT_EQ(dateRangePresetFromText(row.raw), row.preset);
    publishLanguage(AppLanguage::english);
    EXPECT_EQ(title(row.preset), row.english);
    publishLanguage(AppLanguage::spanish);
    EXPECT_EQ(title(row.preset), row.spanish);
  }
  publishLanguage(AppLanguage::system);
  // Raw text must match exactly: other capitals or the English title are refused.
  for (const char* text : {"LastWeek", "last week", "", "Last week"}) {
    EXPECT_EQ(dateRangePresetFromText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace date_range_preset_test
}  // namespace coffer
