/*
 * Sets up and ends the app model, and answers lookups from the state its areas hold. The lookups
 * search that state on every call and keep no copy, so their answers follow whatever was last
 * loaded. Failed writes of any exception type pass through reportWriteFailure(), which logs them
 * and then leaves a sentence in the writes area for the screens.
 */
#include "app/model/coffer_store.h"

#include "app/model/boot_clock_timer.h"
#include "app/model/display_labels.h"
#include "app/model/failure_messages.h"
#include "app/model/keyring_wait.h"
#include "app/support/thread_handoff.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

constexpr int kStoreThreads = 2;

const char* builtInSymbol(BuiltInAccountType type) {
  switch (type) {
    case BuiltInAccountType::checking:
      return "banknote";
    case BuiltInAccountType::savings:
      return "building.columns";
    case BuiltInAccountType::cash:
      return "wallet.bifold";
    case BuiltInAccountType::creditCard:
      return "creditcard";
    case BuiltInAccountType::investment:
      return "chart.line.uptrend.xyaxis";
    case BuiltInAccountType::loan:
      return "doc.text";
    case BuiltInAccountType::asset:
      return "house";
    case BuiltInAccountType::other:
      return "circle.grid.2x2";
    case BuiltInAccountType::person:
      return "person";
  }
  // Reached only by a value outside the listed cases. The switch has no default, so a compiler can
  // warn when a new type lacks its symbol.
  return "circle.grid.2x2";
}

}  // namespace

// Members are initialised in the order the class declares them: clock_, then today_, then
// defaultMonth_, each needing the one before. The clock must not be null, as it is read here.
CofferStore::CofferStore(std::shared_ptr<const CofferClock> clock, std::optional<YearMonth> month,
                         UserDefaults* defaults, QObject* parent)
    : QObject(parent),
      clock_(std::move(clock)),
      today_(clock_->today()),
      defaultMonth_(month.value_or(YearMonth::of(today_))),
      defaults_(defaults) {
  pool_.setMaxThreadCount(kStoreThreads);
}

CofferStore::~CofferStore() {
  // Observation stops before the wait, and the wait comes in the body because members are
  // destroyed only after it.
  stopObserving();
  waitForPool(pool_);
}

void CofferStore::setEnvironment(std::optional<AppEnvironment> environment) {
  // Only none replaced by none is silent. Two environments are not compared, so putting one in
  // place of another is always told.
  const bool differs = environment_.has_value() || environment.has_value();
  environment_ = std::move(environment);
  // Rows kept from the earlier environment must not pass for the new one's; cleared before the
  // announcement, so a slot already finds keepsCurrentPage() false.
  rowsKept_ = false;
  if (differs) sessionArea_.tellEnvironmentAssigned();
}

std::optional<std::string> CofferStore::categoryName(const std::optional<Uuid>& id) const {
  if (!id) return std::nullopt;
  auto found = categoryNames().find(*id);
  if (found == categoryNames().end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> CofferStore::payeeName(const std::optional<Uuid>& id) const {
  if (!id) return std::nullopt;
  auto found = payeeNames().find(*id);
  if (found == payeeNames().end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> CofferStore::accountName(const Uuid& id) const {
  // Archived accounts are searched too, so an archived account still gets its name.
  for (const auto* list : {&accounts(), &archivedAccounts()}) {
    for (const auto& account : *list) {
      if (account.id == id) return account.name;
    }
  }
  return std::nullopt;
}

KitColor CofferStore::categoryColor(const std::optional<Uuid>& id) const {
  if (id) {
    if (auto found = categoryColorIndex().find(*id); found != categoryColorIndex().end()) {
      return KitColor::palette(found->second);
    }
  }
  return KitColor::named(kCategoryFallbackToken);
}

AccountTypeAppearance CofferStore::accountTypeStyle(const AccountType& type) const {
  // A definition in the catalogue wins, even for a built-in type. A custom type without one is
  // drawn as "other", with the fixed tint instead of a palette colour.
  if (auto definition = accountTypeCatalog().definition(type)) {
    return {definition->name, definition->symbolName, KitColor::palette(definition->colorIndex)};
  }
  const BuiltInAccountType builtIn = type.builtInType().value_or(BuiltInAccountType::other);
  return {accountTypeTitle(builtIn), builtInSymbol(builtIn), KitColor::named(kAccountTypeToken)};
}

std::vector<ScheduledTransaction> CofferStore::dueSchedules() const {
  std::vector<ScheduledTransaction> due;
  for (const auto& schedule : schedules()) {
    // Overdue schedules count as well: with today the 10th, next dates of the 3rd and the 10th are
    // taken and the 11th is not. A schedule without a next date is left out.
    if (auto next = schedule.nextDueDate(); next && *next <= today_) due.push_back(schedule);
  }
  return due;
}

bool CofferStore::isShowingExample() const {
  // The flag alone is not enough, since it can be on while an on-disk ledger is still open.
  return defaults_ != nullptr && defaults_->flag("exampleLedger") && environment_ &&
         !environment_->isOnDisk;
}

void CofferStore::leaveExampleChoice() {
  if (defaults_ == nullptr || !defaults_->flag("exampleLedger")) return;
  try {
    defaults_->setFlag("exampleLedger", false);
  } catch (const UserDefaultsError&) {
    // Kept in memory: the rebuild opens the live ledger all the same.
    logStoreFailure("example switch not stored");
  }
}

void CofferStore::reportWriteFailure(const std::exception& error) {
  SystemLog::write(SystemLog::Level::error, kWritesLogCategory,
                   "write failed: " + errorTypeName(error));
  writesArea_.setWriteFailure(failureMessage(error));
}

void CofferStore::reportWriteFailure(const std::exception_ptr& error) {
  // Rethrowing is how the stored error gets its type back. A std::exception goes to the other
  // overload and returns, so it is reported once; a null pointer or any other thrown type falls
  // through to the general report below.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    reportWriteFailure(e);
    return;
  } catch (...) {
  }
  SystemLog::write(SystemLog::Level::error, kWritesLogCategory, "write failed: Error");
  writesArea_.setWriteFailure(failureMessage(std::exception_ptr()));
}

void CofferStore::logStoreFailure(const char* message) const {
  SystemLog::write(SystemLog::Level::error, kLogCategory, message);
}

}  // namespace coffer
