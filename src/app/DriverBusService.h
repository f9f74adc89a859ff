#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "device/ApplySequence.h"
#include "platform/FocusSource.h"
#include "platform/Result.h"

namespace orbeko {

class DriverSession;
class ProgramRules;

// One row of ListInterfaces: path, report id, report length, note.
struct OrbekoInterfaceRow {
  QString path, reportId, reportLength, note;
};
using OrbekoInterfaceRows = QList<OrbekoInterfaceRow>;
QDBusArgument& operator<<(QDBusArgument& out, const OrbekoInterfaceRow& row);
const QDBusArgument& operator>>(const QDBusArgument& in, OrbekoInterfaceRow& row);

// One row of ListRules: the program and its profile, 1..5.
struct OrbekoRuleRow {
  QString program;
  uint profile = 0;
};
using OrbekoRuleRows = QList<OrbekoRuleRow>;
QDBusArgument& operator<<(QDBusArgument& out, const OrbekoRuleRow& row);
const QDBusArgument& operator>>(const QDBusArgument& in, OrbekoRuleRow& row);

// What only the window knows or does: the service asks it for these, on the user-interface thread.
class DriverBusHost {
 public:
  virtual ~DriverBusHost() = default;
  // An apply runs, or its answer has not been handled yet.
  virtual bool BusBusy() const = 0;
  // Makes slot 0..4 the current profile as a click on its button does.
  virtual Status BusSwitchProfile(int slot) = 0;
  // Starts writing the current profile to the mouse; its end comes back as DriverBusService::ApplyEnded.
  virtual Status BusStartApply() = 0;
  // The current profile was replaced (an import): the pages show it.
  virtual void BusProfileReplaced() = 0;
  // The usage counters were set to zero: the statistics page shows it.
  virtual void BusCountersReset() = 0;
  virtual void BusShowWindow() = 0;
  virtual QString BusModel() const = 0;
  // The rules file was edited and saved: the switching and the rules window take the new rules.
  virtual void BusRulesChanged() {}
  // A desktop's script or extension told of a focus change (the executable filled in from the pid).
  virtual void BusFocusChanged(const FocusedProgram&) {}
};

// The running program's interface on the session bus (com.orbeko.Driver1 at /com/orbeko/Driver1, described
// in data/dbus/com.orbeko.Driver1.xml): orbeko-ctl and scripts ask the one owner of the mouse and the files
// instead of writing them beside it. Calls are served only for the program's own user, and files come as
// descriptors the caller opened. Lives on the user-interface thread.
class DriverBusService final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.orbeko.Driver1")
  Q_PROPERTY(QString Model READ model)
  Q_PROPERTY(bool Connected READ connected)
  Q_PROPERTY(uint CurrentProfile READ currentProfile)
  Q_PROPERTY(bool Busy READ busy)
  Q_PROPERTY(bool Emulated READ emulated)
  Q_PROPERTY(QString DataFolder READ dataFolder)

 public:
  // `bus`: the session bus (a test's own in tests).
  DriverBusService(DriverSession& session, DriverBusHost& host, QDBusConnection bus = QDBusConnection::sessionBus());
  ~DriverBusService() override;

  // Takes the name on the session bus; the failure says why (another program holds it, no bus).
  Status Register();
  bool registered() const { return registered_; }

  QString model() const;
  bool connected() const;
  uint currentProfile() const;
  bool busy() const;
  bool emulated() const;
  QString dataFolder() const;

  // From the window, on the user-interface thread.
  // An apply began (the window's own, or one asked for here): Busy is true until ApplyEnded.
  void ApplyStarted();
  void ApplyEnded(const ApplySequence::Outcome& outcome, bool saved);
  void ProfileSwitched();
  void MouseCame();
  void MouseWent();
  void Progress(int percent) { Q_EMIT ApplyProgress(static_cast<uint>(percent)); }

 public Q_SLOTS:
  uint Apply(uint slot, QStringList& notes);
  void SwitchProfile(uint slot);
  QString ImportProfile(const QDBusUnixFileDescriptor& file, const QString& name);
  QString ExportProfile(const QDBusUnixFileDescriptor& file, const QString& name);
  QString ImportMacro(const QDBusUnixFileDescriptor& file, const QString& name, int& group);
  QString ExportMacro(uint id, const QDBusUnixFileDescriptor& file, const QString& name);
  uint GetProfileState(QByteArray& profile, QByteArray& store, QList<int>& macroTable);
  QByteArray GetMacroLibrary();
  QByteArray GetStatistics();
  void ResetStatistics();
  bool GetFirmwareVersion(int& version);
  OrbekoInterfaceRows ListInterfaces(bool& opened);
  void ShowWindow();
  OrbekoRuleRows ListRules(bool& enabled, uint& defaultProfile);
  void SetRule(const QString& program, uint profile);
  void RemoveRule(const QString& program);
  void SetDefaultProfile(uint profile);
  void SetRulesEnabled(bool enabled);
  // The pid is signed: KWin's scripts can only send a JavaScript number as an int32.
  void FocusChanged(const QString& appId, const QString& windowClass, const QString& instance, int pid);

 Q_SIGNALS:
  void MouseArrived();
  void MouseRemoved();
  void ApplyProgress(uint percent);
  void ApplyFinished(bool succeeded, const QString& text, const QString& reason);
  void CurrentProfileChanged(uint profile);

 private:
  // False after answering with NotAllowed when the caller is not the program's user.
  bool Allowed();
  // Answers the call with a D-Bus error whose message is `text`.
  void Refuse(const char* name, const std::string& text);
  bool RefuseWhileBusy();
  // Loads the rules file, makes `edit` (its failure is the caller's bad argument), saves it and tells the
  // host; false after answering with the error.
  bool EditRules(const std::function<Status(ProgramRules&)>& edit);
  // org.freedesktop.DBus.Properties.PropertiesChanged with the properties' values now.
  void NotifyChanged(const QStringList& names);

  DriverSession& session_;
  DriverBusHost& host_;
  QDBusConnection bus_;
  bool registered_ = false;
  // The Apply call waiting for its apply's end, and where the pointer notes of this apply begin.
  std::optional<QDBusMessage> pendingApply_;
  std::size_t notesFrom_ = 0;
};

}  // namespace orbeko

Q_DECLARE_METATYPE(orbeko::OrbekoInterfaceRow)
Q_DECLARE_METATYPE(orbeko::OrbekoRuleRow)
