#include "hostapp/colors.h"

namespace norv::hostapp {

using automation::Args;
using automation::Variant;

HostColor::HostColor(ColorModel model, std::string type_name)
    : DispatchObject(std::move(type_name)), model_(model) {
  AddProperty("Typename", [this](Args) { return Variant(TypeName()); });
}

RgbColor::RgbColor(double r, double g, double b)
    : HostColor(ColorModel::Rgb, "RGBColor"), red(r), green(g), blue(b) {
  AddProperty("Red", [this](Args) { return Variant(red); },
              [this](Args, const Variant& v) { red = v.ToDouble(); });
  AddProperty("Green", [this](Args) { return Variant(green); },
              [this](Args, const Variant& v) { green = v.ToDouble(); });
  AddProperty("Blue", [this](Args) { return Variant(blue); },
              [this](Args, const Variant& v) { blue = v.ToDouble(); });
}

CmykColor::CmykColor(double c, double m, double y, double k)
    : HostColor(ColorModel::Cmyk, "CMYKColor"), cyan(c), magenta(m), yellow(y), black(k) {
  AddProperty("Cyan", [this](Args) { return Variant(cyan); },
              [this](Args, const Variant& v) { cyan = v.ToDouble(); });
  AddProperty("Magenta", [this](Args) { return Variant(magenta); },
              [this](Args, const Variant& v) { magenta = v.ToDouble(); });
  AddProperty("Yellow", [this](Args) { return Variant(yellow); },
              [this](Args, const Variant& v) { yellow = v.ToDouble(); });
  AddProperty("Black", [this](Args) { return Variant(black); },
              [this](Args, const Variant& v) { black = v.ToDouble(); });
}

GrayColor::GrayColor(double g) : HostColor(ColorModel::Gray, "GrayColor"), gray(g) {
  AddProperty("Gray", [this](Args) { return Variant(gray); },
              [this](Args, const Variant& v) { gray = v.ToDouble(); });
}

GradientColor::GradientColor(std::string name)
    : HostColor(ColorModel::Gradient, "GradientColor"), gradient_name(std::move(name)) {
  AddProperty("Gradient", [this](Args) { return Variant(gradient_name); });
}

}  // namespace norv::hostapp
