/*
 * Reads one month's budget in the background and publishes it on the application object's thread,
 * provided the run still counts. load() takes the month and the database handle at its start, and
 * its continuation checks the ticket and that handle again before anything is stored. A success
 * replaces the figures and their source together, while a failure goes through storeFailure(),
 * which decides whether the old figures may stay.
 */
#include "app/model/budget_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

// Both name the same database handle, also after it was closed.
bool sameDatabase(const std::weak_ptr<DatabasePool>& a, const std::weak_ptr<DatabasePool>& b) {
  // Ownership is compared rather than the result of lock(), which gives null for every expired
  // handle and would make two different closed databases look equal. Two empty handles count as
  // the same.
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

BudgetScope::BudgetScope(const CofferClock& clock, QObject* parent)
    : QObject(parent), month_(YearMonth::of(clock.today())) {}

void BudgetScope::setMonth(YearMonth month) {
  if (month == month_) return;
  month_ = month;
  emit monthChanged();
}

void BudgetScope::setBudget(std::optional<BudgetMonthSummary> budget) {
  if (budget == budget_) return;
  budget_ = std::move(budget);
  emit budgetChanged();
}

void BudgetScope::setTargetProgress(ProgressMap progress) {
  if (progress == targetProgress_) return;
  targetProgress_ = std::move(progress);
  emit targetProgressChanged();
}

void BudgetScope::setDidFailToLoad(bool failed) {
  if (failed == didFailToLoad_) return;
  didFailToLoad_ = failed;
  emit didFailToLoadChanged();
}

void BudgetScope::showPreviousMonth() { setMonth(month_.previous()); }

void BudgetScope::showNextMonth() { setMonth(month_.next()); }

BudgetScope::Trigger BudgetScope::trigger(const CofferStore& store) const {
  return {store.revision(), month_};
}

QFuture<void> BudgetScope::load(CofferStore& store, RunTicket ticket) {
  const std::optional<AppEnvironment>& environment = store.environment();
  if (!environment) return store_internal::readyVoid();
  const YearMonth month = month_;
  std::weak_ptr<DatabasePool> source = environment->database.writerHandle();
  // The task holds its own engine and month, so a change of month_ during the read cannot alter
  // what is being read.
  auto read = [engine = environment->budgetEngine, month] { return engine.categoryStates(month); };
  return store_internal::inBackground(store, std::move(read))
      // On the application object: a scope gone by then (its window closed)
      // skips the answer.
      .then(QCoreApplication::instance(),
            [self = QPointer<BudgetScope>(this), owner = QPointer<CofferStore>(&store), ticket,
             month, source](store_internal::Attempt<BudgetMonthSummary> outcome) {
              // A superseded run's failure is logged too.
              if (outcome.error) {
                SystemLog::write(SystemLog::Level::error, kLogCategory, "budget load failed");
              }
              if (!self) return;
              // The month itself is not compared here: dropping a run for a month no longer shown
              // rests on its ticket being superseded.
              if (!ticket.isCurrent() || !owner || !owner->environment() ||
                  !sameDatabase(owner->environment()->database.writerHandle(), source)) {
                return;
              }
              if (outcome.error) {
                self->storeFailure(source, month);
                return;
              }
              // Worked out before setBudget() below, because the summary is moved out of the
              // outcome there.
              ProgressMap progress = outcome.value->targetProgress(owner->categoryTargets(),
                                                                   YearMonth::of(owner->today()));
              self->setBudget(std::move(outcome.value));
              self->setTargetProgress(std::move(progress));
              // Kept in step with budget_, since storeFailure() later uses it to tell whose
              // figures are held.
              self->figuresSource_ = source;
              self->setDidFailToLoad(false);
            });
}

void BudgetScope::storeFailure(const std::weak_ptr<DatabasePool>& source, const YearMonth& month) {
  // With March held, a failed reload of March from the same database keeps it, while a failed load
  // of April clears it.
  const bool sameFigures =
      budget_ && budget_->month == month && sameDatabase(figuresSource_, source);
  if (!sameFigures) {
    setBudget(std::nullopt);
    setTargetProgress({});
    figuresSource_.reset();
  }
  // Set last, so a slot on this signal finds the figures already kept or dropped.
  setDidFailToLoad(true);
}

}  // namespace coffer
