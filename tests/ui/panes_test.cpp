// The docking panes as a user arranges them: dragged to another side, floated and docked from
// their menu, collapsed with Esc, Shift+Esc and Shift+F1, and stored as the default layout.

#include "main_window_fixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>

namespace corvid::testing {
namespace {

class PanesTest : public MainWindowTest {
protected:
    // What a drag of the pane to a side of the window does.
    void Drag(const char* name, Qt::DockWidgetArea area) {
        Window->addDockWidget(area, Pane(name));
        Pane(name)->show();
        QApplication::processEvents();
    }

    QAction* PaneMenuItem(const char* pane, const QString& path) {
        auto* menu = Pane(pane)->findChild<QMenu*>("PaneMenu");
        if (!menu) {
            ADD_FAILURE() << pane << " has no menu";
            return nullptr;
        }
        QList<QAction*> actions = menu->actions();
        QAction* found = nullptr;
        for (const QString& caption : path.split('>')) {
            found = nullptr;
            for (QAction* action : actions)
                if (action->text() == caption.trimmed())
                    found = action;
            if (!found) {
                ADD_FAILURE() << "no item " << caption.toStdString() << " in " << pane;
                return nullptr;
            }
            if (found->menu())
                actions = found->menu()->actions();
        }
        return found;
    }
};

TEST_F(PanesTest, AFirstStartShowsTheMessagesInAUsableBottomPanel) {
    EXPECT_TRUE(Showing(Pane("Messages")));
    EXPECT_GE(Pane("Messages")->height(), 100);
    for (const std::string_view name : PaneNames)
        EXPECT_EQ(qobject_cast<QLabel*>(Pane(std::string(name).c_str())->widget()), nullptr)
            << name << " shows the placeholder of a pane without content";
}

// The host commands find the panes where the user put them, not where they started.
TEST_F(PanesTest, EscapeShiftEscapeAndShiftF1ActWhereThePanesAreNow) {
    Drag("Listing", Qt::RightDockWidgetArea);
    Drag("Grep", Qt::LeftDockWidgetArea);
    EXPECT_EQ(Window->Panes().HostOf(Pane("Listing")), "PageControlTR");

    Action("Right Panel")->trigger();
    EXPECT_FALSE(Showing(Pane("Listing")));
    EXPECT_TRUE(Showing(Pane("Grep")));
    EXPECT_TRUE(Showing(Pane("Messages")));

    Action("Left Panel")->trigger();
    EXPECT_FALSE(Showing(Pane("Grep")));
    Action("&Bottom Panel")->trigger();
    EXPECT_FALSE(Showing(Pane("Messages")));

    Action("Right Panel")->trigger();
    EXPECT_TRUE(Showing(Pane("Listing")));
    EXPECT_FALSE(Showing(Pane("Messages"))) << "the bottom stays collapsed";
    Action("&Bottom Panel")->trigger();
    EXPECT_TRUE(Showing(Pane("Messages"))) << "back with the pane that was in front";
}

// A pane shown from View > Windows brings back its collapsed host and comes to the front.
TEST_F(PanesTest, ShowingAPaneBringsBackItsHost) {
    Action("&Bottom Panel")->trigger();
    Action("Listing")->trigger();
    EXPECT_TRUE(Showing(Pane("Listing")));
    EXPECT_FALSE(Window->Panes().HostCollapsed("PageControlL"));
}

TEST_F(PanesTest, AFloatingPaneDocksFromItsMenuWithoutADrag) {
    QDockWidget* help = Pane("QuickHelp");
    help->setFloating(true);
    QApplication::processEvents();
    QAction* onTop = PaneMenuItem("QuickHelp", "&Stay On Top");
    ASSERT_NE(onTop, nullptr);
    onTop->trigger();
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(help->isVisible());

    const struct {
        const char* item;
        Qt::DockWidgetArea area;
        const char* host;
    } sides[] = {
        {"&Dock > &Left", Qt::LeftDockWidgetArea, "PageControlTL"},
        {"&Dock > &Right", Qt::RightDockWidgetArea, "PageControlTR"},
        {"&Dock > &Top", Qt::TopDockWidgetArea, "PageControlT"},
        {"&Dock > &Bottom", Qt::BottomDockWidgetArea, "PageControlL"},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.item);
        help->setFloating(true);
        QAction* dock = PaneMenuItem("QuickHelp", side.item);
        ASSERT_NE(dock, nullptr);
        dock->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(help->isFloating());
        EXPECT_EQ(Window->dockWidgetArea(help), side.area);
        EXPECT_EQ(Window->Panes().HostOf(help), side.host);
        EXPECT_TRUE(Showing(help));
    }
    PaneMenuItem("QuickHelp", "&Hide")->trigger();
    EXPECT_TRUE(help->isHidden());
}

// The layout a user made is stored as it is, comes back as it was, and storing it again
// writes the same bytes.
TEST_F(PanesTest, TheStoredLayoutComesBackAsItWasAndStoresTheSameAgain) {
    Drag("Listing", Qt::RightDockWidgetArea);
    Drag("Shell", Qt::LeftDockWidgetArea);
    Window->Panes().DockInto(Pane("Grep"), "PageControlR");
    Pane("Browser")->hide();
    Pane("QuickHelp")->setFloating(true);
    Pane("QuickHelp")->setGeometry(120, 80, 300, 240);
    QApplication::processEvents();
    const TDockingLayout arranged = Window->Panes().Capture();
    const auto hostOf = [&](const char* pane) {
        for (size_t index = 0; index < PaneNames.size(); ++index)
            if (PaneNames[index] == pane)
                return arranged.Panes[index].Docked;
        return std::string("no pane");
    };
    EXPECT_EQ(hostOf("Listing"), "PageControlTR");
    EXPECT_EQ(hostOf("Shell"), "PageControlTL");
    EXPECT_EQ(hostOf("Grep"), "PageControlR");
    EXPECT_EQ(hostOf("Messages"), "PageControlL");
    EXPECT_EQ(hostOf("QuickHelp"), "");

    SaveAsDefault();
    const std::string first = ReadFile(ConfigurationFile());
    SaveAsDefault();
    EXPECT_EQ(ReadFile(ConfigurationFile()), first) << "saved twice in a row";

    Window = NewWindow();
    EXPECT_EQ(Window->Panes().Capture(), arranged);
    EXPECT_TRUE(Showing(Pane("Listing")));
    EXPECT_TRUE(Pane("Browser")->isHidden());
    EXPECT_TRUE(Pane("QuickHelp")->isFloating());
    SaveAsDefault();
    EXPECT_EQ(ReadFile(ConfigurationFile()), first) << "saved again after a restart";
}

// A project keeps its own arrangement and editor font: saved with the project, they come back
// when it is opened, whatever the window showed before.
TEST_F(PanesTest, AProjectKeepsItsPaneLayoutAndFont) {
    Drag("Listing", Qt::RightDockWidgetArea);
    Pane("Browser")->hide();
    Action("Zoom &In")->trigger();
    QApplication::processEvents();
    const TDockingLayout arranged = Window->Panes().Capture();
    const int pointSize = Window->Editor().FontPointSize();
    TypeIntoNextFileDialog("lesson", Dir);
    Action("Save Project &As...")->trigger();
    ASSERT_TRUE(fs::exists(Dir / "lesson.crv"));

    Window = NewWindow();
    ASSERT_NE(Window->Panes().Capture().Panes, arranged.Panes) << "a new window starts afresh";
    ASSERT_NE(Window->Editor().FontPointSize(), pointSize);
    Open(Dir / "lesson.crv");
    QApplication::processEvents();
    EXPECT_EQ(Window->Panes().Capture().Panes, arranged.Panes);
    EXPECT_TRUE(Showing(Pane("Listing")));
    EXPECT_TRUE(Pane("Browser")->isHidden());
    EXPECT_EQ(Window->Editor().FontPointSize(), pointSize);
}

// With "Save Settings On Exit" ticked every exit keeps the settings, the panes among them, as
// "Default" does; unticked, exit leaves "default.cfg" alone, and the untick itself is kept.
TEST_F(PanesTest, SaveSettingsOnExitKeepsThePanesForTheNextStart) {
    const auto setSaveOnExit = [this](bool on) {
        QTimer::singleShot(0, [on] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* box = dialog ? dialog->findChild<QCheckBox*>("SaveSettingsOnExit") : nullptr;
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>("Buttons") : nullptr;
            if (!box || !buttons) {
                ADD_FAILURE() << "the Options dialog lacks Save Settings On Exit";
                if (dialog)
                    static_cast<QDialog*>(dialog)->reject();
                return;
            }
            EXPECT_EQ(box->text(), "Save Settings On Exit");
            box->setChecked(on);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        Action("O&ptions...")->trigger();
    };
    Window->close();
    EXPECT_FALSE(fs::exists(ConfigurationFile())) << "off unless chosen";

    Window = NewWindow();
    setSaveOnExit(true);
    Drag("Listing", Qt::RightDockWidgetArea);
    const TDockingLayout arranged = Window->Panes().Capture();
    Window->close();
    ASSERT_TRUE(fs::exists(ConfigurationFile()));

    Window = NewWindow();
    EXPECT_EQ(Window->Panes().Capture().Panes, arranged.Panes);
    EXPECT_TRUE(Showing(Pane("Listing")));
    setSaveOnExit(false);
    Window->close();

    Window = NewWindow();
    EXPECT_FALSE(Window->Workspace().Options().SaveSettingsOnExit) << "the untick was kept";
    const std::string kept = ReadFile(ConfigurationFile());
    Drag("Grep", Qt::LeftDockWidgetArea);
    Window->close();
    EXPECT_EQ(ReadFile(ConfigurationFile()), kept) << "the option off, exit writes nothing";
}

} // namespace
} // namespace corvid::testing
