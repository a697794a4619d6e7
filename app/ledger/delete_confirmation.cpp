/*
 * Keeps a delete alert in step with a request held in a binding owned by the screen. refresh()
 * compares the bound request with the one on show and opens, replaces or closes the alert; nothing
 * here watches the binding, so refresh() has to be called after it changes. An answer from the
 * user comes back through finished(), which clears the binding and runs the deletion if it was
 * confirmed. A close made by the code itself leaves the binding alone.
 */
#include "app/ledger/delete_confirmation.h"

#include <QWidget>

#include "app/kit/amount_format.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/model/display_labels.h"
#include "core/support/blank_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::string deleteConfirmationTitle(const std::optional<DeleteRequest>& request) {
  if (!request) return {};
  if (request->ids.size() == 1) return localizedInAppLanguage("Delete this transaction?");
  return localizedInAppLanguage("Delete the selected transactions?");
}

std::string deleteConfirmationMessage(const std::optional<TransactionRowItem>& named,
                                      bool hidesAmounts) {
  std::string undo = localizedInAppLanguage("You can undo it for a few seconds.");
  if (!named) return undo;
  const std::string amount = kit::shownAmountText(named->amount, hidesAmounts);
  const std::string date = fullLabel(named->date);
  const std::string_view payee = text::trimmedBlanks(named->payee);
  // A payee made up of blanks counts as missing, which avoids a line that starts with a stray
  // comma.
  std::string line =
      payee.empty()
          ? localizedInAppLanguage("{amount} on {date}.", {{"amount", amount}, {"date", date}})
          : localizedInAppLanguage(
                "{payee}, {amount} on {date}.",
                {{"payee", std::string(payee)}, {"amount", amount}, {"date", date}});
  return line + "\n" + undo;
}

DeleteConfirmation::DeleteConfirmation(QWidget* screen,
                                       kit::Binding<std::optional<DeleteRequest>> request,
                                       Perform perform, Find find)
    : QObject(screen),
      screen_(screen),
      request_(std::move(request)),
      perform_(std::move(perform)),
      find_(std::move(find)) {}

DeleteConfirmation::~DeleteConfirmation() { close(); }

void DeleteConfirmation::refresh() {
  std::optional<DeleteRequest> wanted = request_.get();
  // Nothing to do if the same request is still on show, or if none is wanted and none is shown. If
  // the alert has gone while its request remains, it is opened again.
  if (wanted == shown_ && (alert_ || !wanted)) return;
  close();
  if (!wanted) return;
  shown_ = std::move(wanted);
  const QString title = QString::fromStdString(deleteConfirmationTitle(shown_));
  // Named by the request's own id, never by what else the screen shows.
  std::optional<TransactionRowItem> named;
  if (shown_->ids.size() == 1 && find_) {
    named = find_(shown_->ids.front());
    // A row with another id is dropped, so the alert then shows just the undo sentence instead of
    // describing the wrong transaction.
    if (named && named->id != shown_->ids.front()) named.reset();
  }
  const QString message =
      QString::fromStdString(deleteConfirmationMessage(named, kit::hidesAmounts(screen_)));
  alert_ = new kit::DestructiveConfirmation(screen_, title, message, kit::interfaceText("Delete"));
  alert_->setAccessibleName(title);
  connect(alert_.data(), &QDialog::finished, this,
          [this](int result) { finished(result == QDialog::Accepted); });
  alert_->open();
}

void DeleteConfirmation::close() {
  if (alert_) {
    // Replaced or taken away by the screen: the binding is the screen's.
    disconnect(alert_.data(), nullptr, this, nullptr);
    alert_->close();
    alert_.clear();
  }
  shown_.reset();
}

void DeleteConfirmation::finished(bool confirmed) {
  // Moving from an optional leaves it engaged, hence the reset. The state is cleared before the
  // binding is set, so a refresh() triggered by that finds nothing shown and nothing wanted and
  // returns. The deletion runs last, from the local copy.
  std::optional<DeleteRequest> request = std::move(shown_);
  shown_.reset();
  alert_.clear();
  request_.set(std::nullopt);
  if (confirmed && request && perform_) perform_(std::move(*request));
}

DeleteConfirmation* deleteConfirmation(QWidget* screen,
                                       kit::Binding<std::optional<DeleteRequest>> request,
                                       DeleteConfirmation::Perform perform,
                                       DeleteConfirmation::Find find) {
  return new DeleteConfirmation(screen, std::move(request), std::move(perform), std::move(find));
}

kit::DestructiveConfirmation* DeleteConfirmation::alert() const { return alert_.data(); }

}  // namespace coffer
