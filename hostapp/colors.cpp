/*
 * Gives each colour model its own automation member table and constructs the colour objects on it.
 * A table starts from the shared base and adds the channels as properties whose lambdas work
 * directly on the public fields, so a change made through automation and one made in C++ are the
 * same change. The constructor passes down both the model tag and the table, and the two must be
 * chosen together, since the table decides which members the object answers.
 */
#include "hostapp/colors.h"

namespace norv::hostapp {

using automation::Args;
using automation::MembersOf;
using automation::MemberTable;
using automation::Variant;

HostColor::HostColor(ColorModel model, const MemberTable& members)
    : DispatchObject(members), model_(model) {}

// Public because the table functions below are free functions and have to call it. The getter
// takes a HostColor, so it serves every model.
MemberTable HostColor::BaseMembers(std::string type_name) {
  MemberTable table(std::move(type_name));
  MembersOf<HostColor>(table).Property(
      "Typename", [](HostColor& self, Args) { return Variant(self.TypeName()); });
  return table;
}

namespace {

const MemberTable& RgbMembers() {
  // Built on first use and not at program start, so a colour constructed by another file's static
  // initializer still finds its table.
  static const MemberTable table = [] {
    MemberTable t = HostColor::BaseMembers("RGBColor");
    // Values are kept as doubles, neither rounded nor clamped here: assigning 127.5 to Red stores
    // 127.5.
    MembersOf<RgbColor>(t)
        .Property(
            "Red", [](RgbColor& c, Args) { return Variant(c.red); },
            [](RgbColor& c, Args, const Variant& v) { c.red = v.ToDouble(); })
        .Property(
            "Green", [](RgbColor& c, Args) { return Variant(c.green); },
            [](RgbColor& c, Args, const Variant& v) { c.green = v.ToDouble(); })
        .Property(
            "Blue", [](RgbColor& c, Args) { return Variant(c.blue); },
            [](RgbColor& c, Args, const Variant& v) { c.blue = v.ToDouble(); });
    return t;
  }();
  return table;
}

const MemberTable& CmykMembers() {
  static const MemberTable table = [] {
    MemberTable t = HostColor::BaseMembers("CMYKColor");
    MembersOf<CmykColor>(t)
        .Property(
            "Cyan", [](CmykColor& c, Args) { return Variant(c.cyan); },
            [](CmykColor& c, Args, const Variant& v) { c.cyan = v.ToDouble(); })
        .Property(
            "Magenta", [](CmykColor& c, Args) { return Variant(c.magenta); },
            [](CmykColor& c, Args, const Variant& v) { c.magenta = v.ToDouble(); })
        .Property(
            "Yellow", [](CmykColor& c, Args) { return Variant(c.yellow); },
            [](CmykColor& c, Args, const Variant& v) { c.yellow = v.ToDouble(); })
        .Property(
            "Black", [](CmykColor& c, Args) { return Variant(c.black); },
            [](CmykColor& c, Args, const Variant& v) { c.black = v.ToDouble(); });
    return t;
  }();
  return table;
}

const MemberTable& GrayMembers() {
  static const MemberTable table = [] {
    MemberTable t = HostColor::BaseMembers("GrayColor");
    MembersOf<GrayColor>(t).Property(
        "Gray", [](GrayColor& c, Args) { return Variant(c.gray); },
        [](GrayColor& c, Args, const Variant& v) { c.gray = v.ToDouble(); });
    return t;
  }();
  return table;
}

const MemberTable& GradientMembers() {
  static const MemberTable table = [] {
    MemberTable t = HostColor::BaseMembers("GradientColor");
    // Only a getter is passed, so this entry lets automation read the name but not assign it.
    MembersOf<GradientColor>(t).Property(
        "Gradient", [](GradientColor& c, Args) { return Variant(c.gradient_name); });
    return t;
  }();
  return table;
}

}  // namespace

RgbColor::RgbColor(double r, double g, double b)
    : HostColor(ColorModel::Rgb, RgbMembers()), red(r), green(g), blue(b) {}

CmykColor::CmykColor(double c, double m, double y, double k)
    : HostColor(ColorModel::Cmyk, CmykMembers()), cyan(c), magenta(m), yellow(y), black(k) {}

GrayColor::GrayColor(double g) : HostColor(ColorModel::Gray, GrayMembers()), gray(g) {}

GradientColor::GradientColor(std::string name)
    : HostColor(ColorModel::Gradient, GradientMembers()), gradient_name(std::move(name)) {}

}  // namespace norv::hostapp
