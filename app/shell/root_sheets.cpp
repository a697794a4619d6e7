/*
 * Keeps the sheets on screen in step with the requests held by the navigator. Each change signal
 * leads to follow, which compares the request's identity with the one stored in open_ for that
 * slot and then opens, replaces or closes. In the other direction, a sheet the user finishes
 * arrives in closed, which empties the slot, clears the request and may let the navigator present
 * what it has queued. Both directions can set each other off, so a slot in open_ is always emptied
 * before a host is rejected or a request cleared.
 */
#include "app/shell/root_sheets.h"

#include <QThread>
#include <string>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "platform/system_log.h"
#include "services/settings/amount_privacy.h"

namespace coffer {

namespace {

using RootSlot = RootSheets::Slot;

// The enum value is the index into open_, so the enumerators must run from 0 without gaps and stay
// below kSlotCount.
constexpr std::size_t sheetSlotIndex(RootSlot slot) { return static_cast<std::size_t>(slot); }

constexpr RootSlot kRootSheetSlots[] = {
    RootSlot::receiptIntake, RootSlot::editor,   RootSlot::account,     RootSlot::category,
    RootSlot::reconcile,     RootSlot::importer, RootSlot::appImporter, RootSlot::exporter,
    RootSlot::assistant,     RootSlot::analysis, RootSlot::helpTopic};
// Catches a slot missing from the list by its count. The constructor walks this list, so a slot
// left out would not open a request that was set beforehand.
static_assert(std::size(kRootSheetSlots) == RootSheets::kSlotCount);

// The identity of a flag sheet while its flag is on.
constexpr const char* kShownFlagIdentity = "shown";

// A flag has no item to tell apart, so it gets one constant identity. A repeated change signal
// while the flag stays on then compares equal and leaves the sheet alone.
std::optional<std::string> flagSheetIdentity(bool on) {
  if (!on) return std::nullopt;
  return std::string(kShownFlagIdentity);
}

}  // namespace

RootSheets::RootSheets(QWidget& window, WindowObjects objects, const SheetViews& views,
                       QObject* parent)
    : QObject(parent), window_(window), objects_(objects), views_(views) {
  Navigator* navigator = objects_.navigator;
  // The signal's type is a template parameter because the navigator's signals are separate
  // members. Whatever a signal carries is ignored, as follow reads the current request itself.
  const auto watch = [this, navigator](auto signal, Slot slot) {
    connect(navigator, signal, this, [this, slot] { follow(slot); });
  };
  watch(&Navigator::receiptIntakeChanged, RootSlot::receiptIntake);
  watch(&Navigator::editorDraftChanged, RootSlot::editor);
  watch(&Navigator::accountDraftChanged, RootSlot::account);
  watch(&Navigator::categorySheetChanged, RootSlot::category);
  watch(&Navigator::reconcilingChanged, RootSlot::reconcile);
  watch(&Navigator::isShowingImporterChanged, RootSlot::importer);
  watch(&Navigator::isShowingAppImporterChanged, RootSlot::appImporter);
  watch(&Navigator::isShowingExporterChanged, RootSlot::exporter);
  watch(&Navigator::isShowingAssistantChanged, RootSlot::assistant);
  watch(&Navigator::isShowingAnalysisChanged, RootSlot::analysis);
  watch(&Navigator::helpTopicChanged, RootSlot::helpTopic);
  for (RootSlot slot : kRootSheetSlots) follow(slot);
}

// The hosts are children of the window, not of this object, so one can still be open when this
// goes. Cutting the connection keeps a late finish from calling into a half-destroyed object.
RootSheets::~RootSheets() {
  for (OpenSheet& open : open_) {
    if (open.host) disconnect(open.host, nullptr, this, nullptr);
  }
}

kit::SheetHost* RootSheets::sheet(RootSlot slot) const { return open_[sheetSlotIndex(slot)].host; }

void RootSheets::amountPrivacyChanged() { kit::setHidesAmountsInSheets(window_, hidesAmounts()); }

// Without a privacy object the amounts are shown.
bool RootSheets::hidesAmounts() const {
  return objects_.privacy != nullptr && objects_.privacy->isHidden();
}

// Nothing means no request. Otherwise the string only has to differ between items of the same
// slot, since it is compared with that slot's stored identity and no other.
std::optional<std::string> RootSheets::identityOf(RootSlot slot) const {
  const Navigator& navigator = *objects_.navigator;
  switch (slot) {
    case RootSlot::receiptIntake:
      if (!navigator.receiptIntake()) return std::nullopt;
      return navigator.receiptIntake()->id.uuidString();
    case RootSlot::editor:
      if (!navigator.editorDraft()) return std::nullopt;
      return navigator.editorDraft()->id().uuidString();
    case RootSlot::account:
      if (!navigator.accountDraft()) return std::nullopt;
      return navigator.accountDraft()->id().uuidString();
    case RootSlot::category:
      if (!navigator.categorySheet()) return std::nullopt;
      return navigator.categorySheet()->id();
    case RootSlot::reconcile:
      if (!navigator.reconciling()) return std::nullopt;
      return navigator.reconciling()->id.uuidString();
    case RootSlot::importer:
      return flagSheetIdentity(navigator.isShowingImporter());
    case RootSlot::appImporter:
      return flagSheetIdentity(navigator.isShowingAppImporter());
    case RootSlot::exporter:
      return flagSheetIdentity(navigator.isShowingExporter());
    case RootSlot::assistant:
      return flagSheetIdentity(navigator.isShowingAssistant());
    case RootSlot::analysis:
      return flagSheetIdentity(navigator.isShowingAnalysis());
    case RootSlot::helpTopic:
      if (!navigator.helpTopic()) return std::nullopt;
      return navigator.helpTopic()->id;
  }
  return std::nullopt;
}

// Dereferences the request without testing it, so it may be called only after identityOf has
// returned a value for the same slot, as follow does. The kind set at the start is a placeholder
// that each case overwrites.
HostedSheet RootSheets::hostedFor(RootSlot slot) const {
  Navigator* navigator = objects_.navigator;
  HostedSheet hosted{.kind = SheetKind::importer, .item = {}, .objects = objects_};
  switch (slot) {
    case RootSlot::receiptIntake:
      hosted.kind = SheetKind::receiptIntake;
      hosted.item = *navigator->receiptIntake();
      break;
    case RootSlot::editor:
      hosted.kind = SheetKind::transactionEditor;
      hosted.item = navigator->editorDraft();
      break;
    case RootSlot::account: {
      hosted.kind = SheetKind::accountEditor;
      const Navigator::AccountDraftPointer& draft = navigator->accountDraft();
      hosted.item = draft;
      // Only a stored account can take money in.
      if (draft->saved()) {
        CofferStore* store = objects_.store;
        // The callback can run long after this method has returned, so it holds its own copy of
        // the account and a guarded pointer to the navigator. It only queues the new draft;
        // handOff presents it once the account sheet has closed.
        hosted.onMoneyIn = [navigator = QPointer<Navigator>(navigator), account = *draft->saved(),
                            store](MoneyIn kind) {
          if (!navigator) return;
          navigator->queueNext(
              Navigator::EditorRequest{Navigator::moneyInDraft(kind, account, *store)});
        };
      }
      break;
    }
    case RootSlot::category:
      hosted.kind = sheetKindOf(*navigator->categorySheet());
      hosted.item = *navigator->categorySheet();
      break;
    case RootSlot::reconcile:
      hosted.kind = SheetKind::reconcile;
      hosted.item = *navigator->reconciling();
      break;
    case RootSlot::importer:
      hosted.kind = SheetKind::importer;
      break;
    case RootSlot::appImporter:
      hosted.kind = SheetKind::appImporter;
      break;
    case RootSlot::exporter:
      hosted.kind = SheetKind::exporter;
      break;
    case RootSlot::assistant:
      hosted.kind = SheetKind::assistant;
      break;
    case RootSlot::analysis:
      hosted.kind = SheetKind::analysis;
      break;
    case RootSlot::helpTopic:
      hosted.kind = SheetKind::helpTopic;
      hosted.item = *navigator->helpTopic();
      hosted.done = [navigator = QPointer<Navigator>(navigator)] {
        if (navigator) navigator->setHelpTopic(std::nullopt);
      };
      break;
  }
  return hosted;
}

// With the same identity nothing happens. Going from item A to item B closes A with ended false
// and opens B; going from A to no request closes with ended true and stops there. A slot whose
// host has been destroyed counts as closed, even if its stored identity still matches.
void RootSheets::follow(RootSlot slot) {
  Q_ASSERT(QThread::currentThread() == thread());
  OpenSheet& open = open_[sheetSlotIndex(slot)];
  const std::optional<std::string> identity = identityOf(slot);
  if (open.host && identity == open.identity) return;
  if (open.host) closeOpen(slot, !identity.has_value());
  if (!identity) return;

  const HostedSheet hosted = hostedFor(slot);
  QWidget* view = views_.build(hosted);
  if (view == nullptr) {
    SystemLog::write(
        SystemLog::Level::debug, kLogCategory,
        "no view is registered for sheet kind " + std::to_string(static_cast<int>(hosted.kind)));
    // Otherwise the navigator would go on reporting a sheet that is not on screen. A change signal
    // from this call finds neither host nor identity and returns.
    clearRequest(slot);
    return;
  }
  auto* host = new kit::SheetHost(view, &window_);
  host->sheetChromeForwarding(hidesAmounts());
  // Recorded before the sheet is presented, because closed accepts a finish only from the host
  // stored in the slot.
  open = {*identity, host};
  connect(host, &QDialog::finished, this, [this, slot, host] { closed(slot, host); });
  host->present();
}

// Used when the request has changed first. Rejecting a dialog emits finished, which would lead to
// closed and clear the request, and in a replacement that request is already the new item. So the
// slot is emptied and the connection cut before reject, with the host kept in a local pointer
// meanwhile.
void RootSheets::closeOpen(RootSlot slot, bool ended) {
  OpenSheet& open = open_[sheetSlotIndex(slot)];
  QPointer<kit::SheetHost> host = open.host;
  open = {};
  if (host) {
    disconnect(host, nullptr, this, nullptr);
    host->reject();
  }
  if (ended) handOff(slot);
}

// Used when the sheet has ended first, by whatever result. A host that no longer occupies the slot
// is ignored, so it cannot clear its successor's request.
void RootSheets::closed(RootSlot slot, const kit::SheetHost* host) {
  OpenSheet& open = open_[sheetSlotIndex(slot)];
  if (open.host.data() != host) return;
  // Emptied before the request is cleared: the navigator's change signal then finds no open host
  // in follow and returns, instead of closing the sheet again and handing off twice.
  open = {};
  clearRequest(slot);
  handOff(slot);
}

// Reached from closed and from closeOpen when ended is true. A replacement skips it, so the queued
// request waits until the slot is really free.
void RootSheets::handOff(RootSlot slot) {
  if (slot == RootSlot::receiptIntake || slot == RootSlot::account || slot == RootSlot::assistant) {
    objects_.navigator->presentNext(*objects_.store);
  }
}

// The inverse of identityOf: after each case the slot's request must read as absent there, or the
// next follow would open the sheet again.
void RootSheets::clearRequest(RootSlot slot) {
  Navigator& navigator = *objects_.navigator;
  switch (slot) {
    case RootSlot::receiptIntake:
      navigator.setReceiptIntake(std::nullopt);
      break;
    case RootSlot::editor:
      navigator.setEditorDraft(nullptr);
      break;
    case RootSlot::account:
      navigator.setAccountDraft(nullptr);
      break;
    case RootSlot::category:
      navigator.setCategorySheet(std::nullopt);
      break;
    case RootSlot::reconcile:
      navigator.setReconciling(std::nullopt);
      break;
    case RootSlot::importer:
      navigator.setShowingImporter(false);
      break;
    case RootSlot::appImporter:
      navigator.setShowingAppImporter(false);
      break;
    case RootSlot::exporter:
      navigator.setShowingExporter(false);
      break;
    case RootSlot::assistant:
      navigator.setShowingAssistant(false);
      break;
    case RootSlot::analysis:
      navigator.setShowingAnalysis(false);
      break;
    case RootSlot::helpTopic:
      navigator.setHelpTopic(std::nullopt);
      break;
  }
}

}  // namespace coffer
