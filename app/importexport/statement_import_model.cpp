#include "app/importexport/statement_import_model.h"

#include <utility>
#include <variant>

#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

StatementImportModel::StatementImportModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

ImportMapping StatementImportModel::mapping() const {
  return source_ ? source_->mapping : ImportMapping{};
}

void StatementImportModel::readFile(std::filesystem::path file) {
  const std::uint64_t number = ++readNumber_;
  fileError_.reset();
  isReading_ = true;
  emit changed();
  deliverTo(this, store_.imports().readStatementFile(std::move(file)),
            [this, number](StatementFileRead read) {
              if (readNumber_ != number) return;
              isReading_ = false;
              if (auto* failure = std::get_if<std::string>(&read)) {
                fileError_ = std::move(*failure);
                emit changed();
                return;
              }
              source_ = std::move(std::get<ImportSource>(read));
              ++sourceNumber_;
              emit changed();
              rebuild();
            });
}

void StatementImportModel::chooserFailed() {
  fileError_ = localizedInAppLanguage("That file could not be opened.");
  emit changed();
}

void StatementImportModel::chooseAccount(const Uuid& accountID) {
  accountID_ = accountID;
  emit changed();
  rebuild();
}

void StatementImportModel::setMapping(const ImportMapping& mapping) {
  if (!source_) return;
  source_->mapping = mapping;
  emit changed();
}

void StatementImportModel::rebuild() {
  const std::uint64_t number = ++rebuildNumber_;
  if (!source_) return;
  std::optional<Uuid> account = accountID_;
  if (!account) {
    const std::vector<Account> own = store_.sharing().nonPersonAccounts();
    if (own.empty()) return;
    account = own.front().id;
    accountID_ = account;
  }
  isPlanning_ = true;
  emit changed();
  if (fingerprints_ && fingerprintAccountID_ == account) {
    planWith(*account, number);
    return;
  }
  ++fingerprintLoads_;
  deliverTo(this, store_.imports().importFingerprints(*account),
            [this, number,
             account = *account](std::optional<std::vector<ImportFingerprint>> fingerprints) {
              // A failed read (logged) flags no duplicates.
              fingerprints_ = fingerprints.value_or(std::vector<ImportFingerprint>{});
              fingerprintAccountID_ = account;
              if (rebuildNumber_ != number) return;
              planWith(account, number);
            });
}

void StatementImportModel::planWith(const Uuid& accountID, std::uint64_t number) {
  CurrencyCode currency = store_.baseCurrency();
  for (const Account& account : store_.accounts())
    if (account.id == accountID) currency = account.currency;
  deliverTo(this, store_.imports().planStatement(*source_, accountID, currency, *fingerprints_),
            [this, number](ImportPlan plan) {
              if (rebuildNumber_ != number) return;
              isPlanning_ = false;
              plan_ = std::move(plan);
              emit changed();
            });
}

void StatementImportModel::toggle(std::size_t index) {
  if (!plan_ || index >= plan_->candidates.size()) return;
  ImportCandidate& candidate = plan_->candidates[index];
  candidate.isSelected = !candidate.isSelected;
  emit changed();
}

}  // namespace coffer
