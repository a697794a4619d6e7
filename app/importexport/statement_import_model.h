// What the statement import screen holds of a chosen file, without a widget:
// the file as read with its mapping, the message of a file that gives
// nothing, the account it goes into, the existing movements of that account
// (read once per account) and the plan with its ticks. The file is read and
// each plan built by the app model away from this thread; a newer read or
// rebuild supersedes the one before, whose late answer is dropped.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/support/uuid.h"
#include "services/importexport/import_records.h"
#include "services/importexport/import_source.h"

namespace coffer {

class CofferStore;

class StatementImportModel : public QObject {
  Q_OBJECT

 public:
  explicit StatementImportModel(CofferStore& store, QObject* parent = nullptr);

  const std::optional<ImportSource>& source() const noexcept { return source_; }
  const std::optional<ImportPlan>& plan() const noexcept { return plan_; }
  const std::optional<std::string>& fileError() const noexcept { return fileError_; }
  const std::optional<Uuid>& accountID() const noexcept { return accountID_; }
  // Counts the files read, so a screen tells a new file from a new plan.
  std::uint64_t sourceNumber() const noexcept { return sourceNumber_; }
  bool isReading() const noexcept { return isReading_; }
  bool isPlanning() const noexcept { return isPlanning_; }
  // How many times the account's transactions were read.
  std::int64_t fingerprintLoads() const noexcept { return fingerprintLoads_; }
  // The mapping of the file; a default one (date column 0, year first)
  // while there is none.
  ImportMapping mapping() const;

  // The chooser's answer. A file that gives nothing keeps the previous file
  // and plan and shows its message; a read file replaces them and replans.
  void readFile(std::filesystem::path file);
  void chooserFailed();
  // Chooses the account and replans.
  void chooseAccount(const Uuid& accountID);
  // Writes the file's mapping (nothing without a file); does not replan.
  void setMapping(const ImportMapping& mapping);
  // Replans the file for the chosen account, or the first of the user's own
  // accounts when none is chosen.
  void rebuild();
  // Flips the tick of the candidate at `index` of the plan.
  void toggle(std::size_t index);

 signals:
  void changed();

 private:
  void planWith(const Uuid& accountID, std::uint64_t number);

  CofferStore& store_;
  std::optional<ImportSource> source_;
  std::optional<ImportPlan> plan_;
  std::optional<std::string> fileError_;
  std::optional<Uuid> accountID_;
  std::optional<std::vector<ImportFingerprint>> fingerprints_;
  std::optional<Uuid> fingerprintAccountID_;
  std::uint64_t readNumber_ = 0;
  std::uint64_t sourceNumber_ = 0;
  std::uint64_t rebuildNumber_ = 0;
  bool isReading_ = false;
  bool isPlanning_ = false;
  std::int64_t fingerprintLoads_ = 0;
};

}  // namespace coffer
