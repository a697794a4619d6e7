// The registry of the views a main window shows as sheets: each screen that
// can be a sheet adds one builder for its kind, and the window's sheet layer
// (RootSheets) builds through it. A screen registers like this:
//
//   views.add(SheetKind::helpTopic, [](const HostedSheet& sheet) -> QWidget* {
//     const auto& topic = std::get<HelpTopicRequest>(sheet.item);
//     return new HelpTopicSheet(topic.id, sheet.done);
//   });
//
// The builder is called on the user-interface thread each time its sheet
// opens; the widget it returns goes into the sheet's chrome. A view closes
// its sheet with kit::dismissSheet, which clears the navigator's request.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <variant>

#include "app/navigation/navigator.h"

namespace coffer {

class AmountPrivacy;
class AppLock;
class BackupSchedule;
class CofferStore;
class RateFetchSetting;
class ReminderSetting;

// The main window's shared objects the sheets are built with; any may be
// null where a window (or a test) has none.
struct WindowObjects {
  CofferStore* store = nullptr;
  Navigator* navigator = nullptr;
  AppLock* lock = nullptr;
  AmountPrivacy* privacy = nullptr;
  BackupSchedule* backups = nullptr;
  RateFetchSetting* rateFetch = nullptr;
  ReminderSetting* reminders = nullptr;
};

// The screens shown as sheets of the main window, one per view.
enum class SheetKind {
  receiptIntake,
  transactionEditor,
  accountEditor,
  product,
  categoryList,
  payeeList,
  productList,
  tagList,
  ruleList,
  commitments,
  rates,
  settings,
  reconcile,
  importer,
  appImporter,
  exporter,
  assistant,
  analysis,
  helpTopic,
};

// The item a sheet is open for: none for the flag sheets.
using SheetItem =
    std::variant<std::monostate, ReceiptIntake, Navigator::DraftPointer,
                 Navigator::AccountDraftPointer, CategorySheet, Account, HelpTopicRequest>;

// What a builder is given.
struct HostedSheet {
  SheetKind kind;
  SheetItem item;
  WindowObjects objects;
  // The account editor's money-in buttons: queues the editor on a money-in
  // draft for the stored account. Empty for a new account and other sheets.
  std::function<void(MoneyIn)> onMoneyIn;
  // The help topic's "done": clears the request, which closes the sheet.
  std::function<void()> done;
};

using SheetViewBuilder = std::function<QWidget*(const HostedSheet&)>;

class SheetViews {
 public:
  // A later builder of the same kind replaces the earlier one.
  void add(SheetKind kind, SheetViewBuilder builder);
  bool has(SheetKind kind) const { return builders_.contains(kind); }
  // The view of `sheet`; null when its kind has no builder or the builder
  // gave none.
  QWidget* build(const HostedSheet& sheet) const;

 private:
  std::map<SheetKind, SheetViewBuilder> builders_;
};

// The kind of the screen a list sheet shows.
SheetKind sheetKindOf(const CategorySheet& sheet);

}  // namespace coffer
