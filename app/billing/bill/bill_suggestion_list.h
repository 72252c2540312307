#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>

class QLineEdit;
class QListView;
class QStringListModel;

namespace quillet {

// The suggestion list under a text field of the bill screen. It floats over the screen as a child
// widget (never a popup window), so the field keeps the keyboard focus and a scanner typing into
// it loses nothing. Down and Up move through the list, Enter or a click chooses the marked entry
// (Enter without a marked entry goes to the field as usual), Escape hides the list.
class BillSuggestionList : public QFrame {
    Q_OBJECT
public:
    // `overlayHost` is the widget the list floats in; `anchor` the field it belongs to.
    BillSuggestionList(QLineEdit* anchor, QWidget* overlayHost);

    // The entries for the field's current text; an empty list hides it. Shown only while the
    // field has the focus.
    void setSuggestions(const QStringList& entries);
    const QStringList& suggestions() const { return entries_; }
    // The list shows on focus even for an empty text (the customer field's first labels).
    void setShowOnFocus(bool on) { showOnFocus_ = on; }
    void dismiss();
    bool isShown() const { return isVisible(); }

signals:
    void chosen(const QString& entry);
    // The field took the focus and the list may be shown: the owner refreshes the entries.
    void wanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place();
    void choose(int row);

    QPointer<QLineEdit> anchor_;
    const QObject* anchorObject_;  // the same field, for comparing only
    QWidget* host_;
    QListView* view_;
    QStringListModel* model_;
    QStringList entries_;
    bool showOnFocus_ = false;
};

}  // namespace quillet
