#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace quillet {

class BillScreenField;

// Small building blocks shared by the bill screen's cards.
namespace billparts {

// A raised card (the theme's "card" role) with a vertical layout of the given inner spacing.
QFrame* makeCard(QWidget* parent, int padding = 16, int spacing = 12);
// A 1-pixel divider line.
QFrame* makeDivider(QWidget* parent);
// A small caption above a field; the returned label is the caption, the widget the column.
QWidget* captioned(QWidget* field, QLabel** captionOut, const QString& caption, QWidget* parent);

// Keeps a line edit and a state field in step: the screen's replacements show at once (the
// selection is dropped and the cursor goes to the end); the user's edits (any change of the edit's
// text but the field's own: keys, paste, undo, assistive technology) go to `onUserEdit`, or
// straight into the field (BillScreenField::setText) when none is given. The screen's own texts
// never reach either, so the two ways of BillScreenField stay apart.
void bindField(QLineEdit* edit, BillScreenField& field, std::function<void(const QString&)> onUserEdit = {});

// Makes a line feed typed into the field end the line as Enter does. A scanner set to end its
// codes with a line feed (and X11 tools that type "\n") sends a key whose text is "\n" (the
// Linefeed key, or Ctrl+J), which a line edit drops: the code would stay in the field and the next
// scan be glued onto it.
void acceptLineFeedAsEnter(QLineEdit* edit);

// Shows one page of a stacked widget. The hidden pages stop counting for the stack's minimum
// size, so a page built for wide windows does not hold a narrow window wide.
void showStackPage(QStackedWidget* stack, QWidget* page);

// A unit drop-down showing `unit`: the unit list, and the unit itself after it when the list
// lacks it (an item stocked in "pack"), so that a line never shows a unit it does not have.
void showUnitChoice(QComboBox* combo, const QString& unit);

// Sets the label only when it differs (a label's setText relayouts even for the same text).
void setTextIfChanged(QLabel* label, const QString& text);

}  // namespace billparts
}  // namespace quillet
