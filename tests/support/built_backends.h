// Which backend libraries this build has: a build without Qt or CUPS skips
// the tests that need them, saying why (norv_add_target defines the flags).
#pragma once

#include <gtest/gtest.h>

#ifndef NORV_HAVE_QT
#error "NORV_HAVE_QT comes from norv_add_target"
#endif

#define NORV_SKIP_WITHOUT_QT() \
  if (!NORV_HAVE_QT) GTEST_SKIP() << "this build has no Qt backend (NORV_WITH_QT=OFF)"
#define NORV_SKIP_WITHOUT_CUPS() \
  if (!NORV_HAVE_CUPS) GTEST_SKIP() << "this build has no CUPS backend (NORV_WITH_CUPS=OFF)"
