// What the search palette shows under its field: for an empty text the
// recent searches, shortcuts to five places and a hint; otherwise how the
// text was read (each reading a chip that takes it away or puts it back),
// the hits grouped by kind in one list, "See all" for a cut transaction
// group, the row that hands the question to the assistant, and the failure
// line of a failed search (under the earlier answer, when one is held).
//
// Every change of the text or of the model's choice searches again through
// the window's search model; hiding the view gives up the running search.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/tile_list.h"
#include "core/navigation/destination.h"
#include "core/search/search_results.h"

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class Navigator;
class SearchModel;
class SearchHitPainter;
class UserDefaults;

namespace kit {
class BusyIndicator;
class KitLabel;
class RowButton;
}  // namespace kit

// One row of the results list.
struct SearchResultRow {
  enum class Kind { section, hit, seeAll };
  Kind kind = Kind::hit;
  SearchKind group = SearchKind::place;
  SearchHit hit;
  // For `seeAll`: every match of the transaction group.
  std::int64_t total = 0;

  friend bool operator==(const SearchResultRow&, const SearchResultRow&) = default;
};

// The rows of an answer's results: per group holding a hit the routing can
// open, its title and those hits, then "See all" when a transaction group
// was cut. Other outcomes have no rows.
std::vector<SearchResultRow> searchResultRows(const SearchAnswer& answer);
// The title of a group's section, in the interface language.
std::string searchSectionTitle(SearchKind kind);
// The text the ask row puts into the assistant's draft: the typed text
// trimmed, after an unsent draft (kept) when there is one.
std::string draftWithQuestion(const std::string& draft, const std::string& typed);

class SearchResultRowsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  // The row's SearchResultRow, as a pointer valid while the rows stay.
  static constexpr int kRowRole = Qt::UserRole + 1;

  SearchResultRowsModel(const SearchModel& model, QObject* parent = nullptr);

  void setRows(std::vector<SearchResultRow> rows);
  const std::vector<SearchResultRow>& rows() const noexcept { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const SearchModel& model_;
  std::vector<SearchResultRow> rows_;
};

class SearchResultDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  SearchResultDelegate(const SearchModel& model, kit::Density density, QObject* parent = nullptr);
  ~SearchResultDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const SearchModel& model_;
  kit::Density density_;
  std::unique_ptr<SearchHitPainter> hits_;
};

class SearchResultList final : public kit::TileList {
  Q_OBJECT

 public:
  SearchResultList(SearchResultRowsModel* rows, SearchResultDelegate* delegate,
                   QWidget* parent = nullptr);
  void openAt(const QModelIndex& index) override;

 signals:
  void opened(int row);

 protected:
  QRect tileRect(const QRect& rowRect, int row) const override;
};

class SearchResultsView final : public QWidget {
  Q_OBJECT

 public:
  // The places under "Go to".
  static const std::vector<Destination>& shortcuts();

  // `model` and `navigator` outlive the view; `defaults` may be null.
  SearchResultsView(SearchModel& model, Navigator& navigator, UserDefaults* defaults,
                    std::function<void(std::string)> retype,
                    kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~SearchResultsView() override;

  // The field's text, at every change.
  void showResultsFor(const std::string& text);

  // The parts, for the tests and the gallery.
  QWidget* startView() const noexcept { return start_; }
  QWidget* readingHeader() const noexcept { return header_; }
  const std::vector<QAbstractButton*>& readingChips() const noexcept { return chips_; }
  kit::KitLabel* message() const noexcept { return message_; }
  kit::BusyIndicator* progress() const noexcept { return busy_; }
  SearchResultList* list() const noexcept { return list_; }
  SearchResultRowsModel* rows() const noexcept { return rows_; }
  kit::RowButton* askRow() const noexcept { return ask_; }
  kit::KitLabel* failureLine() const noexcept { return failure_; }
  QAbstractButton* clearButton() const noexcept { return clear_; }
  const std::vector<QAbstractButton*>& recentButtons() const noexcept { return recentButtons_; }
  const std::vector<QAbstractButton*>& shortcutButtons() const noexcept { return shortcutButtons_; }

  // What pressing each does.
  void openRow(int row);
  void ask();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void runSearch();
  void refresh();
  void rebuildRecent();
  void rebuildHeader();
  bool hidesAmounts() const;
  std::string trimmedText() const;

  SearchModel& model_;
  Navigator& navigator_;
  UserDefaults* defaults_;
  std::function<void(std::string)> retype_;
  kit::Density density_;
  std::string text_;
  SearchChoice searchedChoice_;

  QScrollArea* scroll_;
  QWidget* start_;
  QWidget* recentBox_;
  QVBoxLayout* recentRows_;
  QAbstractButton* clear_;
  std::vector<QAbstractButton*> recentButtons_;
  std::vector<QAbstractButton*> shortcutButtons_;
  QWidget* header_;
  QWidget* chipRow_;
  std::vector<QAbstractButton*> chips_;
  kit::KitLabel* message_;
  kit::BusyIndicator* busy_;
  SearchResultRowsModel* rows_;
  SearchResultDelegate* delegate_;
  SearchResultList* list_;
  kit::RowButton* ask_;
  kit::KitLabel* failure_;
};

}  // namespace coffer
