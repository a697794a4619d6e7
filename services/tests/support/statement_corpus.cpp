/*
 * Grades how a statement file is read against its known truth, and renders the same reading as
 * text for comparison. Both paths decode the bytes, read them with ImportSource as of kToday and
 * plan them in the truth's currency; grade() then compares sorted movements, while planText()
 * writes out the plan. The folder functions start from the .json truths, find the statement beside
 * each and return results sorted by name. An ImportError while reading counts as a result, a
 * refusal, whereas a file that cannot be opened or a truth that does not parse throws.
 */
#include "services/tests/support/statement_corpus.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "core/support/uuid.h"
#include "services/importexport/import_source.h"
#include "services/importexport/statement_text.h"

namespace coffer::statement_corpus {

namespace {

// Indexed by the value of Grade, so the order must follow the enum. The words are also what
// recordedGrades() reads back, so renaming one makes recorded grades using it throw.
constexpr std::array<std::string_view, 6> kGradeTexts = {"silent", "warned", "refused",
                                                         "partly", "asked",  "right"};

std::vector<Movement> movementsOf(const ImportPlan& plan) {
  std::vector<Movement> out;
  out.reserve(plan.candidates.size());
  // What the import writes: the ticked rows (the corpus has no duplicates).
  for (const ImportCandidate& c : plan.candidates)
    if (c.isSelected) out.push_back({c.date, c.amount.minorUnits});
  // Sorted because grade() compares with == and std::includes, which needs both ranges in order.
  // Equal movements stay as separate entries, so two identical payments on one day count twice.
  std::sort(out.begin(), out.end());
  return out;
}

// The mappings the sheet offers besides the first, each the first with some
// of the doubts answered the other way.
std::vector<ImportMapping> otherReadings(const ImportSource& source) {
  std::vector<ImportMapping> readings;
  // Every combination of answers is tried, which doubles with each doubt; the cap of 6 holds that
  // to 63 mappings. Doubts past the sixth keep their first answer.
  const std::size_t count = std::min<std::size_t>(source.doubts.size(), 6);
  // Each bit of `chosen` stands for one doubt. With two doubts, 1 flips the first, 2 the second
  // and 3 both; 0 is skipped because it is the first mapping itself.
  for (std::size_t chosen = 1; chosen < (std::size_t{1} << count); ++chosen) {
    ImportMapping mapping = source.firstMapping;
    for (std::size_t i = 0; i < count; ++i) {
      const CSVMapping::Alternative& doubt = source.doubts[i];
      if (chosen & (std::size_t{1} << i))
        mapping = CSVMapping::withReading(mapping, doubt.mapping, doubt.choice);
    }
    readings.push_back(mapping);
  }
  return readings;
}

// Whether the file says on screen that its reading may be off.
bool saysSomething(const ImportSource& source, const ImportPlan& plan) {
  // otherReadings() is empty exactly when the source has no doubts, so the last test asks whether
  // any question is shown.
  return !plan.failures.empty() || !plan.balanceBreaks.empty() || plan.totalCount() > 0 ||
         !plan.bothFilledLines.empty() || source.isDateFormatAmbiguous() ||
         !otherReadings(source).empty();
}

std::string readAll(const std::filesystem::path& path) {
  // Binary mode keeps line endings and other bytes as stored, since decoding has to work on the
  // file's own bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Truth truthOf(const std::filesystem::path& path) {
  const nlohmann::json json = nlohmann::json::parse(readAll(path));
  Truth truth;
  // Absent keys fall back: not refused, no movements, and the currency that Truth starts with.
  truth.refused = json.value("refused", false);
  if (json.contains("currency"))
    truth.currency = CurrencyCode(json.at("currency").get<std::string>());
  for (const auto& movement : json.value("movements", nlohmann::json::array())) {
    const auto date = CalendarDate::fromISOString(movement.at(0).get<std::string>());
    if (!date) throw std::runtime_error("a truth's date does not read: " + path.string());
    truth.movements.push_back({*date, movement.at(1).get<std::int64_t>()});
  }
  // Same order as movementsOf() gives, so the truth may list its movements in any order.
  std::sort(truth.movements.begin(), truth.movements.end());
  return truth;
}

// Indexed by the doubt's choice value, so the order must follow that enum.
constexpr std::array<std::string_view, 6> kChoiceTexts = {
    "date order", "debit and credit order", "sign", "date column", "amount column", "both filled"};

constexpr std::array<std::string_view, 14> kReasonTexts = {
    "unreadable date",    "unreadable amount",   "ambiguous amount", "missing column",
    "other currency",     "unknown account",     "budget currency",  "no amount column",
    "missing amount",     "missing account",     "same account",     "missing category",
    "reference too long", "unreadable direction"};
// Catches a reason added without a text, but not a changed order: the texts are looked up by the
// variant's index and must be kept in step by hand.
static_assert(kReasonTexts.size() == std::variant_size_v<ImportFailure::Reason>);

}  // namespace

std::string planText(std::string_view bytes, const Truth& truth) {
  std::optional<ImportSource> source;
  try {
    source = ImportSource::read(statementtext::decoded(bytes), kToday);
  } catch (const ImportError& error) {
    return std::string("refused: ") + error.what() + "\n";
  }
  // The account id is random but is not written to the text, so it causes no difference between
  // runs.
  const ImportPlan plan = source->plan(Uuid::random(), truth.currency, {}, kToday);
  std::ostringstream out;
  if (!plan.fileAccounts.empty()) {
    out << "accounts:";
    for (const std::string& account : plan.fileAccounts) out << " " << account;
    out << " (planned " << plan.chosenFileAccount.value_or("none") << ")\n";
  }
  if (source->isDateFormatAmbiguous()) out << "question: no date order settled\n";
  for (const CSVMapping::Alternative& doubt : source->doubts) {
    out << "question: " << kChoiceTexts[static_cast<std::size_t>(doubt.choice)];
    if (!doubt.sample.empty()) out << " (" << doubt.sample << ")";
    out << "\n";
  }
  // Lists unticked candidates too, unlike movementsOf(). A row marked both as closing balance and
  // as total is labelled as closing balance.
  for (const ImportCandidate& c : plan.candidates) {
    out << "line " << c.line << ": " << c.date.isoString() << " " << c.amount.minorUnits << " "
        << c.amount.currency.code() << " payee " << (c.payee ? "\"" + *c.payee + "\"" : "none")
        << (c.isClosingBalance ? " (closing balance, left unchecked)"
            : c.isTotal        ? " (total, left unchecked)"
                               : "")
        << "\n";
  }
  for (const ImportFailure& f : plan.failures)
    out << "failed line " << f.line << ": " << kReasonTexts[f.reason.index()] << "\n";
  if (!plan.balanceBreaks.empty()) {
    out << "balance does not add up from line " << plan.balanceBreaks.front() << ":";
    for (std::int64_t line : plan.balanceBreaks) out << " " << line;
    out << "\n";
  }
  if (!plan.bothFilledLines.empty()) {
    out << "both money out and money in on lines:";
    for (std::int64_t line : plan.bothFilledLines) out << " " << line;
    out << "\n";
  }
  if (plan.closingBalance) out << "closing balance: " << *plan.closingBalance << "\n";
  if (plan.pendingRowsLeftOut > 0) out << "pending left out: " << plan.pendingRowsLeftOut << "\n";
  if (plan.otherAccountEntries > 0)
    out << "other accounts' entries: " << plan.otherAccountEntries << "\n";
  if (plan.investmentRecordsLeftOut > 0)
    out << "investments left out: " << plan.investmentRecordsLeftOut << "\n";
  return out.str();
}

std::vector<Planned> planFolder(const std::filesystem::path& folder) {
  std::vector<Planned> planned;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path path = entry.path();
    if (path.extension() != ".json") continue;
    // stem() drops just the last extension: "a.csv.json" leads to "a.csv" in the same folder.
    const std::filesystem::path file = path.parent_path() / path.stem();
    const std::string name = file.filename().string();
    planned.push_back({name, splitOf(name), planText(readAll(file), truthOf(path))});
  }
  // directory_iterator gives no fixed order, so sorting makes the result repeatable.
  std::sort(planned.begin(), planned.end(),
            [](const Planned& a, const Planned& b) { return a.name < b.name; });
  return planned;
}

std::string_view toText(Grade grade) { return kGradeTexts[static_cast<std::size_t>(grade)]; }

std::optional<Grade> gradeFromText(std::string_view text) {
  for (Grade grade : gradeAllCases)
    if (toText(grade) == text) return grade;
  return std::nullopt;
}

std::string_view toText(Split split) { return split == Split::dev ? "dev" : "holdout"; }

Split splitOf(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : name) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise be sign-extended
    // and flip the upper bits of the hash, moving names with non-ASCII letters between splits.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return !name.empty() && hash % 3 == 0 ? Split::holdout : Split::dev;
}

Grade grade(std::string_view bytes, const Truth& truth) {
  std::optional<ImportSource> source;
  try {
    source = ImportSource::read(statementtext::decoded(bytes), kToday);
  } catch (const ImportError&) {
    // A refusal is the right outcome only when the truth expects one; a file that should be
    // refused but reads is graded silent below.
    return truth.refused ? Grade::right : Grade::refused;
  }
  if (truth.refused) return Grade::silent;
  const Uuid account = Uuid::random();
  const ImportPlan plan = source->plan(account, truth.currency, {}, kToday);
  const std::vector<Movement> read = movementsOf(plan);
  if (read == truth.movements) return Grade::right;
  for (const ImportMapping& mapping : otherReadings(*source)) {
    // Works on a copy, so the first mapping is still in place for the checks after the loop.
    ImportSource other = *source;
    other.mapping = mapping;
    if (movementsOf(other.plan(account, truth.currency, {}, kToday)) == truth.movements)
      return Grade::asked;
  }
  // An empty truth has already matched above, so here movements were missed altogether. Listed
  // failures make that a refusal; without them nothing tells the user.
  if (read.empty()) return plan.failures.empty() ? Grade::silent : Grade::refused;
  const bool allRight =
      std::includes(truth.movements.begin(), truth.movements.end(), read.begin(), read.end());
  // The subtraction cannot wrap, since std::includes has shown `read` to be no larger than the
  // truth. With 5 true movements and 4 read, one listed failure gives partly; with none, the
  // missing row is unexplained and the grade falls to warned or silent.
  if (allRight && truth.movements.size() - read.size() <= plan.failures.size())
    return Grade::partly;
  return saysSomething(*source, plan) ? Grade::warned : Grade::silent;
}

std::vector<Graded> gradeFolder(const std::filesystem::path& folder) {
  std::vector<Graded> graded;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path path = entry.path();
    if (path.extension() != ".json") continue;
    const std::filesystem::path file = path.parent_path() / path.stem();
    const std::string name = file.filename().string();
    graded.push_back({name, splitOf(name), grade(readAll(file), truthOf(path))});
  }
  std::sort(graded.begin(), graded.end(),
            [](const Graded& a, const Graded& b) { return a.name < b.name; });
  return graded;
}

std::map<std::string, Grade> recordedGrades(const std::filesystem::path& file) {
  std::map<std::string, Grade> recorded;
  std::istringstream lines(readAll(file));
  std::string name, text;
  // Splits on whitespace, so a name containing a space cannot be recorded. If a name appears
  // twice, emplace keeps the first grade.
  while (lines >> name >> text) {
    const std::optional<Grade> grade = gradeFromText(text);
    if (!grade) throw std::runtime_error("grades.txt names no grade " + text);
    recorded.emplace(name, *grade);
  }
  return recorded;
}

}  // namespace coffer::statement_corpus
