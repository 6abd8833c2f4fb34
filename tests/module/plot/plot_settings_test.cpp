/*
 * Writes printer and profile ini files into a temporary run folder and checks the parameters
 * loaded from them. LoadParameters combines the printer's section of one file with the profile's
 * section of the other, uses defaults for absent or unreadable values, rounds fractions in
 * whole-number keys and then applies limits. It fills an existing object, so fields that do not
 * come from the files keep their values.
 */
#include "module/plot/plot_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

class PlotSettingsTest : public test::RunFolderTest {
 protected:
  void Printers(std::string_view text) { run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", text); }
  void Profiles(std::string_view text) {
    run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", text);
  }
  // Starts from a new TParameters, so nothing from an earlier load can hide a missing default.
  TParameters Load(const std::string& printer, const std::string& profile) {
    TParameters p;
    LoadParameters(p, printer, profile);
    return p;
  }
};

TEST_F(PlotSettingsTest, AnUnconfiguredPrinterSeparatesCoordinatesWithABlank) {
  // Neither ini file is written here, so the checked values are the defaults.
  const TParameters p = Load("Cutter", "Profile");
  EXPECT_EQ(p.HPGL.IN_, "IN;");
  EXPECT_EQ(p.HPGL.PU, "PU");
  EXPECT_EQ(p.HPGL.PD, "PD");
  EXPECT_EQ(p.HPGL.END_, "");
  EXPECT_EQ(p.HPGL.DEV, " ");
  EXPECT_EQ(p.HPGL.TERM, ";");
  EXPECT_EQ(p.MediaWidth, 1000);
  EXPECT_EQ(p.MediaHeight, 1000);
  EXPECT_TRUE(p.RotateAxis);
  EXPECT_TRUE(p.ScaleFactorLock);
  EXPECT_EQ(p.ScaleFactorX, 100);
  EXPECT_EQ(p.CurveQualityCombo, 1);
  EXPECT_EQ(p.SortBlockHeight, 100);
  EXPECT_EQ(p.PrinterName, "Cutter");
  EXPECT_EQ(p.ProfileName, "Profile");
}

TEST_F(PlotSettingsTest, LimitsInTheirOrder) {
  // Cutter turns the lock off, so its y factor is limited by itself, 30 to 50. Locked has no
  // ScaleFactorLock key and gets the default, on, so its own y value of 180 is dropped.
  Printers(
      "[Cutter]\nHPGLTERM=\nKnifeOffset=2.5\nScaleFactorX=300\nScaleFactorY=30\n"
      "ScaleFactorLock=0\n[Locked]\nScaleFactorX=20\nScaleFactorY=180\n"
      "KnifeOffset=-1\n");
  Profiles(
      "[P]\nCurveQualityCombo=9\nChangeFirstPointCombo=-3\nChangeFirstPointAngleCombo=5\n"
      "SortCombo=7\nSortBlockHeight=0\nRollDownVal=-5\nCropMarkCB=7\n");
  const TParameters a = Load("Cutter", "P");
  // A key that is present but empty reads as one blank, not as the default ";".
  EXPECT_EQ(a.HPGL.TERM, " ");
  // The knife offset stays within 0 to 1: 2.5 becomes 1 here and -1 becomes 0 below.
  EXPECT_EQ(a.KnifeOffset, 1.0);
  EXPECT_EQ(a.ScaleFactorX, 200.0);
  EXPECT_EQ(a.ScaleFactorY, 50.0);
  EXPECT_EQ(a.CurveQualityCombo, 4);
  EXPECT_EQ(a.ChangeFirstPointCombo, 0);
  EXPECT_EQ(a.ChangeFirstPointAngleCombo, 2);
  EXPECT_EQ(a.SortCombo, 2);
  EXPECT_EQ(a.SortBlockHeight, 1);
  EXPECT_EQ(a.RollDownValue, 0);
  EXPECT_EQ(a.CropMark, 7);  // not limited
  // Section names match regardless of case: "locked" finds [Locked].
  const TParameters b = Load("locked", "P");
  EXPECT_EQ(b.KnifeOffset, 0.0);
  EXPECT_EQ(b.ScaleFactorX, 50.0);
  EXPECT_EQ(b.ScaleFactorY, 50.0);  // follows the clamped x value
}

TEST_F(PlotSettingsTest, WholeMillimetreKeysStoredWithAFractionAreRounded) {
  // 1249.934 is 1250 mm shown as 49.21 inches and stored back.
  Printers(
      "[Cutter]\nMediaWidth=1249.934\nMediaHeight=1250.5\n[Low]\nMediaWidth=609.4\n"
      "MediaHeight=-0.5\n[Bad]\nMediaWidth=wide\n");
  Profiles(
      "[P]\nSortBlockHeight=99.9\nRollDownVal=12.5\n[Q]\nSortBlockHeight=0.4\n"
      "RollDownVal=-2.5\n");
  const TParameters p = Load("Cutter", "P");
  EXPECT_EQ(p.MediaWidth, 1250);
  EXPECT_EQ(p.MediaHeight, 1251);  // halves away from zero
  EXPECT_EQ(p.SortBlockHeight, 100);
  EXPECT_EQ(p.RollDownValue, 13);
  const TParameters q = Load("Low", "Q");
  EXPECT_EQ(q.MediaWidth, 609);
  // -0.5 rounds away from zero to -1 and stays there: no lower limit is applied to the media
  // height.
  EXPECT_EQ(q.MediaHeight, -1);
  EXPECT_EQ(q.SortBlockHeight, 1);  // 0, then the limit
  EXPECT_EQ(q.RollDownValue, 0);    // -3, then the limit
  // Text that is not a number counts as absent and gives the default.
  EXPECT_EQ(Load("Bad", "P").MediaWidth, 1000);
}

TEST_F(PlotSettingsTest, EmptyNamesReadTheBlankSection) {
  Printers("[ ]\nMediaWidth=500\n[Cutter]\nMediaWidth=700\n");
  Profiles("[P]\nSortCombo=2\n");
  const TParameters p = Load("", "");
  // An empty name is replaced by a single blank, which is also the section name looked up, so [ ]
  // supplies the width of 500.
  EXPECT_EQ(p.PrinterName, " ");
  EXPECT_EQ(p.ProfileName, " ");
  EXPECT_EQ(p.MediaWidth, 500);
  // The profiles have no blank section, so the default applies and not the 2 from [P].
  EXPECT_EQ(p.SortCombo, 0);
}

TEST_F(PlotSettingsTest, LoadingKeepsTheLogSwitchAndDerivedValues) {
  TParameters p;
  p.WriteLOGS = true;
  p.CurveQualityVal = 0.5;
  // Parameters can be loaded again for another printer or profile without resetting these two
  // fields.
  LoadParameters(p, "Cutter", "P");
  EXPECT_TRUE(p.WriteLOGS);
  EXPECT_EQ(p.CurveQualityVal, 0.5);
}

TEST_F(PlotSettingsTest, ProfilesInFileOrder) {
  // Alphabetical order would put Default first. Flock and Default have no keys and are still
  // listed, and a name may contain a blank.
  Profiles("[Vinyl fine]\nSortCombo=1\n[Flock]\n[Default]\n");
  EXPECT_THAT(ReadProfileNames(), ::testing::ElementsAre("Vinyl fine", "Flock", "Default"));
}

}  // namespace
}  // namespace norv
