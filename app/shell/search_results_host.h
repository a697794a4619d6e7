// The palette's results pane over the search screens' results view: it
// hands the field's text on.
#pragma once

#include "app/shell/search_palette.h"

namespace coffer {

class SearchModel;
class SearchResultsView;
class UserDefaults;

class SearchResultsHost final : public SearchResultsPane {
  Q_OBJECT

 public:
  // `model` and the objects' navigator outlive the pane.
  SearchResultsHost(SearchModel& model, const SearchResultsObjects& objects, UserDefaults* defaults,
                    QWidget* parent = nullptr);

  void showResultsFor(const std::string& text) override;
  SearchResultsView* view() const noexcept { return view_; }

  // A builder of these panes over the window's one model.
  static SearchResultsBuilder builder(SearchModel& model, UserDefaults* defaults);

 private:
  SearchResultsView* view_;
};

}  // namespace coffer
