#pragma once

#include "app/core/records/invoice.h"
#include "app/core/shell/platform_services.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// The tax report: the header line, then one line of 14 fields per document in the order given,
// every line ending in "\n", no byte-order mark. Party name and tax id are always quoted; the
// invoice number, type and status only when they hold a comma, a double quote or a line break
// (which would otherwise break the row). A text cell that begins with "=", "+", "-", "@", a tab or
// a carriage return, which a spreadsheet would run as a formula, is written quoted behind an
// apostrophe ("'=HYPERLINK(...)"). Amounts have two decimals; NaN is "NaN".
QString taxCsvText(const QList<Invoice>& documents);

// "quillet_tax_report_20250305.csv".
QString taxCsvFileName(const QDate& day);

// Builds the whole file in memory, then offers it to the save dialog ("Export Tax CSV Report").
// Gives the written path (a file URI comes back as its path), or none when cancelled; a failed
// write throws.
QCoro::Task<std::optional<QString>> writeTaxCsv(FileDialogs* dialogs, QWidget* parent, QList<Invoice> documents);

}  // namespace quillet
