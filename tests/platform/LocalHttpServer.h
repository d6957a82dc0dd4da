#pragma once
#ifdef CORVANE_HAS_LIVE

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

namespace corvane::live {

// A local HTTP server on a loopback address for the network back-ends' tests: it answers each
// request by its request line (no answer: the connection stays open and silent) and counts them.
class LocalHttpServer {
 public:
  using Answer = std::function<std::optional<QByteArray>(const QByteArray& requestLine)>;
  explicit LocalHttpServer(Answer answer, const QHostAddress& address = QHostAddress::LocalHost)
      : answer_(std::move(answer)) {
    listening_ = server_.listen(address, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        struct Exchange {
          QByteArray received;
          bool answered = false;
        };
        auto exchange = std::make_shared<Exchange>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, exchange] {
          exchange->received += socket->readAll();
          if (exchange->answered || !exchange->received.contains("\r\n\r\n")) return;
          exchange->answered = true;
          ++requests_;
          const auto response = answer_(exchange->received.left(exchange->received.indexOf("\r\n")));
          if (!response) return;
          socket->write(*response);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  bool listening() const { return listening_; }
  quint16 port() const { return server_.serverPort(); }
  int requests() const { return requests_; }
  int connections() const { return connections_; }

 private:
  QTcpServer server_;
  Answer answer_;
  int requests_ = 0;
  int connections_ = 0;
  bool listening_ = false;
};

inline QByteArray httpAnswer(const QByteArray& statusLine, const QByteArray& headers = {}) {
  return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace corvane::live

#endif
