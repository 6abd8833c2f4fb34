// The file-system calls that std::filesystem lacks, on a POSIX system:
// creating a file that must not exist yet, writing and syncing it through its
// descriptor, and advisory locks (the files layer's backend).
#pragma once

#include <cstddef>
#include <filesystem>

namespace norv::files::backends {

// Creates `path` for writing, failing when any entry of that name exists (a
// link included). The descriptor, or -1 with errno set.
int CreateNewFile(const std::filesystem::path& path);

// The same, locked before its name appears (an unnamed file linked in where
// the system offers one).
int CreateNewLockedFile(const std::filesystem::path& path);

int Duplicate(int fd);

// Writes every byte, retrying short writes. False with errno set.
bool WriteAll(int fd, const char* data, std::size_t size);

// Closes the file; false with errno set when the system reports a write
// error there. The descriptor is closed either way.
bool CloseFile(int fd);

// Closes without reporting anything (a file given up).
void CloseQuietly(int fd);

// Opens `path` for locking, creating it empty when missing; links are not
// followed. The descriptor, or -1 with errno set.
int OpenLockFile(const std::filesystem::path& path);

// Waits for an exclusive lock on the open file. It is held until the
// descriptor is closed, and dies with the process. False with errno set.
bool LockExclusive(int fd);

// An exclusive lock only when it is free at once.
bool TryLockExclusive(int fd);

// The permission bits (and, where permitted, the owner) of `original` on `fd`.
bool KeepIdentity(int fd, const std::filesystem::path& original);

// Opens for reading: no link followed, no wait on a FIFO.
int OpenToInspect(const std::filesystem::path& path);

// Opens a regular file to append to, never through a link.
int OpenForAppend(const std::filesystem::path& path, bool create);

bool IsEntry(int fd, const std::filesystem::path& path);

long long FileSize(int fd);

}  // namespace norv::files::backends
