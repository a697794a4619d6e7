// What the statement import screen holds of a chosen file, without a widget:
// the file as read and the mapping it is read with, the message of a file
// that gives nothing, the account it goes into, the existing movements of
// that account (read once per account) and the plan with its ticks. The
// file is read and each plan built by the app model away from this thread;
// a newer read or rebuild supersedes the one before, whose late answer is
// dropped. Then the doubts the file left (each reading it allows two ways,
// which the import waits on until the user has answered it), the category,
// the payee decisions, the refusal of an import that lacks something and
// the import's one write, whose progress it follows while it runs.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/categories/payee_matcher.h"
#include "core/categories/statement_payees.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"
#include "core/support/work_progress.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/import_records.h"
#include "services/importexport/import_source.h"

namespace coffer {

class CofferStore;

class StatementImportModel : public QObject {
  Q_OBJECT

 public:
  // The controls a refused import points to, in the order they are checked.
  enum class Field { file, account, category, doubts, rows };

  // One reading the file allows two ways: the reading it was first read
  // with, the other, which of them the mapping reads now, and whether the
  // user has answered (kept one or chosen the other).
  struct Doubt {
    CSVMapping::Choice choice = CSVMapping::Choice::dateOrder;
    ImportMapping first;
    ImportMapping other;
    std::string sample;
    bool readsOther = false;
    bool answered = false;
    bool operator==(const Doubt&) const = default;
  };

  // How often the write's progress is looked at while it runs.
  static constexpr int kProgressMilliseconds = 100;

  explicit StatementImportModel(CofferStore& store, QObject* parent = nullptr);

  // The file as read; null while there is none.
  const ImportSource* source() const noexcept { return source_.get(); }
  // Null while there is no plan.
  const ImportPlan* plan() const noexcept { return plan_.get(); }
  const std::optional<std::string>& fileError() const noexcept { return fileError_; }
  const std::optional<Uuid>& accountID() const noexcept { return accountID_; }
  // Counts the files read, so a screen tells a new file from a new plan.
  std::uint64_t sourceNumber() const noexcept { return sourceNumber_; }
  // Counts the plans stored, so a screen tells a new plan from a new tick.
  std::uint64_t planNumber() const noexcept { return planNumber_; }
  bool isReading() const noexcept { return isReading_; }
  bool isPlanning() const noexcept { return isPlanning_; }
  // How many times the account's transactions were read.
  std::int64_t fingerprintLoads() const noexcept { return fingerprintLoads_; }
  // The mapping of the file; a default one (date column 0, year first)
  // while there is none.
  ImportMapping mapping() const;

  // The chooser's answer. A file that gives nothing keeps the previous file
  // and plan and shows its message; a read file replaces them and replans.
  // Either ends a refusal that asked for a file.
  void readFile(std::filesystem::path file);
  void chooserFailed();
  // Chooses the account and replans.
  void chooseAccount(const Uuid& accountID);
  // Writes the file's mapping (nothing without a file); does not replan. A
  // doubt whose choice the new mapping changes counts as answered.
  void setMapping(const ImportMapping& mapping);
  // Reads which way each amount goes from `column` (none: the amounts as
  // they are written, their sign then asked where they carry none) and
  // replans.
  void readDirectionFrom(std::optional<std::int64_t> column);
  // Replans the file for the chosen account, or the first of the user's own
  // accounts when none is chosen.
  void rebuild();
  // Flips the tick of the candidate at `index` of the plan.
  void toggle(std::size_t index);

  // The doubts the current mapping still reads one of their two ways, in
  // the file's order; a doubt the menus took elsewhere is not among them.
  std::vector<Doubt> doubts() const;
  // Answers the doubt of `choice`: reads it the other way (and replans)
  // when `other`, else keeps the reading shown.
  void answerDoubt(CSVMapping::Choice choice, bool other);

  const std::optional<Uuid>& categoryID() const noexcept { return categoryID_; }
  // Does not replan.
  void chooseCategory(const Uuid& categoryID);

  // One proposal per distinct payee text of the ticked candidates; empty
  // while there is no plan.
  const std::vector<StatementPayeeProposal>& payeeProposals() const noexcept { return proposals_; }
  const StatementPayeeDecisions& payeeDecisions() const noexcept { return decisions_; }
  void setPayeeDecisions(StatementPayeeDecisions decisions);

  // "This file is in …": a statement file that states a currency other
  // than the chosen account's. Such a file is not imported, since nothing
  // converts its amounts.
  std::optional<std::string> currencyNotice() const;

  // The file's closing balance beside the account's balance once the
  // ticked rows are imported; none where the file gives none or the
  // account's balance is not known. They agree where equal, or where the
  // file writes what is owed on an account that owes it.
  struct BalanceAfter {
    Money file;
    Money after;
    bool agrees = false;
    bool operator==(const BalanceAfter&) const = default;
  };
  std::optional<BalanceAfter> balanceAfterImport() const;

  // The first thing the import lacks, with its sentence; none when it can
  // go ahead.
  struct Lack {
    Field field;
    std::string message;
  };
  std::optional<Lack> firstMissing() const;
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  // The import press: a lack is kept as the refusal (its press counted);
  // otherwise the import is written once. True when the write started.
  bool press();
  bool isCommitting() const noexcept { return isCommitting_; }
  // The candidates written and to write while the import runs.
  std::int64_t committedCount() const noexcept { return progress_ ? progress_->done() : 0; }
  std::int64_t committingCount() const noexcept { return progress_ ? progress_->total() : 0; }

 signals:
  void changed();
  // The tick of the candidate at `index` flipped; nothing else changed but
  // the counts and the payee proposals.
  void toggled(std::size_t index);
  // The import was written.
  void committed();

 private:
  struct DoubtState {
    CSVMapping::Alternative alternative;
    bool answered = false;
    // Asked of the mapping the user made, not of the file's first reading.
    bool ofUserMapping = false;
  };

  // The sign question of the user's amount column, or of the amounts once
  // the user has set the direction column aside, where the first reading
  // asked none.
  void askSignOfUserMapping();

  void planWith(const Uuid& accountID, std::uint64_t number);
  void commit();
  void countTicked(const ImportCandidate& candidate, int by);
  void updateProposals();
  void forgetFileRefusal();
  std::optional<CurrencyCode> accountCurrency() const;

  CofferStore& store_;
  std::shared_ptr<const ImportSource> source_;
  ImportMapping mapping_;
  std::vector<DoubtState> doubts_;
  // Shared with a write that runs; a tick then copies it first.
  std::shared_ptr<ImportPlan> plan_;
  std::optional<std::string> fileError_;
  std::optional<Uuid> accountID_;
  std::optional<std::vector<ImportFingerprint>> fingerprints_;
  std::optional<Uuid> fingerprintAccountID_;
  std::uint64_t readNumber_ = 0;
  std::uint64_t sourceNumber_ = 0;
  std::uint64_t rebuildNumber_ = 0;
  std::uint64_t planNumber_ = 0;
  bool isReading_ = false;
  bool isPlanning_ = false;
  std::int64_t fingerprintLoads_ = 0;
  std::optional<Uuid> categoryID_;
  // The plan's payee texts, each once in plan order; the ticked
  // candidates' texts with how many carry each; each text's best match.
  std::vector<std::string> planTexts_;
  std::unordered_map<std::string, std::int64_t> tickedTexts_;
  std::unordered_map<std::string, std::optional<PayeeMatch>> matches_;
  std::vector<StatementPayeeProposal> proposals_;
  StatementPayeeDecisions decisions_;
  std::optional<MissingField<Field>> missing_;
  bool isCommitting_ = false;
  std::shared_ptr<WorkProgress> progress_;
  QTimer progressTimer_;
};

}  // namespace coffer
