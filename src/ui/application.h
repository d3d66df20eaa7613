#pragma once

#include <QApplication>

namespace corvid {

// The application object of Corvid and of its user-interface tests. Qt cannot carry an
// exception through its event loop: one escaping a slot would end the program and lose the
// unsaved buffers. Every event is therefore delivered under a guard that reports what it
// caught in an error box and lets the program go on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace corvid
