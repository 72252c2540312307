#pragma once

#include "app/core/records/item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// The bill screen's item lookups over the catalogue, in the catalogue's order. Texts are
// compared trimmed and lower-cased.

// The first item whose name, non-empty barcode or non-empty SKU equals the text; none for a
// blank text.
std::optional<Item> findItemByText(const QList<Item>& items, const QString& text);

// With an id, the first item with that id; else (or when none has it) findItemByText of the
// name; else, for a non-empty name, the first item whose name contains it.
std::optional<Item> findItemForLine(const QList<Item>& items, const QString& name,
                                    std::optional<qint64> itemId = std::nullopt);

// The first item whose non-empty barcode or non-empty SKU equals the code, or else whose name
// does: what a scanned code names.
std::optional<Item> findItemByCode(const QList<Item>& items, const QString& code);

// True when some item has a non-empty barcode or SKU equal to the code.
bool isItemCode(const QList<Item>& items, const QString& code);

// The product field's suggestions: the names of all items whose name, SKU or barcode contains
// the text; none for a blank text.
QStringList productSuggestions(const QList<Item>& items, const QString& text);

}  // namespace quillet
