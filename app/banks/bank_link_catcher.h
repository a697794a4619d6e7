// The tiny HTTP server behind the address an e-mailed sign-in link leads
// back to: it listens on the loopback interface on a port the system
// chooses, answers every request with one small page (200 when the request
// holds a sign-in code, 404 otherwise), keeps the first link that holds a
// code, stops listening and hands the link to the caller waiting in
// `link()`. It lives on the thread that made it; its sockets never block.
// Each connection gets one read, one reply and at most its silence limit.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QTcpServer;
class QTcpSocket;

namespace coffer {

class BankLinkCatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSilenceLimit{10000};

  explicit BankLinkCatcher(QObject* parent = nullptr,
                           std::chrono::milliseconds silenceLimit = kSilenceLimit);
  ~BankLinkCatcher() override;

  // "http://localhost:<port>/", the address the link must lead back to;
  // none when no listener could be opened. While running it gives the same
  // address again and opens nothing new; after a catch it forgets the link
  // and listens anew.
  std::optional<std::string> start();
  // The caught link ("http://localhost:<port>" and the request target as
  // received), at once when there is one; otherwise once it comes. Gives
  // none when the catcher stops or starts anew meanwhile, or when a later
  // call takes the wait over.
  QFuture<std::optional<std::string>> link();
  // Stops listening, closes every open connection, forgets the caught link
  // and ends a waiting `link()` with none.
  void stop();

  bool isRunning() const noexcept { return port_.has_value(); }
  std::optional<std::uint16_t> port() const noexcept { return port_; }
  // The accepted connections not yet closed.
  std::size_t openConnections() const noexcept { return sockets_.size(); }

 private:
  struct Connection;

  void accept(QTcpServer* server);
  void respond(QTcpSocket* socket);
  void deliver(const std::string& target);
  void close(QTcpSocket* socket);
  void stopListening();
  void endWait(std::optional<std::string> link);

  std::chrono::milliseconds silenceLimit_;
  // IPv4 loopback always; IPv6 loopback on the same port when the system
  // has it, for a "localhost" that resolves to ::1 first.
  QTcpServer* listener_ = nullptr;
  QTcpServer* listenerV6_ = nullptr;
  std::optional<std::uint16_t> port_;
  std::optional<std::string> caught_;
  std::shared_ptr<QPromise<std::optional<std::string>>> waiting_;
  std::map<QTcpSocket*, std::unique_ptr<Connection>> sockets_;
};

}  // namespace coffer
