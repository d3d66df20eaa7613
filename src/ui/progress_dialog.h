#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace corvid {

// The "Progress" dialog of a long job that runs on the window thread in steps: each step shows
// its texts and lets the events in, so that "Cancel" is seen before the next step. While it
// shows, the other windows take no input.
class TProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit TProgressDialog(QWidget* parent);

    // Shows the step; false once Cancel was pressed.
    bool Step(const QString& caption, const QString& message, int position, int maximum,
              const QString& bottom);
    // The job ended: the dialog goes, ready for the next job.
    void Finish();

protected:
    // Escape and the window's close button cancel like the button; the dialog goes when the job
    // has ended.
    void reject() override { Canceled = true; }

private:
    QLabel* Message;
    QProgressBar* Bar;
    QLabel* Bottom;
    bool Canceled = false;
};

} // namespace corvid
