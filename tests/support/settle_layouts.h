#pragma once

#include <QCoreApplication>

namespace quillet::test {

// Runs what a shown widget has posted (layout requests, resizes, queued resumes) until nested
// layouts reach their fixed point: each pass may post another. No time passes, so no timer fires.
inline void settleLayouts() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace quillet::test
