/*
 * Writes gzip files into a temporary folder and reads them back through the input reader. A good
 * file must give its exact text and parse as SVG, while an oversized, a shortened and a damaged
 * one must each fail with a message naming the path and the cause.
 */
#include "hostapp/input_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"
#include "tests/support/temp_run_folder.h"

namespace norv::hostapp {
namespace {

// What gzip writes (and Inkscape's "Compressed Inkscape SVG").
std::string Gzip(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  EXPECT_EQ(
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  // With room for the worst case, a single deflate call can finish the stream; the unused tail is
  // cut off afterwards.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

class InputFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const auto path = folder_.Home() / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a test reads the file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string ErrorOf(const std::filesystem::path& path, uint64_t max_bytes) {
    try {
      // Only DataError is turned into text; another exception type escapes and fails the test.
      ReadInputFile(path, max_bytes);
    } catch (const DataError& e) {
      return e.what();
    }
    return "<no error>";
  }
  test::TempRunFolder folder_;
};

TEST_F(InputFileTest, CompressedArtworkIsReadAsTheTextItHolds) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10pt" height="10pt">)"
                          R"(<rect id="r" width="4" height="4"/></svg>)";
  const auto path = Write("sign.svgz", Gzip(svg));
  EXPECT_EQ(ReadInputFile(path, kBytesPerMiB), svg);
  const auto doc = ReadSvgFile(path);
  EXPECT_TRUE(doc->FindByName("r"));
}

TEST_F(InputFileTest, TheSizeLimitHoldsForTheUncompressedText) {
  // A megabyte of blanks compresses to about a kilobyte.
  const std::string big = "<svg>" + std::string(size_t{1} << 20, ' ') + "</svg>";
  const auto bomb = Write("bomb.svgz", Gzip(big));
  // The file itself is far below the limit, so the error must come from counting the output, which
  // is 11 bytes over 1 MiB.
  ASSERT_LT(std::filesystem::file_size(bomb), 8192u);
  EXPECT_EQ(ErrorOf(bomb, kBytesPerMiB), bomb.string() + ": larger than 1 MiB once uncompressed");
  const std::string whole = Gzip(big);
  const auto cut = Write("cut.svgz", whole.substr(0, whole.size() / 2));
  EXPECT_EQ(ErrorOf(cut, 2 * kBytesPerMiB), cut.string() + ": the compressed file is cut short");
  std::string damaged = whole;
  // Offsets 20 and 21 lie past the 10-byte gzip header, inside the compressed data.
  damaged[20] = static_cast<char>(~damaged[20]);
  damaged[21] = static_cast<char>(~damaged[21]);
  const auto bad = Write("bad.svgz", damaged);
  EXPECT_EQ(ErrorOf(bad, 2 * kBytesPerMiB), bad.string() + ": the compressed file is damaged");
}

}  // namespace
}  // namespace norv::hostapp
