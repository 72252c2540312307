#pragma once

class QLineEdit;

namespace quillet {

// Two rules for keyboard and screen-reader users that hold for every widget once this is called
// (by the root application, before it builds anything): a button that shows only an icon is
// named by its tooltip text, also when the tooltip changes with the language (Qt gives such a
// button no name; a name the program sets itself is kept); and a plain scroll area is no Tab
// stop (it has nothing to say; Tab goes to the widgets inside it, and the area scrolls to them).
void followAccessibilityRules();

// Names the icons a text field shows inside itself as the field is named now (an icon shown
// before its field had a name stays unnamed otherwise). Called after naming the field.
void nameFieldIcons(QLineEdit* field);

}  // namespace quillet
