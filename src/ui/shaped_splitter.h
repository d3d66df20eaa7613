#pragma once

#include <QSplitter>

namespace corvid {

// Two lists of a pane that follow the pane's shape: side by side while it is at least as wide
// as it is high, above each other otherwise, with the splitter between them.
class TShapedSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit TShapedSplitter(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace corvid
