/*
 * Wraps a results view as the palette's pane and supplies the builder that makes such panes; text
 * given to the pane goes straight on to the view.
 */
#include "app/shell/search_results_host.h"

#include <QVBoxLayout>

#include "app/search/search_results_view.h"

namespace coffer {

SearchResultsHost::SearchResultsHost(SearchModel& model, const SearchResultsObjects& objects,
                                     UserDefaults* defaults, QWidget* parent)
    : SearchResultsPane(parent),
      view_(new SearchResultsView(model, *objects.navigator, defaults, objects.retype,
                                  kit::kDefaultDensity, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

void SearchResultsHost::showResultsFor(const std::string& text) { view_->showResultsFor(text); }

SearchResultsBuilder SearchResultsHost::builder(SearchModel& model, UserDefaults* defaults) {
  return [&model, defaults](const SearchResultsObjects& objects) -> SearchResultsPane* {
    // The constructor dereferences the navigator, so without one the builder gives null and the
    // palette's results area stays empty.
    if (objects.navigator == nullptr) return nullptr;
    return new SearchResultsHost(model, objects, defaults);
  };
}

}  // namespace coffer
