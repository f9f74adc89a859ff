/*
 * Serves the running program's interface on a session bus. Each exported call first checks the
 * caller's user with Allowed, then validates its arguments and refuses while an apply runs where
 * that matters, then forwards the work to the DriverSession or to the window through
 * DriverBusHost. Apply is the one call answered later: it keeps the call message in pendingApply_,
 * and the window's ApplyEnded sends the reply with only the pointer notes logged since notesFrom_.
 * Property changes go out as PropertiesChanged signals, and only after Register has exported the
 * object and taken the name. Rule calls reload the rules file, edit it, save it and tell the host,
 * every time.
 */
#include "app/DriverBusService.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusReply>
#include <cstring>

#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/ProgramRules.h"
#include "config/Statistics.h"
#include "platform/ReportedFocusSource.h"
#include "session/BusNames.h"
#include "session/DriverSession.h"

namespace orbeko {

// Field order here is the row's wire layout, four strings; the reading operator below must keep
// the same order or fields arrive swapped.
QDBusArgument& operator<<(QDBusArgument& out, const OrbekoInterfaceRow& row) {
  out.beginStructure();
  out << row.path << row.reportId << row.reportLength << row.note;
  out.endStructure();
  return out;
}

// Reads in the order the writer above sends: path, report id, report length, note.
const QDBusArgument& operator>>(const QDBusArgument& in, OrbekoInterfaceRow& row) {
  in.beginStructure();
  in >> row.path >> row.reportId >> row.reportLength >> row.note;
  in.endStructure();
  return in;
}

// A string then an unsigned integer; the reader below mirrors this order.
QDBusArgument& operator<<(QDBusArgument& out, const OrbekoRuleRow& row) {
  out.beginStructure();
  out << row.program << row.profile;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, OrbekoRuleRow& row) {
  in.beginStructure();
  in >> row.program >> row.profile;
  in.endStructure();
  return in;
}

namespace {

QString Qs(const std::string& text) {
  return QString::fromStdString(text);
}

template <typename T>
QByteArray Bytes(const T& record) {
  // The caller gets the record's in-memory bytes, sizeof the record long, so the record's layout
  // and size are part of the reply.
  return QByteArray(reinterpret_cast<const char*>(&record), static_cast<qsizetype>(sizeof record));
}

// The current profile's slot as the interface counts it, 1 .. 5.
uint Slot(DriverSession& session) {
  // currentSlot counts from 0, so slot 0 is reported as 1 and slot 4 as 5.
  return static_cast<uint>(session.profiles().currentSlot() + 1);
}

}  // namespace

// The types are registered before Register exports slots whose arguments and results use them, so
// the bus can marshal descriptors and row lists.
DriverBusService::DriverBusService(DriverSession& session, DriverBusHost& host, QDBusConnection bus)
    : session_(session), host_(host), bus_(std::move(bus)) {
  qRegisterMetaType<QDBusUnixFileDescriptor>();
  qDBusRegisterMetaType<OrbekoInterfaceRow>();
  qDBusRegisterMetaType<OrbekoInterfaceRows>();
  qDBusRegisterMetaType<OrbekoRuleRow>();
  qDBusRegisterMetaType<OrbekoRuleRows>();
}

DriverBusService::~DriverBusService() {
  // Only undoes what a successful Register did; a service that never registered leaves the bus
  // untouched.
  if (!registered_) return;
  bus_.unregisterObject(QString::fromLatin1(bus::kObjectPath));
  bus_.unregisterService(QString::fromLatin1(bus::kServiceName));
}

Status DriverBusService::Register() {
  QDBusConnection& bus = bus_;
  // The failure carries the connection's own error text after the fixed words.
  if (!bus.isConnected()) return Failure{"no session bus (" + bus.lastError().message().toStdString() + ")"};
  const auto options =
      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
  // Exports every public slot, signal and property of this object under the interface named in the
  // class info.
  if (!bus.registerObject(QString::fromLatin1(bus::kObjectPath), this, options)) {
    return Failure{"cannot serve " + std::string(bus::kObjectPath) + " (" + bus.lastError().message().toStdString() +
                   ")"};
  }
  // The object first: a client that sees the name can call at once.
  if (!bus.registerService(QString::fromLatin1(bus::kServiceName))) {
    // The reason is read before the object is withdrawn, so the failure reports why the name was
    // refused.
    const std::string why = bus.lastError().message().toStdString();
    // Withdrawn so a refused name leaves nothing served, and registered_ stays false.
    bus.unregisterObject(QString::fromLatin1(bus::kObjectPath));
    return Failure{std::string(bus::kServiceName) + " is held by another program (" + why + ")"};
  }
  registered_ = true;
  return {};
}

QString DriverBusService::model() const {
  return host_.BusModel();
}
bool DriverBusService::connected() const {
  return session_.IsOpen();
}
uint DriverBusService::currentProfile() const {
  return Slot(session_);
}
bool DriverBusService::busy() const {
  return host_.BusBusy();
}
bool DriverBusService::emulated() const {
  return session_.options().emulate;
}
QString DriverBusService::dataFolder() const {
  return Qs(session_.options().dataFolder);
}

bool DriverBusService::Allowed() {
  // A session bus belongs to one user, but root may connect to anyone's: its calls are not ours to serve.
  const QDBusReply<uint> uid = bus_.interface()->serviceUid(message().service());
  if (uid.isValid() && uid.value() == ::getuid()) return true;
  Refuse(bus::kErrorNotAllowed, "only the user running " + std::string(bus::kOwnerProgram) + " may call it");
  return false;
}

void DriverBusService::Refuse(const char* name, const std::string& text) {
  sendErrorReply(QString::fromLatin1(name), Qs(text));
}

bool DriverBusService::RefuseWhileBusy() {
  // An Apply call waiting for its answer is an apply running, whatever the host says yet.
  if (!pendingApply_ && !host_.BusBusy()) return false;
  Refuse(bus::kErrorBusy, "an apply is running");
  return true;
}

uint DriverBusService::Apply(uint slot, QStringList&) {
  // The notes argument is never filled here: with the reply delayed, ApplyEnded sends the slot and
  // the notes itself.
  if (!Allowed()) return 0;
  // Slot 0 passes this check and means the current profile; only 6 and above are rejected.
  if (slot > kProfileCount) {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no profile %1: profiles are 1 to 5").arg(slot));
    return 0;
  }
  if (RefuseWhileBusy()) return 0;
  if (!session_.IsOpen()) {
    Refuse(bus::kErrorNoMouse, "the mouse is not connected");
    return 0;
  }
  // A named slot is switched to first only when it is not already current; for example, slot 3
  // with currentSlot 2 applies without switching.
  if (slot != 0 && static_cast<int>(slot) != session_.profiles().currentSlot() + 1) {
    if (const Status switched = host_.BusSwitchProfile(static_cast<int>(slot) - 1); !switched) {
      Refuse(bus::kErrorFailed, switched.error().reason);
      return 0;
    }
  }
  if (const Status ready = session_.CheckApply(); !ready) {
    Refuse(bus::kErrorFailed, ready.error().reason);
    return 0;
  }
  const RecordingPointerSettings* rehearsal = session_.pointerRehearsal();
  // Marks where this apply's notes begin: with 4 entries logged before and 2 added by the apply,
  // the reply carries entries 4 and 5. The rehearsal's calls are counted when emulating, the real
  // pointer log otherwise.
  notesFrom_ = rehearsal ? rehearsal->calls.size() : session_.pointer().log.size();
  if (const Status started = host_.BusStartApply(); !started) {
    Refuse(bus::kErrorBusy, started.error().reason);
    return 0;
  }
  // The answer goes out when the apply is over (ApplyEnded).
  setDelayedReply(true);
  pendingApply_ = message();
  ApplyStarted();
  return 0;
}

void DriverBusService::ApplyStarted() {
  NotifyChanged({QString::fromLatin1(bus::kPropertyBusy)});
}

void DriverBusService::ApplyEnded(const ApplySequence::Outcome& outcome, bool saved) {
  // The slot is read after the apply, which includes a switch that Apply made first.
  const uint slot = Slot(session_);
  if (outcome.succeeded()) {
    // The signal is emitted for every apply, the window's own included, even when no bus call
    // waits.
    Q_EMIT ApplyFinished(true, QString(), QString());
  } else {
    // The step's fixed text, without the line break the box needs.
    Q_EMIT ApplyFinished(false, Qs(WithReason(ApplySequence::FailureText(outcome.code), {})), Qs(outcome.cause.reason));
  }
  NotifyChanged({QString::fromLatin1(bus::kPropertyBusy)});
  if (!pendingApply_) return;
  // Copied and cleared before any reply is sent, so Busy and RefuseWhileBusy no longer count this
  // apply.
  QDBusMessage call = *pendingApply_;
  pendingApply_.reset();
  QDBusConnection& bus = bus_;
  if (!outcome.succeeded()) {
    // A failed apply answers with the outcome's full line under its own error name.
    bus.send(call.createErrorReply(QString::fromLatin1(bus::kErrorApplyFailed), Qs(outcome.Line())));
    return;
  }
  if (!saved) {
    // Written but not saved is still an error for the caller, with the slot in the text.
    bus.send(call.createErrorReply(QString::fromLatin1(bus::kErrorFailed),
                                   QStringLiteral("Profile %1 written to the mouse, but not saved.").arg(slot)));
    return;
  }
  // What was done to the desktop's pointer settings, as orbeko-ctl prints it when it applies alone.
  QStringList notes;
  if (const RecordingPointerSettings* rehearsal = session_.pointerRehearsal()) {
    for (std::size_t i = notesFrom_; i < rehearsal->calls.size(); ++i) {
      const auto& c = rehearsal->calls[i];
      notes << Qs("pointer " + c.what + " " + std::to_string(c.a) + " (not applied with --emulate)");
    }
  } else {
    const auto& log = session_.pointer().log;
    for (std::size_t i = notesFrom_; i < log.size(); ++i) notes << Qs(log[i]);
  }
  // The reply's two values match Apply's signature: the slot as the return value, then the notes
  // as the out argument.
  bus.send(call.createReply(QVariantList{QVariant::fromValue(slot), QVariant::fromValue(notes)}));
}

void DriverBusService::ProfileSwitched() {
  Q_EMIT CurrentProfileChanged(Slot(session_));
  NotifyChanged({QString::fromLatin1(bus::kPropertyCurrentProfile)});
}

void DriverBusService::MouseCame() {
  Q_EMIT MouseArrived();
  NotifyChanged({QString::fromLatin1(bus::kPropertyConnected)});
}

void DriverBusService::MouseWent() {
  Q_EMIT MouseRemoved();
  NotifyChanged({QString::fromLatin1(bus::kPropertyConnected)});
}

void DriverBusService::NotifyChanged(const QStringList& names) {
  if (!registered_) return;
  QVariantMap values;
  // Each value is read through the property system by its exported name, so the names passed must
  // match the Q_PROPERTY names exactly.
  for (const QString& name : names) values.insert(name, property(name.toLatin1().constData()));
  QDBusMessage changed = QDBusMessage::createSignal(QString::fromLatin1(bus::kObjectPath),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("PropertiesChanged"));
  // Interface name, changed values, and an empty list of invalidated properties, in the order
  // PropertiesChanged expects.
  changed << QString::fromLatin1(bus::kInterface) << values << QStringList();
  bus_.send(changed);
}

void DriverBusService::SwitchProfile(uint slot) {
  if (!Allowed()) return;
  // Unlike Apply, 0 is refused here: a switch needs a named profile.
  if (slot < 1 || slot > kProfileCount) {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no profile %1: profiles are 1 to 5").arg(slot));
    return;
  }
  if (RefuseWhileBusy()) return;
  // The window performs the switch as a click would; its own ProfileSwitched call then emits the
  // change signals.
  if (const Status switched = host_.BusSwitchProfile(static_cast<int>(slot) - 1); !switched) {
    Refuse(bus::kErrorFailed, switched.error().reason);
  }
}

QString DriverBusService::ImportProfile(const QDBusUnixFileDescriptor& file, const QString& name) {
  if (!Allowed() || RefuseWhileBusy()) return {};
  // The session reads through the caller's descriptor; the name is used for messages only as far
  // as FileRef passes it.
  const Result<std::string> done = session_.ImportProfile(FileRef(file.fileDescriptor(), name.toStdString()));
  if (!done) {
    Refuse(bus::kErrorBadFile, done.error().reason);
    return {};
  }
  // The pages are told before saving, so they show the import even when the save below fails.
  host_.BusProfileReplaced();
  // What was imported is the user's now: saved at once, so nothing the window saves later undoes it.
  if (!session_.profiles().SaveAfterWrite()) {
    Refuse(bus::kErrorFailed, name.toStdString() + " was imported, but could not be saved.");
    return {};
  }
  return Qs(*done);
}

QString DriverBusService::ExportProfile(const QDBusUnixFileDescriptor& file, const QString& name) {
  if (!Allowed()) return {};
  const Result<std::string> done = session_.ExportProfile(FileRef(file.fileDescriptor(), name.toStdString()));
  if (!done) {
    Refuse(bus::kErrorBadFile, done.error().reason);
    return {};
  }
  return Qs(*done);
}

QString DriverBusService::ImportMacro(const QDBusUnixFileDescriptor& file, const QString& name, int& group) {
  if (!Allowed() || RefuseWhileBusy()) return {};
  // The library the window edits is the one imported into: the macro page finds it there.
  const auto done = session_.ImportMacro(FileRef(file.fileDescriptor(), name.toStdString()));
  if (!done) {
    // A file that cannot be read or holds no macro record carries an error number; a full library or a
    // failed save does not.
    Refuse(done.error().error != 0 ? bus::kErrorBadFile : bus::kErrorFailed, done.error().reason);
    return {};
  }
  group = done->group;
  return Qs(done->message);
}

// The unsigned id is cast to a signed 32-bit id; an id the library rejects comes back as EINVAL
// and is answered as a bad argument.
QString DriverBusService::ExportMacro(uint id, const QDBusUnixFileDescriptor& file, const QString& name) {
  if (!Allowed()) return {};
  const auto done =
      session_.ExportMacro(static_cast<std::int32_t>(id), FileRef(file.fileDescriptor(), name.toStdString()));
  if (!done) {
    if (done.error().error == EINVAL) {
      sendErrorReply(QDBusError::InvalidArgs, Qs(done.error().reason));
    } else {
      Refuse(bus::kErrorBadFile, done.error().reason);
    }
    return {};
  }
  return Qs(*done);
}

// Both records are sent as raw bytes; the macro table is copied entry by entry into ints, and the
// return value is the 1-based current slot.
uint DriverBusService::GetProfileState(QByteArray& profile, QByteArray& store, QList<int>& macroTable) {
  if (!Allowed()) return 0;
  ProfileState& state = session_.profiles();
  profile = Bytes(state.current());
  store = Bytes(state.store());
  macroTable.clear();
  for (const std::int32_t id : state.buttonMacroTable()) macroTable << id;
  return Slot(session_);
}

QByteArray DriverBusService::GetMacroLibrary() {
  if (!Allowed()) return {};
  QByteArray records;
  const MacroLibrary& macros = session_.macros();
  // The reserve assumes kFileSize equals the size of kSlotCount slot records laid end to end, as
  // the loop below builds them.
  records.reserve(static_cast<qsizetype>(MacroLibrary::kFileSize));
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) records += Bytes(macros.slot(i));
  return records;
}

QByteArray DriverBusService::GetStatistics() {
  if (!Allowed()) return {};
  const Result<StatisticsRecord> record = session_.ReadStatistics();
  if (!record) {
    Refuse(bus::kErrorFailed, record.error().reason);
    return {};
  }
  return Bytes(*record);
}

void DriverBusService::ResetStatistics() {
  if (!Allowed()) return;
  if (const Status reset = session_.ResetStatistics(); !reset) {
    Refuse(bus::kErrorFailed, reset.error().reason);
    return;
  }
  // The host is told only after the mouse accepted the reset.
  host_.BusCountersReset();
}

bool DriverBusService::GetFirmwareVersion(int& version) {
  if (!Allowed() || RefuseWhileBusy()) return false;
  if (!session_.IsOpen()) {
    Refuse(bus::kErrorNoMouse, "the mouse is not connected");
    return false;
  }
  version = session_.FirmwareVersion();
  // A version of 0 returns false without any error reply, so the caller sees false together with
  // 0.
  return version != 0;
}

OrbekoInterfaceRows DriverBusService::ListInterfaces(bool& opened) {
  if (!Allowed()) return {};
  OrbekoInterfaceRows rows;
  for (const auto& row : session_.Interfaces()) {
    rows << OrbekoInterfaceRow{Qs(row.path), Qs(row.reportId), Qs(row.reportLength), Qs(row.note)};
  }
  // No matching interface is answered as no mouse rather than as an empty list.
  if (rows.isEmpty()) {
    Refuse(bus::kErrorNoMouse, "no interface with the mouse's USB id");
    return {};
  }
  // Set only on success: whether the session currently holds the mouse open.
  opened = session_.IsOpen();
  return rows;
}

void DriverBusService::ShowWindow() {
  if (!Allowed()) return;
  host_.BusShowWindow();
}

namespace {

QString NoSuchProfileText(uint profile) {
  return QStringLiteral("no profile %1: profiles are 1 to 5").arg(profile);
}

}  // namespace

OrbekoRuleRows DriverBusService::ListRules(bool& enabled, uint& defaultProfile) {
  if (!Allowed()) return {};
  // Read fresh from the data folder on each call, so hand edits and the rules window's saves show
  // at once.
  const auto rules = ProgramRules::Load(ProgramRules::PathIn(session_.options().dataFolder));
  if (!rules) {
    Refuse(bus::kErrorBadFile, rules.error().reason);
    return {};
  }
  OrbekoRuleRows rows;
  // Rule slots count from 0 on disk and from 1 on the bus; slot 2 is listed as profile 3.
  for (const ProgramRule& rule : rules->rules()) rows << OrbekoRuleRow{Qs(rule.program), uint(rule.slot + 1)};
  enabled = rules->enabled();
  defaultProfile = static_cast<uint>(rules->defaultSlot() + 1);
  return rows;
}

bool DriverBusService::EditRules(const std::function<Status(ProgramRules&)>& edit) {
  // The file as it is now, not a copy held since the start: a hand edit or the rules window's save since
  // then is kept.
  const std::string path = ProgramRules::PathIn(session_.options().dataFolder);
  auto rules = ProgramRules::Load(path);
  if (!rules) {
    Refuse(bus::kErrorBadFile, rules.error().reason);
    return false;
  }
  // A failing edit is blamed on the caller's arguments, hence InvalidArgs rather than a bad-file
  // error.
  if (const Status edited = edit(rules.value()); !edited) {
    sendErrorReply(QDBusError::InvalidArgs, Qs(edited.error().reason));
    return false;
  }
  if (const Status saved = rules->Save(path); !saved) {
    Refuse(bus::kErrorBadFile, saved.error().reason);
    return false;
  }
  // Told only after a successful save, so the host never takes rules that are not on disk.
  host_.BusRulesChanged();
  return true;
}

void DriverBusService::SetRule(const QString& program, uint profile) {
  if (!Allowed()) return;
  if (profile < 1 || profile > kProfileCount) {
    sendErrorReply(QDBusError::InvalidArgs, NoSuchProfileText(profile));
    return;
  }
  // Capturing by reference holds because EditRules runs the edit before returning.
  EditRules([&](ProgramRules& rules) { return rules.Set(program.toStdString(), static_cast<int>(profile) - 1); });
}

void DriverBusService::RemoveRule(const QString& program) {
  if (!Allowed()) return;
  EditRules([&](ProgramRules& rules) -> Status {
    // Removing a program with no rule is an error, not a silent success.
    if (!rules.Remove(program.toStdString())) return Failure{"no rule for " + program.toStdString()};
    return {};
  });
}

void DriverBusService::SetDefaultProfile(uint profile) {
  if (!Allowed()) return;
  if (profile < 1 || profile > kProfileCount) {
    sendErrorReply(QDBusError::InvalidArgs, NoSuchProfileText(profile));
    return;
  }
  // The bus's profile 1..5 is stored as slot 0..4.
  EditRules([&](ProgramRules& rules) { return rules.SetDefaultSlot(static_cast<int>(profile) - 1); });
}

void DriverBusService::SetRulesEnabled(bool enabled) {
  if (!Allowed()) return;
  EditRules([&](ProgramRules& rules) -> Status {
    rules.SetEnabled(enabled);
    return {};
  });
}

void DriverBusService::FocusChanged(const QString& appId, const QString& windowClass, const QString& instance,
                                    int pid) {
  if (!Allowed()) return;
  FocusedProgram focused;
  focused.appId = appId.toStdString();
  focused.windowClass = windowClass.toStdString();
  focused.instance = instance.toStdString();
  focused.pid = pid;
  // Desktop files are named with their suffix in some reports and without in others; the rules know
  // the app id without it.
  if (focused.appId.ends_with(".desktop")) focused.appId.resize(focused.appId.size() - 8);
  // A pid of zero or below leaves the executable empty for the host.
  if (focused.pid > 0) focused.executable = ExecutableOfProcess(focused.pid);
  host_.BusFocusChanged(focused);
}

}  // namespace orbeko
