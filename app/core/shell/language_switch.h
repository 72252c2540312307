#pragma once

#include "app/core/text/quillet_locale.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace quillet {

// One chip of the language switch; its fill fades in and out over 160 ms. It is checked while
// current; a tap (a click, Space, assistive technology's Toggle) emits tapped() and leaves the
// chip as setCurrent has it.
class LanguageChip : public QAbstractButton {
    Q_OBJECT
public:
    LanguageChip(QuilletLocale locale, QWidget* parent);
    QuilletLocale locale() const { return locale_; }
    void setCurrent(bool current, bool animate);
    bool isCurrent() const { return current_; }
    double fill() const { return fill_; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuilletLocale locale_;
    bool current_ = false;
    double fill_ = 0;
    QVariantAnimation* animation_;
};

// The interface-language switch: chips EN, বাং, हिं in a rounded box. A click on any chip (the
// current one too) emits localeSelected; the caller decides and calls setCurrent.
class LanguageSwitch : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSwitch(QuilletLocale current = QuilletLocale::en, QWidget* parent = nullptr);

    void setCurrent(QuilletLocale locale);
    QuilletLocale current() const { return current_; }
    LanguageChip* chip(QuilletLocale locale) const;

signals:
    void localeSelected(QuilletLocale locale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuilletLocale current_;
    QList<LanguageChip*> chips_;
};

}  // namespace quillet
