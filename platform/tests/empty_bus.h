// A session bus of a test's own with nothing on it: no service files, so
// no Secret Service can be started on it either. The bus goes with the
// test process, however that ends.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace coffer::testing {

class EmptyBus {
 public:
  EmptyBus() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-bus-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    const std::string config = folder_ + "/bus.conf";
    std::ofstream(config)
        << "<busconfig><type>session</type><listen>unix:dir=" << folder_
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>";
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Holds none of the test's descriptors.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(out[1], 1);
      closefrom(3);
      std::string configArg = "--config-file=" + config;
      execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--print-address=1",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char c;
    while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
  }
  EmptyBus(const EmptyBus&) = delete;
  EmptyBus& operator=(const EmptyBus&) = delete;
  ~EmptyBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // Empty when the bus did not start.
  const std::string& address() const { return address_; }

 private:
  std::string folder_;
  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace coffer::testing
