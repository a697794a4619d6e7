#include "app/model/coffer_store_internal.h"
#include "core/support/interface_texts.h"

namespace coffer {

using store_internal::ready;
using store_internal::reportedOrNone;

QFuture<std::optional<Category>> CofferStore::defaultIncomeCategory() {
  if (!environment_) return ready(std::optional<Category>());
  // Found under either language's name, whichever the interface speaks.
  return reportedOrNone(
      *this, [categories = environment_->categories, name = localizedInAppLanguage("Other")] {
        return categories->findOrCreate(name, CategoryKind::income, {"Otro", "Other"});
      });
}

}  // namespace coffer
