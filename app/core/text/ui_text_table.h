#pragma once

#include <QHash>
#include <QString>

#include <span>

namespace quillet {

// One key of the UI text table with its English, Bengali and Hindi texts (UTF-8).
struct UiTextRow {
    const char *key;
    const char *en;
    const char *bn;
    const char *hi;
};

// The constant table, in its fixed order.
std::span<const UiTextRow> uiTextRows();

// key -> language code ("en", "bn", "hi") -> text.
using UiTextTable = QHash<QString, QHash<QString, QString>>;

// The table as a map, built once from uiTextRows().
const UiTextTable &uiTextTable();

// The lookup every translator uses: the key's text in `languageCode`, else its English
// text, else the key itself (so stored values that are not keys come back unchanged).
QString lookupUiText(const UiTextTable &table, const QString &languageCode, const QString &key);

}  // namespace quillet
