#pragma once

#include <QWidget>

class QLabel;

namespace quillet {

class AppState;

// A page whose screen is not built yet: it shows the page's label in the interface language.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(AppState& state, int index, QWidget* parent = nullptr);
    QString titleText() const;

private:
    void refresh();
    AppState& state_;
    int index_;
    QLabel* title_;
};

}  // namespace quillet
