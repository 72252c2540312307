#pragma once

#include "app/core/shell/shell_destinations.h"
#include "app/core/text/quillet_locale.h"

#include <QWidget>

class QToolButton;

namespace quillet {

class ElidedLabel;
class LanguageSwitch;

// The narrow layout's app bar: the logo, the business name above the selected page's label, the
// language switch and the settings button (the only way to the settings page there).
class ShellAppBar : public QWidget {
    Q_OBJECT
public:
    explicit ShellAppBar(QWidget* parent = nullptr);
    void refresh(const ShellSnapshot& snapshot);

    QString pageLabelText() const;

signals:
    void localeSelected(QuilletLocale locale);
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* businessName_;
    ElidedLabel* pageLabel_;
    LanguageSwitch* switch_;
    QToolButton* settings_;
};

}  // namespace quillet
