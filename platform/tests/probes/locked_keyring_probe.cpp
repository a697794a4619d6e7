// Run by the tests inside a keyring of its own (scripts/with-keyring): locks
// the default collection, which no prompt can unlock here, and checks that
// every call then reports the item locked rather than missing. Exits 0 when
// all checks hold.
#include <libsecret/secret.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/libsecret_store.h"

namespace {

int failures = 0;

void expectLocked(const char* what, const std::function<void()>& call) {
  try {
    call();
    std::fprintf(stderr, "%s: no failure\n", what);
  } catch (const coffer::SecretStoreError& e) {
    if (e.status() == coffer::SecretStoreStatus::locked) return;
    std::fprintf(stderr, "%s: status %d\n", what, static_cast<int>(e.status()));
  }
  ++failures;
}

bool lockDefaultCollection() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (service == nullptr) return false;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  bool locked = false;
  if (collection != nullptr) {
    GList* objects = g_list_append(nullptr, collection);
    locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) == 1;
    g_list_free(objects);
    g_object_unref(collection);
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(service);
  return locked;
}

}  // namespace

int main() {
  const std::string service = "com.mireval.coffer.test.locked";
  const std::vector<std::uint8_t> secret{1, 2, 3};
  coffer::LibsecretStore store;
  try {
    store.store(service, "a", secret);
  } catch (const coffer::SecretStoreError& e) {
    std::fprintf(stderr, "storing before locking failed: status %d\n", e.status());
    return 1;
  }
  if (!lockDefaultCollection()) {
    std::fprintf(stderr, "could not lock the default collection\n");
    return 1;
  }
  expectLocked("lookup", [&] { store.lookup(service, "a"); });
  expectLocked("remove", [&] { store.remove(service, "a"); });
  expectLocked("store", [&] { store.store(service, "a", secret); });
  return failures == 0 ? 0 : 1;
}
