#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"

struct sd_bus;
struct sd_bus_message;

namespace orbeko::ctl {

// The program that holds the driver's name on the session bus.
struct BusOwner {
  std::string uniqueName;  // its connection (":1.42"): calls go there, so a program started meanwhile gets none
  pid_t pid = 0;
  uid_t uid = static_cast<uid_t>(-1);
  // Only a program of this process's own user is handed files and commands.
  bool SameUser() const;
};

// Its properties at one moment.
struct DriverState {
  std::string model;
  bool connected = false;
  unsigned currentProfile = 0;  // 1 .. 5
  bool busy = false;
  bool emulated = false;
  std::string dataFolder;  // the data folder whose files it owns
};

struct ProfileStateImage {
  unsigned slot = 0;                  // 1 .. 5
  std::vector<std::uint8_t> profile;  // a profile file's bytes
  std::vector<std::uint8_t> store;    // the profile store's bytes
  std::vector<std::int32_t> macroTable;
};

struct MacroImport {
  std::string message;
  int group = 0;
};

struct ApplyReport {
  unsigned profile = 0;            // the profile written, 1 .. 5
  std::vector<std::string> notes;  // what was done to the desktop's pointer settings
};

struct InterfaceRow {
  std::string path;
  std::string reportId;
  std::string reportLength;
  std::string note;
};

struct InterfaceTable {
  std::vector<InterfaceRow> rows;
  bool opened = false;
};

// The profiles per program as ListRules gives them; profiles 1 .. 5.
struct RulesAnswer {
  std::vector<std::pair<std::string, unsigned>> rules;  // program, profile
  bool enabled = false;
  unsigned defaultProfile = 0;
};

struct FirmwareAnswer {
  bool answered = false;
  int version = 0;
};

// orbeko-ctl's side of the running program's interface on the session bus. Every failure is a Failure with
// the D-Bus error name in `name` and its message in `reason`; an owner that ends before it answers is said
// as such. Calls go to the owner FindOwner found (looked up on the first call when it was not asked).
class DriverBusClient {
 public:
  // Connects to this login's session bus ($DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus).
  static Result<std::unique_ptr<DriverBusClient>> Connect();
  ~DriverBusClient();
  DriverBusClient(const DriverBusClient&) = delete;
  DriverBusClient& operator=(const DriverBusClient&) = delete;

  // Who owns the driver's name now; no value when nobody does.
  Result<std::optional<BusOwner>> FindOwner();

  Result<DriverState> ReadState();
  // Answers when the apply is over; `progress` gets its percentages meanwhile. `slot` 0 is the current one.
  Result<ApplyReport> Apply(unsigned slot, const std::function<void(int)>& progress);
  Status SwitchProfile(unsigned slot);
  // `fd` is a file this process opened; `name` is how it names the file, for the owner's texts.
  Result<std::string> ImportProfile(int fd, const std::string& name);
  Result<std::string> ExportProfile(int fd, const std::string& name);
  Result<MacroImport> ImportMacro(int fd, const std::string& name);
  Result<std::string> ExportMacro(std::uint32_t id, int fd, const std::string& name);
  Result<ProfileStateImage> GetProfileState();
  Result<std::vector<std::uint8_t>> GetMacroLibrary();
  Result<std::vector<std::uint8_t>> GetStatistics();
  Status ResetStatistics();
  Result<FirmwareAnswer> GetFirmwareVersion();
  Result<InterfaceTable> ListInterfaces();
  Status ShowWindow();
  Result<RulesAnswer> ListRules();
  Status SetRule(const std::string& program, unsigned profile);
  Status RemoveRule(const std::string& program);
  Status SetDefaultProfile(unsigned profile);
  Status SetRulesEnabled(bool enabled);

 private:
  struct MessageUnref {
    void operator()(sd_bus_message* m) const;
  };
  using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
  using Append = std::function<int(sd_bus_message*)>;

  explicit DriverBusClient(sd_bus* bus) : bus_(bus) {}
  // The owner the calls go to, found now when it was not yet.
  Result<BusOwner> Target();
  // A method call to the owner; its reply, or the failure it answered with.
  Result<Message> Call(const char* interface, const char* member, const Append& append = nullptr);
  // The failure for an error reply or a local error `r`, said as the owner's end when it went away.
  orbeko::Failure FailureOf(const char* name, const char* message, int r);
  orbeko::Failure BadReply(const char* member, int r) const;

  sd_bus* bus_;
  std::optional<BusOwner> owner_;
};

}  // namespace orbeko::ctl
