#include "ui/application.h"

#include <QMessageBox>

#include <exception>

namespace corvid {

namespace {

void ReportError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), "Error", text);
}

} // namespace

// No display name: the platform would append it to every window caption.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Corvid");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportError("An unexpected error occurred");
    }
    return false;
}

} // namespace corvid
