/*
 * Loads the compiled-in resource bundle "assets" at most once per process. It then registers the
 * bundled font files from it a single time and reports each file that fails on stderr.
 */
#include "app/core/shell/app_fonts.h"

#include <QFontDatabase>

#include <cstdio>
#include <mutex>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this file-level helper.
static void initQuilletAssets() { Q_INIT_RESOURCE(assets); }

namespace quillet {

void ensureCompiledAssets() {
    static std::once_flag once;
    std::call_once(once, [] { initQuilletAssets(); });
}

const QStringList& appFontFamilies() {
    static const QStringList families{QStringLiteral("Plus Jakarta Sans"), QStringLiteral("Noto Sans Bengali"),
                                      QStringLiteral("Noto Sans Devanagari")};
    return families;
}

bool registerAppFonts() {
    static std::once_flag once;
    // Keeps the first run's result, and later calls return it unchanged.
    static bool ok = true;
    std::call_once(once, [] {
        ensureCompiledAssets();
        static const char* const files[] = {
            ":/fonts/PlusJakartaSans-Regular.ttf",    ":/fonts/PlusJakartaSans-Bold.ttf",
            ":/fonts/NotoSansBengali-Regular.ttf",    ":/fonts/NotoSansBengali-Bold.ttf",
            ":/fonts/NotoSansDevanagari-Regular.ttf", ":/fonts/NotoSansDevanagari-Bold.ttf",
        };
        for (const char* file : files) {
            // addApplicationFont returns -1 on failure; the loop goes on so that every failing
            // file is reported.
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
                std::fprintf(stderr, "Font could not be loaded: %s\n", file);
                ok = false;
            }
        }
    });
    return ok;
}

}  // namespace quillet
