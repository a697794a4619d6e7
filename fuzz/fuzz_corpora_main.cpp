// Replays the seed corpora of every fuzz target in one program: the first
// argument names the target, each further one is an input file, which the
// target reads once from a buffer of exactly its size, as libFuzzer hands it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

// A target's LLVMFuzzerInitialize, where it has one, is its start.
#define COFFER_FUZZ_TARGET(name)                                                 \
  extern "C" int coffer_fuzz_##name(const std::uint8_t* data, std::size_t size); \
  extern "C" int coffer_fuzz_start_##name(int* argc, char*** argv) __attribute__((weak));
#include "fuzz_corpora_targets.h"
#undef COFFER_FUZZ_TARGET

namespace {

struct Target {
  int (*read)(const std::uint8_t*, std::size_t);
  int (*start)(int*, char***);
};

const std::map<std::string_view, Target>& targets() {
  static const std::map<std::string_view, Target> all = {
#define COFFER_FUZZ_TARGET(name) {#name, {&coffer_fuzz_##name, &coffer_fuzz_start_##name}},
#include "fuzz_corpora_targets.h"
#undef COFFER_FUZZ_TARGET
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const auto found = argc >= 2 ? targets().find(argv[1]) : targets().end();
  if (found == targets().end()) {
    std::fprintf(stderr, "usage: fuzz_corpora TARGET INPUT...\ntargets:");
    for (const auto& [name, target] : targets())
      std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (found->second.start != nullptr) found->second.start(&argc, &argv);
  for (int i = 2; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "fuzz_corpora: cannot read %s\n", argv[i]);
      return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // A buffer of the input's size alone, so a read past its end is caught.
    auto input = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    found->second.read(input.get(), bytes.size());
  }
  std::printf("fuzz_corpora: %s read %d inputs\n", argv[1], argc - 2);
  return 0;
}
