/*
 * Keeps one row for each shell page index from 0 to 6, holding its text-table key, glyph and short
 * labels in three languages, in page order. Every public lookup goes through at(), which clamps
 * the index, so an out-of-range index resolves to the first or last row instead of reading past
 * the table.
 */
#include "app/core/shell/shell_destinations.h"

#include "app/core/text/translator.h"

namespace quillet {

namespace {
struct Destination {
    const char* key;
    Glyph glyph;
    const char* shortEn;
    const char* shortBn;
    const char* shortHi;
};

// The settings row has empty short labels because the bottom bar has no entry for it.
constexpr Destination kDestinations[kShellPageCount] = {
    {"dashboard", Glyph::dashboard, "Home", "হোম", "होम"},
    {"quick_bill", Glyph::pointOfSale, "Bill", "বিল", "बिल"},
    {"invoices", Glyph::receipt, "Invoices", "ইনভয়েস", "इनवॉइस"},
    {"inventory", Glyph::inventory, "Stock", "স্টক", "स्टॉक"},
    {"parties", Glyph::people, "Parties", "পার্টি", "पार्टी"},
    {"reports", Glyph::barChart, "Reports", "রিপোর্ট", "रिपोर्ट"},
    {"settings", Glyph::settings, "", "", ""},
};

// Clamping example: index -3 gives the dashboard row, and index 9 gives the settings row.
const Destination& at(int index) { return kDestinations[qBound(0, index, kShellPageCount - 1)]; }
}  // namespace

QString shellPageLabelKey(int index) { return QString::fromLatin1(at(index).key); }

QString shellPageLabel(const Translator& translator, int index) {
    return translator.translate(shellPageLabelKey(index));
}

QString shellShortLabel(int index, QStringView uiLocale) {
    const Destination& d = at(index);
    // The comparison is exact, so codes such as "bn-IN" or "BN" fall through to English.
    if (uiLocale == u"bn") return QString::fromUtf8(d.shortBn);
    if (uiLocale == u"hi") return QString::fromUtf8(d.shortHi);
    return QString::fromUtf8(d.shortEn);
}

Glyph shellPageGlyph(int index) { return at(index).glyph; }

}  // namespace quillet
