#pragma once

#include <string>

namespace orbeko {

// What the user is told when one of the program's files cannot be read or written: always the file and
// the reason (the system's error text). The language texts str_msg2 (missing), str_msg4 (a settings file
// cannot be created) and str_msg5 (access denied) stay the start of the message; where a text has no %s
// the path follows it.

// The reason of an errno value as the system words it ("Permission denied").
std::string ErrorReason(int error);

// A write of `path` failed with `error`: str_msg2 with the path for a missing file or folder, the text of
// `accessKey` (str_msg5, or str_msg4 for a file being created) and the path for denied access, "Cannot write
// <path>: <reason>" otherwise.
std::string WriteFailedText(const std::string& path, int error, const char* accessKey = "str_msg5");

// `path` exists but cannot be read: it is named with the reason, and the user learns that it is left as it
// is. The box is small: these texts stay short.
std::string UnreadableFileText(const std::string& path, int error);

// An apply was refused: the profile runs macros of the library at `path`, which could not be read, and they
// would reach the mouse empty.
std::string MacrosUnreadableText(const std::string& path);

// A save was refused because `path` could not be read: writing would destroy what it holds unseen.
std::string SaveRefusedText(const std::string& path, int error);

// 0 when `path` is missing or can be read whole; else the errno that reading it gives (EACCES, EIO, EISDIR
// for a folder where the file belongs).
int UnreadableError(const std::string& path);

// ENOTDIR when the data folder (or a folder above it) is a file, so nothing can be read or saved in it;
// 0 otherwise (a missing folder is made at the first start).
int DataFolderError(const std::string& dataFolder);
// The one message for a data folder that is not a folder.
std::string DataFolderNotAFolderText(const std::string& dataFolder);

// An export to `name` failed, with the reason when `error` is not 0.
std::string ExportFailedText(const std::string& name, int error);

// A file offered as a profile or a macro record is none: the documented text, misspelling included.
std::string InvalidProfileText(const std::string& path);

}  // namespace orbeko
