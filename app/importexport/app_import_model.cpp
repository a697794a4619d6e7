/*
 * Holds the state of an import from another app's export: the file read, its survey, extra files,
 * and the user's choices up to the outcome. Reading, surveying and importing run asynchronously
 * through the store, and their answers come back through deliverTo. isWorking_ lets one such job
 * run at a time; each ends in finishWork, which also starts a new survey if the currency changed
 * meanwhile. Request numbers drop outdated answers to reads and surveys. Setters store a choice
 * and emit changed; press checks what is needed and starts the import.
 */
#include "app/importexport/app_import_model.h"

#include <utility>

#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace app_import_extras {

// Owners are keyed by position in the list of extra files, so those behind the removed file move
// down by one. Removing position 2 from {0: A, 2: B, 3: C} leaves {0: A, 2: C}.
std::map<std::size_t, std::string> ownersAfterRemoving(
    const std::map<std::size_t, std::string>& owners, std::size_t position) {
  std::map<std::size_t, std::string> kept;
  for (const auto& [key, name] : owners) {
    if (key < position) kept.emplace(key, name);
    if (key > position) kept.emplace(key - 1, name);
  }
  return kept;
}

// Returns a list of the same length and order; files without an entry in `owners` are passed on
// unchanged.
std::vector<AppExtraFile> withOwners(const std::vector<AppExtraFile>& extras,
                                     const std::map<std::size_t, std::string>& owners) {
  std::vector<AppExtraFile> handed;
  handed.reserve(extras.size());
  for (std::size_t i = 0; i < extras.size(); ++i) {
    const auto owner = owners.find(i);
    handed.push_back(owner != owners.end() ? extras[i].withOwner(owner->second) : extras[i]);
  }
  return handed;
}

}  // namespace app_import_extras

AppImportModel::AppImportModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

void AppImportModel::appear() {
  // A currency already set is kept, so appearing again does not overwrite the user's choice.
  if (!currency_.empty()) return;
  currency_ = store_.environment() ? store_.baseCurrency().code() : CurrencyCode::eur().code();
  emit changed();
}

// The code as CurrencyCode gives it. Staleness is judged by this form, so two spellings that yield
// the same code cause no new survey.
std::string AppImportModel::upperCurrency() const { return CurrencyCode(currency_).code(); }

// Replaces the targets with the matches of the new survey, so targets the user picked under the
// former one are lost; account types and extra files stay. The matches are read before the survey
// is moved away.
void AppImportModel::adopt(AppImportSurvey survey) {
  targets_.clear();
  for (const AppImportSurvey::AccountLine& line : survey.accounts)
    if (line.match) targets_.emplace(line.name, *line.match);
  survey_ = std::move(survey);
  ++surveyNumber_;
}

// Drops what belongs to the chosen file, extra files included. fileError_ is left alone, because
// readExport sets it just before calling this. Date format, currency and spending category stay
// too.
void AppImportModel::clearExport() {
  export_.reset();
  survey_.reset();
  ++surveyNumber_;
  targets_.clear();
  types_.clear();
  extras_.clear();
  owners_.clear();
  ++extrasNumber_;
}

void AppImportModel::readExport(std::filesystem::path file) {
  if (isWorking_) return;
  isWorking_ = true;
  fileError_.reset();
  // A chosen file answers the refusal that asked for one; a file that gives
  // nothing says so on its own.
  if (missing_ && missing_->field == Field::file) missing_.reset();
  // The answer carries this number and counts only while it is still the latest request.
  const std::uint64_t number = ++requestNumber_;
  emit changed();
  // Remembers the currency this survey is made for, so that finishWork can tell whether it changed
  // during the read.
  surveyedCurrency_ = upperCurrency();
  deliverTo(this, store_.imports().readAppExport(std::move(file), surveyedCurrency_),
            [this, number](AppExportRead read) {
              if (number != requestNumber_) return;
              if (auto* message = std::get_if<std::string>(&read)) {
                fileError_ = std::move(*message);
                // A failed read also discards the export that was loaded before, so the message
                // never stands beside an older file's data.
                clearExport();
              } else {
                auto& reading = std::get<AppExportReading>(read);
                clearExport();
                export_ = std::move(reading.exported);
                // The survey's first date format becomes the preset, or ISO when it lists none.
                dateFormat_ = reading.survey.dateFormats.empty()
                                  ? DateFormatHint::iso
                                  : reading.survey.dateFormats.front();
                adopt(std::move(reading.survey));
              }
              finishWork();
            });
}

void AppImportModel::readExtra(std::filesystem::path file) {
  if (isWorking_) return;
  isWorking_ = true;
  fileError_.reset();
  const std::uint64_t number = ++requestNumber_;
  emit changed();
  deliverTo(this, store_.imports().readAppExtraFile(std::move(file)),
            [this, number](AppExtraFileRead read) {
              if (number != requestNumber_) return;
              if (auto* message = std::get_if<std::string>(&read)) {
                // Unlike a failed export, a failed extra file leaves the export and the earlier
                // extra files in place.
                fileError_ = std::move(*message);
              } else {
                // Added at the end, so the positions used as keys in owners_ stay valid.
                extras_.push_back(std::get<AppExtraFile>(std::move(read)));
                ++extrasNumber_;
              }
              finishWork();
            });
}

void AppImportModel::setDateFormat(DateFormatHint format) {
  dateFormat_ = format;
  emit changed();
}

void AppImportModel::setCurrency(std::string code) {
  if (code == currency_) return;
  currency_ = std::move(code);
  emit changed();
  // While a file is read or the import runs, the survey waits for its end.
  if (!isWorking_) resurveyIfStale();
}

void AppImportModel::resurveyIfStale() {
  // Nothing to do without an export, after a finished import, or when the survey already matches
  // the currency.
  if (!export_ || outcome_ || surveyedCurrency_ == upperCurrency()) return;
  // Import waits for the new survey, so it never runs with the old targets.
  isWorking_ = true;
  // Set before the request, not on its answer: finishWork calls this method again, and after a
  // survey that gave nothing it would otherwise ask for the same one endlessly.
  surveyedCurrency_ = upperCurrency();
  const std::uint64_t number = ++requestNumber_;
  emit changed();
  deliverTo(this, store_.imports().surveyAppExport(*export_, surveyedCurrency_),
            [this, number](std::optional<AppImportSurvey> survey) {
              if (number != requestNumber_) return;
              if (survey) adopt(std::move(*survey));
              finishWork();
            });
}

// The flag is cleared first because resurveyIfStale may set it again at once. If the currency went
// from EUR to USD during a read, this is where the USD survey starts.
void AppImportModel::finishWork() {
  isWorking_ = false;
  emit changed();
  resurveyIfStale();
}

void AppImportModel::setTarget(const std::string& name, std::optional<Uuid> account) {
  if (account)
    targets_.insert_or_assign(name, *account);
  else
    targets_.erase(name);
  emit changed();
}

void AppImportModel::setType(const std::string& name, BuiltInAccountType type) {
  types_.insert_or_assign(name, type);
  emit changed();
}

void AppImportModel::setOtherSpending(std::optional<Uuid> category) {
  otherSpending_ = category;
  emit changed();
}

void AppImportModel::setSkipDuplicates(bool skip) {
  skipDuplicates_ = skip;
  emit changed();
}

void AppImportModel::removeExtra(std::size_t position) {
  if (position >= extras_.size()) return;
  extras_.erase(extras_.begin() + static_cast<std::ptrdiff_t>(position));
  owners_ = app_import_extras::ownersAfterRemoving(owners_, position);
  ++extrasNumber_;
  emit changed();
}

void AppImportModel::setOwner(std::size_t position, std::optional<std::string> name) {
  if (position >= extras_.size()) return;
  // An owner is kept only for a file that needs one; no name, or a file that needs none, removes
  // the entry.
  if (name && extras_[position].needsOwner())
    owners_.insert_or_assign(position, std::move(*name));
  else
    owners_.erase(position);
  emit changed();
}

// The user's choice by account name wins over the type the survey guessed.
BuiltInAccountType AppImportModel::typeOf(const AppImportSurvey::AccountLine& line) const {
  const auto chosen = types_.find(line.name);
  return chosen != types_.end() ? chosen->second : line.guessedType;
}

std::vector<Account> AppImportModel::offeredAccounts(
    const AppImportSurvey::AccountLine& line) const {
  // An account line without a currency of its own is matched by the currency chosen for the
  // import.
  const std::string code = line.currency ? line.currency->code() : upperCurrency();
  std::vector<Account> offered;
  for (Account& account : store_.sharing().nonPersonAccounts())
    if (account.currency.code() == code) offered.push_back(std::move(account));
  return offered;
}

// The user's choice, or else the first expense category that is no other category's parent. With
// Food (parent of Groceries), Groceries and Rent in that order, Groceries is taken.
std::optional<Uuid> AppImportModel::spendingCategory() const {
  if (otherSpending_) return otherSpending_;
  const std::vector<Category>& categories = store_.categories();
  for (const Category& category : categories) {
    if (category.kind != CategoryKind::expense) continue;
    bool isParent = false;
    for (const Category& other : categories)
      if (other.parentID == category.id) isParent = true;
    if (!isParent) return category.id;
  }
  return std::nullopt;
}

std::optional<AppImportModel::Field> AppImportModel::stillMissing() const {
  if (!survey_) return Field::file;
  if (!spendingCategory()) return Field::category;
  return std::nullopt;
}

// True means only that the import was started; the result arrives later in outcome_. A refusal for
// a missing file or category is recorded in missing_, while a press during work or after an
// outcome returns false without one.
bool AppImportModel::press() {
  if (isWorking_ || outcome_) return false;
  if (!export_) {
    missing_ = MissingField<Field>::after(missing_, Field::file,
                                          localizedInAppLanguage("Choose a file first."));
    emit changed();
    return false;
  }
  const std::optional<Uuid> spending = spendingCategory();
  if (!spending) {
    missing_ = MissingField<Field>::after(missing_, Field::category,
                                          localizedInAppLanguage("Pick a category."));
    emit changed();
    return false;
  }
  isWorking_ = true;
  emit changed();
  deliverTo(this, store_.defaultIncomeCategory(),
            [this, spending](std::optional<Category> income) -> QFuture<void> {
              // Without a default income category the import is not attempted: work ends with no
              // outcome, and press can be used again.
              if (!income) {
                finishWork();
                return QtFuture::makeReadyFuture();
              }
              AppImportOptions options;
              // These choices are read when the category arrives, not at the press, so a change
              // made in between still counts. The spending category alone is fixed at the press.
              options.dateFormat = dateFormat_;
              options.currency = CurrencyCode(currency_);
              options.targets = targets_;
              options.otherIncome = income->id;
              options.otherSpending = *spending;
              options.skipDuplicates = skipDuplicates_;
              options.accountTypes = types_;
              options.extras = app_import_extras::withOwners(extras_, owners_);
              return deliverTo(this, store_.imports().importFromApp(*export_, std::move(options)),
                               [this](std::optional<AppImportOutcome> outcome) {
                                 // An empty result leaves outcome_ unset, which lets the user
                                 // press again; a real one blocks further presses until undone()
                                 // clears it.
                                 outcome_ = std::move(outcome);
                                 finishWork();
                               });
            });
  return true;
}

// Returns to the state before a file was chosen, so the export must be read again for another
// import.
void AppImportModel::undone() {
  outcome_.reset();
  clearExport();
  emit changed();
}

}  // namespace coffer
