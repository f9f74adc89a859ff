#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>

namespace orbeko {

// Only one copy of the program runs per user. The first copy holds a lock file for its lifetime (the
// named mutex) and listens on a local socket of the same name; a second start finds the lock taken,
// sends the first copy the tray double-click code (0x46C, wParam 0, lParam 0x203) and ends. The first
// copy forwards that code to its main window once it has one; before that, nothing happens.
//
// Both files live in the user's private runtime folder ($XDG_RUNTIME_DIR), so only the same user can
// reach them; the server accepts no other message than the tray code.
class SingleInstance final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kDefaultName = "Orbeko7316Driver.exe";
  static constexpr std::uint32_t kTrayMessage = 0x46C;
  static constexpr qintptr kTrayDoubleClick = 0x203;

  explicit SingleInstance(QString name = QString::fromLatin1(kDefaultName), QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first copy. False when another copy holds the name: the tray code
  // has been handed to it (if it listens yet) and this process should end without showing anything.
  // Also false when the lock cannot be taken for another reason (it is a link or another user's file, an
  // I/O error): the reason goes to standard error, the tray code to a copy that listens, and the socket
  // of a copy that may be running is left alone.
  bool Acquire();

  // The window that the tray code is posted to; null (the default) drops it.
  void SetMainWindow(QObject* window) { window_ = window; }

  // Whether a copy of this user's already listens on the socket of `name`. Only a connection, nothing
  // sent: the running copy drops it unread. A listener of another user (a foreign socket in a shared
  // folder) does not count.
  static bool OwnCopyRuns(const QString& name = QString::fromLatin1(kDefaultName));

  // The folder of the lock and the socket: $XDG_RUNTIME_DIR, else a private folder in /tmp.
  static QString RuntimeFolder();
  QString socketPath() const;

 private:
  // A caller of the socket: its descriptor (closed with it) and what it sent so far.
  class Client final : public QSocketNotifier {
   public:
    Client(int socket, QObject* parent);
    ~Client() override;
    int fd;
    QByteArray packet;
    int received = 0;
  };

  // Sends the tray code to the copy listening on the socket, if one does.
  void HandOver();
  // Listens on the socket, replacing a stale one; a failure is said and the program runs on.
  void Listen();
  // Says why the lock cannot be taken, hands over, and returns false.
  bool Refuse(const QString& reason);
  void OnNewConnection();
  void OnReadyRead(Client* client);

  QString name_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  QPointer<QObject> window_;
};

}  // namespace orbeko
