// The real corvid executable, started as a process on the offscreen platform with a home and a
// configuration directory of its own, played a user's keys and clicks through CORVID_KEY_SCRIPT,
// and judged by its exit status and the files it leaves.

#include "support/evb_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Far more than a run takes; only a program that hangs waits this long.
constexpr auto RunDeadline = std::chrono::seconds(60);

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct TRun {
    int ExitStatus = -1; // 128 + the signal for a program that was killed
    bool TimedOut = false;
    std::string Errors; // what the program wrote to standard error
};

std::ostream& operator<<(std::ostream& out, const TRun& run) {
    return out << "exit status " << run.ExitStatus << (run.TimedOut ? " (timed out)" : "")
               << ", standard error:\n"
               << run.Errors;
}

// The process, not a child of ours, whose last command-line argument is argument; 0 when none
// shows up within a few seconds.
pid_t WaitForProcessWithArgument(const std::string& argument) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::string command = ReadFile(entry.path() / "cmdline");
            if (!command.empty() && command.back() == '\0')
                command.pop_back();
            const size_t last = command.rfind('\0');
            if (last != std::string::npos && command.substr(last + 1) == argument)
                return static_cast<pid_t>(std::stoi(name));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

class LifecycleTest : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        char name[] = "/tmp/corvid-lifecycle-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        fs::create_directories(Dir / "home");
        fs::create_directories(Dir / "config");
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path Source(const char* name, const std::string& text) {
        WriteFile(Dir / name, text);
        return Dir / name;
    }

    // Starts corvid on the files with the script's steps, and waits for it to end. path, when
    // given, is the program's PATH.
    TRun Run(const std::vector<fs::path>& files, const std::string& script,
             const char* path = nullptr) {
        WriteFile(Dir / "keys", script);
        const fs::path errors = Dir / "stderr";
        const pid_t child = fork();
        if (child == 0) {
            if (path)
                setenv("PATH", path, 1);
            Exec(files, errors);
        }
        TRun run;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + RunDeadline;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                run.TimedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.Errors = ReadFile(errors);
        return run;
    }

private:
    [[noreturn]] void Exec(const std::vector<fs::path>& files, const fs::path& errors) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", (Dir / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
        setenv("CORVID_KEY_SCRIPT", (Dir / "keys").c_str(), 1);
        const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errorFd, 2);
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, 0);
        dup2(nullFd, 1);
        if (chdir(Dir.c_str()) != 0)
            _exit(126);
        std::vector<std::string> arguments{CORVID_PROGRAM, "-NS"};
        for (const fs::path& file : files)
            arguments.push_back(file.string());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(CORVID_PROGRAM, argv.data());
        _exit(127);
    }
};

// Each way out of the program: the menu, Alt+X, the close button with each answer to the
// question about unsaved changes, and closing every buffer first.
struct TExitCase {
    const char* Name;
    const char* Script;
    const char* Saved; // the file's bytes afterwards
};

const TExitCase ExitCases[] = {
    {"typed, saved from the menu, Exit from the menu",
     "key Ctrl+End\ntype  RTS\nmenu File > Save\nmenu File > Exit\n", " NOP\n RTS"},
    {"typed, saved from the menu, Alt+X", "key Ctrl+End\ntype  RTS\nmenu File > Save\nkey Alt+X\n",
     " NOP\n RTS"},
    {"close button, unsaved changes saved", "key Ctrl+End\ntype  RTS\nclose\nkey Y\n",
     " NOP\n RTS"},
    {"close button, unsaved changes dropped", "key Ctrl+End\ntype  RTS\nclose\nkey N\n", " NOP\n"},
    {"close button canceled, then Exit dropping the changes",
     "key Ctrl+End\ntype  RTS\nclose\nkey Escape\nmenu File > Exit\nkey N\n", " NOP\n"},
    {"Close All with unsaved changes saved, then Exit",
     "type ;\nmenu File > Close All\nkey Y\nmenu File > Exit\n", "; NOP\n"},
    {"Close of the only buffer, then Exit from the untitled buffer",
     "menu File > Close\nmenu File > Exit\n", " NOP\n"},
};

TEST_F(LifecycleTest, EveryWayOutEndsWithStatusZeroAndTheFileAsTheUserLeftIt) {
    for (const TExitCase& exit : ExitCases) {
        SCOPED_TRACE(exit.Name);
        const fs::path file = Source("prog.asm", " NOP\n");
        const TRun run = Run({file}, exit.Script);
        EXPECT_EQ(run.ExitStatus, 0) << run;
        EXPECT_EQ(ReadFile(file), exit.Saved);
    }
}

// A file begun in Corvid, named in the Save As dialog, is a Linux text file. Enter indents the
// new line like the one before.
TEST_F(LifecycleTest, ANewFileIsSavedUnderTheNameTypedInTheSaveAsDialog) {
    const fs::path file = Dir / "new.asm";
    const TRun run = Run({}, "menu File > New\ntype  LDAA #1\nkey Return\ntype RTS\n"
                             "menu File > Save\ntype " +
                                 file.string() + "\nkey Return\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file), " LDAA #1\n RTS\n");
}

// The windows of the View and Help menus: a to-do item kept in the settings directory, the
// clipboard shown in its own window, and the program information copied into a file.
TEST_F(LifecycleTest, ToDoClipboardAndProgramInformationWindows) {
    const fs::path file = Source("info.txt", "");
    const TRun run = Run({file}, "menu View > To Do...\ntype read the SCI chapter\nkey Return\n"
                                 "button Done\nmenu Help > Info\nbutton Copy\nbutton OK\n"
                                 "key Ctrl+V\nmenu View > Clipboard...\nwait 200\n"
                                 "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(Dir / "config" / "corvid" / "todo.txt"), "[ ] read the SCI chapter\n");
    const std::string information = ReadFile(file);
    EXPECT_EQ(information.rfind("Version: ", 0), 0u) << information;
    EXPECT_NE(
        information.find("\nSettings directory: " + (Dir / "config" / "corvid").string() + "/\n"),
        std::string::npos)
        << information;
    EXPECT_NE(information.find("\nPlatform: offscreen\n"), std::string::npos) << information;
    EXPECT_NE(information.find("\nSimulator: 68HC11 Simulator\n"), std::string::npos)
        << "the plug-ins beside the program: " << information;
}

// F1 opens the user guide in Corvid's own window, which needs no browser: with none to be had
// (no xdg-open on the PATH), "Open in Browser" says so in that window and no error box comes
// up; Escape closes the window and the program exits normally.
TEST_F(LifecycleTest, HelpWithoutABrowserOpensCorvidsOwnHelpWindow) {
    const TRun run = Run({},
                         "key F1\nbutton Open in Browser\nwait 200\nkey Escape\n"
                         "menu File > Exit\n",
                         "/nonexistent");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    const auto step = [&](int line) {
        const std::string start = "key script line " + std::to_string(line) + ": ";
        const size_t at = run.Errors.find(start);
        return at == std::string::npos ? std::string("not played")
                                       : run.Errors.substr(at, run.Errors.find('\n', at) - at);
    };
    // The script stops with another status when the button is not in the active window.
    EXPECT_NE(step(4).find("in \"Corvid Help\""), std::string::npos) << run;
    EXPECT_EQ(step(5).find("Corvid Help"), std::string::npos) << "closed by Escape: " << run;
    EXPECT_EQ(run.Errors.find("\"Error\""), std::string::npos) << run;
}

TEST_F(LifecycleTest, ABrokenKeyScriptIsReportedAndNothingStarts) {
    const TRun run = Run({}, "press Return\n");
    EXPECT_EQ(run.ExitStatus, 2) << run;
    EXPECT_NE(run.Errors.find("keys:1: not a step: press Return"), std::string::npos) << run;
}

// A setting saved as the default is read at every start from then on: a start after the
// gutter was switched off must come up and go down like any other.
TEST_F(LifecycleTest, TheOptionsSavedAsDefaultAreReadAtTheNextStart) {
    const TRun saving = Run({}, "menu Project > Options...\nbutton Left Margin (Gutter)\n"
                                "button Default\nbutton OK\nmenu File > Exit\n");
    ASSERT_EQ(saving.ExitStatus, 0) << saving;
    ASSERT_TRUE(fs::exists(Dir / "config" / "corvid" / "default.cfg"));

    const fs::path file = Source("short.asm", " ORG $C000\n NOP\n RTS\n");
    const TRun run = Run({file}, "key Down\ntype ;\nmenu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file), " ORG $C000\n; NOP\n RTS\n");
}

// The plug-ins beside the program are offered in the menus; the simulator and the device the
// user chose are kept with the default settings and attached again at the next start.
TEST_F(LifecycleTest, TheChosenSimulatorAndDeviceComeBackAtTheNextStart) {
    const TRun choosing =
        Run({}, "menu Run > HC11 > Target > 68HC11 Simulator\n"
                "menu Run > HC11 > Hardware > Port LEDs\n"
                "menu Project > Options...\nbutton Default\nbutton OK\nmenu File > Exit\n");
    ASSERT_EQ(choosing.ExitStatus, 0) << choosing;
    std::string stored = ReadFile(Dir / "config" / "corvid" / "default.cfg");
    // Each key is followed by its value with a four-byte length.
    const auto value = [&](const std::string& key) {
        const size_t at = stored.find(key);
        return at == std::string::npos ? std::string("missing")
                                       : stored.substr(at + key.size() + 4, 1);
    };
    EXPECT_EQ(value("Hardware\\Manager\\Active Simulator\\Index"), "1");
    EXPECT_EQ(value("Hardware\\Manager\\Active Hardware\\Port LEDs"), "1");
    EXPECT_EQ(value("Hardware\\Manager\\Active Hardware\\SCI Terminal"), "0");

    // Saved again at once, the choice must be what the start read back.
    const TRun restarting = Run({}, "menu Run > HC11 > Hardware > Hide All Hardware\n"
                                    "menu Project > Options...\nbutton Default\nbutton OK\n"
                                    "menu File > Exit\n");
    ASSERT_EQ(restarting.ExitStatus, 0) << restarting;
    stored = ReadFile(Dir / "config" / "corvid" / "default.cfg");
    EXPECT_EQ(value("Hardware\\Manager\\Active Simulator\\Index"), "1");
    EXPECT_EQ(value("Hardware\\Manager\\Active Hardware\\Port LEDs"), "1");
}

// With "Save Settings On Exit" ticked, the target chosen is there again at the next start
// without Options > Default.
TEST_F(LifecycleTest, SaveSettingsOnExitKeepsTheChosenTarget) {
    const TRun choosing = Run({}, "menu Project > Options...\nbutton Save Settings On Exit\n"
                                  "button OK\nmenu Run > HC11 > Target > 68HC11 Simulator\n"
                                  "menu File > Exit\n");
    ASSERT_EQ(choosing.ExitStatus, 0) << choosing;
    const std::string stored = ReadFile(Dir / "config" / "corvid" / "default.cfg");
    const std::string key = "Hardware\\Manager\\Active Simulator\\Index";
    const size_t at = stored.find(key);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(stored.substr(at + key.size() + 4, 1), "1") << "a four-byte length, then the value";
}

// A first debugging session: choose the simulator, step (the first step assembles and loads),
// set a breakpoint on the last line, put the caret back at the top, reset and run: the run
// stops at the breakpoint and brings the caret to its line, where the user types.
TEST_F(LifecycleTest, ADebuggingSessionInTheSimulatorStopsAtTheBreakpoint) {
    const fs::path file =
        Source("debug.asm", " ORG $E000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\nDONE BRA DONE\n");
    const TRun run = Run({file}, "menu Run > HC11 > Target > 68HC11 Simulator\n"
                                 "key F10\nkey Y\nkey F10\nkey F10\n"
                                 "key Ctrl+Home\nkey Down\nkey Down\nkey Down\nkey Down\n"
                                 "key Down\nkey F9\nkey Ctrl+Home\n"
                                 "menu Run > Reset\nkey F5\ntype ;\n"
                                 "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_TRUE(fs::exists(Dir / "debug.s19")) << "the first step assembled the program";
    EXPECT_EQ(ReadFile(file), " ORG $E000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\n;DONE BRA DONE\n");
}

// The greeting example in the simulator with the SCI terminal attached: while the program runs,
// the terminal window is clicked and typed into, and the program's echo shows there (the key
// script waits for the text rather than for a time). Halt ends the run; nothing typed reached
// the source, which needs no saving at exit.
TEST_F(LifecycleTest, TheTerminalIsTypedIntoWhileTheProgramRuns) {
    const fs::path file = Dir / "sim-hello.asm";
    fs::copy_file(CORVID_SOURCE_DIR "/examples/sim-hello/sim-hello.asm", file);
    const std::string source = ReadFile(file);
    const TRun run = Run({file}, "menu Run > HC11 > Target > 68HC11 Simulator\n"
                                 "menu Run > HC11 > Hardware > SCI Terminal\n"
                                 "window Corvid\nkey F5\nkey Y\n"
                                 "window SCI Terminal\nexpect Hello from the 68HC11\n"
                                 "type corvid\nexpect corvid\n"
                                 "window Running...\nbutton Halt\n"
                                 "menu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_NE(run.Errors.find("the text shown:\nHello from the 68HC11\ncorvid\n"),
              std::string::npos)
        << run;
    EXPECT_EQ(ReadFile(file), source);
    EXPECT_TRUE(fs::exists(Dir / "sim-hello.s19")) << "F5 assembled the program";
}

// Watching a register: the run stops at the breakpoint, Ctrl+2 goes to the Debug pane, Insert
// adds a watch of A (the dialog's first choice), Ctrl+C copies the watch lines, Enter opens the
// Modify dialog (OK changes nothing), and the next run brings the keyboard back to the source,
// where the lines are pasted and saved.
TEST_F(LifecycleTest, AWatchShowsTheRegisterAndCopiesItsLine) {
    const fs::path file =
        Source("watch.asm", " ORG $E000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\nDONE BRA DONE\n");
    const TRun run = Run({file}, "menu Run > HC11 > Target > 68HC11 Simulator\n"
                                 "key F10\nkey Y\n"
                                 "key Down\nkey Down\nkey Down\nkey F9\nkey F5\n"
                                 "key Ctrl+2\nkey Ins\nbutton OK\nkey Ctrl+C\n"
                                 "key Return\nbutton OK\n"
                                 "key F5\nkey Home\nkey Ctrl+V\n"
                                 "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file),
              " ORG $E000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\nA=3\nDONE BRA DONE\n");
}

// The Search menu: Replace with the prompt answered All, Go to Line, and Find, each through its
// dialog, typing as a user would.
TEST_F(LifecycleTest, SearchAndReplaceThroughTheirDialogs) {
    const fs::path file = Source("search.asm", " LDAA #1\n LDAA #2\n NOP\n LDAA #3\n");
    const TRun run = Run({file}, "menu Search > Replace...\ntype LDAA\nkey Tab\ntype LDAB\n"
                                 "button OK\nbutton All\n"
                                 "menu Search > Go to Line Number...\ntype 3\nbutton OK\n"
                                 "type ;\n"
                                 "menu Search > Find...\ntype #3\nbutton OK\ntype 0\n"
                                 "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file), " LDAB #1\n LDAB #2\n; NOP\n LDAB #30\n");
}

// Replace All through its dialogs is one step for Ctrl+Z. Undone, the file is as it was saved
// and closes without a question (one would hold up the next step, and the script would fail);
// redone, it is changed again, and Close asks.
TEST_F(LifecycleTest, OneUndoTakesBackAReplaceAllAndTheFileIsAsSavedAgain) {
    const std::string replaceAll = "menu Search > Replace...\ntype LDAA\nkey Tab\ntype LDAB\n"
                                   "button OK\nbutton All\n";
    const struct {
        const char* name;
        const char* keys;
        const char* saved;
    } cases[] = {
        {"undone, closed without a question", "key Ctrl+Z\nmenu File > Close\n",
         " LDAA #1\n LDAA #2\n"},
        {"undone and redone, saved when Close asks",
         "key Ctrl+Z\nkey Ctrl+Y\nmenu File > Close\nkey Y\n", " LDAB #1\n LDAB #2\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path file = Source("replace.asm", " LDAA #1\n LDAA #2\n");
        const TRun run = Run({file}, replaceAll + test.keys + "menu File > Exit\n");
        EXPECT_EQ(run.ExitStatus, 0) << run;
        EXPECT_EQ(ReadFile(file), test.saved);
    }
}

// A project is made from the open file and saved under a typed name; started on the project,
// Corvid opens the file again where it was left, and exit saves the project without asking.
TEST_F(LifecycleTest, AProjectSavedFromTheMenuReopensItsFiles) {
    const fs::path file = Source("main.asm", " NOP\n RTS\n");
    const fs::path project = Dir / "lesson.crv";
    const TRun saving = Run({file}, "key Down\nmenu Project > Add > Current File\n"
                                    "menu Project > Save Project As...\ntype " +
                                        project.string() + "\nkey Return\nmenu File > Exit\n");
    EXPECT_EQ(saving.ExitStatus, 0) << saving;
    const std::string stored = ReadFile(project);
    EXPECT_NE(stored.find("Project Files"), std::string::npos);
    EXPECT_NE(stored.find(file.string()), std::string::npos);

    const TRun reopening = Run({project}, "type ;\nmenu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(reopening.ExitStatus, 0) << reopening;
    EXPECT_EQ(ReadFile(file), " NOP\n; RTS\n") << "the file came back with its caret";

    // Project > Open Project... ends this run and starts Corvid again on the chosen project,
    // without the key script (which would open it again and again).
    const TRun choosing =
        Run({}, "menu Project > Open Project...\ntype " + project.string() + "\nkey Return\n");
    EXPECT_EQ(choosing.ExitStatus, 0) << choosing;
    const pid_t restarted = WaitForProcessWithArgument(project.string());
    ASSERT_GT(restarted, 0) << "no Corvid was started on the project";
    const std::string environment = ReadFile("/proc/" + std::to_string(restarted) + "/environ");
    EXPECT_EQ(environment.find("CORVID_KEY_SCRIPT="), std::string::npos);
    kill(restarted, SIGKILL);
}

// A project saved under a name typed without its extension is "myproj.crv"; Project > Open
// Project finds it by the same name and starts Corvid again on it, in the same directory, and
// the command line opens it as a project: its file comes back, and exit saves the project.
TEST_F(LifecycleTest, AProjectNamedWithoutItsExtensionIsSavedAndReopenedAsAProject) {
    const fs::path file = Source("main.asm", " NOP\n RTS\n");
    const fs::path project = Dir / "myproj.crv";
    const TRun saving =
        Run({file}, "menu Project > Add > Current File\n"
                    "menu Project > Save Project As...\ntype " +
                        (Dir / "myproj").string() + "\nkey Return\nmenu File > Exit\n");
    EXPECT_EQ(saving.ExitStatus, 0) << saving;
    EXPECT_FALSE(fs::exists(Dir / "myproj"));
    ASSERT_EQ(ReadFile(project).substr(0, 4), "CRV ");

    const TRun choosing = Run({}, "menu Project > Open Project...\ntype " +
                                      (Dir / "myproj").string() + "\nkey Return\n");
    EXPECT_EQ(choosing.ExitStatus, 0) << choosing;
    const pid_t restarted = WaitForProcessWithArgument(project.string());
    ASSERT_GT(restarted, 0) << "no Corvid was started on the project";
    const std::string proc = "/proc/" + std::to_string(restarted);
    EXPECT_EQ(fs::read_symlink(proc + "/cwd"), Dir) << "the Shell pane starts where it was";
    kill(restarted, SIGKILL);

    const TRun reopening = Run({project}, "type ;\nmenu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(reopening.ExitStatus, 0) << reopening;
    EXPECT_NE(reopening.Errors.find("in \"Corvid [Edit myproj:\""), std::string::npos)
        << "opened as the project: " << reopening;
    EXPECT_EQ(ReadFile(file), "; NOP\n RTS\n");
    EXPECT_EQ(ReadFile(project).substr(0, 4), "CRV ");
}

// A project file saved by an earlier Corvid without its extension is still a project: the
// command line opens it as one, and File > Open refuses it instead of showing its bytes as
// text, which one save would have written back over it.
TEST_F(LifecycleTest, AProjectFileWithoutItsExtensionIsNeverOpenedAsText) {
    const fs::path file = Source("main.asm", " NOP\n");
    const fs::path project = Dir / "legacy";
    const TRun saving =
        Run({file}, "menu Project > Add > Current File\n"
                    "menu Project > Save Project As...\ntype " +
                        (Dir / "legacy.crv").string() + "\nkey Return\nmenu File > Exit\n");
    ASSERT_EQ(saving.ExitStatus, 0) << saving;
    fs::rename(Dir / "legacy.crv", project);

    const TRun reopening = Run({project}, "type ;\nmenu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(reopening.ExitStatus, 0) << reopening;
    EXPECT_NE(reopening.Errors.find("in \"Corvid [Edit legacy:\""), std::string::npos)
        << "opened as the project: " << reopening;
    EXPECT_EQ(ReadFile(file), "; NOP\n");

    const std::string stored = ReadFile(project);
    const TRun opening = Run({}, "menu File > Open...\ntype " + project.string() +
                                     "\nkey Return\nbutton OK\nmenu File > Save\n"
                                     "key Escape\nmenu File > Exit\n");
    EXPECT_EQ(opening.ExitStatus, 0) << opening;
    EXPECT_NE(opening.Errors.find("line 4: keys go to QPushButton in \"Error\""), std::string::npos)
        << "refused with a message: " << opening;
    const std::regex untitled(R"(line 6: keys go to [^\n]* in "Save As")");
    EXPECT_TRUE(std::regex_search(opening.Errors, untitled))
        << "Save asked a name: the untitled buffer was still the current one: " << opening;
    EXPECT_EQ(ReadFile(project), stored);
}

// The labels of a project file are gathered from the menu and kept in the project; a label
// typed later joins them when the file is saved, and exit writes them with the project.
TEST_F(LifecycleTest, ProjectSymbolsAreGatheredAndStoredWithTheProject) {
    const fs::path file = Source("lib.asm", "Delay   nop\n        rts\n");
    const fs::path project = Dir / "symbols.crv";
    const TRun gathering = Run({file}, "menu Project > Add > Current File\n"
                                       "menu Project > Update > This File\n"
                                       "menu Project > Save Project As...\ntype " +
                                           project.string() + "\nkey Return\nmenu File > Exit\n");
    ASSERT_EQ(gathering.ExitStatus, 0) << gathering;
    std::string stored = ReadFile(project);
    EXPECT_NE(stored.find("Delay"), std::string::npos);

    const TRun saving = Run({project}, "key Ctrl+End\ntype Fresh   nop\nmenu File > Save\n"
                                       "menu File > Exit\n");
    ASSERT_EQ(saving.ExitStatus, 0) << saving;
    stored = ReadFile(project);
    EXPECT_NE(stored.find("Delay"), std::string::npos);
    EXPECT_NE(stored.find("Fresh"), std::string::npos);
}

// Find in files over the open files lists the match in the Grep pane; Enter on it goes there.
TEST_F(LifecycleTest, FindInFilesLeadsToTheMatch) {
    const fs::path first = Source("first.asm", " NOP\n");
    const fs::path second = Source("second.asm", " NOP\n NOP\n BRA TARGET\n");
    const TRun run = Run({first, second}, "menu Search > Find in Files...\ntype TARGET\n"
                                          "button OK\nwait 500\nkey Ctrl+5\nkey Down\n"
                                          "key Down\nkey Down\nkey Return\ntype X\n"
                                          "menu File > Save All\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(second), " NOP\n NOP\n BRA XTARGET\n");
    EXPECT_EQ(ReadFile(first), " NOP\n");
}

// The Shell pane of the real program: a directory made from its prompt appears in the shell's
// directory (where the program started), and `edit` opens a file in the editor, where the next
// keys go.
TEST_F(LifecycleTest, CommandsTypedIntoTheShellRunAndEditOpensTheFile) {
    const fs::path file = Source("prog.asm", " NOP\n");
    const TRun run = Run({}, "menu View > Windows > Shell\ntype md made\nkey Return\n"
                             "type edit prog.asm\nkey Return\nwait 1000\ntype ;\n"
                             "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_TRUE(fs::is_directory(Dir / "made"));
    EXPECT_EQ(ReadFile(file), "; NOP\n");
}

// A session with a board: the virtual board's terminal becomes the device of Comm 1 through
// Port > Other..., Comm 1 connects (the board signs on and Corvid answers), the first step
// assembles, loads through LOAD T and traces one instruction; a watch of A is added and copied
// from the Debug pane, Esc hands the keyboard back to the source, where the line is pasted.
TEST_F(LifecycleTest, ABoardSessionStepsOnTheVirtualBoard) {
    corvid::testing::EvbProcess board(CORVID_EVB_PROGRAM, {});
    const std::string terminal = board.Path();
    ASSERT_FALSE(terminal.empty());
    const fs::path file =
        Source("board.asm", " ORG $C000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\nDONE BRA DONE\n");
    const TRun run = Run({file}, "menu Run > HC11 > Buffalo > Port > Other...\n"
                                 "key Ctrl+A\ntype " +
                                     terminal +
                                     "\nbutton OK\n"
                                     "menu Run > HC11 > Buffalo > Connect > Comm 1\nwait 1000\n"
                                     "key F10\nkey Y\nwait 1500\n"
                                     "key Ctrl+2\nkey Ins\nbutton OK\nwait 1000\nkey Ctrl+C\n"
                                     "key Esc\nkey Esc\nkey Home\nkey Ctrl+V\n"
                                     "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file),
              " ORG $C000\n LDAA #1\nA=1\n LDAB #2\n ABA\n STAA $40\nDONE BRA DONE\n");
}

// The board session a student meets on the strict virtual board: four breakpoints, a line
// inserted above them, F10 reloads (the breakpoints move with the code) and F5 stops at the
// first of them with A loaded; then a run that meets no breakpoint shows in the Debug pane and
// Break Disassemble in the Comm pane stops it. Each stop's watch of A is pasted into the file.
TEST_F(LifecycleTest, ABoardRunStopsAtMovedBreakpointsAndABreakStopsARunningBoard) {
    corvid::testing::EvbProcess board(CORVID_EVB_PROGRAM, {});
    const std::string terminal = board.Path();
    ASSERT_FALSE(terminal.empty());
    const fs::path file = Source(
        "moved.asm", " ORG $C000\n LDAA #$55\n LDAB #2\n ABA\n STAA $10\nDONE BRA DONE\n");
    const TRun run = Run({file}, "menu Run > HC11 > Buffalo > Port > Other...\n"
                                 "key Ctrl+A\ntype " +
                                     terminal +
                                     "\nbutton OK\n"
                                     "menu Run > HC11 > Buffalo > Connect > Comm 1\nwait 1000\n"
                                     "key F10\nkey Y\nwait 3000\n"
                                     // the caret is on LDAB, the line to run next
                                     "key F9\nkey Down\nkey F9\nkey Down\nkey F9\nkey Down\n"
                                     "key F9\nwait 1500\n"
                                     "key Ctrl+Home\nkey Down\nkey Home\ntype  NOP\n"
                                     "key Return\n"
                                     "key F10\nkey Y\nwait 3500\n"
                                     "key F5\nwait 2500\n"
                                     "key Ctrl+2\nkey Ins\nbutton OK\nwait 1500\nkey Ctrl+C\n"
                                     "key Esc\nkey Esc\nkey Ctrl+End\nkey Ctrl+V\nkey Return\n"
                                     "menu Run > Clear Breakpoints\nwait 1000\n"
                                     "key F5\nkey N\nwait 1500\n"
                                     "key Ctrl+2\nexpect The board is running the program\n"
                                     "key Ctrl+1\nkey Ctrl+A\nwait 2000\n"
                                     "key Ctrl+2\nkey Ctrl+C\n"
                                     "key Esc\nkey Esc\nkey Ctrl+End\nkey Ctrl+V\n"
                                     "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    const std::string saved = ReadFile(file);
    EXPECT_NE(saved.find("\nA=85\n"), std::string::npos) << "stopped on LDAB:\n" << saved;
    EXPECT_NE(saved.find("\nA=87"), std::string::npos) << "stopped in the loop:\n" << saved;
}

// On a first start Corvid offers its own code templates: a shortcut's start and Ctrl+J type
// the SCI routine; a second template asks for its name, which the typed one replaces.
TEST_F(LifecycleTest, CodeTemplatesTypeTheRoutinesAskedFor) {
    const fs::path file = Source("sci.asm", "\n\n NOP\n");
    const TRun run = Run({file}, "type scic\nkey Ctrl+J\nkey Return\n"
                                 "key Down\nkey Home\ntype dela\nkey Ctrl+J\nkey Return\n"
                                 "type WAIT\nkey Return\n"
                                 "menu File > Save\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    EXPECT_EQ(ReadFile(file),
              "; SCIPUT: sends the character in A over the SCI (SCSR $102E, SCDR $102F)\n"
              "SCIPUT  TST     $102E           ; TDRE, bit 7 of SCSR: the transmitter is free\n"
              "        BPL     SCIPUT\n"
              "        STAA    $102F           ; SCDR: the character goes out\n"
              "        RTS\n"
              "; WAIT: waits X times 6 E cycles (3 us at 2 MHz); X = 0 waits 65536 times\n"
              "WAIT\n"
              "        DEX\n"
              "        BNE     WAIT\n"
              "        RTS\n"
              " NOP\n");
}

} // namespace

// Tools > Game: the board takes the keyboard, a stone is played with the arrows and Return,
// the computer answers, Alt+X hides the game window and the program ends through its menu.
TEST_F(LifecycleTest, APenteMoveIsPlayedAndAnsweredAndTheGameWindowCloses) {
    const TRun run = Run({}, "menu Tools > Game\nwait 1500\nkey Right\nkey Return\nwait 3500\n"
                             "key Left\nkey Alt+X\nwait 200\nmenu File > Exit\n");
    EXPECT_EQ(run.ExitStatus, 0) << run;
    const std::regex answered(
        R"(line 7: keys go to corvid::TPenteBoardView in "Pente \[Player's Turn\] Move [34]")");
    EXPECT_TRUE(std::regex_search(run.Errors, answered)) << run;
    const std::regex closed(R"(line 9: keys go to [^\n]* in "(?!Pente)[^"]*")");
    EXPECT_TRUE(std::regex_search(run.Errors, closed)) << run;
}
