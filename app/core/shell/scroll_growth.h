#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QScrollArea;

namespace quillet {

// A long list builds its rows as they are scrolled to: a first `step` rows, and `step` more each
// time the view comes near the end of what is built, so ten thousand items do not become a
// hundred thousand widgets at once. The list asks `budget()` how many rows to build and says
// whether more remain; this object calls `grow` (later, never inside a layout pass or a scroll
// signal) once the budget has grown.
class ScrollGrowth : public QObject {
    Q_OBJECT
public:
    ScrollGrowth(QScrollArea* scroll, int step, std::function<void()> grow, QObject* parent = nullptr);

    int budget() const { return budget_; }
    // Another filter lists other rows: start again from the first step.
    void resetFor(const QString& listKey);
    // Whether rows remain beyond the budget; when so, grows as soon as the view nears the end.
    void setMoreToBuild(bool more);

private:
    void maybeGrow();

    QScrollArea* scroll_;
    int step_;
    std::function<void()> grow_;
    int budget_;
    QString key_;
    bool more_ = false;
    bool queued_ = false;
};

}  // namespace quillet
