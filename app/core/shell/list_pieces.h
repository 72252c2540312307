#pragma once

#include <QList>
#include <QMargins>
#include <QString>

#include <optional>
#include <utility>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace quillet {

// A drop-down item whose value and label are both `text`, label aligned left.
void buildTextMenuItem(QComboBox* box, const QString& text);

// A drop-down whose entries each carry none or a number. Replaces the entries only when they
// differ, then shows the one of `current` (the first when none has it); signals stay quiet.
void setComboEntries(QComboBox* box, const QList<std::pair<QString, std::optional<int>>>& entries,
                     std::optional<int> current);
// The number of the entry at `index`, none for an entry without one.
std::optional<int> comboValueAt(const QComboBox* box, int index);

// A page of cards under a search row: the search field (clear button on) beside a filled "add"
// button, and a vertically scrolled column of cards with `listMargins`, a stretch at its end.
struct SearchListPage {
    QLineEdit* search = nullptr;
    QPushButton* add = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;   // the scrolled widget that holds the cards
    QVBoxLayout* list = nullptr;  // its column; cards go before the final stretch
};
SearchListPage buildSearchListPage(QWidget* page, const QMargins& listMargins);

// A divider of height 1 in the theme's border colour, between list rows.
QFrame* buildThinDivider(QWidget* parent = nullptr);

}  // namespace quillet
