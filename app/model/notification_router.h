// Where a tapped notification leads: the weekly summary to last week's
// report, a document reminder to the documents, a tax reminder to the taxes.
// A tap only raises the flag of its kind on the one router of the process;
// every main window watches the flags, and the first that sees one raised
// lowers it and opens the place in its own window. A flag raised again
// before a window took it up stays raised, so it leads to one opening.
// Every other notice raises nothing: the tap only brings the program
// forward. Lives on the user-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string_view>

namespace coffer {

class LinuxReminderScheduler;

class NotificationRouter : public QObject {
  Q_OBJECT

 public:
  // The kinds of notice that have a place of their own.
  enum class Route { lastWeek, documents, taxes };
  // The route of a request identifier, by its prefix: "weekly-",
  // "document-", "tax-", compared exactly and with case at the start.
  static std::optional<Route> routeOf(std::string_view requestID) noexcept;

  // The one router, made on first use.
  static NotificationRouter& shared();

  // For tests and for each window's own checks; the program uses shared().
  explicit NotificationRouter(QObject* parent = nullptr);

  bool opensLastWeek() const noexcept { return opensLastWeek_; }
  bool opensDocuments() const noexcept { return opensDocuments_; }
  bool opensTaxes() const noexcept { return opensTaxes_; }
  bool opens(Route route) const noexcept;
  // An equal value is stored without a notification.
  void setOpensLastWeek(bool opens);
  void setOpensDocuments(bool opens);
  void setOpensTaxes(bool opens);
  void setOpens(Route route, bool opens);

  // Follows the taps the scheduler reports, until either goes.
  void listen(LinuxReminderScheduler& scheduler);

 public slots:
  // The user tapped the notification of this request.
  void tapped(const QString& requestID);

 signals:
  void opensLastWeekChanged(bool opens);
  void opensDocumentsChanged(bool opens);
  void opensTaxesChanged(bool opens);

 private:
  bool opensLastWeek_ = false;
  bool opensDocuments_ = false;
  bool opensTaxes_ = false;
};

}  // namespace coffer
