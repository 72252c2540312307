/*
 * Shows the label of page index_ as a headline over an empty page. The label is set again in the
 * profile's interface language on each change of the state.
 */
#include "app/core/shell/placeholder_page.h"

#include "app/core/shell/shell_destinations.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

PlaceholderPage::PlaceholderPage(AppState& state, int index, QWidget* parent)
    : QWidget(parent), state_(state), index_(index) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    title_ = new QLabel(this);
    setTextStyle(title_, TextStyle::headlineSmall);
    column->addWidget(title_);
    column->addStretch(1);
    connect(&state_, &AppState::changed, this, &PlaceholderPage::refresh);
    // Called once here so the title is filled before any change arrives.
    refresh();
}

QString PlaceholderPage::titleText() const { return title_->text(); }

void PlaceholderPage::refresh() {
    title_->setText(shellPageLabel(translatorForUi(state_.profile().uiLocale), index_));
}

}  // namespace quillet
