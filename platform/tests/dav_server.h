// A WebDAV server of the test's own, started by scripts/dav-server on a free
// loopback port: Apache httpd with mod_dav unless another kind is asked for,
// its files in a private folder, stopped (SIGTERM to the process this
// started) when the value goes away. With credentials it asks for that user
// name and password. Tests skip when the server is not installed; a server
// that does not start throws, its reason on standard error.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace coffer::testing {

#ifdef COFFER_DAV_SERVER
inline constexpr const char* kDavServerScript = COFFER_DAV_SERVER;
#else
inline constexpr const char* kDavServerScript = "scripts/dav-server";
#endif

// The servers scripts/dav-server runs; nginx ignores If-Match on PUT.
enum class DavServerKind { apache, lighttpd, nginx };

inline const char* davServerName(DavServerKind kind) {
  switch (kind) {
    case DavServerKind::apache:
      return "apache";
    case DavServerKind::lighttpd:
      return "lighttpd";
    case DavServerKind::nginx:
      return "nginx";
  }
  return "apache";
}

class DavServer {
 public:
  struct Credentials {
    std::string user;
    std::string password;
  };

  // Whether the server and its WebDAV modules are installed.
  static bool available(DavServerKind kind = DavServerKind::apache) {
    const std::string command = std::string(kDavServerScript) + " --server " + davServerName(kind) +
                                " --check >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Serves a new private folder of its own, removed afterwards.
  explicit DavServer(DavServerKind kind = DavServerKind::apache,
                     std::optional<Credentials> credentials = std::nullopt)
      : kind_(kind),
        credentials_(std::move(credentials)),
        folder_(privateFolder()),
        port_(freePort()) {
    start();
  }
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
  DavServerKind kind() const { return kind_; }
  // The server's own process (the script execs it); none while stopped.
  pid_t process() const { return pid_; }

  void start() {
    if (pid_ > 0) return;
    // Everything the child needs is made before the fork.
    const std::string port = std::to_string(port_);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      if (!text.starts_with("DAV_USER=") && !text.starts_with("DAV_PASSWORD="))
        environment.emplace_back(text);
    }
    if (credentials_) {
      environment.push_back("DAV_USER=" + credentials_->user);
      environment.push_back("DAV_PASSWORD=" + credentials_->password);
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      execle(kDavServerScript, kDavServerScript, "--server", davServerName(kind_), folder_.c_str(),
             port.c_str(), static_cast<char*>(nullptr), envp.data());
      _exit(127);
    }
    // Another test's server may have taken the port between freePort() and
    // the bind: only an answer from a socket this process listens on counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(answers() && listensHere())) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (answers() && portTakenBefore_ < 5) {
          ++portTakenBefore_;
          port_ = freePort();
          start();
          return;
        }
        throw std::runtime_error("the WebDAV server did not start");
      }
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("the WebDAV server is silent");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Starts the server again asking for `password` (its user stays).
  void changePassword(std::string password) {
    stop();
    if (credentials_) credentials_->password = std::move(password);
    start();
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The port is free again once nothing answers on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answers() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  // Under root, Apache's workers run as a plain user, who must be let
  // through the folders above: the runtime folder is not one of those.
  static std::filesystem::path privateFolder() {
    const char* base = geteuid() == 0 ? nullptr : std::getenv("XDG_RUNTIME_DIR");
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

  // Whether the server's own process holds the socket listening on the port.
  bool listensHere() const {
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", port_);
    std::set<std::string> listening;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      if (state == "0A" && local.ends_with(port)) listening.insert("socket:[" + inode + "]");
    }
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      const auto target = std::filesystem::read_symlink(fd.path(), error);
      if (!error && listening.contains(target.string())) return true;
    }
    return false;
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

  DavServerKind kind_;
  std::optional<Credentials> credentials_;
  std::filesystem::path folder_;
  int port_;
  int portTakenBefore_ = 0;
  pid_t pid_ = -1;
};

}  // namespace coffer::testing
