// A WebDAV server of the test's own: Apache httpd with mod_dav started by
// scripts/dav-server on a free loopback port, its files in a private
// folder, stopped (SIGTERM to the process this started) when the value goes
// away. Tests skip when httpd is not installed.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace coffer::testing {

#ifdef COFFER_DAV_SERVER
inline constexpr const char* kDavServerScript = COFFER_DAV_SERVER;
#else
inline constexpr const char* kDavServerScript = "scripts/dav-server";
#endif

class DavServer {
 public:
  // Whether httpd with mod_dav is installed.
  static bool available() {
    const std::string command = std::string(kDavServerScript) + " --check >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Serves a new private folder of its own, removed afterwards.
  DavServer() : folder_(privateFolder()), port_(freePort()) { start(); }
  DavServer(const DavServer&) = delete;
  DavServer& operator=(const DavServer&) = delete;
  ~DavServer() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The address of the WebDAV tree, ending in "/".
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav/"; }
  const std::filesystem::path& files() const { return folder_; }

  void start() {
    if (pid_ > 0) return;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      const std::string port = std::to_string(port_);
      execl(kDavServerScript, kDavServerScript, folder_.c_str(), port.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answers()) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("httpd did not start");
      }
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("httpd is silent");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The port is free again once nothing answers on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answers() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  static std::filesystem::path privateFolder() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-dav-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  static int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("no free port");
    close(fd);
    return ntohs(address.sin_port);
  }

  bool answers() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  std::filesystem::path folder_;
  int port_;
  pid_t pid_ = -1;
};

}  // namespace coffer::testing
