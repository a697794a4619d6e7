// The head of a page in the main window: the title in the largest text
// style on the leading side and the page's controls on the trailing side,
// sitting on the title's baseline.
#pragma once

#include <QPointer>
#include <QWidget>

namespace coffer::kit {

class KitLabel;

class PageHeader : public QWidget {
  Q_OBJECT

 public:
  // `trailing` (may be null) becomes a child of the header.
  explicit PageHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);

  KitLabel* titleLabel() const noexcept { return title_; }
  QWidget* trailing() const noexcept { return trailing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHorizontalPadding = 32;
  static constexpr int kTopPadding = 4;
  static constexpr int kBottomPadding = 16;
  static constexpr int kSpacing = 16;
  static constexpr int kMinimumGap = 16;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void layOut();

  KitLabel* title_;
  QPointer<QWidget> trailing_;
};

// The baseline of a widget's text from its top at a height: a kit label's
// own, else that of text centred in the widget.
int textBaselineOf(const QWidget* widget, int height);

}  // namespace coffer::kit
