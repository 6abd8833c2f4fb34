// A file replaced whole: the new content goes to a temporary file of its own,
// created beside the target, and is renamed over the target on Commit. Readers
// see the old file or the new one, never part of either; a link standing at
// the target is replaced, never followed; a writer that fails or gives up
// leaves the old file as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

namespace norv::files {

class ReplacingFileWriter : public std::ostream {
 public:
  ReplacingFileWriter();
  // Opens at once; check IsOpen().
  explicit ReplacingFileWriter(const std::filesystem::path& target);
  // Discards what was not committed.
  ~ReplacingFileWriter() override;
  ReplacingFileWriter(const ReplacingFileWriter&) = delete;
  ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

  // Creates the temporary file for `target` in its folder. False with errno
  // set when it cannot (a missing folder, no right to write); the stream is
  // then bad.
  bool Open(const std::filesystem::path& target);
  bool IsOpen() const { return buffer_ != nullptr; }

  // Writes out what is buffered, closes the file and renames it over the
  // target. False with errno set when any of that fails (a write failed
  // earlier included); the temporary file is then removed and the target left
  // as it was. Closed either way.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  class Buffer;

  std::unique_ptr<Buffer> buffer_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

// Removes what writers of `target` that died before their Commit left beside
// it. Only safe while holding the target's FileLock, so that every writer of
// that file is known to be done.
void RemoveLeftTemporaries(const std::filesystem::path& target);

}  // namespace norv::files
