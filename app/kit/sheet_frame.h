// The pieces that let one screen be shown either as a sheet or embedded as a
// place (a page of the main window, a tab of the settings window): the
// presentation the screen finds where it stands, a navigation stack of its
// own only as a sheet, a minimum frame only as a sheet, a "Done" button only
// as a sheet; and the ground behind a sheet and the kind of sheet a screen
// is, which does not change the layout on the desktop.
//
// Values of this kind are written on a widget and read from any widget
// inside it by walking up its parents; a sheet's parent is the window that
// presents it, so a sheet reads what holds where it is shown.
#pragma once

#include <unicode/locid.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/kit/glass.h"

class QStackedWidget;
class QHBoxLayout;

namespace coffer::kit {

class KitLabel;

enum class ScreenPresentation { sheet, place };
enum class SheetSize { valueEntry, picker, managing };

// Only an embedder writes `place`; a widget under no written value is a sheet.
void setScreenPresentation(QWidget* widget, ScreenPresentation presentation);
ScreenPresentation screenPresentation(const QWidget* widget);

// Whether amounts are hidden where a widget stands; false where nothing
// was written.
void setHidesAmounts(QWidget* widget, bool hidden);
bool hidesAmounts(const QWidget* widget);

// The locale texts and formats follow where a widget stands (the chrome
// writes the interface locale for a sheet's content): the ICU locale as
// written, which Qt's own locales cannot all name (en_MX). Where nothing
// was written, the interface locale on the system locale.
void setEnvironmentLocale(QWidget* widget, const icu::Locale& locale);
icu::Locale environmentLocale(const QWidget* widget);

// The kind of sheet a screen is; carried, never laid out.
void setSheetSize(QWidget* screen, SheetSize size);
SheetSize sheetSize(const QWidget* screen);

// The minimum frame of a screen shown as a sheet: it can grow beyond the
// minimums, never shrink below them. Embedded as a place it adds nothing.
// Followed again whenever the screen moves or is shown.
void sheetFrame(QWidget* screen, int minWidth, int minHeight);

// The ground colour filling `widget` under its content, to every edge,
// following the look.
void sheetBackground(QWidget* widget);

// Where a toolbar item stands in a sheet's bar.
enum class ToolbarPlacement { cancellation, confirmation, primary };

// A screen's root: as a sheet, a navigation stack of its own with a bar (the
// back button once a page was pushed, the title, the toolbar items); as a
// place, the content itself, the embedder giving stack, title and toolbar
// (it reads them from here).
class SheetStack : public QWidget {
  Q_OBJECT

 public:
  explicit SheetStack(QWidget* content, QWidget* parent = nullptr);

  ScreenPresentation presentation() const noexcept { return presentation_; }
  bool hasOwnStack() const noexcept { return presentation_ == ScreenPresentation::sheet; }
  QWidget* root() const noexcept { return root_; }
  QString title() const;
  void setTitle(const QString& title);

  // A page over the current one; only a sheet keeps its own path. As a
  // place the push goes to the nearest stack around the embedder, if any.
  void push(QWidget* page, const QString& title);
  void pop();
  // The title of the page on top (the root's when none was pushed).
  void setTopTitle(const QString& title);
  int depth() const noexcept { return static_cast<int>(titles_.size()); }
  QWidget* top() const;

  // The item becomes a child of the stack; shown in the bar as a sheet.
  void addToolbarItem(QWidget* item, ToolbarPlacement placement);
  const std::vector<QPointer<QWidget>>& toolbarItems() const noexcept { return items_; }
  QWidget* bar() const noexcept { return bar_; }

  // The stack a widget stands in, if any.
  static SheetStack* enclosing(const QWidget* widget);

 signals:
  // A pushed page was taken off; it is deleted later.
  void popped(QWidget* page);

 protected:
  bool event(QEvent* event) override;

 private:
  void follow();
  void refreshBar();

  QWidget* root_;
  ScreenPresentation presentation_ = ScreenPresentation::sheet;
  QWidget* bar_ = nullptr;
  QHBoxLayout* barRow_ = nullptr;
  PillButton* back_ = nullptr;
  KitLabel* titleLabel_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::vector<QString> titles_;
  std::vector<QPointer<QWidget>> items_;
};

// The "Done" button of a screen's toolbar: exists only as a sheet, and only
// calls `dismiss`. Null for a place.
class SheetDoneButton {
 public:
  static PillButton* make(ScreenPresentation presentation, std::function<void()> dismiss,
                          QWidget* parent = nullptr);
};

// Closes the sheet (SheetHost) a widget stands in, saving nothing; false
// when it stands in none.
bool dismissSheet(const QWidget* widget);

}  // namespace coffer::kit
