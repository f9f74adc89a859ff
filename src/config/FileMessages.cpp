/*
 * Builds the user-facing texts for file errors, preferring language texts looked up by key and
 * falling back to built-in ones. It also provides small checks that turn a path's state into an
 * errno value. ErrorReason supplies the strerror part of every message that carries one.
 */
#include "config/FileMessages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// A language text with the path in its %s, or followed by the path when the text has no place for it.
std::string WithPath(const std::string& text, const std::string& path) {
  // A language text may have no %s; then the path is appended after a space rather than dropped.
  if (text.find("%s") != std::string::npos) return FormatText(text, {path});
  return text + " " + path;
}

}  // namespace

std::string ErrorReason(int error) {
  // A zero error is shown as EIO, so a failure with no errno never reads as success.
  return std::strerror(error != 0 ? error : EIO);
}

std::string WriteFailedText(const std::string& path, int error, const char* accessKey) {
  // Missing-path errors use the str_msg2 language text, with kMissingFileText as the fallback.
  if (IsMissingError(error)) {
    std::string text = WithPath(UiTextOr("str_msg2", kMissingFileText), path);
    // "Not a directory": a file stands where a folder of the path belongs, which "not found" does not say.
    if (error != ENOENT) text += " (" + ErrorReason(error) + ")";
    return text;
  }
  if (IsAccessError(error)) {
    // The English fallback follows the key: str_msg4 stands for the settings file, and any other
    // key gets a generic access text.
    const char* fallback = std::strcmp(accessKey, "str_msg4") == 0 ? "Cannot write the settings file: access denied."
                                                                   : "Access to the file was denied.";
    return WithPath(UiTextOr(accessKey, fallback), path) + " (" + ErrorReason(error) + ")";
  }
  return FormatText(BuiltInText("Cannot write %s: %s", "无法写入 %s：%s"), {path, ErrorReason(error)});
}

std::string UnreadableFileText(const std::string& path, int error) {
  return FormatText(BuiltInText("Cannot read %s (%s). It is left as it is.", "无法读取 %s（%s）。该文件保持原样。"),
                    {path, ErrorReason(error)});
}

std::string MacrosUnreadableText(const std::string& path) {
  return FormatText(BuiltInText("The profile runs macros of %s, which could not be read: nothing was written.",
                                "配置使用的宏文件 %s 无法读取：未写入任何内容。"),
                    {path});
}

std::string SaveRefusedText(const std::string& path, int error) {
  return FormatText(BuiltInText("Not saved: %s could not be read (%s).", "未保存：无法读取 %s（%s）。"),
                    {path, ErrorReason(error)});
}

int UnreadableError(const std::string& path) {
  int error = 0;
  // Reads the whole file, with no size limit, only to learn whether it can be read. Success and a
  // missing file both give 0; any other failure gives its errno, or EIO when none was set.
  if (ReadFileBytes(path, SIZE_MAX, &error)) return 0;
  return IsMissingError(error) ? 0 : (error != 0 ? error : EIO);
}

int DataFolderError(const std::string& dataFolder) {
  struct stat st {};
  // An existing path that is not a folder gives ENOTDIR. A failed stat counts only when a
  // component of the path is a file, so a folder that does not exist yet gives 0.
  if (::stat(dataFolder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  return errno == ENOTDIR ? ENOTDIR : 0;
}

std::string DataFolderNotAFolderText(const std::string& dataFolder) {
  return FormatText(BuiltInText("The data folder %s is a file: nothing can be read or saved.",
                                "数据文件夹 %s 是一个文件：无法读取或保存任何内容。"),
                    {dataFolder});
}

std::string ExportFailedText(const std::string& name, int error) {
  std::string text = FormatText("%s export failed!", {name});
  // A zero error leaves the reason out.
  if (error != 0) text += " (" + ErrorReason(error) + ")";
  return text;
}

std::string InvalidProfileText(const std::string& path) {
  return FormatText("%s is an invaild Profile!", {path});
}

}  // namespace orbeko
