// A file replaced whole: the new content goes to a temporary file of its own,
// created beside the target, and is renamed over the target on Commit. Readers
// see the old file or the new one, never part of either; the new file keeps
// the old one's permissions (and owner, where this process may give it); a
// writer that fails, gives up or is interrupted by a signal leaves the old
// file as it was. A link at the target is replaced (the run folder's own
// files) or written through to the file it names (files the user names).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

namespace norv::files {

// What becomes of a link standing at the target.
enum class LinkAtTarget {
  kReplace,       // the link gives way to the new file; what it names is left alone
  kWriteThrough,  // the file the link names is replaced, as an editor saves
};

class ReplacingFileWriter : public std::ostream {
 public:
  ReplacingFileWriter();
  // Opens at once; check IsOpen().
  explicit ReplacingFileWriter(const std::filesystem::path& target,
                               LinkAtTarget links = LinkAtTarget::kReplace);
  // Discards what was not committed.
  ~ReplacingFileWriter() override;
  ReplacingFileWriter(const ReplacingFileWriter&) = delete;
  ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

  // Creates the temporary file for `target` in its folder. False with errno
  // set when it cannot (a missing folder, no right to write); the stream is
  // then bad. With kWriteThrough a target that is not a regular file (a
  // folder, a FIFO, a device) is refused: RefusedTarget() tells.
  bool Open(const std::filesystem::path& target, LinkAtTarget links = LinkAtTarget::kReplace);
  bool IsOpen() const { return buffer_ != nullptr; }
  bool RefusedTarget() const { return refused_target_; }
  // The file that Commit replaces: the target, or what its links name.
  const std::filesystem::path& Target() const { return target_; }

  // Writes out what is buffered, closes the file and renames it over the
  // target. False with errno set when any of that fails (a write failed
  // earlier included); the temporary file is then removed and the target left
  // as it was. Closed either way.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  class Buffer;
  void ReleaseTemporary();

  std::unique_ptr<Buffer> buffer_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int slot_ = -1;     // where the signal handlers find temp_
  int lock_fd_ = -1;  // holds the lock that marks temp_ as being written
  bool refused_target_ = false;
};

// Removes what writers of `target` that died before their Commit left beside
// it. A writer holds a lock on its temporary file while it lives, so files of
// writers still at work are left alone.
void RemoveLeftTemporaries(const std::filesystem::path& target);

// Removes the temporary files of every writer still open in this process.
// Safe in a signal handler, where it belongs: a run that is ended by a signal
// leaves no temporary file behind.
void RemoveOpenTemporaries() noexcept;

// Told of every file a writer of this process put in place, at once after
// the rename (so while the writer's caller still holds any lock it took): for
// a host that reports what a tool wrote. An empty function stops the reports.
void SetReplaceObserver(std::function<void(const std::filesystem::path& target)> observer);

// The file a chain of links at `path` ends in (`path` itself when it is no
// link); it need not exist.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

}  // namespace norv::files
