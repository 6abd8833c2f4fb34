/*
 * Loads a whole file into memory under a byte limit, unpacking gzip content on the way, and tells
 * possible SVG text from other kinds of file by its first bytes. ReadInputFile checks the opened
 * file, reads it in chunks and passes content with the gzip signature to Inflate, which applies
 * the same limit to the unpacked size. Failures are reported through ThrowDataError with the
 * file's name in front. RefuseOtherFileKinds is a separate check that ReadInputFile does not run.
 */
#include "hostapp/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

// Closes the file on every way out of ReadInputFile, thrown errors included. It may hold the
// negative result of a failed open, which is not closed; copying is deleted because two owners
// would close the same descriptor twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Whole multiples of kBytesPerMiB read as "3 MiB"; one byte more falls back to the exact byte
// count.
std::string SizeText(uint64_t bytes) {
  if (bytes % kBytesPerMiB == 0) return std::to_string(bytes / kBytesPerMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadInputFile(const std::filesystem::path& path, uint64_t max_bytes) {
  const std::string name = path.string();
  // Non-blocking, so that opening a FIFO does not wait for a writer; reads
  // from a regular file are not affected.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    // Saved first, since building the messages may call functions that change errno.
    const int error = errno;
    if (error == ENOENT) ThrowDataError(name + ": no such file");
    if (error == EACCES || error == EPERM) ThrowDataError(name + ": permission denied");
    ThrowDataError(name + ": cannot open the file: " + std::strerror(error));
  }
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the file checked is the one read even
  // if the path is replaced meanwhile.
  if (::fstat(file.Get(), &info) != 0) ThrowDataError(name + ": cannot read the file");
  if (!S_ISREG(info.st_mode)) ThrowDataError(name + ": not a regular file");
  const std::string too_large = name + ": larger than " + SizeText(max_bytes);
  // Must come before the reserve below, which would otherwise allocate whatever size the file
  // claims.
  if (static_cast<uint64_t>(info.st_size) > max_bytes) ThrowDataError(too_large);

  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char chunk[1 << 16];
  while (true) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the read before it delivered anything, so it is tried again.
      if (errno == EINTR) continue;
      ThrowDataError(name + ": cannot read the file: " + std::strerror(errno));
    }
    // The file may have grown since it was measured.
    if (content.size() + static_cast<uint64_t>(got) > max_bytes) ThrowDataError(too_large);
    content.append(chunk, static_cast<size_t>(got));
  }
  if (IsGzip(content)) return Inflate(content, name, max_bytes);
  return content;
}

bool IsGzip(std::string_view content) {
  // The size test keeps both index accesses in range for empty or one-byte content. The casts
  // matter where char is signed: 0x8b would compare as a negative number and never match.
  return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1f &&
         static_cast<unsigned char>(content[1]) == 0x8b;
}

std::string Inflate(std::string_view compressed, const std::string& name, uint64_t max_bytes) {
  z_stream stream{};
  // 16 + the largest window: a gzip stream, not a bare zlib one.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    ThrowDataError(name + ": cannot uncompress the file");
  }
  // Frees zlib's state on return and on each throw; declared only after inflateInit2 succeeded, so
  // there is always a state to free.
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};
  std::string out;
  char chunk[1 << 16];
  size_t offset = 0;
  while (true) {
    // zlib counts in 32 bits: the input goes in in pieces.
    if (stream.avail_in == 0 && offset < compressed.size()) {
      const size_t piece = std::min<size_t>(compressed.size() - offset, size_t{1} << 30);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
      stream.avail_in = static_cast<uInt>(piece);
      offset += piece;
    }
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const size_t got = sizeof chunk - stream.avail_out;
    // Tested before the append, so `out` never exceeds the limit and a small file that expands
    // enormously is stopped within one chunk.
    if (out.size() + got > max_bytes) {
      ThrowDataError(name + ": larger than " + SizeText(max_bytes) + " once uncompressed");
    }
    out.append(chunk, got);
    if (status == Z_STREAM_END) {
      // Several gzip members follow each other as one file.
      if (stream.avail_in == 0 && offset >= compressed.size()) return out;
      // The reset leaves next_in and avail_in alone, so decoding goes on at the byte after the
      // finished member. Trailing bytes that are not gzip then fail as damaged.
      if (inflateReset(&stream) != Z_OK) ThrowDataError(name + ": cannot uncompress the file");
      continue;
    }
    // Z_BUF_ERROR only says that no progress was possible. It means a truncated file just when all
    // input has been consumed without a stream end, which also covers empty input.
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && offset >= compressed.size()) {
      ThrowDataError(name + ": the compressed file is cut short");
    }
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ThrowDataError(name + ": the compressed file is damaged");
    }
  }
}

// Passing means only that the first character after an optional byte order mark and whitespace is
// '<', or that the content is gzip; whether it is really SVG is left open. Known signatures are
// tried first so that the message can name the kind.
void RefuseOtherFileKinds(std::string_view content, const std::string& name) {
  struct Kind {
    std::string_view magic;
    const char* what;
  };
  static constexpr Kind kKinds[] = {
      {"\x89PNG\r\n\x1a\n", "a PNG picture"},
      {"\xff\xd8\xff", "a JPEG picture"},
      {"GIF8", "a GIF picture"},
      {"%PDF-", "a PDF document"},
      {"%!PS", "a PostScript file"},
      {"PK\x03\x04", "a ZIP archive"},
  };
  for (const Kind& kind : kKinds) {
    if (content.starts_with(kind.magic)) {
      ThrowDataError(name + ": not an SVG file (it is " + kind.what + ")");
    }
  }
  // Compressed artwork is the reader's to unpack.
  if (content.starts_with("\x1f\x8b")) return;
  std::string_view text = content;
  // The mark is not among the whitespace skipped next, so left in place it would be taken for the
  // first character and the file refused.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) ThrowDataError(name + ": not an SVG file (it is empty)");
  if (text[first] != '<') ThrowDataError(name + ": not an SVG file (it holds no XML)");
}

}  // namespace norv::hostapp
