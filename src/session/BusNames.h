#pragma once

// The running program's interface on the session bus, by name: the program serves it, orbeko-ctl calls
// it, and both take the names from here. Its members and their arguments are described in
// data/dbus/com.orbeko.Driver1.xml.
namespace orbeko::bus {

inline constexpr char kServiceName[] = "com.orbeko.Driver1";
inline constexpr char kObjectPath[] = "/com/orbeko/Driver1";
inline constexpr char kInterface[] = "com.orbeko.Driver1";

// Methods.
inline constexpr char kMethodApply[] = "Apply";
inline constexpr char kMethodSwitchProfile[] = "SwitchProfile";
inline constexpr char kMethodImportProfile[] = "ImportProfile";
inline constexpr char kMethodExportProfile[] = "ExportProfile";
inline constexpr char kMethodImportMacro[] = "ImportMacro";
inline constexpr char kMethodExportMacro[] = "ExportMacro";
inline constexpr char kMethodGetProfileState[] = "GetProfileState";
inline constexpr char kMethodGetMacroLibrary[] = "GetMacroLibrary";
inline constexpr char kMethodGetStatistics[] = "GetStatistics";
inline constexpr char kMethodResetStatistics[] = "ResetStatistics";
inline constexpr char kMethodGetFirmwareVersion[] = "GetFirmwareVersion";
inline constexpr char kMethodListInterfaces[] = "ListInterfaces";
inline constexpr char kMethodShowWindow[] = "ShowWindow";
inline constexpr char kMethodListRules[] = "ListRules";
inline constexpr char kMethodSetRule[] = "SetRule";
inline constexpr char kMethodRemoveRule[] = "RemoveRule";
inline constexpr char kMethodSetDefaultProfile[] = "SetDefaultProfile";
inline constexpr char kMethodSetRulesEnabled[] = "SetRulesEnabled";
inline constexpr char kMethodFocusChanged[] = "FocusChanged";

// Properties.
inline constexpr char kPropertyModel[] = "Model";
inline constexpr char kPropertyConnected[] = "Connected";
inline constexpr char kPropertyCurrentProfile[] = "CurrentProfile";
inline constexpr char kPropertyBusy[] = "Busy";
inline constexpr char kPropertyEmulated[] = "Emulated";
inline constexpr char kPropertyDataFolder[] = "DataFolder";

// Signals.
inline constexpr char kSignalMouseArrived[] = "MouseArrived";
inline constexpr char kSignalMouseRemoved[] = "MouseRemoved";
inline constexpr char kSignalApplyProgress[] = "ApplyProgress";
inline constexpr char kSignalApplyFinished[] = "ApplyFinished";
inline constexpr char kSignalCurrentProfileChanged[] = "CurrentProfileChanged";

// Errors; the message of each is the text orbeko-ctl prints.
inline constexpr char kErrorBusy[] = "com.orbeko.Driver1.Error.Busy";        // an apply is running
inline constexpr char kErrorNoMouse[] = "com.orbeko.Driver1.Error.NoMouse";  // the mouse is not open
inline constexpr char kErrorBadFile[] = "com.orbeko.Driver1.Error.BadFile";  // unreadable, unwritable or no record
inline constexpr char kErrorApplyFailed[] = "com.orbeko.Driver1.Error.ApplyFailed";  // a step of the apply failed
inline constexpr char kErrorNotAllowed[] = "com.orbeko.Driver1.Error.NotAllowed";    // another user's call
inline constexpr char kErrorFailed[] = "com.orbeko.Driver1.Error.Failed";            // anything else, said in the text

// The program that serves it, as texts name it.
inline constexpr char kOwnerProgram[] = "orbeko-driver";

}  // namespace orbeko::bus
