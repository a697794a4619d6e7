// A workbook as plain values: named sheets of rows of typed cells, written
// to XLSX by SpreadsheetWriter.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

struct Spreadsheet {
  struct Cell {
    struct Text {
      std::string value;
      bool operator==(const Text&) const = default;
    };
    struct Amount {
      Money value;
      bool operator==(const Amount&) const = default;
    };
    struct Number {
      std::int64_t value = 0;
      bool operator==(const Number&) const = default;
    };
    // Hundredths of a percent: 1250 is 12.5 %.
    struct Percent {
      std::int64_t basisPoints = 0;
      bool operator==(const Percent&) const = default;
    };
    struct Date {
      CalendarDate value;
      bool operator==(const Date&) const = default;
    };
    // Nothing in this position; the next cell still takes the next column.
    struct Empty {
      bool operator==(const Empty&) const = default;
    };

    std::variant<Text, Amount, Number, Percent, Date, Empty> value;

    static Cell text(std::string s) { return {Text{std::move(s)}}; }
    static Cell money(Money m) { return {Amount{std::move(m)}}; }
    static Cell number(std::int64_t n) { return {Number{n}}; }
    static Cell percent(std::int64_t basisPoints) { return {Percent{basisPoints}}; }
    static Cell date(CalendarDate d) { return {Date{d}}; }
    static Cell empty() { return {Empty{}}; }

    // An object with one key naming the case: {"text": {"_0": …}},
    // {"money": {"_0": …}}, {"number": {"_0": …}}, {"percent": {"basisPoints": …}},
    // {"date": {"_0": …}}, {"empty": {}}.
    nlohmann::json toJson() const;
    static Cell fromJson(const nlohmann::json& j);

    friend bool operator==(const Cell&, const Cell&) = default;
  };

  struct Sheet {
    // As the caller wants it shown; made valid when written.
    std::string name;
    // From the first column rightwards; rows may differ in length.
    std::vector<std::vector<Cell>> rows;

    // {"name", "rows"}.
    nlohmann::json toJson() const;
    static Sheet fromJson(const nlohmann::json& j);

    friend bool operator==(const Sheet&, const Sheet&) = default;
  };

  std::vector<Sheet> sheets;

  // {"sheets"}.
  nlohmann::json toJson() const;
  static Spreadsheet fromJson(const nlohmann::json& j);

  friend bool operator==(const Spreadsheet&, const Spreadsheet&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Spreadsheet::Cell> {
  std::size_t operator()(const coffer::Spreadsheet::Cell& cell) const noexcept;
};

template <>
struct std::hash<coffer::Spreadsheet::Sheet> {
  std::size_t operator()(const coffer::Spreadsheet::Sheet& sheet) const noexcept {
    std::size_t h = coffer::hashing::of(sheet.name);
    for (const auto& row : sheet.rows) coffer::hashing::mix(h, coffer::hashing::ofRange(row));
    return h;
  }
};

template <>
struct std::hash<coffer::Spreadsheet> {
  std::size_t operator()(const coffer::Spreadsheet& spreadsheet) const noexcept {
    return coffer::hashing::ofRange(spreadsheet.sheets);
  }
};
