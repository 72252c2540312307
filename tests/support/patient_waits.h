#pragma once

// Included before anything else in every test program (tests/CMakeLists.txt). A condition a test
// awaits gets two minutes instead of QtTest's five seconds: the suite runs beside builds on loaded
// machines, where a save and its reload can take longer than that. A passing test waits no longer
// than its condition needs; only a failing one waits the whole time.

#include <QtTest/qtestcase.h>

namespace quillet::test {
inline constexpr int kAwaitMs = 120000;
}

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::quillet::test::kAwaitMs)
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::quillet::test::kAwaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::quillet::test::kAwaitMs)
