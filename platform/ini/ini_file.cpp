/*
 * Offers typed reads and writes over an IniDocument, with the storage left to two virtual methods:
 * reads go through Content, and edits are handed to Change as a callback. IniFile reloads in
 * Content when the file's stamp differs, and in Change it loads, edits and replaces the file under
 * its lock. MemIniFile works on the copy loaded by its constructor and touches the file again only
 * in UpdateFile.
 */
#include "platform/ini/ini_file.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/base/errors.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_ops.h"
#include "platform/files/replacing_file_writer.h"
#include "platform/format/number_text.h"

namespace norv::ini {
namespace {

namespace fs = std::filesystem;

IniDocument LoadDocument(const fs::path& file) {
  const auto text = files::ReadWholeFile(file);
  return text ? IniDocument::Parse(*text) : IniDocument();
}

// A line break inside a name or value would split it into lines of its own
// and change what the file says.
void CheckSingleLine(std::string_view text, const char* what) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    ThrowDataError(std::string("ini ") + what + " holds a line break: " + std::string(text));
  }
}

// Only ever called under the file's lock, which also makes it safe to clear
// away what a writer killed before its rename left behind.
void ReplaceLocked(const fs::path& file, std::string_view text) {
  files::RemoveLeftTemporaries(file);
  files::ReplaceFileContent(file, text);
}

}  // namespace

std::string CustomIniFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view default_value) const {
  auto value = Content().Value(section, key);
  // The default stands in for a missing key only; a key with an empty value gives the empty
  // string.
  return value ? *value : std::string(default_value);
}

int32_t CustomIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   int32_t default_value) const {
  const auto value = Content().Value(section, key);
  return value ? format::StrToIntDef(*value, default_value) : default_value;
}

bool CustomIniFile::ReadBool(std::string_view section, std::string_view key,
                             bool default_value) const {
  // The default travels as 1 or 0, so text that is no integer gives it back, while "2" and "-1"
  // both read as true.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

double CustomIniFile::ReadFloat(std::string_view section, std::string_view key,
                                double default_value) const {
  const auto value = Content().Value(section, key);
  if (!value || value->empty()) return default_value;
  return format::StrToFloatDef(*value, default_value);
}

void CustomIniFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  // All three checks come before Change, so a rejected text throws before any content or file is
  // altered.
  CheckSingleLine(section, "section name");
  CheckSingleLine(key, "key");
  CheckSingleLine(value, "value");
  Change([&](IniDocument& doc) { doc.SetValue(section, key, value); });
}

void CustomIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, format::IntToStr(value));
}

void CustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void CustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, format::FloatToStr(value));
}

std::vector<std::string> CustomIniFile::ReadSections() const {
  return Content().SectionNames();
}

std::vector<std::string> CustomIniFile::ReadSection(std::string_view section) const {
  return Content().KeyNames(section);
}

bool CustomIniFile::SectionExists(std::string_view section) const {
  return Content().HasSection(section);
}

bool CustomIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Content().Value(section, key).has_value();
}

// The name is only compared and never written, so it needs no check for line breaks; the same
// holds for DeleteKey.
void CustomIniFile::EraseSection(std::string_view section) {
  Change([&](IniDocument& doc) { doc.EraseSection(section); });
}

void CustomIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Change([&](IniDocument& doc) { doc.DeleteKey(section, key); });
}

IniFile::IniFile(fs::path file_name) : CustomIniFile(std::move(file_name)) {}

IniFile::Stamp IniFile::CurrentStamp() const {
  // One system call: every read of a value asks.
  Stamp stamp;
  struct stat info {};
  // A failed call or anything but a regular file gives the default stamp. Two of those compare
  // equal, so a missing file is not loaded again at every read.
  if (::stat(FileName().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uintmax_t>(info.st_dev);
  stamp.inode = static_cast<std::uintmax_t>(info.st_ino);
  stamp.size = static_cast<std::uintmax_t>(info.st_size);
  stamp.seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

void IniFile::Reload() const {
  // The stamp is taken before the text is read. If the file changes in between, the older stamp no
  // longer matches and the next read loads again; the other way round, old text could be kept
  // under a new stamp.
  stamp_ = CurrentStamp();
  document_ = LoadDocument(FileName());
}

const IniDocument& IniFile::Content() const {
  // stamp_ is empty until the first read or write, so constructing an IniFile does not load the
  // file.
  if (!stamp_ || !(*stamp_ == CurrentStamp())) Reload();
  return document_;
}

void IniFile::Change(const std::function<void(IniDocument&)>& edit) {
  const files::FileLock lock(FileName());
  // Edits a fresh copy instead of document_, which may be out of date. If the edit or the
  // replacement throws, document_ and stamp_ still belong together.
  IniDocument fresh = LoadDocument(FileName());
  edit(fresh);
  ReplaceLocked(FileName(), fresh.Text());
  document_ = std::move(fresh);
  // Still under the lock: the stamp is that of the text just written.
  stamp_ = CurrentStamp();
}

MemIniFile::MemIniFile(fs::path file_name, Lock lock)
    : CustomIniFile(std::move(file_name)),
      lock_(lock == Lock::kUntilDestroyed ? std::make_unique<files::FileLock>(FileName())
                                          : nullptr),
      document_(LoadDocument(FileName())) {}

// Defined here because the header only declares FileLock, and destroying lock_ needs the complete
// type.
MemIniFile::~MemIniFile() = default;

void MemIniFile::UpdateFile() {
  // A lock held since construction covers this write as well; otherwise one is taken just for the
  // replacement. Either way the file receives this document whole, with no merging.
  if (lock_) {
    ReplaceLocked(FileName(), document_.Text());
    return;
  }
  const files::FileLock lock(FileName());
  ReplaceLocked(FileName(), document_.Text());
}

void MemIniFile::Change(const std::function<void(IniDocument&)>& edit) {
  edit(document_);
}

}  // namespace norv::ini
