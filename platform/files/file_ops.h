// The few file-system operations the system needs, on native paths: existence,
// folders, appending text, reading a whole file and replacing one safely.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/replacing_file_writer.h"

namespace norv::files {

bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);

// Creates one folder; its parent must exist. True when the folder exists afterwards.
bool CreateDirectory(const std::filesystem::path& path);
// Creates a folder with all missing parents. True when it exists afterwards.
bool ForceDirectories(const std::filesystem::path& path);

// Creates an empty file unless one exists. False when that fails, and for a
// link or anything but a regular file at `path`.
bool CreateEmptyFile(const std::filesystem::path& path);
// Appends text to an existing regular file (never creates one, never through
// a link) in one write. False on any failure, a full disk included.
bool AppendText(const std::filesystem::path& path, std::string_view text);

// The whole content, or nothing when the file is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file's content through a temporary file of its own in the same
// folder and a rename (ReplacingFileWriter), so a failed write leaves the old
// file as it was; a link at `path` is replaced or written through as `links`
// says. Throws PlatformError on failure.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view content,
                        LinkAtTarget links = LinkAtTarget::kReplace);

}  // namespace norv::files
