// The beep and the system sounds. Every sound goes through PlaySystemSound,
// which the backend plays (headless: silently) and which records it, so that
// tests can see that a control beeped.
#pragma once

#include <cstddef>
#include <vector>

namespace norv::ui {

enum class SystemSound { Beep, Default, Asterisk, Exclamation, Hand, Question };

void PlaySystemSound(SystemSound sound);
// The simple beep of a refused key.
inline void Beep() {
  PlaySystemSound(SystemSound::Beep);
}

// Every sound played since the last ClearSoundLog, in order.
const std::vector<SystemSound>& SoundLog();
void ClearSoundLog();

}  // namespace norv::ui
