// The "How it works" button other pages place with a fixed topic id: it
// opens that topic in a sheet of its own (HelpTopicSheet in the one sheet
// host, with the shared chrome). `isShowing` is set while the sheet is
// open; the sheet's "Done" and any other way of closing it clear it.
#pragma once

#include <QPointer>
#include <string>

#include "app/kit/pressable.h"

namespace coffer {

namespace kit {
class KitLabel;
class SheetHost;
}  // namespace kit

class HowItWorksButton : public kit::PressableArea {
  Q_OBJECT

 public:
  explicit HowItWorksButton(std::string topicID, QWidget* parent = nullptr);

  const std::string& topicID() const noexcept { return topicID_; }
  bool isShowing() const noexcept { return isShowing_; }
  // The open sheet; null while none is.
  kit::SheetHost* sheet() const noexcept;
  kit::KitLabel* label() const noexcept { return label_; }

 signals:
  void showingChanged(bool showing);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void openSheet();
  void setShowing(bool showing);

  std::string topicID_;
  kit::KitLabel* label_;
  bool isShowing_ = false;
  QPointer<kit::SheetHost> sheet_;
};

}  // namespace coffer
