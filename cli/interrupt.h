// How a run ends when SIGINT or SIGTERM reaches it: the temporary files of
// every file being written are removed (the files they would replace stay as
// they were, a copy of the cut included), a line on standard error says so,
// and the process ends by that signal, so its exit status says it was
// interrupted.
#pragma once

namespace norv::cli {

void EndCleanlyOnInterrupt();

}  // namespace norv::cli
