// The statement corpus (bench/statement_corpus/): small statement files of
// many layouts, each beside NAME.json, what it holds (its movements as dates
// and signed minor units, or that it must be refused). A file is read as the
// import sheet reads it and graded against its truth; grades.txt records the
// grade each file reached, which a file must not fall below, and NAME.plan
// the plan of each file last accepted, which it must keep until a change is
// accepted by writing it again.
//
// The corpus is split by name into a development part and a held-out part:
// held out when the 64-bit FNV-1a hash of the name's bytes is divisible by 3.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"

namespace coffer::statement_corpus {

// From worst to best.
enum class Grade {
  // Some movement read wrong, and nothing on screen says so.
  silent,
  // Some movement read wrong, with a doubt, a warning or a skipped line shown.
  warned,
  // The file is refused with its message, or no line of it reads.
  refused,
  // Every movement read is right; the others are listed as unreadable.
  partly,
  // Right once the doubts shown are answered the other way.
  asked,
  right,
};

inline constexpr std::array<Grade, 6> gradeAllCases = {Grade::silent, Grade::warned, Grade::refused,
                                                       Grade::partly, Grade::asked,  Grade::right};

std::string_view toText(Grade grade);
std::optional<Grade> gradeFromText(std::string_view text);

enum class Split { dev, holdout };
std::string_view toText(Split split);
Split splitOf(std::string_view name);

struct Movement {
  CalendarDate date;
  std::int64_t minor = 0;
  bool operator==(const Movement&) const = default;
  auto operator<=>(const Movement&) const = default;
};

struct Truth {
  bool refused = false;
  std::vector<Movement> movements;
  CurrencyCode currency = CurrencyCode::eur();
};

// The dates of the corpus are read against this day.
inline constexpr CalendarDate kToday{2026, 6, 1};

// The grade of a file's text (its bytes as stored) against its truth.
Grade grade(std::string_view bytes, const Truth& truth);

struct Graded {
  std::string name;
  Split split = Split::dev;
  Grade grade = Grade::silent;
};

// Every file of the folder that has a truth beside it, by name. Throws
// std::runtime_error on a truth that cannot be read.
std::vector<Graded> gradeFolder(const std::filesystem::path& folder);

// A file's plan as its first reading gives it, one fact a line: the
// accounts the file names, the questions the reading leaves (each choice
// with its sample), each movement (line, date, minor units, payee), each
// failure and the pending rows left out; or that the file is refused.
std::string planText(std::string_view bytes, const Truth& truth);

struct Planned {
  std::string name;
  Split split = Split::dev;
  std::string plan;
};

// planText of every file of the folder that has a truth beside it, by name.
std::vector<Planned> planFolder(const std::filesystem::path& folder);

// grades.txt: one "NAME GRADE" a line.
std::map<std::string, Grade> recordedGrades(const std::filesystem::path& file);

}  // namespace coffer::statement_corpus
