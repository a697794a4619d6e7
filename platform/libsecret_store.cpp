/*
 * Keeps secrets as items of the desktop's Secret Service through libsecret's blocking calls. Each
 * public operation hands a single-try function (storeOnce, lookupOnce, removeOnce) to patiently,
 * which repeats it while the service is slow to answer. A try connects, builds the attribute table
 * and, to read or remove, gathers the matching items through find. GLib errors are turned into
 * SecretStoreError by errorOf, and the status chosen there decides whether patiently tries again
 * and whether it drops the connection. The connection is shared by the whole process, while the
 * list of waiting calls belongs to the store and is guarded by its mutex.
 */
#include "platform/libsecret_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/support/scope_guard.h"

namespace coffer {

namespace {

// Storing and searching both pass this schema, so a changed name or attribute would leave items
// stored earlier unfound. The null name ends the attribute list.
const SecretSchema kSchema = {
    "com.mireval.coffer.Secret",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
};

constexpr const char* kContentType = "application/octet-stream";

// unique_ptr calls its deleter only for a non-null pointer, so neither this one nor Unref checks
// for null.
struct FreeError {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, FreeError>;

// The pointer's type picks the overload. Each gives up one reference, so a SecretService that is
// also held elsewhere lives on.
struct Unref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
  void operator()(SecretValue* v) const { secret_value_unref(v); }
  void operator()(SecretService* s) const { g_object_unref(s); }
};
using AttributesPtr = std::unique_ptr<GHashTable, Unref>;
using ValuePtr = std::unique_ptr<SecretValue, Unref>;
using ServicePtr = std::unique_ptr<SecretService, Unref>;

// GLib error codes are numbered anew within each domain, so the domain is compared before the
// code.
bool serviceGone(const GError& e) {
  if (e.domain == G_DBUS_ERROR) {
    switch (e.code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_NO_NETWORK:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FORK_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        return true;
      default:
        return false;
    }
  }
  if (e.domain == G_IO_ERROR) {
    switch (e.code) {
      case G_IO_ERROR_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED:
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_BROKEN_PIPE:
        return true;
      default:
        return false;
    }
  }
  return false;
}

// The order matters little to the caller but the status does: patiently repeats timedOut, repeats
// failed only when it came slowly, and keeps the connection only on locked.
SecretStoreError errorOf(const GError& e) {
  if (serviceGone(e)) return SecretStoreError::ServiceUnavailable{};
  if ((e.domain == G_DBUS_ERROR &&
       (e.code == G_DBUS_ERROR_NO_REPLY || e.code == G_DBUS_ERROR_TIMEOUT ||
        e.code == G_DBUS_ERROR_TIMED_OUT)) ||
      (e.domain == G_IO_ERROR && e.code == G_IO_ERROR_TIMED_OUT)) {
    return SecretStoreError::StoreFailed{SecretStoreStatus::timedOut};
  }
  // A dismissed unlock prompt cancels the call.
  if ((e.domain == SECRET_ERROR && e.code == SECRET_ERROR_IS_LOCKED) ||
      (e.domain == G_IO_ERROR && e.code == G_IO_ERROR_CANCELLED)) {
    return SecretStoreError::StoreFailed{SecretStoreStatus::locked};
  }
  return SecretStoreError::StoreFailed{SecretStoreStatus::failed};
}

// Takes ownership of `raw`, which may be null when a call failed without giving a reason. The
// exception is built before the GError is freed on the way out.
[[noreturn]] void fail(GError* raw) {
  ErrorPtr error(raw);
  if (!error) throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::failed});
  throw errorOf(*error);
}

// GDBus takes its timeout in milliseconds as an int: 120 seconds become 120000.
constexpr int kCallTimeoutMs =
    static_cast<int>(std::chrono::milliseconds(LibsecretStore::kCallTimeout).count());

// Lies below the bus's 25 seconds so that a failure arriving at about that time counts as slow:
// one after 25 seconds is tried again, one after 2 seconds is reported at once.
constexpr std::chrono::seconds kSlowAnswer{20};

// Calls through `proxy` wait kCallTimeout for their answer.
void givePatience(gpointer proxy) {
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(proxy), kCallTimeoutMs);
}

// The process's connection to the Secret Service with an open session, so
// secrets travel encrypted where the service offers it. One that times out
// is a service slow to answer, which is waited for; whatever else keeps it
// from being made means that no Secret Service is reachable.
ServicePtr connect() {
  GError* raw = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
  ErrorPtr error(raw);
  if (service == nullptr) {
    if (error) {
      // Only a timeout keeps its own status, since patiently repeats the call on it.
      SecretStoreError failure = errorOf(*error);
      if (failure.status() == SecretStoreStatus::timedOut) throw failure;
    }
    throw SecretStoreError(SecretStoreError::ServiceUnavailable{});
  }
  givePatience(service);
  return ServicePtr(service);
}

AttributesPtr attributes(const std::string& service, const std::string& account) {
  // The table frees its keys and values with g_free, so even the literal names have to be
  // duplicated.
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("service"), g_strdup(service.c_str()));
  g_hash_table_insert(table, g_strdup("account"), g_strdup(account.c_str()));
  return AttributesPtr(table);
}

// Another caller removed the item first.
bool alreadyGone(const GError& e) {
  return (e.domain == SECRET_ERROR && e.code == SECRET_ERROR_NO_SUCH_OBJECT) ||
         (e.domain == G_DBUS_ERROR &&
          (e.code == G_DBUS_ERROR_UNKNOWN_OBJECT || e.code == G_DBUS_ERROR_UNKNOWN_METHOD));
}

// A list of items, released with it.
class Items {
 public:
  // Takes over the list and the reference held on each item. Null is GLib's empty list, which the
  // destructor accepts and which a moved-from object is left with.
  explicit Items(GList* list) : list_(list) {}
  Items(Items&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;
  ~Items() { g_list_free_full(list_, g_object_unref); }

  bool empty() const { return list_ == nullptr; }
  // Needs a list that is not empty. The item stays owned by the list, so a caller must keep the
  // Items alive while using it.
  SecretItem* front() const { return static_cast<SecretItem*>(list_->data); }

  struct Iterator {
    GList* node;
    SecretItem* operator*() const { return static_cast<SecretItem*>(node->data); }
    Iterator& operator++() {
      node = node->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return node != other.node; }
  };
  Iterator begin() const { return {list_}; }
  Iterator end() const { return {nullptr}; }

 private:
  GList* list_;
};

// The items of the service and account in every collection, unlocked
// first where they are locked (which may ask the user). An item that stays
// locked fails the call: a locked item is not a missing one.
Items find(SecretService* connection, const std::string& service, const std::string& account,
           SecretSearchFlags extra) {
  auto attrs = attributes(service, account);
  GError* error = nullptr;
  Items items(secret_service_search_sync(
      connection, &kSchema, attrs.get(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | extra), nullptr,
      &error));
  // The list is already owned here, so throwing releases whatever the search returned.
  if (error != nullptr) fail(error);
  for (SecretItem* item : items) {
    // An item is a D-Bus proxy of its own with its own timeout; the one set on the service does
    // not reach the later calls that load or delete it.
    givePatience(item);
    if (secret_item_get_locked(item)) {
      throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::locked});
    }
  }
  return items;
}

// Each call tried once.
void storeOnce(const std::string& service, const std::string& account,
               std::span<const std::uint8_t> secret) {
  ServicePtr connection = connect();
  auto attrs = attributes(service, account);
  ValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                                  static_cast<gssize>(secret.size()), kContentType));
  const std::string label = service + " (" + account + ")";
  GError* error = nullptr;
  // An item with the same attributes in the default collection is updated rather than doubled, so
  // repeating a store that timed out after it had taken effect does no harm.
  if (!secret_service_store_sync(connection.get(), &kSchema, attrs.get(), SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), value.get(), nullptr, &error)) {
    fail(error);
  }
}

std::optional<SecretBytes> lookupOnce(const std::string& service, const std::string& account) {
  ServicePtr connection = connect();
  Items items = find(connection.get(), service, account, SECRET_SEARCH_LOAD_SECRETS);
  if (items.empty()) return std::nullopt;
  // Where several collections hold a match, the first in the list is used.
  SecretItem* item = items.front();
  ValuePtr value(secret_item_get_secret(item));
  // The search may return an item without its secret loaded, so it is asked for once more on its
  // own before the lookup fails.
  if (!value) {
    GError* error = nullptr;
    if (!secret_item_load_secret_sync(item, nullptr, &error)) fail(error);
    value.reset(secret_item_get_secret(item));
    if (!value) throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::failed});
  }
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  // A stored secret of no bytes gives an empty SecretBytes, distinct from the nullopt of a missing
  // item.
  if (length == 0) return SecretBytes();
  return SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(data), length));
}

void removeOnce(const std::string& service, const std::string& account) {
  ServicePtr connection = connect();
  // Removes each match, and finding none counts as success. The loop keeps the temporary list
  // alive until it ends. After a failure part way, the earlier items stay deleted and a repeated
  // call finds only the rest.
  for (SecretItem* item : find(connection.get(), service, account, SECRET_SEARCH_NONE)) {
    GError* raw = nullptr;
    if (secret_item_delete_sync(item, nullptr, &raw)) continue;
    ErrorPtr error(raw);
    if (error && alreadyGone(*error)) continue;
    // Ownership passes on to fail, which frees the error; without the release it would be freed
    // twice.
    fail(error.release());
  }
}

}  // namespace

template <class Call>
auto LibsecretStore::patiently(Call&& call) {
  const Clock::time_point start = Clock::now();
  {
    std::lock_guard lock(waitingLock_);
    waiting_.push_back(start);
  }
  ScopeGuard done([&] {
    std::lock_guard lock(waitingLock_);
    // Two calls that started at the same instant have equal entries, and it makes no difference
    // which of them is erased.
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), start));
  });
  for (;;) {
    const Clock::time_point attempt = Clock::now();
    try {
      return call();
    } catch (const SecretStoreError& e) {
      // A connection that failed or timed out may keep a session the
      // service no longer knows: the next try connects afresh.
      if (e.status() != SecretStoreStatus::locked) dropConnection();
      // Some of libsecret's own calls wait only the bus's 25 seconds and
      // then fail as if the item were missing: a failure that slow is a
      // service that did not answer in time.
      const bool slowFailure =
          e.status() == SecretStoreStatus::failed && Clock::now() - attempt >= kSlowAnswer;
      const bool timedOut = e.status() == SecretStoreStatus::timedOut;
      // Patience is checked only between tries, so a call can outlast it: with tries timing out
      // after 120 seconds each, those ending at 120 and 240 are repeated, and the one ending at
      // 360 is past the 300 allowed and throws.
      if (!(timedOut || slowFailure) || Clock::now() - start >= kPatience) throw;
    }
  }
}

std::optional<std::chrono::steady_clock::time_point> LibsecretStore::waitingSince() const {
  std::lock_guard lock(waitingLock_);
  if (waiting_.empty()) return std::nullopt;
  // Entries need not be in order of time, because a call reads its start before it takes the lock
  // and another may get in first.
  return *std::min_element(waiting_.begin(), waiting_.end());
}

// Gives up only the process's shared reference; a call still running on another thread holds its
// own through its ServicePtr.
void LibsecretStore::dropConnection() { secret_service_disconnect(); }

void LibsecretStore::store(const std::string& service, const std::string& account,
                           std::span<const std::uint8_t> secret) {
  patiently([&] { storeOnce(service, account, secret); });
}

std::optional<SecretBytes> LibsecretStore::lookup(const std::string& service,
                                                  const std::string& account) {
  return patiently([&] { return lookupOnce(service, account); });
}

void LibsecretStore::remove(const std::string& service, const std::string& account) {
  patiently([&] { removeOnce(service, account); });
}

}  // namespace coffer
