// The bank screens' work measured:
// - one keystroke in the bank search of the connect sheet over a country of
//   3,000 banks: the filter over the names folded once, and the list model
//   given the banks found (target: under 10 ms);
// - the sign-in link catcher under 1,000 quick garbage connections and 200
//   silent ones: the time to each reply (target: p99 under 5 ms), the
//   descriptors still open once the silence limit has passed (target: none
//   more than before) and the resident memory added (target: flat).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/banks/bank_connect_view.h"
#include "app/banks/bank_link_catcher.h"
#include "app/banks/bank_texts.h"
#include "bench/screen_bench_main.h"

namespace coffer {
namespace {

// The generator has a fixed seed, so runs of one build search the same list. The number at the end
// keeps the names distinct. The remainders 10 and 12 are the lengths of the two arrays and must
// change with them.
std::vector<BankAPI::Institution> countryOfBanks(int count) {
  const char* stems[] = {"Banco",     "Caja",       "Caixa",  "Crédit",      "Sparkasse",
                         "Volksbank", "Raiffeisen", "Banque", "Cooperativa", "Bankhaus"};
  const char* places[] = {"Rural", "Popular", "Mutuo",   "Ahorros",   "Central", "Norte",
                          "Sur",   "Levante", "Galicia", "Andalucía", "Müller",  "Ørsted"};
  std::vector<BankAPI::Institution> banks;
  std::mt19937 random(42);
  for (int i = 0; i < count; ++i) {
    std::string name =
        std::string(stems[random() % 10]) + " " + places[random() % 12] + " " + std::to_string(i);
    banks.push_back({name, "ES", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  }
  return banks;
}

// The search is built once outside the loop, so an iteration costs one filtering and one refill of
// the model. Successive iterations take the next of the eight texts, and the reported time is
// their average.
void BM_BankSearchKeystroke(benchmark::State& state) {
  bench::screenApplication();
  const BankSearch search(countryOfBanks(3000));
  BankListModel model;
  const std::vector<std::string> typed = {"b", "ba", "ban", "banc", "banco", "banco r", "cre", ""};
  std::size_t next = 0;
  for (auto _ : state) {
    model.setBanks(search.matching(typed[next++ % typed.size()]));
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_BankSearchKeystroke)->Unit(benchmark::kMillisecond);

// Measures what the keystroke benchmark leaves out: building the search over the same 3,000 banks.
void BM_BankSearchLoad(benchmark::State& state) {
  const std::vector<BankAPI::Institution> banks = countryOfBanks(3000);
  for (auto _ : state) {
    BankSearch search(banks);
    benchmark::DoNotOptimize(search.banks().size());
  }
}
BENCHMARK(BM_BankSearchLoad)->Unit(benchmark::kMillisecond);

// Reading the directory opens a descriptor that is counted too. It is there in every call, so it
// cancels out when two counts are subtracted.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Cuts off the six characters of the label; stol then skips the blanks and stops at the unit.
// Gives 0 when no such line is found.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Opens a blocking connection to the loopback address. The caller owns the descriptor and closes
// it; on failure the result is -1 and nothing is left open.
int connectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The clients block on their sockets, so they run on a thread of their own while this one keeps
// processing the events of the catcher started here.
void BM_LinkCatcherUnderGarbage(benchmark::State& state) {
  bench::screenApplication();
  constexpr int kGarbage = 1000;
  constexpr int kSilent = 200;
  for (auto _ : state) {
    BankLinkCatcher catcher;
    catcher.start();
    const std::uint16_t port = *catcher.port();
    // Warm the catcher and the loopback path once.
    const int descriptorsBefore = openDescriptors();
    const long memoryBefore = residentKilobytes();
    std::atomic<bool> finished = false;
    std::vector<double> replies;
    std::vector<int> silent;
    std::thread clients([&] {
      std::mt19937 random(7);
      // Opened before the garbage, so these connections are held throughout it.
      for (int i = 0; i < kSilent; ++i) silent.push_back(connectTo(port));
      for (int i = 0; i < kGarbage; ++i) {
        std::string junk(1 + random() % 2048, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        // Every third message, 334 of the 1,000, is a well-formed request instead of random bytes.
        if (i % 3 == 0) junk = "GET /?nothing HTTP/1.1\r\nHost: evil.example\r\n\r\n";
        // The clock starts before connecting, so a reply time includes the connection being made.
        const auto sent = std::chrono::steady_clock::now();
        const int fd = connectTo(port);
        if (fd < 0) continue;
        ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
        char buffer[1024];
        // Only a connection that got at least one byte back adds a time, so the replies counter
        // can be lower than 1,000.
        if (::recv(fd, buffer, sizeof buffer, 0) > 0) {
          replies.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                  .count());
        }
        ::close(fd);
      }
      finished = true;
    });
    while (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The vectors filled by the client thread have no lock; they may be read only after this join.
    clients.join();
    // The silent ones are closed by the catcher at its silence limit.
    const auto limit = std::chrono::steady_clock::now() + BankLinkCatcher::kSilenceLimit +
                       std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < limit && catcher.openConnections() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Both ends of each connection live in this process, so the client ends must be closed before
    // the descriptors are counted again.
    for (int fd : silent) {
      if (fd >= 0) ::close(fd);
    }
    QCoreApplication::processEvents();
    std::sort(replies.begin(), replies.end());
    state.counters["replies"] = static_cast<double>(replies.size());
    state.counters["p50_ms"] = replies.empty() ? 0 : replies[replies.size() / 2];
    // The index stays below the size: 1,000 replies give index 990, and a single one gives 0.
    state.counters["p99_ms"] = replies.empty() ? 0 : replies[replies.size() * 99 / 100];
    state.counters["open_after_limit"] = static_cast<double>(catcher.openConnections());
    state.counters["fd_delta"] = openDescriptors() - descriptorsBefore;
    state.counters["rss_delta_kb"] = static_cast<double>(residentKilobytes() - memoryBefore);
    catcher.stop();
  }
}
// One pass has to wait for the silence limit, and each pass would overwrite the counters, so it
// runs once.
BENCHMARK(BM_LinkCatcherUnderGarbage)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace coffer

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
