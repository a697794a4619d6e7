// Picking one value out of a short list: a compact rounded field with the
// current value's name and a chevron, which opens a pop-up menu with one
// check-marked choice per option. `MenuFieldLabel` is the field look (other
// screens put it on their own pop-up menus), `MenuPicker` the control,
// `ChoiceMenu` the form row with or without its title. The chosen value
// belongs to the caller, reached through a `Binding`; after a change made
// elsewhere the caller calls `refresh()`.
#pragma once

#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/kit/interface_text.h"
#include "app/kit/popup_menu.h"

namespace coffer::kit {

class KitLabel;

// The chevron inside the field: `chevron.down`, 10 points, semibold, in
// `goldText`; decoration, unseen by assistive technologies.
void paintMenuChevrons(QPainter& painter, const QRectF& rect, const QWidget* widget);
inline constexpr double kMenuChevronSide = 10;

// The field: the text in `body` on one line in `ink`, 12 points, the
// chevron; 12 points of padding before, 8 after, at least 28 high, on a
// radius-10 rectangle of `surface` with a hairline border inside. Always its
// ideal size: a long name is shown whole.
class MenuFieldLabel : public QWidget {
  Q_OBJECT

 public:
  explicit MenuFieldLabel(const QString& text, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kLeadingPadding = 12;
  static constexpr int kTrailingPadding = 8;
  static constexpr int kSpacing = 12;
  static constexpr int kMinimumHeight = 28;
  static constexpr double kCornerRadius = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

template <class T>
struct Binding {
  std::function<T()> get;
  std::function<void(T)> set;
};

// The control, made by `menuPicker` for a type of option. Announced with the
// title as its name and the current value's name as its value.
class MenuPicker : public PopUpMenuButton {
  Q_OBJECT

 public:
  // `currentName` gives the name of the binding's value now.
  MenuPicker(const QString& title, Entries entries, std::function<QString()> currentName,
             QWidget* parent = nullptr);

  QString title() const { return title_; }
  QString currentName() const;
  MenuFieldLabel* field() const;
  // Shows the binding's value again.
  void refresh();

 private:
  QString title_;
  std::function<QString()> currentName_;
};

// A picker over `options` bound to `selection`: at every opening one choice
// per option (in order, chosen where it equals the value, picking writes it
// and refreshes the field). The field shows `name` of the value as written,
// also for a value that is not among the options.
template <class T>
MenuPicker* menuPicker(const QString& title, Binding<T> selection, std::vector<T> options,
                       std::function<QString(const T&)> name, QWidget* parent = nullptr) {
  auto* picker = new MenuPicker(
      title, {}, [selection, name] { return name(selection.get()); }, parent);
  auto entries = [picker, selection, options = std::move(options), name] {
    std::vector<MenuEntry> list;
    const T current = selection.get();
    for (const T& option : options) {
      list.push_back(MenuChoice{name(option), option == current, [picker, selection, option] {
                                  selection.set(option);
                                  picker->refresh();
                                }});
    }
    return list;
  };
  picker->setEntries(std::move(entries));
  return picker;
}

// The form row: the title on the leading side and the picker on the
// trailing side, or the picker alone. `title` is an English interface text,
// shown and announced in the interface language; a symbol for each option
// is accepted and not shown by this look.
class ChoiceMenu : public QWidget {
  Q_OBJECT

 public:
  ChoiceMenu(const QString& title, MenuPicker* picker, bool showsTitle, QWidget* parent = nullptr);

  MenuPicker* picker() const noexcept { return picker_; }
  // The title as drawn; null when the row does not show it.
  KitLabel* titleLabel() const noexcept { return title_; }

 private:
  MenuPicker* picker_;
  KitLabel* title_ = nullptr;
};

// `symbol` (may be empty) is not read.
template <class T>
ChoiceMenu* choiceMenu(const QString& titleKey, Binding<T> selection, std::vector<T> options,
                       std::function<QString(const T&)> name,
                       std::function<std::string(const T&)> /*symbol*/, bool showsTitle,
                       QWidget* parent = nullptr) {
  const QString title = interfaceText(titleKey.toStdString());
  return new ChoiceMenu(
      title, menuPicker<T>(title, std::move(selection), std::move(options), std::move(name)),
      showsTitle, parent);
}

}  // namespace coffer::kit
