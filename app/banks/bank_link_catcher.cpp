/*
 * Turns one loopback HTTP request into the answer of a waiting future. start opens the listeners,
 * accept enters each socket in sockets_, and the socket's signals lead to respond, which replies
 * once and passes a found target through deliver to endWait. Several signals can fire for the same
 * socket, so membership in sockets_ and the answered flag decide whether a handler still has work
 * to do.
 */
#include "app/banks/bank_link_catcher.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

#include "app/banks/bank_link_request.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

constexpr std::string_view kBankLog = "banks";

std::string addressOn(std::uint16_t port) { return "http://localhost:" + std::to_string(port); }

}  // namespace

struct BankLinkCatcher::Connection {
  // The port it came in on, so a link after a catch still gets its page.
  std::uint16_t port = 0;
  // Set before the reply goes out, so a second readyRead, a closed read channel or an error does
  // not answer again.
  bool answered = false;
};

BankLinkCatcher::BankLinkCatcher(QObject* parent, std::chrono::milliseconds silenceLimit)
    : QObject(parent), silenceLimit_(silenceLimit) {}

BankLinkCatcher::~BankLinkCatcher() {
  // Whoever holds the future from link gets an empty result instead of one that never finishes.
  endWait(std::nullopt);
  // The sockets are children and go with the catcher; their handlers do not
  // run once it is being destroyed.
  for (auto& entry : sockets_) {
    // abort can emit disconnected at once; with the handlers still attached, close would erase
    // from sockets_ during this loop.
    entry.first->disconnect(this);
    entry.first->abort();
  }
  sockets_.clear();
}

std::optional<std::string> BankLinkCatcher::start() {
  if (listener_ != nullptr && port_) return addressOn(*port_) + "/";
  // Reached after a catch too: the port is gone by then but caught_ is still set, and link would
  // hand out the old link at once.
  stop();
  auto* server = new QTcpServer(this);
  if (!server->listen(QHostAddress::LocalHost, 0) || server->serverPort() == 0) {
    delete server;
    return std::nullopt;
  }
  listener_ = server;
  port_ = server->serverPort();
  connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
  auto* v6 = new QTcpServer(this);
  // Tries the port the system gave the IPv4 listener, since the address names just one port. A
  // failure here is accepted and IPv4 serves alone.
  if (v6->listen(QHostAddress::LocalHostIPv6, *port_)) {
    listenerV6_ = v6;
    connect(v6, &QTcpServer::newConnection, this, [this, v6] { accept(v6); });
  } else {
    delete v6;
  }
  return addressOn(*port_) + "/";
}

QFuture<std::optional<std::string>> BankLinkCatcher::link() {
  if (caught_) return QtFuture::makeReadyFuture(std::optional<std::string>(caught_));
  endWait(std::nullopt);
  waiting_ = std::make_shared<QPromise<std::optional<std::string>>>();
  waiting_->start();
  return waiting_->future();
}

void BankLinkCatcher::stop() {
  stopListening();
  caught_.reset();
  // The map is emptied before any socket is aborted, so nothing set off by the loop finds an entry
  // in it.
  auto open = std::move(sockets_);
  sockets_.clear();
  for (auto& entry : open) {
    QTcpSocket* socket = entry.first;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  endWait(std::nullopt);
}

void BankLinkCatcher::stopListening() {
  for (QTcpServer** server : {&listener_, &listenerV6_}) {
    if (*server == nullptr) continue;
    (*server)->close();
    (*server)->deleteLater();
    *server = nullptr;
  }
  port_.reset();
}

void BankLinkCatcher::endWait(std::optional<std::string> link) {
  if (!waiting_) return;
  // Moved out before finishing: a continuation may run inside finish and call link again, which
  // must find no old wait here.
  auto promise = std::move(waiting_);
  waiting_.reset();
  promise->addResult(std::move(link));
  promise->finish();
}

void BankLinkCatcher::accept(QTcpServer* server) {
  while (QTcpSocket* socket = server->nextPendingConnection()) {
    // A pending socket belongs to its server, which stopListening deletes; as a child of the
    // catcher it outlives that and can finish its reply.
    socket->setParent(this);
    socket->setReadBufferSize(bank_link::kReadLimit);
    auto connection = std::make_unique<Connection>();
    connection->port = static_cast<std::uint16_t>(server->serverPort());
    sockets_.emplace(socket, std::move(connection));
    // The time limit goes with its socket.
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    connect(silence, &QTimer::timeout, this, [this, socket] { close(socket); });
    silence->start(silenceLimit_);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
    // A peer that closes or fails before sending a byte still gets its page.
    connect(socket, &QTcpSocket::readChannelFinished, this, [this, socket] { respond(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { respond(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { close(socket); });
    // Bytes that arrived before readyRead was connected may not be signalled again, so they are
    // answered now.
    if (socket->bytesAvailable() > 0) respond(socket);
  }
}

void BankLinkCatcher::respond(QTcpSocket* socket) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end() || found->second->answered) return;
  found->second->answered = true;
  // One read: whatever a later chunk brings is never looked at.
  const QByteArray chunk = socket->read(bank_link::kReadLimit);
  const std::optional<std::string> target = bank_link::caughtTarget(
      std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())),
      found->second->port);
  const std::string page = bank_link::reply(target.has_value());
  if (socket->state() == QAbstractSocket::ConnectedState) {
    socket->write(page.data(), static_cast<qint64>(page.size()));
    // Closes after the written page has been sent; disconnected then leads to close, and the
    // silence timer covers a peer that never takes the page.
    socket->disconnectFromHost();
  } else {
    close(socket);
  }
  if (target) deliver(*target);
}

void BankLinkCatcher::deliver(const std::string& target) {
  // The first link wins. A second one arriving on a connection still open gets its page but
  // changes nothing.
  if (caught_ || !port_) return;
  SystemLog::write(SystemLog::Level::info, kBankLog, "sign-in link received");
  caught_ = addressOn(*port_) + target;
  endWait(caught_);
  // Connections still open keep their own replies and time limits.
  stopListening();
}

void BankLinkCatcher::close(QTcpSocket* socket) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end()) return;
  sockets_.erase(found);
  socket->disconnect(this);
  socket->abort();
  // Deferred because close is usually called from one of this socket's own signals, or from its
  // child timer.
  socket->deleteLater();
}

}  // namespace coffer
