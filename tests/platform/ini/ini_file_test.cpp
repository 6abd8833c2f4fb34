/*
 * Checks the two ways of working with an ini file on disk: IniFile, whose writes reach the file at
 * once and whose reads notice changes made by others, and MemIniFile, which holds its changes
 * until UpdateFile. The tests work in the fixture's run folder and compare the raw text of the
 * file, so they fix the layout as well as the values. They also cover how typed reads fall back to
 * their defaults and how failed or refused writes leave the old text in place.
 */
#include "platform/ini/ini_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/errors.h"
#include "platform/format/format_settings.h"
#include "tests/support/temp_run_folder.h"

namespace norv::ini {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;
using ::testing::ElementsAre;

TEST_F(RunFolderTest, MissingFileReadsDefaults) {
  IniFile ini(run_folder_.Home() / "ini/none.ini");
  EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("S", "k", 7), 7);
  EXPECT_TRUE(ini.ReadBool("S", "k", true));
  EXPECT_EQ(ini.ReadFloat("S", "k", 1.5), 1.5);
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_FALSE(ini.SectionExists("S"));
  // Neither opening nor reading may create the file.
  EXPECT_FALSE(fs::exists(run_folder_.Home() / "ini/none.ini"));
}

TEST_F(RunFolderTest, UnreadableFileReadsDefaults) {
  // A folder with the file's name exists but cannot be read as text, and it must behave like a
  // missing file instead of throwing.
  fs::create_directories(run_folder_.Home() / "ini/folder.ini");
  IniFile ini(run_folder_.Home() / "ini/folder.ini");
  EXPECT_EQ(ini.ReadInteger("S", "k", 3), 3);
}

TEST_F(RunFolderTest, TypedReads) {
  const auto file =
      run_folder_.Write("a.ini",
                        "[S]\nint=12\nhex=$10\nfrac=12.5\nempty=\non=1\noff=0\nyes=-3\nword=yes\n"
                        "f=609.6\nfcomma=609,6\nfbad=abc\n");
  IniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("S", "int", -1), 12);
  EXPECT_EQ(ini.ReadInteger("S", "hex", -1), 16);
  // A text that is not a whole integer gives the default; it is not cut to 12.
  EXPECT_EQ(ini.ReadInteger("S", "frac", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "empty", -1), -1);
  EXPECT_TRUE(ini.ReadBool("S", "on", false));
  EXPECT_FALSE(ini.ReadBool("S", "off", true));
  // ReadBool reads an integer and takes any nonzero value as true, so -3 counts as true.
  EXPECT_TRUE(ini.ReadBool("S", "yes", false));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));  // not an integer: the default
  EXPECT_EQ(ini.ReadFloat("S", "f", -1), 609.6);
  EXPECT_EQ(ini.ReadFloat("S", "fcomma", -1), -1);
  EXPECT_EQ(ini.ReadFloat("S", "fbad", -1), -1);
  EXPECT_EQ(ini.ReadFloat("S", "empty", -1), -1);
  EXPECT_EQ(ini.ReadString("S", "empty", "dflt"), "");  // present and empty is not missing
}

TEST_F(RunFolderTest, FloatsFollowThePinnedDecimalSeparator) {
  format::FormatSettings comma = format::CurrentFormatSettings();
  comma.decimal_separator = ',';
  // IniFile is given no settings of its own, so the separator comes from the pinned ones. They are
  // pinned before the write, and 609.6 is stored as 609,6 and read back by the same rule.
  format::PinFormatSettings(comma);
  const auto file = run_folder_.Home() / "f.ini";
  IniFile ini(file);
  ini.WriteFloat("S", "w", 609.6);
  EXPECT_EQ(run_folder_.Read("f.ini"), "[S]\nw=609,6\n");
  EXPECT_EQ(ini.ReadFloat("S", "w", 0), 609.6);
}

TEST_F(RunFolderTest, DirectWritesReachTheFileAtOnce) {
  const auto file = run_folder_.Home() / "d.ini";
  IniFile writer(file);
  writer.WriteBool("Logs", "WriteLOGS", true);
  writer.WriteInteger("Units", "UnitM_1", 2);
  writer.WriteBool("Logs", "Other", false);
  // Other was written after the Units section existed, yet it joins the end of Logs, before the
  // blank line that separates the sections.
  EXPECT_EQ(run_folder_.Read("d.ini"), "[Logs]\nWriteLOGS=1\nOther=0\n\n[Units]\nUnitM_1=2\n");
  // A second object sees the change, and changes made behind its back.
  IniFile reader(file);
  EXPECT_EQ(reader.ReadInteger("units", "unitm_1", 0), 2);
  // The new value is longer, so the file size changes even if both writes get the same
  // modification time.
  run_folder_.Write("d.ini", "[Units]\nUnitM_1=123456\n");
  EXPECT_EQ(reader.ReadInteger("Units", "UnitM_1", 0), 123456);
}

// Another program that replaces the file by a rename is seen even when the
// new text has the old one's size and modification time.
TEST_F(RunFolderTest, FileReplacedWithTheSameSizeAndTimeIsReadAgain) {
  const auto file = run_folder_.Home() / "r.ini";
  run_folder_.Write("r.ini", "[Units]\nUnitM_1=1\n");
  IniFile reader(file);
  EXPECT_EQ(reader.ReadInteger("Units", "UnitM_1", 0), 1);
  const auto time = fs::last_write_time(file);
  run_folder_.Write("r.new", "[Units]\nUnitM_1=2\n");
  // Both texts have the same length, and the time is copied before the rename. Size and time
  // therefore cannot reveal the change, and the reader has to notice that another file now stands
  // under the name.
  fs::last_write_time(run_folder_.Home() / "r.new", time);
  fs::rename(run_folder_.Home() / "r.new", file);
  ASSERT_EQ(fs::last_write_time(file), time);
  EXPECT_EQ(reader.ReadInteger("Units", "UnitM_1", 0), 2);
}

TEST_F(RunFolderTest, MemoryFileWritesOnlyOnUpdate) {
  const auto file = run_folder_.Write("m.ini", "[A]\nx=1\n");
  MemIniFile ini(file);
  ini.WriteString("A", "x", "2");
  // Erasing a section that does not exist is no error and leaves the text as it was.
  ini.EraseSection("B");
  EXPECT_EQ(ini.ReadString("A", "x", ""), "2");
  EXPECT_EQ(run_folder_.Read("m.ini"), "[A]\nx=1\n");
  ini.UpdateFile();
  EXPECT_EQ(run_folder_.Read("m.ini"), "[A]\nx=2\n");
}

TEST_F(RunFolderTest, SectionsKeysAndErase) {
  const auto file = run_folder_.Write("p.ini", "[Profile B]\nk=1\n[Profile A]\nk=2\nj=3\n");
  IniFile ini(file);
  EXPECT_THAT(ini.ReadSections(), ElementsAre("Profile B", "Profile A"));
  EXPECT_THAT(ini.ReadSection("profile a"), ElementsAre("k", "j"));
  EXPECT_TRUE(ini.ValueExists("Profile A", "J"));
  // Both changes are made through names in any case, and the direct file stores each without a
  // separate update call.
  ini.EraseSection("PROFILE B");
  ini.DeleteKey("Profile A", "k");
  EXPECT_EQ(run_folder_.Read("p.ini"), "[Profile A]\nj=3\n");
}

TEST_F(RunFolderTest, FailedWriteLeavesTheOldFile) {
  const auto file = run_folder_.Write("ro/s.ini", "[A]\nx=1\n");
  // Only the folder loses its write permission, so no file can be created or renamed in it; the
  // permissions of s.ini itself stay as they were.
  fs::permissions(run_folder_.Home() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  IniFile ini(file);
  // A trial write of a new file finds out whether the permission bits have any effect for this
  // user. The lambda runs at once, and its result decides whether the failure can be tested.
  const bool can_still_write = [&] {
    // Running as root ignores the permission bits; then there is nothing to see.
    try {
      IniFile probe(run_folder_.Home() / "ro/probe.ini");
      probe.WriteString("p", "p", "p");
      return true;
    } catch (const PlatformError&) {
      return false;
    }
  }();
  if (!can_still_write) {
    EXPECT_THROW(ini.WriteString("A", "x", "2"), PlatformError);
    EXPECT_EQ(run_folder_.Read("ro/s.ini"), "[A]\nx=1\n");
  }
  // Write permission is given back so that the folder's contents can be removed later. The checks
  // above use EXPECT, so a failed one still lets the test get here.
  fs::permissions(run_folder_.Home() / "ro", fs::perms::owner_all);
  // Without a folder to write into, the write fails the same way.
  IniFile nowhere(run_folder_.Home() / "missing/s.ini");
  EXPECT_THROW(nowhere.WriteString("A", "x", "2"), PlatformError);
  // The failed write must not create the missing folder either.
  EXPECT_FALSE(fs::exists(run_folder_.Home() / "missing"));
}

TEST_F(RunFolderTest, LineBreaksCannotSneakIntoTheFile) {
  const auto file = run_folder_.Write("n.ini", "[A]\nx=1\n");
  IniFile ini(file);
  // Written as it stands, this value would read back as a new section with its own key. A carriage
  // return in a section name is refused too, and the file keeps its old text.
  EXPECT_THROW(ini.WriteString("A", "x", "1\n[Evil]\ny=2"), DataError);
  EXPECT_THROW(ini.WriteString("A\r", "x", "1"), DataError);
  EXPECT_EQ(run_folder_.Read("n.ini"), "[A]\nx=1\n");
}

}  // namespace
}  // namespace norv::ini
