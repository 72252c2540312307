#pragma once

#include <QLabel>

class QFontMetrics;

namespace quillet {

// The text cut with an ellipsis only when it does not fit (and never more than
// kDisplayTextMaxChars of it laid out): Qt's elidedText measures complex
// scripts (Devanagari, Bengali) a little wider than horizontalAdvance and would cut a text that
// fits.
QString elideToWidth(const QFontMetrics& metrics, const QString& text, int width);

// A one-line label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString full_;
    QString cut_;  // what is laid out: at most kDisplayTextMaxChars of full_
};

}  // namespace quillet
