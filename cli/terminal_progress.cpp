/*
 * Draws a progress bar in place on one terminal line and gets it out of the way of other output.
 * The constructor puts an ErasingBuffer in front of the buffer of one or two streams and hooks
 * Show into the application's progress event. Text written through either stream calls Clear
 * before it goes on to the real buffer, while Show and Clear write to device_ directly, as their
 * own output would otherwise erase the bar. The destructor undoes all this before the erasing
 * buffers are freed.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <map>
#include <string_view>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace norv::cli {
namespace {

constexpr int kBarWidth = 30;
// Back to the start of the line and erase it.
constexpr std::string_view kEraseLine = "\r\x1b[K";

const ui::TCustomForm* FormOf(const ui::TComponent* component) {
  for (; component != nullptr; component = component->Owner()) {
    if (const auto* form = dynamic_cast<const ui::TCustomForm*>(component)) return form;
  }
  return nullptr;
}

void Put(std::streambuf& device, std::string_view text) {
  device.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// Passes everything on to the stream's own buffer, erasing the bar first.
class TerminalProgress::ErasingBuffer : public std::streambuf {
 public:
  ErasingBuffer(TerminalProgress& owner, std::streambuf* device) : owner_(owner), device_(device) {}
  std::streambuf* Device() const { return device_; }

 protected:
  // No put area is set, so characters written singly arrive here. An eof means there is no
  // character to write, and not_eof reports success.
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    owner_.Clear();
    return device_->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    owner_.Clear();
    return device_->sputn(text, count);
  }
  int sync() override { return device_->pubsync(); }

 private:
  TerminalProgress& owner_;
  std::streambuf* device_;
};

std::string ProgressStage(const ui::TProgressBar& bar) {
  static const std::map<std::string, std::string, std::less<>> kStages = {
      {"TCollectorFm", "reading the selection"},
      {"TPlotProgressFm", "flattening"},
      {"TqPlotFm4", "cutting"},
      {"TTimeProgressFm", "measuring time"},
  };
  const ui::TCustomForm* form = FormOf(&bar);
  if (form == nullptr) return "working";
  if (auto it = kStages.find(form->ClassName()); it != kStages.end()) return it->second;
  return form->Caption();
}

// For 0 to 200 at 50 the percentage is 25, and 25 * 30 / 100 gives 7 marks and 23 dashes. An empty
// range counts as finished, which also avoids a division by zero; long long keeps the differences
// from overflowing an int.
std::string ProgressLine(const std::string& stage, int min, int max, int position) {
  const long long span = static_cast<long long>(max) - min;
  const long long done = static_cast<long long>(position) - min;
  const int percent = span <= 0 ? 100 : static_cast<int>(done * 100 / span);
  const int filled = percent * kBarWidth / 100;
  return stage + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
         std::to_string(percent) + "%";
}

bool IsTerminal(int file_descriptor) {
  return isatty(file_descriptor) == 1;
}

TerminalProgress::TerminalProgress(std::ostream& terminal, bool enabled,
                                   std::ostream* same_terminal)
    : terminal_(terminal), enabled_(enabled), same_terminal_(same_terminal) {
  if (!enabled_) return;
  terminal_.flush();
  device_ = terminal_.rdbuf();
  erasing_ = std::make_unique<ErasingBuffer>(*this, device_);
  terminal_.rdbuf(erasing_.get());
  if (same_terminal_ != nullptr) {
    same_terminal_->flush();
    same_erasing_ = std::make_unique<ErasingBuffer>(*this, same_terminal_->rdbuf());
    same_terminal_->rdbuf(same_erasing_.get());
  }
  ui::Application().OnProgress = [this](const ui::TProgressBar& bar) { Show(bar); };
}

TerminalProgress::~TerminalProgress() {
  if (!enabled_) return;
  // Progress has to stop first, since the callback holds this object. The streams then get their
  // own buffers back before the members, and with them the erasing buffers, are destroyed.
  ui::Application().OnProgress = nullptr;
  terminal_.flush();
  if (same_terminal_ != nullptr) same_terminal_->flush();
  Clear();
  terminal_.rdbuf(device_);
  if (same_terminal_ != nullptr) same_terminal_->rdbuf(same_erasing_->Device());
}

void TerminalProgress::Show(const ui::TProgressBar& bar) {
  const std::string line = ProgressLine(ProgressStage(bar), bar.Min(), bar.Max(), bar.Position());
  if (shown_ && line == last_line_) return;
  // What the other stream holds goes out before the bar covers its line.
  if (same_erasing_) same_erasing_->Device()->pubsync();
  terminal_.flush();
  Put(*device_, kEraseLine);
  Put(*device_, line);
  device_->pubsync();
  shown_ = true;
  last_line_ = line;
}

void TerminalProgress::Clear() {
  if (!shown_) return;
  shown_ = false;
  last_line_.clear();
  // The bar lies on device_ even when the text that erases it goes to the other stream; the sync
  // below puts the erasure out ahead of that text.
  Put(*device_, kEraseLine);
  device_->pubsync();
}

}  // namespace norv::cli
