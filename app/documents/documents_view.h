// The page of the place "Documents": every document kept with the ledger's
// transactions, those ending within 60 days first, narrowed by a search
// text. A row opens its file in the desktop's viewer; its menu opens the
// document details sheet, which changes or deletes the document through the
// app model. The list is read again for every revision of the app model
// while the page shows; the page never patches it after its own writes.
// Documents are added on a transaction, not here.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/support/keyed_task.h"
#include "core/receipts/document_entry.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class DocumentDetailsSheet;
class DocumentList;
class PlacePages;

namespace kit {
class Card;
class KitLabel;
class SectionLabel;
class SheetHost;
}  // namespace kit

class DocumentsView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, empty, full };

  explicit DocumentsView(CofferStore& store, QWidget* parent = nullptr);
  ~DocumentsView() override;

  State state() const noexcept { return state_; }
  const std::vector<DocumentEntry>& documents() const noexcept { return documents_; }
  const std::string& query() const noexcept { return query_; }
  void setQuery(const std::string& query);
  // The file last sent to the desktop's viewer.
  const std::optional<std::filesystem::path>& preview() const noexcept { return preview_; }
  const std::optional<DocumentEntry>& editing() const noexcept { return editing_; }
  // How many times the list was read; the read in progress, or the last.
  int reads() const noexcept { return reads_; }
  QFuture<void> load() const { return load_; }

  // What a row does: opens the file (nothing when the app model finds none)
  // and opens the details sheet.
  void openFile(const Uuid& attachmentID);
  void edit(const Uuid& attachmentID);
  kit::SheetHost* sheet() const;
  DocumentDetailsSheet* detailsSheet() const;

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* subtitle() const noexcept { return subtitle_; }
  kit::Card* stateCard() const noexcept { return stateCard_; }
  kit::KitLabel* stateTitle() const noexcept { return stateTitle_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  QLineEdit* searchField() const noexcept { return search_; }
  // Where a document is added, under the search field.
  static constexpr const char* kAddHint =
      "To add a document, open its transaction and choose “Add document”.";
  kit::KitLabel* addHint() const noexcept { return addHint_; }
  QWidget* endingSoonSection() const noexcept { return soonSection_; }
  QWidget* allSection() const noexcept { return allSection_; }
  DocumentList* endingSoonList() const noexcept { return soonList_; }
  DocumentList* allList() const noexcept { return allList_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void read(RunTicket ticket);
  void refresh();
  void showStateCard(State state);
  void showLists();
  const DocumentEntry* entry(const Uuid& attachmentID) const;

  CofferStore& store_;
  State state_ = State::loading;
  std::vector<DocumentEntry> documents_;
  std::string query_;
  std::optional<std::filesystem::path> preview_;
  std::optional<DocumentEntry> editing_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<std::int64_t> task_;
  QPointer<kit::SheetHost> sheet_;
  std::optional<State> drawnState_;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* full_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* subtitle_ = nullptr;
  kit::Card* stateCard_ = nullptr;
  kit::KitLabel* stateTitle_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  QLineEdit* search_ = nullptr;
  kit::KitLabel* addHint_ = nullptr;
  QWidget* soonSection_ = nullptr;
  QWidget* allSection_ = nullptr;
  DocumentList* soonList_ = nullptr;
  DocumentList* allList_ = nullptr;
};

// Gives the place "Documents" its page.
void addDocumentsPlace(PlacePages& pages);

}  // namespace coffer
