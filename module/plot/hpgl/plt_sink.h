// Where the HPGL writer puts its output: text lines, which the sink ends with
// CR LF, and raw bytes for the PJL wrapping of a crop-mark job. The file sink
// writes the PLT file that the output channels send on.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files/replacing_file_writer.h"

namespace norv {

class PltSink {
 public:
  virtual ~PltSink() = default;
  // One line of text; the sink adds carriage return and line feed.
  virtual void WriteLine(std::string_view text) = 0;
  // Bytes exactly as given, no line end.
  virtual void WriteBytes(std::string_view bytes) = 0;
};

// Text goes out byte for byte as it stands in the strings (the settings files
// hold the commands in the bytes the plotter expects).
class PltFileSink final : public PltSink {
 public:
  // Starts a new file beside the old one, which Close() puts in its place;
  // PlatformError when it cannot (a missing folder, no right to write).
  explicit PltFileSink(std::filesystem::path path);
  PltFileSink(const PltFileSink&) = delete;
  PltFileSink& operator=(const PltFileSink&) = delete;

  void WriteLine(std::string_view text) override;
  void WriteBytes(std::string_view bytes) override;

  // Flushes the file and renames it over the old one; PlatformError when not
  // every byte reached it. A sink destroyed without Close() leaves the old
  // file as it was.
  void Close();

 private:
  // Straight into the writer's buffer, past the stream's per-call checks: a
  // million lines per job is common. A write error shows when the buffer
  // goes to the file (every 64 KiB) or at Close().
  void Put(std::string_view bytes);

  std::filesystem::path path_;
  files::ReplacingFileWriter out_;
};

}  // namespace norv
