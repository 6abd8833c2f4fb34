// The few file-system operations the system needs, on native paths: existence,
// folders, appending text, reading a whole file and replacing one safely.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norv::files {

bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);

// Creates one folder; its parent must exist. True when the folder exists afterwards.
bool CreateDirectory(const std::filesystem::path& path);
// Creates a folder with all missing parents. True when it exists afterwards.
bool ForceDirectories(const std::filesystem::path& path);

// Creates an empty file unless one exists. False when that fails.
bool CreateEmptyFile(const std::filesystem::path& path);
// Appends text to an existing file (never creates one). False on any failure.
bool AppendText(const std::filesystem::path& path, std::string_view text);

// The whole content, or nothing when the file is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file's content through a temporary file of its own in the same
// folder and a rename (ReplacingFileWriter), so a failed write leaves the old
// file as it was and a link at `path` is replaced. Throws PlatformError on
// failure.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view content);

}  // namespace norv::files
