#pragma once

#include "app/core/records/invoice.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillet {

class AppState;

// A party's statement: its documents as rows (number and kind, day, total and what is still due),
// newest first, or "No invoices linked to this party yet.". The rows come later than the dialog
// (they are read from the ledger when it opens) and are built as they are scrolled to, so a
// regular customer's thousands of bills cost a screenful of widgets.
class PartyStatementDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRowsPerStep = 40;

    PartyStatementDialog(const QString& partyName, QWidget* parent = nullptr);

    // Shows the documents (texts and money through the app state's profile).
    void setDocuments(const QList<Invoice>& documents, const AppState& app);
    bool loaded() const { return loaded_; }
    int documentCount() const { return int(documents_.size()); }
    int builtRowCount() const { return int(rows_.size()); }
    // The row widgets built so far, in order.
    const QList<QWidget*>& rows() const { return rows_; }
    bool isEmptyTextShown() const;

private:
    void buildMore();
    void maybeBuildMore();
    QWidget* buildRow(const Invoice& invoice);

    const AppState* app_ = nullptr;
    QList<Invoice> documents_;
    QList<QWidget*> rows_;
    bool loaded_ = false;
    bool buildQueued_ = false;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QLabel* empty_;
    QPushButton* close_;
};

}  // namespace quillet
