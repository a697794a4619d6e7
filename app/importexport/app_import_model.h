// What the import from another app holds, without a widget: the export read
// and its survey, how its dates read and the currency of movements that
// state none, where each of its accounts goes and the type of each new one,
// the second files with the accounts their balances belong to, the category
// of spending with none, the refusal of an import that lacks something, the
// import's one write and its outcome. Files are read and surveyed by the
// app model away from this thread; a newer read supersedes the one before.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/dates/date_format.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/app_importer.h"
#include "services/otherapps/import_state.h"

namespace coffer {

class CofferStore;

namespace app_import_extras {

// The owners after the file at `position` is removed: its entry goes,
// entries above it move one down, those below keep their keys.
std::map<std::size_t, std::string> ownersAfterRemoving(
    const std::map<std::size_t, std::string>& owners, std::size_t position);

// Each file in its order, given its owner's name where one is chosen.
std::vector<AppExtraFile> withOwners(const std::vector<AppExtraFile>& extras,
                                     const std::map<std::size_t, std::string>& owners);

}  // namespace app_import_extras

class AppImportModel : public QObject {
  Q_OBJECT

 public:
  enum class Field { file, dates, category };

  explicit AppImportModel(CofferStore& store, QObject* parent = nullptr);

  const std::optional<AppExport>& exported() const noexcept { return export_; }
  const std::optional<AppImportSurvey>& survey() const noexcept { return survey_; }
  // Counts the surveys taken, so a screen tells a new survey from a new choice.
  std::uint64_t surveyNumber() const noexcept { return surveyNumber_; }
  DateFormatHint dateFormat() const noexcept { return dateFormat_; }
  const std::string& currency() const noexcept { return currency_; }
  const std::map<std::string, Uuid>& targets() const noexcept { return targets_; }
  const std::map<std::string, BuiltInAccountType>& types() const noexcept { return types_; }
  const std::vector<AppExtraFile>& extras() const noexcept { return extras_; }
  const std::map<std::size_t, std::string>& owners() const noexcept { return owners_; }
  // Counts the changes of the list of second files (not of their owners).
  std::uint64_t extrasNumber() const noexcept { return extrasNumber_; }
  const std::optional<Uuid>& otherSpending() const noexcept { return otherSpending_; }
  bool skipDuplicates() const noexcept { return skipDuplicates_; }
  bool isWorking() const noexcept { return isWorking_; }
  const std::optional<std::string>& fileError() const noexcept { return fileError_; }
  const std::optional<AppImportOutcome>& outcome() const noexcept { return outcome_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  // The first showing: an empty currency becomes the base currency of the
  // open space, or EUR.
  void appear();

  // The chooser's answer for the export: replaces the export, its survey,
  // the targets, types and second files; a file that gives nothing clears
  // them and shows its sentence.
  void readExport(std::filesystem::path file);
  // The chooser's answer for a second file: appended, or its sentence shown.
  void readExtra(std::filesystem::path file);

  void setDateFormat(DateFormatHint format);
  // A changed currency surveys the export again; the targets follow the new
  // survey's matches.
  void setCurrency(std::string code);
  // None: the name becomes a new account.
  void setTarget(const std::string& name, std::optional<Uuid> account);
  void setType(const std::string& name, BuiltInAccountType type);
  void setOtherSpending(std::optional<Uuid> category);
  void setSkipDuplicates(bool skip);
  void removeExtra(std::size_t position);
  // None removes the owner of the file at `position`.
  void setOwner(std::size_t position, std::optional<std::string> name);

  // The type a new account of `name` takes: the chosen one, or the guess.
  BuiltInAccountType typeOf(const AppImportSurvey::AccountLine& line) const;
  // The user's own accounts in the line's currency, or the typed one when
  // the line states none.
  std::vector<Account> offeredAccounts(const AppImportSurvey::AccountLine& line) const;
  // The chosen category, else the first expense category that is the
  // parent of none.
  std::optional<Uuid> spendingCategory() const;
  // The first field an import lacks; none when it can go ahead.
  std::optional<Field> stillMissing() const;

  // "Import": a lack is kept as the refusal; otherwise the import is
  // written once. True when the write started.
  bool press();
  // The outcome's import was undone: back to choosing a file.
  void undone();

 signals:
  void changed();

 private:
  void adopt(AppImportSurvey survey);
  void clearExport();
  std::string upperCurrency() const;
  void resurveyIfStale();
  void finishWork();

  CofferStore& store_;
  std::optional<AppExport> export_;
  std::optional<AppImportSurvey> survey_;
  std::uint64_t surveyNumber_ = 0;
  DateFormatHint dateFormat_ = DateFormatHint::iso;
  std::string currency_;
  std::map<std::string, Uuid> targets_;
  std::map<std::string, BuiltInAccountType> types_;
  std::vector<AppExtraFile> extras_;
  std::map<std::size_t, std::string> owners_;
  std::uint64_t extrasNumber_ = 0;
  std::optional<Uuid> otherSpending_;
  bool skipDuplicates_ = true;
  bool isWorking_ = false;
  std::optional<std::string> fileError_;
  std::optional<AppImportOutcome> outcome_;
  std::optional<MissingField<Field>> missing_;
  // The currency the survey held was taken with.
  std::string surveyedCurrency_;
  // Each read or survey takes a number; only the latest one's answer counts.
  std::uint64_t requestNumber_ = 0;
};

}  // namespace coffer
