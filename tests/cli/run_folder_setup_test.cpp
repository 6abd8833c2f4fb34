/*
 * Checks how a run folder is filled from a template and how the sender program is put into it.
 * Each test builds its own small tree below a temporary folder, calls the setup function, often
 * again after changing something, and looks at the files left on disk. The rule throughout is that
 * missing things are supplied and what the shop has changed stays. The last test instead compares
 * two settings files of the installed template with each other.
 */
#include "cli/run_folder_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/base/errors.h"
#include "platform/ini/ini_file.h"
#include "tests/support/temp_run_folder.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

// Replaces the whole file and makes its parent folders first. The stream is a temporary, so the
// file is flushed and closed before the function returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// without a separate check.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunFolderSetupTest, CopiesWhatIsMissingAndNeverOverwrites) {
  test::TempRunFolder temp(false);
  const fs::path root = temp.Home().parent_path();
  const fs::path templ = root / "template";
  WriteFile(templ / "ini" / "LangAI.ini", "[Errors]\n001=Select objects!\n");
  WriteFile(templ / "ini" / "AI" / "Plot" / "confR4.ini", "[Plotter]\n");
  fs::create_directories(templ / "logs");

  // The folder lies one level below the temporary home, so missing parents have to be created as
  // well.
  const fs::path home = temp.Home() / "deeper";
  CreateRunFolderFromTemplate(templ, home);
  EXPECT_EQ(ReadFile(home / "ini" / "LangAI.ini"), "[Errors]\n001=Select objects!\n");
  EXPECT_TRUE(fs::is_regular_file(home / "ini" / "AI" / "Plot" / "confR4.ini"));
  EXPECT_TRUE(fs::is_directory(home / "logs"));

  // One file is edited and one deleted before the second run: the edit must survive and the
  // deleted file must come back.
  WriteFile(home / "ini" / "LangAI.ini", "[Errors]\n001=Objekte!\n");
  fs::remove(home / "ini" / "AI" / "Plot" / "confR4.ini");
  CreateRunFolderFromTemplate(templ, home);
  EXPECT_EQ(ReadFile(home / "ini" / "LangAI.ini"), "[Errors]\n001=Objekte!\n");
  EXPECT_TRUE(fs::is_regular_file(home / "ini" / "AI" / "Plot" / "confR4.ini"));
}

TEST(RunFolderSetupTest, MissingTemplateGivesAnEmptyRunFolder) {
  test::TempRunFolder temp(false);
  CreateRunFolderFromTemplate(temp.Home().parent_path() / "no-template", temp.Home());
  EXPECT_TRUE(fs::is_directory(temp.Home()));
  EXPECT_TRUE(fs::is_empty(temp.Home()));
}

TEST(RunFolderSetupTest, ARunFolderThatCannotBeMadeIsAnError) {
  test::TempRunFolder temp;
  // A plain file stands where the new folder's parent would have to be, so the folder cannot be
  // created.
  WriteFile(temp.Home() / "file", "x");
  EXPECT_THROW(CreateRunFolderFromTemplate(temp.Home() / "t", temp.Home() / "file" / "home"),
               PlatformError);
}

TEST(RunFolderSetupTest, TheRunFolderRunsTheInstallationsSenderAndKeepsTheShopsOwn) {
  test::TempRunFolder temp;
  const fs::path program = temp.Home().parent_path() / "built" / "Tarn.exe";
  // The literal is split after the escape because E is a hex digit and would otherwise be read as
  // part of \x7f.
  const std::string version_1 =
      "\x7f"
      "ELF 1 usage: Tarn.exe <plot file>\n";
  const std::string version_2 =
      "\x7f"
      "ELF 2 usage: Tarn.exe <plot file> and more\n";
  WriteFile(program, version_1);
  InstallSenderProgram(program, temp.Home());
  const fs::path installed = temp.Home() / "Tarn.exe";
  EXPECT_EQ(ReadFile(installed), version_1);
  // WriteFile sets no execute permission on the source, so this bit has to come from the
  // installing.
  EXPECT_NE(fs::status(installed).permissions() & fs::perms::owner_exec, fs::perms::none);

  // The installation is upgraded: the run folder follows.
  WriteFile(program, version_2);
  InstallSenderProgram(program, temp.Home());
  EXPECT_EQ(ReadFile(installed), version_2);
  EXPECT_NE(fs::status(installed).permissions() & fs::perms::others_exec, fs::perms::none);
  for (const auto& entry : fs::directory_iterator(temp.Home())) {
    EXPECT_EQ(entry.path().filename(), "Tarn.exe") << "nothing left beside it";
  }

  // A program the shop put there instead is its own business, as is a link.
  WriteFile(installed, "#!/bin/sh\nexec /opt/shop/send \"$1\"\n");
  InstallSenderProgram(program, temp.Home());
  EXPECT_EQ(ReadFile(installed), "#!/bin/sh\nexec /opt/shop/send \"$1\"\n");
  fs::remove(installed);
  // The link's target need not exist, so the check below reads the link itself and does not follow
  // it.
  fs::create_symlink("/opt/shop/send", installed);
  InstallSenderProgram(program, temp.Home());
  EXPECT_EQ(fs::read_symlink(installed), "/opt/shop/send");

  // With no program to install, not even the target folder is made.
  InstallSenderProgram(temp.Home() / "none", temp.Home() / "elsewhere");
  EXPECT_FALSE(fs::exists(temp.Home() / "elsewhere"));
}

TEST(RunFolderSetupTest, TheTemplateHasOneKnifeOffsetForCuttingAndForTheTimeEstimate) {
  const fs::path folder = InstallTemplateFolder();
  const ini::IniFile plot(folder / "ini/AI/Plot/qPLOTR4.ini");
  const ini::IniFile time(folder / "ini/AI/Time/Config.ini");
  const double knife_mm = plot.ReadFloat("FILE", "KnifeOffset", -1);
  const double time_um = time.ReadFloat("qTIME", "etOFF", -1);
  EXPECT_GT(knife_mm, 0);
  // For example 0.25 mm and 250 micrometres both give 250. Rounding keeps binary fractions from
  // making equal settings differ.
  EXPECT_EQ(std::lround(knife_mm * 1000), std::lround(time_um));  // mm and micrometres
  EXPECT_EQ(time.ReadString("qTIME", "Currency", ""), "EUR");
}

}  // namespace
}  // namespace norv::cli
