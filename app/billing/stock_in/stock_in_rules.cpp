/*
 * Pure helper rules behind the stock-in panel: filtering the catalogue into the refill list,
 * formatting stock and refill quantities, and converting between an Item and the edit dialog's
 * texts. stockEditFromItem fills the dialog and applyStockEdit writes its values back.
 * stockEditSetsStock compares the typed stock against stockEditFromItem's own text to decide
 * whether it is a change. No state is kept except the static tax-choice list.
 */
#include "app/billing/stock_in/stock_in_rules.h"

#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace quillet {

namespace {
// Infinity and NaN count as not whole, so they take the two-decimal or shortest-form paths.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }
}  // namespace

const QList<double>& stockTaxChoices() {
    static const QList<double> choices{0, 5, 12, 18, 28};
    return choices;
}

QString stockTaxChoiceText(double rate) { return QString::number(qint64(std::llround(rate))) + QLatin1Char('%'); }

bool matchesStockQuery(const Item& item, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    return item.name.toLower().contains(q) || item.sku.toLower().contains(q) || item.barcode.toLower().contains(q);
}

QList<Item> listedStockItems(const QList<Item>& items, const QString& query) {
    QList<Item> listed;
    for (const Item& item : items)
        if (!item.isService && matchesStockQuery(item, query)) listed.append(item);
    return listed;
}

QString stockQtyText(double qty) { return formatFixedDecimals(qty, isWhole(qty) ? 0 : 2); }

QString refillQtyText(double qty) {
    // Whole values under 1e15 get one forced decimal ("5.0"). Fractional or huge ones go shortest:
    // 2.5 gives "2.5" and a whole 1e20 gives "1e+20" rather than a long fixed string.
    if (isWhole(qty) && std::fabs(qty) < 1e15) return QString::number(qty, 'f', 1);
    return QString::number(qty, 'g', QLocale::FloatingPointShortest);
}

QString stockRowDetailText(const Item& item, const std::function<QString(double)>& formatMoney) {
    return QStringLiteral("Current Stock: ") + stockQtyText(item.stockQty) + QLatin1Char(' ') + item.unit +
           QStringLiteral(" • Sale: ") + formatMoney(item.salePrice) + QLatin1Char('/') + item.unit;
}

StockProductEdit stockEditFromItem(const Item& item) {
    StockProductEdit edit;
    edit.name = item.name;
    edit.salePriceText = formatFixedDecimals(item.salePrice, 2);
    edit.stockText = stockQtyText(item.stockQty);
    edit.sku = item.sku;
    edit.hsnSac = item.hsnSac;
    // Both checks are exact matches (string, then double), so a rate of 5.0000001 falls back to 5.
    edit.unit = unitChoices().contains(item.unit) ? item.unit : QStringLiteral("pcs");
    edit.taxRate = stockTaxChoices().contains(item.taxRate) ? item.taxRate : 5.0;
    return edit;
}

Item applyStockEdit(const Item& item, const StockProductEdit& edit, const LocalDateTime& now) {
    Item changed = item;
    changed.name = edit.name.trimmed();
    changed.sku = edit.sku.trimmed();
    changed.hsnSac = edit.hsnSac.trimmed();
    changed.unit = edit.unit;
    changed.taxRate = edit.taxRate;
    const double price = parseTypedNumber(edit.salePriceText, item.salePrice);
    // parseTypedNumber gives back the old price for unreadable text, and a readable negative price
    // is also turned back to the old one here.
    changed.salePrice = price < 0 ? item.salePrice : price;
    changed.stockQty = parseTypedNumber(edit.stockText, item.stockQty);
    changed.updatedAt = now;
    return changed;
}

bool stockEditSetsStock(const Item& item, const StockProductEdit& edit) {
    const QString typed = edit.stockText.trimmed();
    // The comparison is against the dialog's own starting text, not the number. For stock 12 the
    // dialog shows "12", so typing "12" again returns false, while "12.0" returns true even though
    // it reads as the same value.
    if (typed == stockEditFromItem(item).stockText.trimmed()) return false;
    // NaN as the fallback separates unreadable text from every real number, including 0.
    return !std::isnan(parseTypedNumber(typed, std::numeric_limits<double>::quiet_NaN()));
}

// Only the last four digits of the milliseconds are kept, without padding: 98765 gives "STK-8765"
// and 5 gives "STK-5".
QString stockInSku(qint64 msSinceEpoch) { return QStringLiteral("STK-") + QString::number(msSinceEpoch % 10000); }

}  // namespace quillet
