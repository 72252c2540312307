#pragma once

#include "app/core/shell/shell_destinations.h"
#include "app/core/text/quillet_locale.h"

#include <QWidget>

class QToolButton;

namespace quillet {

class ElidedLabel;
class LanguageSwitch;

// A fully rounded pill with a glyph and a text in one colour on that colour at 12 % opacity.
class TonePill : public QWidget {
    Q_OBJECT
public:
    TonePill(Glyph glyph, QColor color, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    QColor color_;
    QString text_;
};

// The wide layout's top bar: the selected page's title, the offline pill, the language switch
// and the theme button.
class ShellTopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit ShellTopBar(QWidget* parent = nullptr);
    void refresh(const ShellSnapshot& snapshot);

    QString titleText() const;

signals:
    void localeSelected(QuilletLocale locale);
    void themeToggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* title_;
    TonePill* pill_;
    LanguageSwitch* switch_;
    QToolButton* theme_;
};

}  // namespace quillet
