#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/PostMessage.h"

namespace orbeko {

namespace {

constexpr int kPacketSize = 12;  // message, wParam, lParam: three little-endian 32-bit words
constexpr int kHandOverTimeoutMs = 2000;

QByteArray TrayPacket() {
  QByteArray packet(kPacketSize, '\0');
  qToLittleEndian<quint32>(SingleInstance::kTrayMessage, packet.data());
  qToLittleEndian<quint32>(0, packet.data() + 4);
  qToLittleEndian<quint32>(static_cast<quint32>(SingleInstance::kTrayDoubleClick), packet.data() + 8);
  return packet;
}

// A folder only this user can use: ours, a real folder (not a link), no access for others.
bool IsPrivateFolder(const QString& path) {
  struct stat st {};
  const QByteArray p = QFile::encodeName(path);
  return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The socket's address; false when the path does not fit in one.
bool UnixAddress(const QByteArray& path, sockaddr_un& address) {
  address = sockaddr_un{};
  if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

QString Reason(const QString& what, int error) {
  return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(QFile::encodeName(socketPath()).constData());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::RuntimeFolder() {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && xdg.startsWith('/') && QDir(QString::fromLocal8Bit(xdg)).exists())
    return QString::fromLocal8Bit(xdg);
  QString fallback = QDir::tempPath() + QStringLiteral("/orbeko-%1").arg(::getuid());
  ::mkdir(QFile::encodeName(fallback).constData(), 0700);
  return fallback;
}

QString SingleInstance::socketPath() const {
  return RuntimeFolder() + QLatin1Char('/') + name_;
}

bool SingleInstance::OwnCopyRuns(const QString& name) {
  sockaddr_un address;
  if (!UnixAddress(QFile::encodeName(RuntimeFolder() + QLatin1Char('/') + name), address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ucred peer{};
  socklen_t size = sizeof(peer);
  const bool runs = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
  ::close(fd);
  return runs;
}

void SingleInstance::HandOver() {
  sockaddr_un address;
  if (!UnixAddress(QFile::encodeName(socketPath()), address)) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // A copy that hangs must not hang this start too.
  const timeval timeout{kHandOverTimeoutMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    const QByteArray packet = TrayPacket();
    [[maybe_unused]] const ssize_t sent = ::send(fd, packet.constData(), kPacketSize, MSG_NOSIGNAL);
  }
  ::close(fd);
}

bool SingleInstance::Refuse(const QString& reason) {
  // Unsure whether another copy runs: never take its socket away; wake it if it listens, else stop.
  std::fprintf(stderr, "orbeko: %s; not starting a second copy\n", qPrintable(reason));
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  HandOver();
  return false;
}

bool SingleInstance::Acquire() {
  const QString folder = RuntimeFolder();
  if (!IsPrivateFolder(folder)) {
    // Another user could reach a shared folder: run without the single-instance guard.
    qWarning("orbeko: %s is not a private folder; running without the single-instance check", qPrintable(folder));
    return true;
  }
  const QString lockName = socketPath() + QStringLiteral(".lock");
  const QByteArray lockPath = QFile::encodeName(lockName);
  // O_NOFOLLOW: a link in place of the lock is refused rather than followed.
  lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    const int error = errno;
    return Refuse(Reason(QStringLiteral("cannot open the lock ") + lockName, error));
  }
  struct stat st {};
  if (::fstat(lockFd_, &st) != 0) {
    const int error = errno;
    return Refuse(Reason(QStringLiteral("cannot examine the lock ") + lockName, error));
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    return Refuse(QStringLiteral("the lock %1 is not a file of this user").arg(lockName));
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) return Refuse(Reason(QStringLiteral("cannot take the lock ") + lockName, error));
    // Another copy holds the name.
    ::close(lockFd_);
    lockFd_ = -1;
    HandOver();
    return false;
  }
  // We hold the name: a socket left behind by a copy that crashed is stale and can go.
  Listen();
  return true;
}

void SingleInstance::Listen() {
  const QByteArray path = QFile::encodeName(socketPath());
  sockaddr_un address;
  if (!UnixAddress(path, address)) {
    qWarning("orbeko: cannot listen on %s: the path is too long", path.constData());
    return;
  }
  ::unlink(path.constData());
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The folder is private already; the socket is the user's alone as well.
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::chmod(path.constData(), 0600) != 0 || ::listen(listenFd_, 4) != 0) {
    const int error = errno;
    qWarning("orbeko: cannot listen on %s: %s", path.constData(), std::strerror(error));
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return;
  }
  auto* notifier = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
}

void SingleInstance::OnNewConnection() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Each caller has a moment to send its one packet; then it is dropped.
    auto* client = new Client(fd, this);
    connect(client, &QSocketNotifier::activated, this, [this, client] { OnReadyRead(client); });
    QTimer::singleShot(kHandOverTimeoutMs, client, &QObject::deleteLater);
  }
}

void SingleInstance::OnReadyRead(Client* client) {
  const ssize_t got = ::recv(client->fd, client->packet.data() + client->received, kPacketSize - client->received, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    client->setEnabled(false);
    client->deleteLater();
    return;
  }
  client->received += static_cast<int>(got);
  if (client->received < kPacketSize) return;
  const bool tray = client->packet == TrayPacket();
  client->setEnabled(false);
  client->deleteLater();
  if (tray && window_) PostMessage(window_, kTrayMessage, 0, kTrayDoubleClick);
}

SingleInstance::Client::Client(int socket, QObject* parent)
    : QSocketNotifier(socket, QSocketNotifier::Read, parent), fd(socket), packet(kPacketSize, '\0') {}

SingleInstance::Client::~Client() {
  ::close(fd);
}

}  // namespace orbeko
