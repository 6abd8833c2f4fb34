// Many `norv plot` runs at once on one run folder, each on artwork of its
// own, through each output channel: every run delivers its own job, once and
// whole, says so, and logs its own line. NORV_CONCURRENCY_ROUNDS sets how
// many rounds of kRunsPerRound runs each channel gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// Run k of a round cuts artwork k, so artworks_, jobs_, pids and tags share one index that stays
// below this number.
constexpr int kRunsPerRound = 8;
constexpr int kDefaultRounds = 6;

// kFile is chosen by the ui script and kSender by UseTARN=1 in the printer's ini section; kSpooler
// is what a plain Print/Cut does with neither of them.
enum class Channel { kFile, kSender, kSpooler };

struct ChannelCase {
  const char* name;
  Channel channel;
};

// Unset, zero, negative or unreadable text falls back to the default, as atoi gives 0 for text
// without a number. A value of 3 means 3 * 8 = 24 runs for a channel, besides the 8 reference
// runs.
int Rounds() {
  const char* text = std::getenv("NORV_CONCURRENCY_ROUNDS");
  const int rounds = text != nullptr ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : kDefaultRounds;
}

// Artwork `k`: rows of squares, as many and as large as k says, so that
// every artwork has a job of its own and of its own length.
std::string Artwork(int k) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" "
         "viewBox=\"0 0 200 200\">\n";
  // Artwork 0 has 40 squares and artwork 7 has 250; the count alone makes each job differ in
  // length.
  const int squares = 40 + 30 * k;
  for (int i = 0; i < squares; ++i) {
    // Twenty squares to a row, 9 mm apart: square 45 is in column 5 of row 2, at x = 50, y = 23.
    // The largest is 7 by 6 mm, so neighbours do not touch.
    svg << "<rect x=\"" << 5 + (i % 20) * 9 << "\" y=\"" << 5 + (i / 20) * 9 << "\" width=\""
        << 3 + k % 5 << "\" height=\"" << 4 + k % 3 << "\"/>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

// SetUp writes the artworks, MakeReferences cuts each one alone to fill jobs_ and lengths_, and
// the test then compares the concurrent runs with those two. SplitIntoJobs reads jobs_, so it
// works only after MakeReferences has succeeded.
class NorvPlotConcurrencyTest : public test::RunFolderTest,
                                public ::testing::WithParamInterface<ChannelCase> {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    for (int k = 0; k < kRunsPerRound; ++k) {
      artworks_.push_back(work_ / ("sign" + std::to_string(k) + ".svg"));
      // The unnamed stream closes at the end of the statement, so the artwork is complete on disk
      // before a run opens it.
      std::ofstream(artworks_.back()) << Artwork(k);
    }
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
  }
  // The job folder is set by the spooler case alone; clearing it for the others too does no harm
  // and keeps it out of the next case in this process.
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
    unsetenv("NORV_RECORDING_JOB_FOLDER");
  }

  // Makes a run folder of its own for each name, so the logs read from it later hold the lines of
  // one round and no earlier ones. The log setting written here is what LoggedLengths depends on.
  fs::path NewHome(const std::string& name, bool sender) const {
    const fs::path home = work_ / name / "Norv";
    fs::create_directories(home / "ini/AI/Plot");
    std::ofstream(home / "ini/AI/Plot/qPLOTR4.ini", std::ios::binary)
        << "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n"
        << (sender ? "UseTARN=1\n" : "");
    std::ofstream(home / "ini/AI/Plot/confR4.ini", std::ios::binary) << "[Logs]\nWriteLOGS=1\n";
    return home;
  }

  // Returns as soon as the child is started; the caller hands the pid to Finish later. The tag
  // names the output files, so runs going on together need different tags.
  pid_t Start(const fs::path& home, int k, const std::string& script, const std::string& tag) {
    const std::string out = (work_ / (tag + ".out")).string();
    const std::string err = (work_ / (tag + ".err")).string();
    return test::SpawnChild({NORV_PROGRAM, "plot", artworks_[static_cast<size_t>(k)].string(),
                             "--home", home.string(), "--ui", script},
                            out, err);
  }
  static int Finish(pid_t pid) { return test::ExitCodeOf(pid, test::kProgramBound, "norv plot"); }
  std::string Output(const std::string& tag, const char* stream) const {
    return test::ReadFileText(work_ / (tag + stream));
  }

  // Each artwork's job and the length its log line gives, from runs one at a time.
  void MakeReferences() {
    const fs::path home = NewHome("reference", false);
    for (int k = 0; k < kRunsPerRound; ++k) {
      // The reference runs share one run folder and each replaces temp/temp.plt, so a job must be
      // read before the next run starts.
      const std::string tag = "reference" + std::to_string(k);
      ASSERT_EQ(Finish(Start(home, k, "click ButtonPLOT", tag)), 0) << Output(tag, ".err");
      jobs_.push_back(test::ReadFileText(home / "temp/temp.plt"));
      ASSERT_NE(jobs_.back().find("PD"), std::string::npos);
    }
    // One line per document name and eight names in the end: a line lost, doubled or logged under
    // another artwork's name stops the test here, before it could serve as a reference.
    for (const auto& [name, lengths] : LoggedLengths(home)) {
      ASSERT_EQ(lengths.size(), 1u) << name;
      lengths_[name] = lengths.front();
    }
    ASSERT_EQ(lengths_.size(), static_cast<size_t>(kRunsPerRound));
    // Jobs are told apart by their bytes alone. If two were equal, a run delivering its
    // neighbour's job would go unnoticed.
    for (int k = 0; k < kRunsPerRound; ++k) {
      for (int j = 0; j < k; ++j) ASSERT_NE(jobs_[k], jobs_[j]) << "artworks must differ";
    }
  }

  // The job log's lines by document name: the lengths logged.
  static std::map<std::string, std::vector<std::string>> LoggedLengths(const fs::path& home) {
    std::map<std::string, std::vector<std::string>> lengths;
    for (const auto& entry : fs::directory_iterator(home / "logs")) {
      if (entry.path().extension() != ".csv") continue;
      std::istringstream lines(test::ReadFileText(entry.path()));
      std::string line;
      std::getline(lines, line);  // the header
      while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ';');) fields.push_back(field);
        // Document name and length are fields 1 and 2, so a usable line has at least three. A
        // shorter one is kept under a name that no artwork has, which makes the caller's lookup
        // fail instead of hiding the line.
        if (fields.size() < 3) {
          lengths["<torn line> " + line].push_back("");
          continue;
        }
        // Lengths stay text and are collected in a list, so a run that logged twice shows as two
        // entries.
        lengths[fields[1]].push_back(fields[2]);
      }
    }
    return lengths;
  }

  // Splits what a device received one job after another into the reference
  // jobs it is made of; anything else is named as it stands.
  std::vector<std::string> SplitIntoJobs(const std::string& bytes) const {
    std::vector<std::string> found;
    size_t at = 0;
    while (at < bytes.size()) {
      int best = -1;
      for (int k = 0; k < kRunsPerRound; ++k) {
        const std::string& job = jobs_[static_cast<size_t>(k)];
        // Of the jobs matching at this point the longest wins; a shorter one that is the beginning
        // of a longer one would leave a rest that matches nothing. A job cut short at the end of
        // the bytes compares unequal and is no match.
        if (bytes.compare(at, job.size(), job) == 0 &&
            (best < 0 || job.size() > jobs_[static_cast<size_t>(best)].size())) {
          best = k;
        }
      }
      // After unknown bytes there is no telling where the next job begins, so the split ends here
      // with the first 60 of them as a sample.
      if (best < 0) {
        found.push_back("<not a job> " + bytes.substr(at, 60));
        break;
      }
      found.push_back("artwork " + std::to_string(best));
      at += jobs_[static_cast<size_t>(best)].size();
    }
    return found;
  }

  fs::path work_;
  std::vector<fs::path> artworks_;
  // The bytes of each artwork's job, by k; lengths_ below goes by the document name in the log
  // instead.
  std::vector<std::string> jobs_;
  std::map<std::string, std::string> lengths_;
};

// Reads a FIFO standing for a cutter's device file until `size` bytes came
// or nothing more came for a while.
std::string ReadDevice(int fd, size_t size) {
  std::string bytes;
  // Counted from the last bytes received, not from the start, so a slow delivery goes on as long
  // as no gap reaches a minute.
  const auto quiet = std::chrono::seconds(60);
  auto last = std::chrono::steady_clock::now();
  while (bytes.size() < size && std::chrono::steady_clock::now() - last < quiet) {
    pollfd p{fd, POLLIN, 0};
    // The short poll brings the loop back to its time check five times a second while nothing
    // arrives.
    if (poll(&p, 1, 200) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      // A chunk may carry the total past `size`; the surplus is returned too and shows up as an
      // extra job in the split.
      bytes.append(chunk, static_cast<size_t>(n));
      last = std::chrono::steady_clock::now();
    }
  }
  return bytes;
}

TEST_P(NorvPlotConcurrencyTest, EveryRunDeliversItsOwnJobOnceAndLogsItsOwnLine) {
  const ChannelCase& c = GetParam();
  MakeReferences();
  // An ASSERT in a helper leaves only that helper. Without this check the test would go on with
  // jobs_ half filled.
  if (HasFatalFailure()) return;

  // The sender writes into a FIFO that the test reads: a cutter on a port.
  const fs::path device = work_ / "device.fifo";
  int device_fd = -1;
  int keep_open = -1;
  if (c.channel == Channel::kSender) {
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
    // The reading end comes first: a non-blocking open for writing fails while a FIFO has no
    // reader. The test's own writing end then keeps the FIFO from reporting end of file whenever
    // no run has it open.
    device_fd = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    keep_open = open(device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(device_fd, 0);
  }
  const fs::path spooled = work_ / "spooled";
  if (c.channel == Channel::kSpooler) {
    fs::create_directories(spooled);
    // Set after the reference runs, so their jobs do not land among those counted below.
    setenv("NORV_RECORDING_JOB_FOLDER", spooled.c_str(), 1);
  }

  const int rounds = Rounds();
  int runs = 0;
  int wrong = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path home = NewHome("round" + std::to_string(round), c.channel == Channel::kSender);
    if (c.channel == Channel::kSender) {
      std::ofstream(home / "Tarn.ini")
          << "[Sender]\nChannel=File\n[File]\nPath=" << device.string() << "\n";
    }
    std::vector<pid_t> pids;
    std::vector<std::string> tags;
    for (int k = 0; k < kRunsPerRound; ++k) {
      const std::string tag = "r" + std::to_string(round) + "k" + std::to_string(k);
      const fs::path copy = work_ / (tag + ".plt");
      const std::string script =
          c.channel == Channel::kFile
              ? "check SaveToFile on; answer \"" + copy.string() + "\"; click ButtonPLOT"
              : "click ButtonPLOT";
      // The whole round is started before the first Finish, which is what makes the runs overlap.
      pids.push_back(Start(home, k, script, tag));
      tags.push_back(tag);
    }
    std::map<pid_t, int> artwork_of;
    for (int k = 0; k < kRunsPerRound; ++k) {
      const std::string& tag = tags[static_cast<size_t>(k)];
      artwork_of[pids[static_cast<size_t>(k)]] = k;
      EXPECT_EQ(Finish(pids[static_cast<size_t>(k)]), 0) << Output(tag, ".err");
      const std::string out = Output(tag, ".out");
      // The leading line break demands that the message begins a line of its own after earlier
      // output.
      const char* said = c.channel == Channel::kFile     ? "\ncut sent to the file "
                         : c.channel == Channel::kSender ? "\ncut sent to the sender program "
                                                         : "\ncut sent to the printer ";
      EXPECT_NE(out.find(said), std::string::npos) << tag << ": " << out;
      ++runs;
    }

    std::vector<std::string> delivered;
    if (c.channel == Channel::kFile) {
      for (int k = 0; k < kRunsPerRound; ++k) {
        const std::string got = test::ReadFileText(work_ / (tags[static_cast<size_t>(k)] + ".plt"));
        if (got != jobs_[static_cast<size_t>(k)]) ++wrong;
        EXPECT_TRUE(got == jobs_[static_cast<size_t>(k)]) << tags[static_cast<size_t>(k)];
      }
    } else if (c.channel == Channel::kSpooler) {
      std::map<int, int> jobs_of_run;
      for (const auto& entry : fs::directory_iterator(spooled)) {
        const std::string name = entry.path().filename().string();
        // A recorded job's file name begins with the pid of the run that sent it: "4711-..."
        // belongs to the run with pid 4711. A pid that is not of this round makes at() throw,
        // which fails the test.
        const int k = artwork_of.at(std::stoi(name.substr(0, name.find('-'))));
        ++jobs_of_run[k];
        const std::string got = test::ReadFileText(entry.path());
        if (got != jobs_[static_cast<size_t>(k)]) ++wrong;
        EXPECT_TRUE(got == jobs_[static_cast<size_t>(k)]) << "the job of artwork " << k;
        // The rounds share this folder, so the next one must find it empty.
        fs::remove(entry.path());
      }
      // Indexing the map gives 0 for a run without a job, so a lost job fails here just as a
      // doubled one does.
      for (int k = 0; k < kRunsPerRound; ++k) EXPECT_EQ(jobs_of_run[k], 1) << "artwork " << k;
    } else {
      size_t total = 0;
      for (const std::string& job : jobs_) total += job.size();
      std::vector<std::string> got = SplitIntoJobs(ReadDevice(device_fd, total));
      std::vector<std::string> want;
      for (int k = 0; k < kRunsPerRound; ++k) want.push_back("artwork " + std::to_string(k));
      // The runs may reach the device in any order. `want` is built by number and matches the text
      // order only up to ten runs; "artwork 10" would sort before "artwork 2".
      std::sort(got.begin(), got.end());
      for (size_t i = 0; i < want.size(); ++i) {
        // Compared by position, so one lost job can count several times: without artwork 0 all
        // eight places are wrong.
        if (i >= got.size() || got[i] != want[i]) ++wrong;
      }
      EXPECT_EQ(got, want);
    }

    // One log line per run, each with its own artwork's length.
    const auto logged = LoggedLengths(home);
    size_t lines = 0;
    for (const auto& [name, lengths] : logged) {
      lines += lengths.size();
      const auto want = lengths_.find(name);
      // A torn line fails here as well, since its made-up name is not in lengths_.
      ASSERT_NE(want, lengths_.end()) << "a line for " << name;
      EXPECT_EQ(lengths, std::vector<std::string>{want->second}) << name;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kRunsPerRound));
    // Leaves the loop rather than the test, so the descriptors are still closed and the summary is
    // printed.
    if (HasFailure()) break;
  }
  if (keep_open >= 0) close(keep_open);
  if (device_fd >= 0) close(device_fd);
  std::cout << c.name << ": " << rounds << " rounds, " << runs << " runs, " << wrong
            << " wrong outputs\n";
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, NorvPlotConcurrencyTest,
                         ::testing::Values(ChannelCase{"File", Channel::kFile},
                                           ChannelCase{"Sender", Channel::kSender},
                                           ChannelCase{"Spooler", Channel::kSpooler}),
                         [](const ::testing::TestParamInfo<ChannelCase>& param_info) {
                           // Becomes the end of the test's name, where gtest accepts letters,
                           // digits and underscores only.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace norv
