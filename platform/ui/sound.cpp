/*
 * Logs each sound in one process-wide list, then passes it to the application's backend.
 */
#include "platform/ui/sound.h"

#include "platform/ui/application.h"

namespace norv::ui {

namespace {
std::vector<SystemSound>& Log() {
  static std::vector<SystemSound> log;
  return log;
}
}  // namespace

void PlaySystemSound(SystemSound sound) {
  // Logged first, so the entry exists even if playing throws.
  Log().push_back(sound);
  Application().Backend().PlaySound(sound);
}

const std::vector<SystemSound>& SoundLog() {
  return Log();
}
void ClearSoundLog() {
  Log().clear();
}

}  // namespace norv::ui
