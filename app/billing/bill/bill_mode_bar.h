#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace quillet {

class BillScreenState;

// The strip across the top of the bill screen: the three mode segments (Bill / Invoice,
// Estimate / Quote, Stock In), and on wide bars (780 and more) the tip of the mode or, while an
// invoice is being edited, the editing banner with "Cancel Edit". Narrow bars show the segments
// and, while editing, the banner under them.
class BillModeBar : public QFrame {
    Q_OBJECT
public:
    explicit BillModeBar(BillScreenState& state, QWidget* parent = nullptr);

    void showState();
    void setAvailableWidth(int width);
    bool isWide() const { return wide_; }

    QPushButton* segment(const QString& mode) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void elideSegments();

    BillScreenState& state_;
    QList<QPushButton*> segments_;
    QStringList segmentTexts_;
    QWidget* segmentBox_;
    QLabel* tip_;
    QFrame* banner_;
    QLabel* bannerText_;
    QPushButton* cancelEdit_;
    QBoxLayout* bannerLayout_;
    bool wide_ = true;
    bool arranged_ = false;
    int styledTheme_ = -1;
};

}  // namespace quillet
