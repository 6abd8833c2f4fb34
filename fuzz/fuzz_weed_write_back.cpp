// SVG text through the weeding tool and back to a file: the host reads it
// keeping its source, the weeding generator makes lines or boxes around the
// selection (the first byte chooses which, and the parameters), the paths
// are created in the document, the document is written as SVG and that text
// is read again. Refusals the reader or the tools report as DataError or
// PlatformError are answers; a written file that does not read back, that
// lost the artwork's own text or that holds no layer for created paths is a
// finding, as is any crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "fuzz/fuzz_support.h"
#include "hostapp/document.h"
#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer.h"
#include "module/host/host_automation.h"
#include "module/shapes_host/shape_writer.h"
#include "module/shapes_host/shapes_class_form.h"
#include "module/translate/translate.h"
#include "module/weeding/weeding_generator.h"
#include "platform/base/errors.h"

namespace norv {
namespace {

constexpr const char* kLayerLabel = "Weeding lines";

void Setup() {
  static const bool done = [] {
    setenv("NORV_UI_BACKEND", "headless", 1);
    fuzz::RunFolder();
    LoadLanguageFile();
    return true;
  }();
  (void)done;
}

// Lines or boxes and their lengths, in mm, from the first byte.
bool ChooseParameters(uint8_t choice, weeding::TWeedingParameters& p) {
  const bool lines = (choice & 1) == 0;
  p.Lines.OutwardIncrease = (choice >> 1) & 7;
  p.Lines.Shortening = (choice >> 4) & 3;
  p.Lines.DrawFrame = (choice & 64) != 0;
  p.Lines.Separators = static_cast<weeding::SeparatorsMode>((choice >> 4) & 3);
  p.Boxes.WidthIncrease = (choice >> 1) & 7;
  p.Boxes.HeightIncrease = (choice >> 4) & 7;
  p.Boxes.SearchBestDirection = (choice & 128) != 0;
  return lines;
}

void WeedAndWriteBack(std::string_view input) {
  if (input.empty()) return;
  Setup();
  const uint8_t choice = static_cast<uint8_t>(input.front());
  const std::string_view text = input.substr(1);
  std::shared_ptr<hostapp::Document> document;
  try {
    document = hostapp::ReadSvgText(text, "fuzz.svg", /*keep_source=*/true);
  } catch (const Error&) {
    return;
  }
  const auto registration = fuzz::OpenInHost(document);
  ReleaseHostApplication();

  // What the tool created in the document (a shape of no path creates nothing).
  const size_t items_before = document->TopLevelItems().size();
  {
    weeding::TWeedingGenerator gen;
    const bool lines = ChooseParameters(choice, gen.Parameters);
    try {
      CollectSelectionWithProgress(gen.SourceShapes(), true, true);
      if (gen.SourceShapes().ShapeCount() > 0) {
        if (lines) {
          gen.MakeWeedingLines();
        } else {
          gen.MakeWeedingBoxes();
        }
        if (gen.LineShapes().ShapeCount() > 0) CreateShapeInDocument(gen.LineShapes());
        if (gen.BoxShapes().ShapeCount() > 0) CreateShapeInDocument(gen.BoxShapes());
      }
    } catch (const Error&) {
      ReleaseHostApplication();
      return;
    }
  }
  ReleaseHostApplication();
  const bool created = document->TopLevelItems().size() > items_before;

  std::string written;
  try {
    written = hostapp::WriteSvg(*document, kLayerLabel);
  } catch (const DataError&) {
    return;  // a number that is not finite is never written
  }
  if (!created && written != text) fuzz::Finding("nothing was created, yet the file changed");
  if (created && written.find(kLayerLabel) == std::string::npos) {
    fuzz::Finding("the created paths have no layer in the written file");
  }
  try {
    hostapp::ReadSvgText(written, "written.svg", /*keep_source=*/true);
  } catch (const Error& e) {
    fuzz::Finding(std::string("the written file does not read back: ") + e.what());
  }
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::WeedAndWriteBack(norv::fuzz::AsText(data, size));
  return 0;
}
