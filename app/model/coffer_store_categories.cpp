/*
 * Finds, saves and archives categories through the environment's repository, with the work on the
 * store's pool. The methods differ in where a failure goes: saveEditedCategory hands it to its
 * caller as a value, while the others let the store report it. Without an environment each returns
 * a finished future at once.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/no_open_space.h"
#include "core/support/interface_texts.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

QFuture<std::optional<Category>> CofferStore::defaultIncomeCategory() {
  if (!environment_) return ready(std::optional<Category>());
  // Found under each language's name, whichever the interface speaks: the
  // catalogue words "Other" as "Otros" (it is also an account type's name),
  // so that form is one of the names too.
  return reportedOrNone(
      *this, [categories = environment_->categories, name = localizedInAppLanguage("Other"),
              spanish = localizedIn(AppLanguage::spanish, "Other")] {
        // Both localized names were looked up while the captures were built, on the calling
        // thread, so a later change of language does not affect this search.
        return categories->findOrCreate(name, CategoryKind::income, {"Otro", "Other", spanish});
      });
}

QFuture<void> CofferStore::saveCategory(Category category) {
  if (!environment_) return readyVoid();
  return reported(
      *this, [categories = environment_->categories, category] { categories->save(category); });
}

QFuture<ScreenFailure> CofferStore::saveEditedCategory(Category category) {
  // A missing space is given as an error here, so the caller cannot take it for a finished save.
  if (!environment_) return ready(ScreenFailure(std::make_exception_ptr(NoOpenSpaceError())));
  // The error is returned and not passed to reportWriteFailure. The continuation touches no member
  // of the store, so it needs neither uiThread nor whileAlive.
  return inBackground(*this, [categories = environment_->categories,
                              category] { categories->save(category); })
      .then([](Attempt<std::monostate> outcome) { return outcome.error; });
}

QFuture<bool> CofferStore::archiveCategory(Uuid categoryID, std::optional<Uuid> replacementID) {
  // The same answer as for a failed archive, but without a report.
  if (!environment_) return ready(false);
  return reportedDone(*this, [categories = environment_->categories, categoryID, replacementID] {
    categories->archive(categoryID, replacementID);
  });
}

}  // namespace coffer
