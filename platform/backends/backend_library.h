// Loading the backend libraries (libnorvplatform_qt.so, libnorvplatform_cups.so)
// with the dynamic loader, so that a program that never chooses one of their
// backends never loads the toolkit or the system service they need. The
// contracts ask for them through their registries (backend_registry.h).
#pragma once

#include "platform/base/backend_registry.h"
