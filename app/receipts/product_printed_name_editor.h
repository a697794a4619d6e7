// The sheet that adds or edits one name a shop prints for a product: the
// text as printed and the shop. Save names the first problem under the
// fields (and keeps following them); a stored name calls `onSaved` and
// closes the sheet, a failed write stays open with the store's alert.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/receipts/product.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class PayeePicker;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

class ProductPrintedNameEditor : public QWidget {
  Q_OBJECT

 public:
  ProductPrintedNameEditor(CofferStore& store, Uuid productID, std::optional<ProductAlias> original,
                           std::function<void()> onSaved, QWidget* parent = nullptr);

  const std::optional<Uuid>& shopID() const noexcept { return shopID_; }
  void setShopID(std::optional<Uuid> shopID);
  bool showsProblem() const noexcept { return showsProblem_; }
  // The first problem of the fields as they are; none when Save can write.
  std::optional<QString> problem() const;
  QFuture<void> save();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return text_; }
  PayeePicker* shopPicker() const noexcept { return shop_; }
  kit::KitLabel* problemText() const noexcept { return problem_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  static constexpr int kMinimumWidth = 440;
  static constexpr int kMinimumHeight = 280;

 private:
  void refresh();

  CofferStore& store_;
  Uuid productID_;
  std::optional<ProductAlias> original_;
  std::function<void()> onSaved_;
  std::optional<Uuid> shopID_;
  bool showsProblem_ = false;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* text_ = nullptr;
  PayeePicker* shop_ = nullptr;
  kit::FormSection* problemSection_ = nullptr;
  kit::KitLabel* problem_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
