// The headless backend of the ui model, the default: no windows, a virtual
// clock that moves only when told to, fixed text metrics, silent sounds, and
// message texts printed on standard error. An idle modal loop lets the user
// agent act; when the agent has nothing left or has failed, the form is
// closed as Escape would close it (then by its close box), with the clock
// moved on to the next timer while a form refuses to close. An agent that
// waits for what no timer can bring fails (a UserAgentError).
#pragma once

#include <memory>

#include "platform/ui/ui_backend.h"

namespace norv::ui {

std::unique_ptr<UiBackend> MakeHeadlessBackend();

// How long an idle form may keep the agent waiting (virtual time, ms)
// before the headless backend gives up with an error.
inline constexpr int64_t kHeadlessPatienceMs = 3'600'000;

}  // namespace norv::ui
