#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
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

QString Reason(const QString& what, int error) {
  return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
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

void SingleInstance::HandOver() {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (socket.waitForConnected(kHandOverTimeoutMs)) {
    socket.write(TrayPacket());
    socket.waitForBytesWritten(kHandOverTimeoutMs);
    socket.disconnectFromServer();
  }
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
  QLocalServer::removeServer(socketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  if (!server_->listen(socketPath()))
    qWarning("orbeko: cannot listen on %s: %s", qPrintable(socketPath()), qPrintable(server_->errorString()));
  return true;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kHandOverTimeoutMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void SingleInstance::OnReadyRead(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kPacketSize) return;
  const QByteArray packet = socket->read(kPacketSize);
  socket->abort();
  if (packet != TrayPacket()) return;
  if (window_) PostMessage(window_, kTrayMessage, 0, kTrayDoubleClick);
}

}  // namespace orbeko
