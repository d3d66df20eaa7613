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
    // Wayland compositors find the launcher, and with it the icon, by this name.
    setDesktopFileName(CORVID_APP_ID);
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
