// SVG text through the whole cut: the host reads it into a document and
// serves it as the host application, the collector walks the selection, the
// job is built in the plot tool's order and the run writes the PLT file.
// Refusals the reader or the module report as DataError or PlatformError are
// answers, as long as the reader's say where; anything else is a finding,
// and so is a coordinate that is not finite in the collected store.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "fuzz/fuzz_support.h"
#include "hostapp/document.h"
#include "hostapp/svg_reader.h"
#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "module/plot/flatten.h"
#include "module/plot/plot_job.h"
#include "module/plot/plot_run.h"
#include "module/plot/plot_state.h"
#include "platform/base/errors.h"

namespace norv {
namespace {

// The collector's progress form and message dialog, unseen.
class UnseenView : public CollectorView {
 public:
  void ShowProgress(int32_t) override {}
  void ShowMessage(const std::string&) override {}
};

constexpr std::string_view kFileName = "fuzz.svg";

// "fuzz.svg:LINE:COLUMN: what was wrong"
bool NamesThePlace(std::string_view message) {
  if (!message.starts_with(kFileName) || message.size() <= kFileName.size() ||
      message[kFileName.size()] != ':') {
    return false;
  }
  message.remove_prefix(kFileName.size() + 1);
  for (int field = 0; field < 2; ++field) {
    size_t digits = 0;
    while (digits < message.size() && std::isdigit(static_cast<unsigned char>(message[digits]))) {
      ++digits;
    }
    if (digits == 0 || digits == message.size() || message[digits] != ':') return false;
    message.remove_prefix(digits + 1);
  }
  return message.starts_with(' ');
}

void ExpectFinite(double value, const char* what) {
  if (!std::isfinite(value)) {
    fuzz::Finding(std::string("the collected store holds ") + what + " " + std::to_string(value));
  }
}

void ExpectFiniteStore(const TShapeData& store) {
  ExpectFinite(store.PageSizeX, "a page width");
  ExpectFinite(store.PageSizeY, "a page height");
  ExpectFinite(store.PageOriginX, "a page origin");
  ExpectFinite(store.PageOriginY, "a page origin");
  for (const TOneShapeData& shape : store.Shape) {
    for (const TSbpData& sbp : shape.Sbp) {
      for (const TBezierNodeData& n : sbp.Bezier) {
        for (double v : {n.X, n.Y, n.plx, n.ply, n.prx, n.pry})
          ExpectFinite(v, "a node coordinate");
      }
    }
  }
}

void CutStore(const std::filesystem::path& plt) {
  PlotState plot;
  if (!ComputeSelectionRect(ShapeData, plot.LostObjectCount, plot.SelectionRect)) return;
  if (!ConvertStoreToJob(ShapeData, plot.JobRecords)) return;
  FlattenRecords(plot.JobRecords, FlattenSettings{kPreviewRecursionLimit, 0, false}, -1);
  ComputePathRects(plot.JobRecords);
  GroupJobByColor(plot.JobRecords, plot.JobColors);
  RunPlotJob(plot, PlotRunInputs{}, PlotRunHooks{}, plt);
}

void PlotSvg(std::string_view text) {
  const std::filesystem::path plt = fuzz::RunFolder() / "temp" / "temp.plt";
  std::shared_ptr<hostapp::Document> document;
  try {
    document = hostapp::ReadSvgText(text, std::string(kFileName));
  } catch (const Error& e) {
    if (!NamesThePlace(e.what()))
      fuzz::Finding(std::string("refusal without its place: ") + e.what());
    return;
  }
  const auto registration = fuzz::OpenInHost(document);

  // Each input is a new host: nothing of the previous one stays held.
  ReleaseHostApplication();
  UnseenView view;
  SetCollectorView(&view);
  CollectSelection();
  SetCollectorView(nullptr);
  ExpectFiniteStore(ShapeData);
  try {
    if (ShapeData.count >= 1) CutStore(plt);
  } catch (const Error&) {
  }
  ShapeData = TShapeData{};
  ReleaseHostApplication();
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::PlotSvg(norv::fuzz::AsText(data, size));
  return 0;
}
