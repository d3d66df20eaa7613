// Corvid: a development environment for the Motorola 68HC11.

#include "app/key_script.h"
#include "platform/data_paths.h"
#include "platform/restart.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"
#include "workspace/workspace.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The steps of the key script named by CORVID_KEY_SCRIPT; none without one.
std::optional<std::vector<corvid::TKeyScript::TStep>> KeyScriptSteps() {
    const char* fileName = std::getenv("CORVID_KEY_SCRIPT");
    if (!fileName || !*fileName)
        return std::nullopt;
    return corvid::TKeyScript::Read(fileName);
}

} // namespace

int main(int argc, char** argv) {
    // The build script finds corvid-asm beside Corvid through this.
    setenv("CORVID_PROGRAM_DIR", corvid::ProgramDirectory().c_str(), 1);
    corvid::TApplication application(argc, argv);

    std::optional<std::vector<corvid::TKeyScript::TStep>> script;
    try {
        script = KeyScriptSteps();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvid: %s\n", error.what());
        return 2;
    }

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::unique_ptr<corvid::TSplashWindow> splash;
    if (arguments.isEmpty() || arguments.first() != "-NS") {
        splash = std::make_unique<corvid::TSplashWindow>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }

    corvid::TMainWindow window;
    window.OpenCommandLine(arguments);
    if (splash)
        splash->StartupComplete();
    // Where no window manager maximizes the window, it still gets most of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.resize(screen->availableGeometry().size() * 4 / 5);
    window.showMaximized();
    if (script)
        (new corvid::TKeyScript(window, std::move(*script)))->Start();
    const int status = application.exec();
    // Project > Open Project... ends this run; the project opens in the next one.
    if (const std::string& project = window.Workspace().PendingProjectPath(); !project.empty()) {
        std::string error;
        // A key script plays one run: the next one would open the project again, and again.
        unsetenv("CORVID_KEY_SCRIPT");
        if (!corvid::StartDetached(corvid::ProjectRestartCommand(project), error))
            std::fprintf(stderr, "corvid: cannot start again: %s\n", error.c_str());
    }
    return status;
}
