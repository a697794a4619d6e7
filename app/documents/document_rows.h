// The rows of the documents page: what each row shows, worked out without a
// widget (DocumentLine), the split of the matching documents into those
// ending soon and the others (DocumentGroups), the list model keyed by
// attachment id, its painter and the list view that is as tall as its rows
// (the page scrolls, not the list).
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/tile_list.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/document_entry.h"
#include "core/support/uuid.h"

namespace coffer {

// The symbol of a document by its details' kind; `doc` without details.
std::string documentSymbol(const std::optional<DocumentDetails>& details);
// The name, else the kind's title, else "Document".
std::string documentTitle(const std::optional<DocumentDetails>& details);
// The expiry label's colour: gold while ending soon, tertiary once ended,
// else secondary.
kit::ColorToken documentExpiryToken(const DocumentDetails& details, const CalendarDate& today);

struct DocumentLine {
  Uuid id;
  std::string symbol;
  std::string title;
  // The payee (or else the memo) and the transaction's date, " · " between.
  std::string details;
  struct Expiry {
    std::string text;
    kit::ColorToken token = kit::ColorToken::inkSecondary;
    friend bool operator==(const Expiry&, const Expiry&) = default;
  };
  std::optional<Expiry> expiry;
  std::optional<Money> amount;
  friend bool operator==(const DocumentLine&, const DocumentLine&) = default;
};

DocumentLine documentLine(const DocumentEntry& entry, const CalendarDate& today);

// The entries matching a search text, in the given order, in two groups.
struct DocumentGroups {
  std::vector<const DocumentEntry*> endingSoon;
  std::vector<const DocumentEntry*> others;
  static DocumentGroups of(const std::vector<DocumentEntry>& entries, std::string_view query,
                           const CalendarDate& today);
};

// The rows are the entries; what a row shows is worked out when it is first
// asked for (a row painted or read) and kept until its entry changes.
class DocumentRowsModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setEntries(std::vector<DocumentEntry> entries, const CalendarDate& today);
  const std::vector<DocumentEntry>& entries() const noexcept { return entries_; }
  const DocumentLine& line(std::size_t row) const;
  // Every row's line, worked out now.
  std::vector<DocumentLine> lines() const;
  // Whether a row has the expiry line, without working out its texts.
  bool hasExpiry(std::size_t row) const;
  void setHidesAmounts(bool hidden);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<DocumentEntry> entries_;
  CalendarDate today_;
  mutable std::unordered_map<Uuid, DocumentLine> shown_;
  bool hidesAmounts_ = false;
};

// Paints a row: the symbol, the title over the details line and the expiry
// line, the amount on the trailing side; the keyboard's row on the focus
// wash, a pressed row dimmed. Every row after the first stands below a gap.
class DocumentRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;
  static constexpr int kInset = 4;

  explicit DocumentRowDelegate(QObject* parent = nullptr);
  ~DocumentRowDelegate() override;

  static QRect tileRect(const QRect& rowRect, int row);
  int tileHeight(bool hasExpiry) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// One section's rows. A click, or Return, Enter or Space on the current row,
// opens the row's file; its context menu (also from the menu key) edits it.
class DocumentList : public kit::TileList {
  Q_OBJECT

 public:
  DocumentList(std::function<void(const Uuid&)> open, std::function<void(const Uuid&)> edit,
               QWidget* parent = nullptr);

  void openAt(const QModelIndex& index) override;

  DocumentRowsModel& rows() const noexcept { return *model_; }
  void setEntries(std::vector<DocumentEntry> entries, const CalendarDate& today);
  // The context menu's one entry ("Edit") for a row, as its title and action.
  void editAt(const QModelIndex& index);

 protected:
  QRect tileRect(const QRect& rowRect, int row) const override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const Uuid* idAt(const QModelIndex& index) const;

  DocumentRowsModel* model_;
  DocumentRowDelegate* delegate_;
  std::function<void(const Uuid&)> open_;
  std::function<void(const Uuid&)> edit_;
};

}  // namespace coffer
