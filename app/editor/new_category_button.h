// The editor's rows that are one button: a symbol and a text in the accent
// (`EditorActionButton`), and the "New category" row, which runs the
// caller's action (the action chooses the place the new category fills).
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/kit/row_button.h"

namespace coffer {

// A row that is one button: its symbol (none when empty) and its text in
// the accent, announced by its text.
class EditorActionButton : public kit::RowButton {
  Q_OBJECT

 public:
  EditorActionButton(const QString& text, std::string symbol, QWidget* parent = nullptr);

  QString text() const { return accessibleName(); }
  const std::string& symbol() const noexcept { return symbol_; }

 private:
  std::string symbol_;
};

class NewCategoryButton : public EditorActionButton {
  Q_OBJECT

 public:
  explicit NewCategoryButton(std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace coffer
