// Everything one plot run needs from the settings files, gathered into one
// record before every run and every plotter command: the plotter's HPGL
// dialect, media and knife (per printer) and the job settings (per profile).
#pragma once

#include <cstdint>
#include <string>

namespace norv {

struct THPGL {
  std::string IN_ = "IN;";  // initialisation
  std::string PU = "PU";    // pen up
  std::string PD = "PD";    // pen down
  std::string END_;         // end of job
  std::string DEV = " ";    // coordinate separator
  std::string TERM = ";";   // command terminator
};

struct TParameters {
  THPGL HPGL;
  int32_t MediaWidth = 1000;   // mm
  int32_t MediaHeight = 1000;  // mm
  bool MediaHeightAuto = false;
  bool SaveToFile = false;
  double KnifeOffset = 0;     // mm, 0..1
  double ScaleFactorX = 100;  // %
  double ScaleFactorY = 100;  // %
  bool ScaleFactorLock = true;
  bool RotateAxis = true;
  bool UseTARN = false;
  bool WriteEndOnRollDown = false;
  bool OneComandPerCurve = false;
  int32_t CurveQualityCombo = 1;
  double CurveQualityVal = 0;  // mm, derived at run time
  int32_t ChangeFirstPointCombo = 0;
  int32_t ChangeFirstPointAngleCombo = 0;
  int32_t SortCombo = 0;
  int32_t SortBlockHeight = 100;  // mm
  bool CloseCurve = false;
  double CloseCurveVal = 0;  // mm
  bool CheckMedia = false;
  bool RollDown = false;
  int32_t RollDownValue = 0;  // mm
  bool DrawDots = false;
  bool MarkPlot = false;
  int32_t CropMark = 0;
  bool Mirror = false;
  std::string PrinterName;
  std::string ProfileName;
  bool WriteLOGS = false;
};

}  // namespace norv
