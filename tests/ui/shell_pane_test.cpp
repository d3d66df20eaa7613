// The Shell pane in the window: keys typed into it reach the interpreter's thread, its screen
// comes back through the window thread and reads through Qt's accessibility interface, `edit`
// opens a file in the editor, and Suspend holds what is typed.

#include "main_window_fixture.h"

#include "ui/shell_pane.h"

#include <QAccessible>

#include <chrono>
#include <thread>

namespace corvid::testing {
namespace {

class ShellPaneTest : public MainWindowTest {
protected:
    TVirtualShell* Shell() const { return Window->findChild<TVirtualShell*>("VirtualShell"); }

    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NE(Shell(), nullptr);
        Action("Shell")->trigger();
        QApplication::processEvents();
        Shell()->setFocus();
    }

    QString ScreenRead() const {
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(Shell());
        return screen ? screen->text(QAccessible::Value) : QString("no accessible screen");
    }

    // Runs the window thread, which takes the console thread's hand-overs, until the screen
    // reads as wanted.
    bool ScreenComesTo(const std::function<bool(const QString&)>& wanted) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!wanted(ScreenRead())) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the screen reads:\n" << ScreenRead().toStdString();
                return false;
            }
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool ScreenShows(const QString& text) const {
        return ScreenComesTo([&](const QString& screen) { return screen.contains(text); });
    }

    bool ScreenEndsWith(const QString& text) const {
        return ScreenComesTo([&](const QString& screen) { return screen.endsWith(text); });
    }

    void Enter(const QString& line) const {
        QTest::keyClicks(Shell(), line);
        QTest::keyClick(Shell(), Qt::Key_Return);
    }

    QString Directory() const { return QString::fromStdString(Dir.string()); }
};

TEST_F(ShellPaneTest, TypedCommandsRunAndTheScreenReadsThroughAccessibility) {
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(Shell());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->role(), QAccessible::Terminal);
    EXPECT_EQ(screen->text(QAccessible::Name), "Shell");
    ASSERT_TRUE(ScreenShows("Corvid Command Shell version 1.0"));

    Enter("cd " + Directory());
    ASSERT_TRUE(ScreenEndsWith("\n" + Directory() + ">"));
    Enter("echo hello");
    ASSERT_TRUE(ScreenEndsWith(Directory() + ">echo hello\nhello\n\n" + Directory() + ">"));

    // Esc is the shell's own key while it has the keyboard: it clears the typed line and
    // leaves the bottom panel where it is.
    QTest::keyClicks(Shell(), "junk");
    ASSERT_TRUE(ScreenEndsWith(Directory() + ">junk"));
    QTest::keyClick(Shell(), Qt::Key_Escape);
    ASSERT_TRUE(ScreenEndsWith("\n" + Directory() + ">"));
    EXPECT_TRUE(Showing(Pane("Shell")));
    int leftPanelToggles = 0;
    QObject::connect(Action("Left Panel"), &QAction::triggered, [&] { ++leftPanelToggles; });
    QTest::keyClick(Shell(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(leftPanelToggles, 1) << "Shift+Esc stays the window's";
    EXPECT_TRUE(ScreenEndsWith("\n" + Directory() + ">"));
}

// What the user sees: white characters on a black screen, the banner on the first row.
TEST_F(ShellPaneTest, TheScreenIsPaintedWhiteOnBlack) {
    ASSERT_TRUE(ScreenShows("Corvid Command Shell version 1.0"));
    const QImage picture = Shell()->viewport()->grab().toImage();
    const int rowHeight = Shell()->fontMetrics().height();
    ASSERT_GT(picture.height(), 2 * rowHeight);
    int white = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < rowHeight; ++y)
            white += qGray(picture.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(white, 20) << "the banner's characters";
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(Qt::black));
}

TEST_F(ShellPaneTest, EditOpensTheFileInTheEditorAndShowsItWhenOpenAlready) {
    const fs::path file = WriteSource("prog.asm", " NOP\n");
    TBufferList& buffers = Window->Workspace().Buffers();
    const int before = buffers.Count();
    Enter("edit " + QString::fromStdString(file.string()));
    ASSERT_TRUE(ScreenComesTo([&](const QString&) {
        return TBufferList::DisplayName(buffers.CurrentBuffer()) == file.string();
    }));
    const int opened = buffers.Count();
    EXPECT_LE(opened, before + 1);

    Window->Workspace().Buffers().New();
    Shell()->setFocus();
    Enter("cd " + Directory());
    Enter("edit prog.asm");
    ASSERT_TRUE(ScreenComesTo([&](const QString&) {
        return TBufferList::DisplayName(buffers.CurrentBuffer()) == file.string();
    }));
    EXPECT_EQ(buffers.Count(), opened + 1) << "the open buffer is shown, not opened again";
}

// A directory whose path is longer than a row: the prompt and the command wrap, Home and End
// move over the whole line, and the command that runs is the one typed.
TEST_F(ShellPaneTest, ALongPromptWrapsAndTheCommandTypedAfterItRuns) {
    const fs::path deep = Dir / std::string(90, 'd');
    fs::create_directory(deep);
    std::ofstream(deep / "prog.asm", std::ios::binary) << " NOP\n";
    const QString prompt = QString::fromStdString(deep.string()) + ">";
    ASSERT_GT(prompt.size(), 80);
    Enter("cd " + QString::fromStdString(deep.string()));
    ASSERT_TRUE(ScreenEndsWith(prompt.left(80) + "\n" + prompt.mid(80)));
    QTest::keyClicks(Shell(), "dit prog.asX");
    QTest::keyClick(Shell(), Qt::Key_Backspace);
    QTest::keyClick(Shell(), Qt::Key_Home);
    QTest::keyClicks(Shell(), "e");
    QTest::keyClick(Shell(), Qt::Key_End);
    QTest::keyClicks(Shell(), "m");
    ASSERT_TRUE(ScreenEndsWith(prompt.mid(80) + "edit prog.asm"));
    QTest::keyClick(Shell(), Qt::Key_Return);
    TBufferList& buffers = Window->Workspace().Buffers();
    ASSERT_TRUE(ScreenComesTo([&](const QString&) {
        return TBufferList::DisplayName(buffers.CurrentBuffer()) == (deep / "prog.asm").string();
    }));
}

TEST_F(ShellPaneTest, SuspendHoldsTheTypedKeysUntilChosenAgain) {
    auto* suspend = Window->findChild<QAction*>("Shell.Suspend");
    ASSERT_NE(suspend, nullptr);
    EXPECT_EQ(suspend->shortcut(), QKeySequence("Alt+P"));
    ASSERT_TRUE(ScreenShows(">"));
    suspend->trigger();
    EXPECT_TRUE(Shell()->Suspended());
    Enter("echo held");
    suspend->trigger();
    EXPECT_FALSE(Shell()->Suspended());
    EXPECT_TRUE(ScreenShows(">echo held\nheld\n"));
}

} // namespace
} // namespace corvid::testing
