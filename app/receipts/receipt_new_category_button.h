// The receipt screens' way to make a category on the spot: the shared "New
// category" row, which opens the quick category sheet for a new expense
// category (in the sheet chrome that carries this widget's hidden-amounts
// flag) and tells `onCreate` the id of each category saved through it.
// Cancelling the sheet tells nothing; a refused save keeps the sheet open.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class CategoryEditorSheet;
class NewCategoryButton;

namespace kit {
class SheetHost;
}

class ReceiptNewCategoryButton : public QWidget {
  Q_OBJECT

 public:
  ReceiptNewCategoryButton(CofferStore& store, std::function<void(const Uuid&)> onCreate,
                           QWidget* parent = nullptr);

  // The category sheet is shown (set by a press, cleared however it closes).
  bool isCreating() const noexcept { return isCreating_; }
  NewCategoryButton* button() const noexcept { return button_; }
  // The open category sheet and its host; null while none is.
  CategoryEditorSheet* editor() const noexcept;
  kit::SheetHost* sheet() const noexcept;

  // A press: the sheet, unless one is already open.
  void startCreating();

 signals:
  void creatingChanged(bool creating);

 private:
  void setCreating(bool creating);

  CofferStore& store_;
  std::function<void(const Uuid&)> onCreate_;
  bool isCreating_ = false;
  NewCategoryButton* button_ = nullptr;
  QPointer<CategoryEditorSheet> editor_;
  QPointer<kit::SheetHost> sheet_;
};

}  // namespace coffer
