#include "core/receipts/receipt_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace coffer::ReceiptText {
namespace receipt_dates_test {
namespace {

TEST(ReceiptDates, MonthWords) {
  EXPECT_EQ(monthNumber("MARZO"), 3);
  EXPECT_EQ(monthNumber("MAI"), 5);
  EXPECT_EQ(monthNumber("DEC"), 12);
  EXPECT_EQ(monthNumber("marzo"), std::nullopt) << "words are folded upper-case";
  EXPECT_EQ(monthNumber("FECHA"), std::nullopt);
}

TEST(ReceiptDates, WrittenDates) {
  const struct {
    const char* line;
    std::optional<CalendarDate> date;
  } cases[] = {
      {"12 MARZO 2024", CalendarDate{2024, 3, 12}},
      {"3. März 2024", CalendarDate{2024, 3, 3}},
      {"Fecha: 1 enero 2025 12:30", CalendarDate{2025, 1, 1}},
      {"Fecha: 29 de febrero de 2024 16:38", CalendarDate{2024, 2, 29}},
      {"Date: March 5, 2024 21:51", CalendarDate{2024, 3, 5}},
      {"Mar 5, 2024", CalendarDate{2024, 3, 5}},
      {"MARZO 2024 12", std::nullopt},
      {"31 FEB 2024", std::nullopt},
      {"1 JANUARY 99", std::nullopt},
      {"15 AUG 1985", std::nullopt},
      {"99999999999999999999 MAY 2024 7 JUN 2024", CalendarDate{2024, 6, 7}},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(writtenDate(c.line), c.date) << c.line;
}

TEST(ReceiptDates, DateTokens) {
  using Tokens = std::vector<std::string>;
  const struct {
    const char* line;
    Tokens tokens;
  } cases[] = {
      {"12.03.2024 18:45", {"12.03.2024"}},
      {"Fecha 12/03/24 - Hora", {"12/03/24"}},
      {"12. 03. 2024", {"12.03.2024"}},
      {"-12.03.2024", {}},
      {"1.234,56", {}},
      {"12.03.2024.15", {"12.03.2024"}},
      {"del 1-2-2024 al 5/2/2024.", {"1-2-2024", "5/2/2024"}},
  };
  for (const auto& c : cases) EXPECT_EQ(dateTokens(c.line), c.tokens) << c.line;
}

TEST(ReceiptDates, CandidateDates) {
  using Dates = std::vector<CalendarDate>;
  const struct {
    const char* text;
    Dates dates;
  } cases[] = {
      {"12.03.24", {{2012, 3, 24}, {2024, 3, 12}, {2024, 12, 3}}},
      {"2024-03-12", {{2024, 3, 12}}},
      {"12/31/2023", {{2023, 12, 31}}},
      {"5.3.2024", {{2024, 3, 5}, {2024, 5, 3}}},
      {"03.03.2024", {{2024, 3, 3}}},
      {"31.12.1989", {}},
      {"123.45.6", {}},
      {"1.2.3", {}},
      {"12.3.2", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(candidateDates(c.text), c.dates) << c.text;
}

}  // namespace
}  // namespace receipt_dates_test
}  // namespace coffer::ReceiptText
