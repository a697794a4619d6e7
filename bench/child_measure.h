// Runs one piece of work in a child process and measures it there: its
// wall time and the child's peak resident memory (getrusage of the waited
// child), with this process's resident memory at the fork beside it. The
// child's peak counts only what it touched, inherited pages included, so
// it bounds what the work needs from above. The child shares nothing but the files: it opens its
// own databases, and it leaves with _exit, so none of this process's objects are torn down twice.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

namespace coffer::bench {

struct ChildMeasure {
  double seconds = 0;
  // Kibibytes.
  std::int64_t peakResident = 0;
  std::int64_t startResident = 0;
};

// This process's resident memory now, in KiB.
inline std::int64_t residentKiB() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `setup` (untimed) and then `work` on what it gave, in a child.
// Throws when either throws in the child or the child dies.
template <class Setup, class Work>
ChildMeasure measureInChild(Setup&& setup, Work&& work) {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
  // Freed memory goes back to the system first, so the child starts small.
  malloc_trim(0);
  const std::int64_t start = residentKiB();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(channel[0]);
    double seconds = -1;
    try {
      auto prepared = setup();
      const auto began = std::chrono::steady_clock::now();
      work(prepared);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "benchmark work failed: %s\n", failure.what());
    } catch (...) {
      std::fprintf(stderr, "benchmark work failed\n");
    }
    const ssize_t sent = write(channel[1], &seconds, sizeof seconds);
    _exit(sent == static_cast<ssize_t>(sizeof seconds) && seconds >= 0 ? 0 : 1);
  }
  close(channel[1]);
  double seconds = -1;
  const ssize_t got = read(channel[0], &seconds, sizeof seconds);
  close(channel[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      got != static_cast<ssize_t>(sizeof seconds)) {
    throw std::runtime_error("the measured work failed in its child");
  }
  return {seconds, static_cast<std::int64_t>(usage.ru_maxrss), start};
}

}  // namespace coffer::bench
