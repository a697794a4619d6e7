#include "app/ledger/delete_confirmation.h"

#include <QWidget>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/interface_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::string deleteConfirmationTitle(const std::optional<DeleteRequest>& request) {
  if (!request) return {};
  if (request->ids.size() == 1) return localizedInAppLanguage("Delete this transaction?");
  return localizedInAppLanguage("Delete the selected transactions?");
}

std::string deleteConfirmationMessage() {
  return localizedInAppLanguage("You can undo it for a few seconds.");
}

DeleteConfirmation::DeleteConfirmation(QWidget* screen,
                                       kit::Binding<std::optional<DeleteRequest>> request,
                                       Perform perform)
    : QObject(screen),
      screen_(screen),
      request_(std::move(request)),
      perform_(std::move(perform)) {}

DeleteConfirmation::~DeleteConfirmation() { close(); }

void DeleteConfirmation::refresh() {
  std::optional<DeleteRequest> wanted = request_.get();
  if (wanted == shown_ && (alert_ || !wanted)) return;
  close();
  if (!wanted) return;
  shown_ = std::move(wanted);
  const QString title = QString::fromStdString(deleteConfirmationTitle(shown_));
  alert_ = new kit::DestructiveConfirmation(screen_, title,
                                            QString::fromStdString(deleteConfirmationMessage()),
                                            kit::interfaceText("Delete"));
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
  std::optional<DeleteRequest> request = std::move(shown_);
  shown_.reset();
  alert_.clear();
  request_.set(std::nullopt);
  if (confirmed && request && perform_) perform_(std::move(*request));
}

DeleteConfirmation* deleteConfirmation(QWidget* screen,
                                       kit::Binding<std::optional<DeleteRequest>> request,
                                       DeleteConfirmation::Perform perform) {
  return new DeleteConfirmation(screen, std::move(request), std::move(perform));
}

kit::DestructiveConfirmation* DeleteConfirmation::alert() const { return alert_.data(); }

}  // namespace coffer
