// Corvid: a development environment for the Motorola 68HC11.

#include "app/key_script.h"
#include "platform/data_paths.h"
#include "platform/restart.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"
#include "workspace/program_information.h"
#include "workspace/workspace.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* Usage =
    "Usage: corvid [-NS] [FILE | PROJECT.crv]...\n"
    "\n"
    "Corvid, a development environment for the Motorola 68HC11: opens the files and the\n"
    "project named.\n"
    "\n"
    "  -NS                    as the first argument: start without the splash window\n"
    "  --program-information  print what Help > Info lists (directories, data files and\n"
    "                         plug-ins found, the target) and exit; without a desktop, run it\n"
    "                         with QT_QPA_PLATFORM=offscreen\n"
    "  -h, --help             show this text\n"
    "      --version          show the version\n";

bool HasArgument(int argc, char** argv, const char* wanted) {
    for (int index = 1; index < argc; ++index)
        if (std::strcmp(argv[index], wanted) == 0)
            return true;
    return false;
}

// The steps of the key script named by CORVID_KEY_SCRIPT; none without one.
std::optional<std::vector<corvid::TKeyScript::TStep>> KeyScriptSteps() {
    const char* fileName = std::getenv("CORVID_KEY_SCRIPT");
    if (!fileName || !*fileName)
        return std::nullopt;
    return corvid::TKeyScript::Read(fileName);
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so that they work without a display.
    if (HasArgument(argc, argv, "--help") || HasArgument(argc, argv, "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--version")) {
        std::puts("corvid " CORVID_VERSION);
        return 0;
    }
    // The build script finds corvid-asm beside Corvid through this.
    setenv("CORVID_PROGRAM_DIR", corvid::ProgramDirectory().c_str(), 1);
    corvid::TApplication application(argc, argv);
    // Shows where an installed or a build-tree Corvid finds its data and plug-ins, as Help >
    // Info would, for a bug report or an install check.
    if (HasArgument(argc, argv, "--program-information")) {
        const corvid::TMainWindow window;
        std::fputs(corvid::InformationText(window.ProgramInformationRows()).c_str(), stdout);
        return 0;
    }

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
