/*
 * Checks how texts from ini/LangAI.ini are laid over the built-in message table. The fixture's
 * tests write a file, load it and read the result through Messages(), which is shared state: a
 * load stays in effect until the next load or FreeMessageTable. The shape tests need no file,
 * since they look only at the built-in table and at the key and section names built from indexes.
 */
#include "module/translate/message_table.h"

#include <gtest/gtest.h>

#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

class MessageTableTest : public test::RunFolderTest {
 protected:
  void Load(std::string_view lang_ai) {
    run_folder_.Write("ini/LangAI.ini", lang_ai);
    LoadMessageTable();
  }
  // Without this, the texts one test loaded would still be in the shared table when the next one
  // starts.
  void TearDown() override { FreeMessageTable(); }
};

TEST_F(MessageTableTest, WithoutALanguageFileTheBuiltInTextsStay) {
  LoadMessageTable();
  const MessageTable& m = Messages();
  EXPECT_EQ(m.Errors[1], "Select objects!");
  EXPECT_EQ(m.Errors[29], "Lost object not in curves");
  EXPECT_EQ(m.ButtonCaptions[2], "OK");
  EXPECT_EQ(m.Units[10], "s");
  EXPECT_EQ(m.ProgressCaptions[1][20], " Mark plotted");
  EXPECT_EQ(m.ProgressCaptions[1][25], "Subpath count");
  EXPECT_EQ(m.ProgressCaptions[5][4], "PU/PD");
  EXPECT_EQ(m.ProgressCaptions[9][10], "Changes will be done after next function launch.");
}

// Sizes count index 0, so 101 errors means keys 000 to 100. Rows of ProgressCaptions differ in
// length, and an entry inside a row may be empty.
TEST(MessageTableShape, GroupSizesAndRowLengths) {
  const MessageTable m = BuiltInMessages();
  EXPECT_EQ(m.Errors.size(), 101u);
  EXPECT_EQ(m.ButtonCaptions.size(), 11u);
  EXPECT_EQ(m.Units.size(), 11u);
  EXPECT_EQ(m.Functions.size(), 51u);
  EXPECT_EQ(m.ProgressCaptions.size(), 47u);
  EXPECT_EQ(m.ProgressCaptions[1].size(), 26u);
  EXPECT_EQ(m.ProgressCaptions[5].size(), 5u);
  EXPECT_EQ(m.ProgressCaptions[9].size(), 11u);
  EXPECT_EQ(m.ProgressCaptions[1][9], "");
  EXPECT_EQ(m.ProgressCaptions[1][16], "Sort block");
}

TEST(MessageTableShape, KeysHaveThreeDigitsAndRowsNoLeadingZeros) {
  EXPECT_EQ(MessageKey(0), "000");
  EXPECT_EQ(MessageKey(9), "009");
  EXPECT_EQ(MessageKey(42), "042");
  EXPECT_EQ(MessageKey(100), "100");
  EXPECT_EQ(ProgressCaptionsSection(1), "ProgressCaptions1");
  EXPECT_EQ(ProgressCaptionsSection(46), "ProgressCaptions46");
}

TEST_F(MessageTableTest, ButtonCaptionsComeOnlyFromTheOddlyNamedSection) {
  Load("[ButtonCaptions]\n002=Bien\n");
  EXPECT_EQ(Messages().ButtonCaptions[2], "OK");
  Load("[ButtonCapAItions]\n002=Bien\n");
  EXPECT_EQ(Messages().ButtonCaptions[2], "Bien");
}

// Lookup uses the three-digit key, so 1 and 19 match nothing and their built-in texts stay, while
// 022 and 100 are found.
TEST_F(MessageTableTest, KeysWithoutLeadingZerosAreIgnored) {
  Load("[Errors]\n1=wrong key\n19=wrong too\n022=Verschoben!\n100=last\n");
  EXPECT_EQ(Messages().Errors[1], "Select objects!");
  EXPECT_EQ(Messages().Errors[19], "Select plotter");
  EXPECT_EQ(Messages().Errors[22], "Verschoben!");
  EXPECT_EQ(Messages().Errors[100], "last");
}

// Row 5 has entries 0 to 4, so key 005 is ignored and does not lengthen the row.
TEST_F(MessageTableTest, RowSectionsEndInTheRowNumberWithoutLeadingZeros) {
  Load(
      "[ProgressCaptions01]\n022=wrong\n[ProgressCaptions1]\n023=Breite\n"
      "[ProgressCaptions5]\n004=Heben/Senken\n005=beyond the row\n");
  EXPECT_EQ(Messages().ProgressCaptions[1][22], "Color");
  EXPECT_EQ(Messages().ProgressCaptions[1][23], "Breite");
  EXPECT_EQ(Messages().ProgressCaptions[5][4], "Heben/Senken");
  EXPECT_EQ(Messages().ProgressCaptions[5].size(), 5u);
}

// A key present with no value overrides the built-in text, unlike a missing key, which keeps it.
// Section names match in either case.
TEST_F(MessageTableTest, AnEmptyValueEmptiesTheText) {
  Load("[errors]\n001=\n[UNITS]\n008=Std\n");
  EXPECT_EQ(Messages().Errors[1], "");
  EXPECT_EQ(Messages().Units[8], "Std");
}

// TearDown frees once more after this test, so FreeMessageTable must accept a repeated call.
TEST_F(MessageTableTest, FreeingFallsBackToTheBuiltInTexts) {
  Load("[Errors]\n001=Objekte wählen!\n");
  EXPECT_EQ(Messages().Errors[1], "Objekte wählen!");
  FreeMessageTable();
  EXPECT_EQ(Messages().Errors[1], "Select objects!");
}

}  // namespace
}  // namespace norv
