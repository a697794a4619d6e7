// Sweeping an attachments folder of 10,000 files: once with every file in
// use (the listing and name checks alone) and once removing a tenth of them
// (the removed files are written again outside the timing). The files are
// small: the sweep lists names and removes entries, it never reads them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/private_folder.h"
#include "core/support/uuid.h"
#include "services/receipts/attachment_store.h"

namespace coffer::bench {
namespace {

constexpr int kFiles = 10'000;

struct SweptFolder {
  PrivateFolder temp;
  AttachmentStore store{temp.file("Attachments")};
  std::vector<std::string> names;
  std::vector<std::string> bytes;

  // Plain writes: the set-up need not be flushed to disk.
  void write(const std::string& name, const std::string& data) const {
    std::ofstream(temp.file("Attachments/" + name), std::ios::binary) << data;
  }

  SweptFolder() {
    std::filesystem::create_directory(temp.file("Attachments"));
    names.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      const std::string data = std::string("\xFF\xD8\xFF", 3) + std::to_string(i);
      const std::string name =
          TransactionAttachment::newFileName(Uuid::timeOrdered(), AttachmentFileType::jpeg);
      write(name, data);
      names.push_back(name);
      bytes.push_back(data);
    }
  }
};

void BM_SweepAllInUse(benchmark::State& state) {
  SweptFolder folder;
  const std::set<std::string> inUse(folder.names.begin(), folder.names.end());
  for (auto _ : state) {
    benchmark::DoNotOptimize(folder.store.sweep(inUse));
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SweepAllInUse)->Unit(benchmark::kMillisecond);

void BM_SweepRemovingATenth(benchmark::State& state) {
  SweptFolder folder;
  std::set<std::string> inUse;
  for (int i = 0; i < kFiles; ++i)
    if (i % 10 != 0) inUse.insert(folder.names[i]);
  for (auto _ : state) {
    const std::int64_t removed = folder.store.sweep(inUse);
    state.PauseTiming();
    if (removed != kFiles / 10) state.SkipWithError("unexpected removal count");
    for (int i = 0; i < kFiles; i += 10) folder.write(folder.names[i], folder.bytes[i]);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SweepRemovingATenth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
