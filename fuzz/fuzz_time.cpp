// SVG text through the time tool's measure: the host reads it, the collector
// fills the store as for the Plot and Time tools, the store becomes chains
// and the chains are measured with the dialog's default parameters and with
// parameters taken from the first bytes. Artwork the tool cannot measure
// must say what failed and where; an estimate must be a number of seconds of
// at least 1, with a knife-down share from 0 to 100 per cent; anything else,
// and any crash, is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
#include "module/time/time_estimation.h"
#include "module/time/time_parameters.h"
#include "platform/base/errors.h"

namespace norv {
namespace {

class UnseenView : public CollectorView {
 public:
  void ShowProgress(int32_t) override {}
  void ShowMessage(const std::string&) override {}
};

void CheckEstimate(const timing::TTimeEstimate& e, const char* parameters) {
  if (!std::isfinite(e.T) || e.T < 1) {
    fuzz::Finding(std::string("an estimate of ") + std::to_string(e.T) + " s with " + parameters);
  }
  if (e.DownShare < 0 || e.DownShare > 100) {
    fuzz::Finding("a knife-down share of " + std::to_string(e.DownShare) + " % with " + parameters);
  }
}

// Four parameter factors from 0 to 2.55 and a lift time from 0 to 255 ms,
// from the input's first five bytes.
timing::TTimeParameters ParametersOf(std::string_view bytes) {
  timing::TTimeParameters p = timing::kTimeDialogDefaults;
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]) / 100.0; };
  p.etUSK = at(0);
  p.etDSK = at(1);
  p.etOFF = at(2) * 350;
  p.etCost = at(3) * 100;
  p.etUD = static_cast<uint8_t>(bytes[4]);
  return p;
}

void MeasureSvg(std::string_view input) {
  fuzz::RunFolder();
  if (input.size() < 5) return;
  const std::string_view text = input.substr(5);
  std::shared_ptr<hostapp::Document> document;
  try {
    document = hostapp::ReadSvgText(text, "fuzz.svg", /*keep_source=*/false);
  } catch (const Error&) {
    return;
  }
  const auto registration = fuzz::OpenInHost(document);
  ReleaseHostApplication();
  UnseenView view;
  SetCollectorView(&view);
  CollectSelection();
  SetCollectorView(nullptr);

  if (ShapeData.count >= 1) {
    timing::TChainList chains;
    std::string failure;
    if (!timing::ConvertStoreToChains(ShapeData, chains, &failure)) {
      const bool has_nodes = [] {
        for (const TOneShapeData& shape : ShapeData.Shape) {
          for (const TSbpData& path : shape.Sbp) {
            if (!path.Bezier.empty()) return true;
          }
        }
        return false;
      }();
      if (has_nodes && failure.rfind("shape ", 0) != 0) {
        fuzz::Finding("artwork that cannot be measured says only '" + failure + "'");
      }
    } else {
      CheckEstimate(timing::MeasureChains(chains, timing::kTimeDialogDefaults), "the defaults");
      try {
        CheckEstimate(timing::MeasureChains(chains, ParametersOf(input)),
                      "parameters of the input");
      } catch (const DataError&) {
        // A share that no 32-bit number holds is refused as such.
      }
    }
  }
  ShapeData = TShapeData{};
  ReleaseHostApplication();
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::MeasureSvg(norv::fuzz::AsText(data, size));
  return 0;
}
