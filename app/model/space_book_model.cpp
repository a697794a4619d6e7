#include "app/model/space_book_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>

#include "app/model/coffer_store.h"
#include "app/support/thread_handoff.h"
#include "services/spaces/space_book.h"

namespace coffer {

// Hands work to the model's thread while the model lives. The book's
// observer and the switching workers hold it, never the model itself, so
// neither outlives what it reaches.
struct SpaceBookModel::Relay {
  std::mutex lock;
  SpaceBookModel* model = nullptr;

  // Queues `work` for the model's thread; false once the model has gone.
  // Work still queued when the model goes is dropped unrun.
  bool post(std::function<void(SpaceBookModel&)> work) {
    std::lock_guard guard(lock);
    if (model == nullptr) return false;
    SpaceBookModel* target = model;
    postTo(target, [target, work = std::move(work)] { work(*target); });
    return true;
  }
};

namespace {

// On a switching worker: the store reopens on the user-interface thread and
// the worker waits for the outcome, which it throws when it is a failure.
void reopenThrough(const std::function<bool(std::function<void(SpaceBookModel&)>)>& post,
                   const QPointer<CofferStore>& store) {
  auto handed = std::make_shared<std::promise<QFuture<void>>>();
  std::future<QFuture<void>> reopening = handed->get_future();
  // When the model goes first the queued work is dropped with the promise,
  // and get() below throws instead of waiting for ever.
  const bool posted = post([handed = std::move(handed), store](SpaceBookModel&) {
    try {
      if (!store) throw std::runtime_error("the app model has gone");
      handed->set_value(store->reopenForSpaceChange());
    } catch (...) {
      handed->set_exception(std::current_exception());
    }
  });
  if (!posted) throw std::runtime_error("the list of spaces has gone");
  QFuture<void> reopened = reopening.get();
  reopened.waitForFinished();
  if (reopened.isCanceled()) throw std::runtime_error("reopening the app model was cut short");
}

}  // namespace

SpaceBookModel::SpaceBookModel(std::shared_ptr<SpaceBook> book, QObject* parent)
    : QObject(parent), book_(std::move(book)), relay_(std::make_shared<Relay>()) {
  relay_->model = this;
  book_->onChange([relay = relay_](const SpaceList&) {
    relay->post([](SpaceBookModel& model) { emit model.listChanged(); });
  });
}

SpaceBookModel::~SpaceBookModel() {
  std::lock_guard guard(relay_->lock);
  relay_->model = nullptr;
}

SpaceList SpaceBookModel::list() const { return book_->list(); }

QFuture<void> SpaceBookModel::switchTo(const LedgerSpace& space, CofferStore& store) {
  // Over the example, opening a space (the current one too) leaves it.
  if (store.isShowingExample()) {
    store.leaveExampleChoice();
    if (space.id == book_->list().current()) return store.reopenAfterExampleChange();
  }
  if (space.id == book_->list().current()) return QtFuture::makeReadyFuture();
  return change(store, [id = space.id](SpaceBook& book, const std::function<void()>& reopen) {
    book.switchTo(id, reopen);
  });
}

QFuture<void> SpaceBookModel::remove(const LedgerSpace& space, CofferStore& store) {
  return change(store, [id = space.id](SpaceBook& book, const std::function<void()>& reopen) {
    book.remove(id, reopen);
  });
}

LedgerSpace SpaceBookModel::add(std::string_view name) {
  SpaceList list = book_->list();
  LedgerSpace made = list.add(name);
  SpaceBook::write(book_->dataHome(), list);
  book_->setList(list);
  return made;
}

void SpaceBookModel::rename(const Uuid& id, std::string_view name) {
  SpaceList list = book_->list();
  list.rename(id, name);
  SpaceBook::write(book_->dataHome(), list);
  book_->setList(list);
}

QFuture<void> SpaceBookModel::change(
    CofferStore& store, std::function<void(SpaceBook&, const std::function<void()>&)> body) {
  if (++running_ == 1) emit switchingChanged();
  const auto post = [relay = relay_](std::function<void(SpaceBookModel&)> work) {
    return relay->post(std::move(work));
  };
  QFuture<void> switched =
      onPool(*QThreadPool::globalInstance(),
             [book = book_, post, store = QPointer<CofferStore>(&store), body = std::move(body)] {
               body(*book, [&] { reopenThrough(post, store); });
             });
  // The application is the context, not the model: a context destroyed
  // before the future ends is a fault of Qt's continuations.
  return switched.then(QCoreApplication::instance(), [relay = relay_](QFuture<void> ended) {
    SpaceBookModel* model = nullptr;
    {
      std::lock_guard guard(relay->lock);
      model = relay->model;
    }
    // The model goes on this thread only, so it cannot go before this runs.
    if (model != nullptr && --model->running_ == 0) emit model->switchingChanged();
    ended.waitForFinished();
  });
}

}  // namespace coffer
