/*
 * A modal dialog with a message, a bar, a bottom line and a Cancel button whose click only sets
 * the Canceled flag. Step shows the dialog at the first step of a job, clearing the flag, then
 * updates the texts and the bar and processes pending events, so a Cancel click is seen before it
 * returns.
 */
#include "ui/progress_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvid {

TProgressDialog::TProgressDialog(QWidget* parent)
    : QDialog(parent), Message(new QLabel(this)), Bar(new QProgressBar(this)),
      Bottom(new QLabel(this)) {
    setObjectName("ProgressDialog");
    setWindowTitle("Progress");
    setModal(true);
    Message->setObjectName("Message");
    Bar->setObjectName("Bar");
    Bottom->setObjectName("Bottom");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { Canceled = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Message);
    layout->addWidget(Bar);
    layout->addWidget(Bottom);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

bool TProgressDialog::Step(const QString& caption, const QString& message, int position,
                           int maximum, const QString& bottom) {
    if (!isVisible()) {
        Canceled = false;
        show();
    }
    setWindowTitle(caption);
    Message->setText(message);
    Bar->setMaximum(maximum);
    Bar->setValue(position);
    Bottom->setText(bottom);
    // Without this a click on Cancel would wait until the job had ended.
    QApplication::processEvents();
    return !Canceled;
}

void TProgressDialog::Finish() {
    hide();
    Canceled = false;
}

} // namespace corvid
