#pragma once

#include <QTimer>
#include <QWidget>

namespace corvid {

// A small wheel of spokes that turns while something is busy and stands still, all spokes
// pale, while it is not. It draws itself; nothing to load.
class TActivityIndicator : public QWidget {
    Q_OBJECT

public:
    explicit TActivityIndicator(QWidget* parent);

    void SetPlaying(bool playing);
    bool IsPlaying() const { return Turning.isActive(); }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer Turning;
    int LeadingSpoke = 0;
};

} // namespace corvid
