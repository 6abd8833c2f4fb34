/*
 * Runs a private cupsd for tests, with its configuration, spool, logs and socket under one
 * temporary folder. The constructor writes the configuration, starts the daemon, points
 * CUPS_SERVER at the socket and polls until a connection succeeds. Queues added later write to
 * plain files under that folder, and the job queries go through the libcups default connection,
 * which follows CUPS_SERVER. Stop undoes all of this in turn: daemon, environment, folder. The
 * environment is shared by the whole process, so servers that overlap must end in reverse order of
 * their start.
 */
#include "tests/platform/spooler/private_cups_server.h"

#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

extern char** environ;

namespace norv::test {
namespace {

namespace fs = std::filesystem;

// How long the scheduler may take to start answering.
constexpr std::chrono::seconds kStartLimit{30};

fs::path FindProgram(const std::string& name) {
  std::vector<fs::path> folders;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream list(path);
    for (std::string folder; std::getline(list, folder, ':');) folders.emplace_back(folder);
  }
  // Searched after PATH, since an ordinary user's PATH often lacks the sbin folders where daemons
  // and admin tools are installed.
  folders.insert(folders.end(), {"/usr/sbin", "/sbin", "/usr/bin"});
  for (const auto& folder : folders) {
    const fs::path candidate = folder / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error(name +
                           " not found: install the Debian packages of scripts/packages.txt");
}

// args[0] must be a path, because posix_spawn does not search PATH. The argv pointers borrow the
// strings of args, which outlive the call. The caller has to reap the returned process.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  return pid;
}

// Needs at least two arguments, as the error text names args[1]. Death by a signal counts as
// failure, just like a nonzero exit code.
void Run(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  const int status = test::WaitForChild(pid, std::chrono::seconds(60), args[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(args[0] + " " + args[1] + " failed");
  }
}

fs::path MakeRoot() {
  // A writable array, because mkdtemp puts the chosen name in place of the X characters. The short
  // path also keeps the socket's at 31 characters, well within the limit of a Unix socket address.
  char pattern[] = "/tmp/norv-cups-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  // The scheduler runs the device backend as an unprivileged user, who must
  // reach the output files.
  chmod(pattern, 0755);
  return pattern;
}

}  // namespace

PrivateCupsServer::PrivateCupsServer(std::string log_level)
    : log_level_(std::move(log_level)), root_(MakeRoot()), socket_(root_ / "cups.sock") {
  // Must be read before the setenv below overwrites it; Stop puts it back, or unsets the variable
  // if there was none.
  if (const char* old = std::getenv("CUPS_SERVER")) saved_server_ = old;
  WriteConfiguration();
  const fs::path cupsd = FindProgram("cupsd");
  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself, which can be signalled
  // and reaped.
  pid_ = Spawn({cupsd.string(), "-f", "-c", (root_ / "etc" / "cupsd.conf").string(), "-s",
                (root_ / "etc" / "cups-files.conf").string()});
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  cupsSetServer(nullptr);  // forget a server name libcups read before
  try {
    WaitUntilAnswering();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the daemon, the
    // environment and the folder are cleaned up here.
    Stop();
    throw;
  }
}

PrivateCupsServer::~PrivateCupsServer() {
  Stop();
}

void PrivateCupsServer::Stop() {
  // pid_ is -1 once the daemon was reaped or stopped. The test matters: kill with -1 would signal
  // every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    const pid_t pid = pid_;
    pid_ = -1;
    try {
      test::WaitForChild(pid, std::chrono::seconds(20), "cupsd");
    } catch (const std::exception&) {
      // Killed by the wait; nothing is left running.
    }
  }
  if (saved_server_) {
    setenv("CUPS_SERVER", saved_server_->c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  // Stop runs in the destructor, so a folder that cannot be removed must not throw.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void PrivateCupsServer::WriteConfiguration() {
  for (const char* folder : {"etc", "spool", "cache", "state", "tmp", "log", "out"}) {
    fs::create_directories(root_ / folder);
  }
  chmod((root_ / "out").c_str(), 0755);
  std::ofstream daemon(root_ / "etc" / "cupsd.conf");
  // The socket is the only address listened on, so no network port is taken. The rules below let
  // lpadmin add queues without a password.
  daemon << "Listen " << socket_.string() << "\n"
         << "LogLevel " << log_level_ << "\n"
         << "Browsing No\n"
         << "WebInterface No\n"
         << "DefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
         << "  </Limit>\n</Policy>\n";
  std::ofstream files(root_ / "etc" / "cups-files.conf");
  files << "ServerRoot " << (root_ / "etc").string() << "\n"
        << "RequestRoot " << (root_ / "spool").string() << "\n"
        << "CacheDir " << (root_ / "cache").string() << "\n"
        << "StateDir " << (root_ / "state").string() << "\n"
        << "TempDir " << (root_ / "tmp").string() << "\n"
        << "AccessLog " << (root_ / "log" / "access_log").string() << "\n"
        << "ErrorLog " << (root_ / "log" / "error_log").string() << "\n"
        << "PageLog " << (root_ / "log" / "page_log").string() << "\n"
        << "Printcap " << (root_ / "printcap").string() << "\n";
  if (geteuid() != 0) {
    // An unprivileged scheduler runs everything as the test's own user.
    if (const passwd* user = getpwuid(geteuid())) files << "User " << user->pw_name << "\n";
    if (const group* grp = getgrgid(getegid())) files << "Group " << grp->gr_name << "\n";
  }
}

void PrivateCupsServer::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // Notices a daemon that died early instead of waiting out the limit. The call also reaps it,
    // so pid_ is cleared to keep Stop from signalling a number that may be in use again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("cupsd stopped at once:\n" + ErrorLog());
    }
    // A connection is proof enough; no request is sent. Each try may take up to 1000 ms.
    if (http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                    1, 1000, nullptr)) {
      httpClose(http);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("cupsd does not answer:\n" + ErrorLog());
}

fs::path PrivateCupsServer::AddRawQueue(const std::string& name) {
  // The file is made beforehand and opened to all users, since the backend may run as a user who
  // cannot create files in this folder.
  const fs::path device = root_ / "out" / (name + ".bin");
  std::ofstream(device).close();
  chmod(device.c_str(), 0666);
  // The parallel-port backend writes the job's bytes to the device path as
  // they come; no model is given, so the queue is raw.
  Run({FindProgram("lpadmin").string(), "-h", socket_.string(), "-p", name, "-E", "-v",
       "parallel:" + device.string()});
  return device;
}

bool PrivateCupsServer::WaitUntilIdle(const std::string& name, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    // A failed query gives -1, not 0, so it is retried and does not pass for an idle queue. A
    // limit of zero returns false without asking.
    if (count == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<int> PrivateCupsServer::JobState(const std::string& name, int job_id) {
  cups_job_t* jobs = nullptr;
  // Asks for finished jobs too, so a state can be read after the queue is idle. A failed query
  // gives -1, the loop is skipped and the result is empty.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::optional<int> state;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == job_id) state = jobs[i].state;
  }
  cupsFreeJobs(count, jobs);
  return state;
}

std::string PrivateCupsServer::ErrorLog() const {
  // Gives an empty string when the daemon has not created its log yet.
  std::ifstream in(root_ / "log" / "error_log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace norv::test
