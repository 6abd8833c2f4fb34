// Colour objects of the host: RGB (0 to 255 per channel), CMYK (0 to 100 per
// ink), grey (0 to 100 per cent black) and gradients. Each answers only the
// members of its own model; asking an RGB colour for Cyan raises an error.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/dispatch_object.h"

namespace norv::hostapp {

enum class ColorModel { Rgb, Cmyk, Gray, Gradient };

class HostColor : public automation::DispatchObject {
 public:
  ColorModel Model() const { return model_; }
  // Typename, the member every colour has: where each model's table starts.
  static automation::MemberTable BaseMembers(std::string type_name);

 protected:
  HostColor(ColorModel model, const automation::MemberTable& members);

 private:
  ColorModel model_;
};

class RgbColor : public HostColor {
 public:
  RgbColor(double red, double green, double blue);
  double red, green, blue;
};

class CmykColor : public HostColor {
 public:
  CmykColor(double cyan, double magenta, double yellow, double black);
  double cyan, magenta, yellow, black;
};

class GrayColor : public HostColor {
 public:
  explicit GrayColor(double gray);
  double gray;  // per cent black
};

// A gradient paint; only its name is kept.
class GradientColor : public HostColor {
 public:
  explicit GradientColor(std::string gradient_name);
  std::string gradient_name;
};

using ColorRef = std::shared_ptr<HostColor>;

}  // namespace norv::hostapp
