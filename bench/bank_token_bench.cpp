// The bearer token of one bank service request: the signing input and an
// RS256 signature with the device's RSA-2048 key, read from the key store
// for every token as the provider does. BM_SignToken is the whole provider
// step (key read, sign, join); BM_MakeJWT the signing input alone.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "db/keys/bank_key.h"
#include "platform/memory_secret_store.h"
#include "services/banks/bank_token.h"

namespace {

using namespace coffer;

constexpr const char* kApplication = "6f1c0b4e-3a51-4c1e-9d43-0d9b7e2a8c11";

void BM_SignToken(benchmark::State& state) {
  MemorySecretStore store;
  BankKey::publicKeyPEM(store);  // makes the key pair
  const BankTokenProvider provider =
      makeBankTokenProvider([] { return std::optional<std::string>(kApplication); }, store);
  for (auto _ : state) benchmark::DoNotOptimize(provider());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignToken)->Unit(benchmark::kMicrosecond);

void BM_MakeJWT(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BankToken::makeJWT(kApplication, timestampNow()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeJWT);

}  // namespace
