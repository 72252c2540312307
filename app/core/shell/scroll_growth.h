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
// signal) once the budget has grown. A hidden list never grows: its scroll range is not laid out
// again while hidden, so it would keep looking short and grow until every row was built. It
// looks again when the scroll area is shown.
class ScrollGrowth : public QObject {
    Q_OBJECT
public:
    ScrollGrowth(QScrollArea* scroll, int step, std::function<void()> grow, QObject* parent = nullptr);

    int budget() const { return budget_; }
    // Another filter lists other rows: start again from the first step.
    void resetFor(const QString& listKey);
    // Whether rows remain beyond the budget; when so, grows as soon as the view nears the end.
    void setMoreToBuild(bool more);
    // A step is on its way in a later turn of the event loop.
    bool isGrowing() const { return more_ && queued_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
