#include "platform/ini/ini_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace norv::ini {
namespace {

using ::testing::ElementsAre;

TEST(IniDocument, NamesIgnoreCaseAndTheFirstMatchWins) {
  const auto doc =
      IniDocument::Parse("[Plot]\nSpeed=10\nspeed=20\n[PLOT]\nForce=5\n[plot]\nSpeed=30\n");
  EXPECT_EQ(doc.Value("plot", "SPEED"), "10");
  // Keys of a later section of the same name are not seen.
  EXPECT_EQ(doc.Value("Plot", "Force"), std::nullopt);
  EXPECT_THAT(doc.SectionNames(), ElementsAre("Plot"));
  EXPECT_THAT(doc.KeyNames("pLoT"), ElementsAre("Speed"));
}

TEST(IniDocument, BlanksAroundNamesAndValuesAreDropped) {
  const auto doc = IniDocument::Parse("  [ Units ]  \r\n  UnitM_1 =  2  \r\nName= a b \r\n");
  EXPECT_EQ(doc.Value("Units", "UnitM_1"), "2");
  EXPECT_EQ(doc.Value("units", "name"), "a b");
}

TEST(IniDocument, MalformedLinesAndCommentsAreSkippedAndKept) {
  const std::string text =
      "key=before any section\n[A]\n; comment=1\nno equals sign\n=no key\n[broken\nk=v=w\n";
  const auto doc = IniDocument::Parse(text);
  EXPECT_EQ(doc.Value("A", "k"), "v=w");
  EXPECT_EQ(doc.Value("A", "; comment"), std::nullopt);
  EXPECT_THAT(doc.KeyNames("A"), ElementsAre("k"));
  EXPECT_EQ(doc.Text(), text);
}

TEST(IniDocument, SectionsInFileOrder) {
  const auto doc = IniDocument::Parse("[Zeta]\n[alpha]\n[Mid]\n[ALPHA]\n");
  EXPECT_THAT(doc.SectionNames(), ElementsAre("Zeta", "alpha", "Mid"));
}

TEST(IniDocument, WritesKeepTheRestOfTheText) {
  auto doc = IniDocument::Parse("; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  doc.SetValue("a", "X", "10");  // replaces in place, keeps the key's spelling
  doc.SetValue("A", "z", "3");   // after the section's last entry
  doc.SetValue("C", "w", "4");   // new section at the end
  EXPECT_EQ(doc.Text(), "; settings\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
}

TEST(IniDocument, EraseSectionAndDeleteKey) {
  auto doc = IniDocument::Parse("[A]\nx=1\n[B]\ny=2\nz=3\n[a]\nq=1\n");
  doc.EraseSection("A");
  EXPECT_FALSE(doc.HasSection("a"));
  doc.DeleteKey("B", "Y");
  EXPECT_EQ(doc.Text(), "[B]\nz=3\n");
}

TEST(IniDocument, ASectionNameRunsToTheLastBracketOfItsLine) {
  struct Case {
    const char* line;
    const char* name;
  };
  for (const Case& c : {Case{"[Plotter [A]]", "Plotter [A]"}, Case{"[a]b]", "a]b"},
                        Case{"[]]", "]"}, Case{"[x]] ", "x]"}, Case{"[ [x] ]", "[x]"}}) {
    SCOPED_TRACE(c.line);
    const auto doc = IniDocument::Parse(std::string(c.line) + "\nk=1\n");
    EXPECT_THAT(doc.SectionNames(), ElementsAre(c.name));
    EXPECT_EQ(doc.Value(c.name, "k"), "1");
  }
  // Written by name and read back: one section, found again.
  for (const char* name : {"Plotter [A]", "a]b", "]", "[", "x]y]z"}) {
    SCOPED_TRACE(name);
    IniDocument doc;
    doc.SetValue(name, "k", "1");
    auto again = IniDocument::Parse(doc.Text());
    again.SetValue(name, "k", "2");
    EXPECT_THAT(again.SectionNames(), ElementsAre(name));
    EXPECT_EQ(again.Value(name, "k"), "2");
  }
}

TEST(IniDocument, EveryLineKeepsTheLineEndItWasReadWith) {
  // The first line sets the break of new lines; lines read keep their own.
  const std::string text = "[A]\nx=1\r\r\n; note\r\r\ny=2\r\n\r\n";
  auto doc = IniDocument::Parse(text);
  EXPECT_EQ(doc.Text(), text);
  doc.SetValue("A", "z", "3");
  doc.SetValue("A", "x", "4");  // a rewritten line keeps its break too
  const std::string once = "[A]\nx=4\r\n; note\r\r\ny=2\r\nz=3\n\r\n";
  EXPECT_EQ(doc.Text(), once);
  auto again = IniDocument::Parse(once);
  again.SetValue("A", "z", "3");
  EXPECT_EQ(again.Text(), once);
  // A last line without a break gets one when a line follows it.
  auto open_end = IniDocument::Parse("[A]\r\nx=1");
  open_end.SetValue("A", "y", "2");
  EXPECT_EQ(open_end.Text(), "[A]\r\nx=1\r\ny=2\r\n");
  // Found by fuzzing: a last line ending in two carriage returns keeps the
  // one that belongs to its value when a line is added after it.
  auto cr_end = IniDocument::Parse("[A]\nx=1\r\r");
  ASSERT_EQ(cr_end.Value("A", "x"), "1\r");
  cr_end.SetValue("A", "y", "2");
  EXPECT_EQ(IniDocument::Parse(cr_end.Text()).Value("A", "x"), "1\r");
}

TEST(IniDocument, AByteOrderMarkIsKeptWhereItWas) {
  const std::string marked = "\xEF\xBB\xBF[s]\nk=v\n";
  auto doc = IniDocument::Parse(marked);
  EXPECT_EQ(doc.Value("s", "k"), "v");
  EXPECT_EQ(doc.Text(), marked);
  // Found by fuzzing: a second mark is text of the first line, on every round trip.
  const std::string twice = "\xEF\xBB\xBF" + marked;
  const auto first = IniDocument::Parse(twice);
  EXPECT_EQ(first.Value("s", "k"), std::nullopt);
  EXPECT_EQ(first.Text(), twice);
  EXPECT_EQ(IniDocument::Parse(first.Text()).Value("s", "k"), std::nullopt);
}

}  // namespace
}  // namespace norv::ini
