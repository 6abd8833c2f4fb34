// The platform's ini-file service. IniFile reaches the file with every write
// (and sees changes others made before every read); MemIniFile reads the file
// once and writes it back on UpdateFile. A missing or unreadable file reads as
// empty. Writes replace the file through a temporary copy, so a write that
// fails leaves the old file whole; it then throws PlatformError. Whatever
// writes the file holds its lock (files::FileLock) meanwhile, so writers in
// other processes and threads take turns and none undoes what another wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_document.h"

namespace norv::files {
class FileLock;
}

namespace norv::ini {

class CustomIniFile {
 public:
  explicit CustomIniFile(std::filesystem::path file_name) : file_name_(std::move(file_name)) {}
  virtual ~CustomIniFile() = default;
  CustomIniFile(const CustomIniFile&) = delete;
  CustomIniFile& operator=(const CustomIniFile&) = delete;

  const std::filesystem::path& FileName() const { return file_name_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // The integer text the platform accepts (decimal, "$1F", "0x1F"); anything
  // else, "12.5" included, gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const;
  // Read as an integer with 1 or 0 as default; true when not 0.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;
  // Float text with the decimal separator of the format settings; an empty
  // value or bad text gives the default.
  double ReadFloat(std::string_view section, std::string_view key, double default_value) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);

  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 protected:
  // The current content, as the reads see it.
  virtual const IniDocument& Content() const = 0;
  // Applies a change to the content (and, for the direct file, to the file).
  virtual void Change(const std::function<void(IniDocument&)>& edit) = 0;

 private:
  std::filesystem::path file_name_;
};

// Every write reaches the file at once: under the lock it reads the file as it
// is now, changes it and replaces it.
class IniFile : public CustomIniFile {
 public:
  explicit IniFile(std::filesystem::path file_name);

 protected:
  const IniDocument& Content() const override;
  void Change(const std::function<void(IniDocument&)>& edit) override;

 private:
  // What tells one version of the file from another: a writer that
  // replaces the file by renaming gives it a new inode, others change its
  // size or modification time.
  struct Stamp {
    bool exists = false;
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const;
  void Reload() const;

  mutable IniDocument document_;
  mutable std::optional<Stamp> stamp_;
};

// The whole file in memory; changes reach the file only through UpdateFile.
class MemIniFile : public CustomIniFile {
 public:
  // How long the file's lock is held: only while UpdateFile writes, or from
  // before loading until the object is destroyed, which makes loading,
  // changing and UpdateFile one step against other writers of the file.
  enum class Lock { kWhileWriting, kUntilDestroyed };

  explicit MemIniFile(std::filesystem::path file_name, Lock lock = Lock::kWhileWriting);
  ~MemIniFile() override;
  // Writes the content back to the file, as it is held here.
  void UpdateFile();

 protected:
  const IniDocument& Content() const override { return document_; }
  void Change(const std::function<void(IniDocument&)>& edit) override;

 private:
  std::unique_ptr<files::FileLock> lock_;  // taken before document_ is loaded
  IniDocument document_;
};

}  // namespace norv::ini
