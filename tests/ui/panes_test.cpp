// The docking panes as a user arranges them: dragged to another side, floated and docked from
// their menu, collapsed with Esc, Shift+Esc and Shift+F1, and stored as the default layout.

#include "main_window_fixture.h"
#include "ui/pane_frame.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>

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

    // What a user does with the mouse on the splitter between the editor and a host: press it,
    // drag it and let go. The main window moves its splitter once the events of a move are
    // through.
    void DragSplitter(QPoint from, QPoint to) {
        QTest::mousePress(Window.get(), Qt::LeftButton, {}, from);
        for (const QPoint step : {(from + to) / 2, to}) {
            QTest::mouseMove(Window.get(), step);
            QApplication::processEvents();
        }
        QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, to);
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
        EXPECT_EQ(Pane(std::string(name).c_str())->findChild<QLabel*>("Placeholder"), nullptr)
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

    // Esc takes the whole bottom panel, the right-hand host beside the messages too.
    Window->Panes().DockInto(Pane("Shell"), "PageControlR");
    QApplication::processEvents();
    Action("&Bottom Panel")->trigger();
    EXPECT_FALSE(Showing(Pane("Messages")));
    EXPECT_FALSE(Showing(Pane("Shell")));
    Action("&Bottom Panel")->trigger();
    EXPECT_TRUE(Showing(Pane("Messages")));
    EXPECT_TRUE(Showing(Pane("Shell")));
    EXPECT_EQ(Window->Panes().HostOf(Pane("Shell")), "PageControlR");
}

// A host whose splitter is dragged to less than 30 pixels collapses, its panes out of sight,
// however small its panes let it get; its key brings it back at the size it had before. A drag
// that leaves 30 pixels or more only resizes.
TEST_F(PanesTest, AHostDraggedBelowThirtyPixelsCollapsesAndItsKeyBringsItBack) {
    Drag("Listing", Qt::RightDockWidgetArea);
    Drag("Grep", Qt::LeftDockWidgetArea);
    Window->Panes().DockInto(Pane("Shell"), "PageControlR");
    QApplication::processEvents();
    ASSERT_EQ(Window->Panes().HostOf(Pane("Shell")), "PageControlR");
    // The side of its host the splitter is on.
    enum class TSplitter { Left, Right, Top };
    const struct {
        const char* pane;
        const char* host;
        TSplitter splitter;
        const char* key;
    } cases[] = {
        {"Listing", "PageControlTR", TSplitter::Left, "Right Panel"},
        {"Grep", "PageControlTL", TSplitter::Right, "Left Panel"},
        {"Shell", "PageControlR", TSplitter::Left, "&Bottom Panel"},
        {"Messages", "PageControlL", TSplitter::Top, "&Bottom Panel"},
    };
    for (const auto& drag : cases) {
        SCOPED_TRACE(drag.pane);
        QDockWidget* pane = Pane(drag.pane);
        ASSERT_TRUE(Showing(pane));
        const QRect place = pane->geometry();
        // The bottom panel reaches down to the status line, below the tab strip of its panes.
        const int bottom = Window->statusBar()->geometry().top() - 1;
        const auto splitter = [&] {
            const QRect now = pane->geometry();
            switch (drag.splitter) {
            case TSplitter::Left:
                return QPoint(now.left() - 3, now.center().y());
            case TSplitter::Right:
                return QPoint(now.right() + 3, now.center().y());
            case TSplitter::Top:
                break;
            }
            return QPoint(now.center().x(), now.top() - 3);
        };
        // Where the splitter leaves the host that many pixels.
        const auto leaving = [&](int size) {
            switch (drag.splitter) {
            case TSplitter::Left:
                return QPoint(place.right() - size, place.center().y());
            case TSplitter::Right:
                return QPoint(place.left() + size, place.center().y());
            case TSplitter::Top:
                break;
            }
            return QPoint(place.center().x(), bottom - size);
        };
        const auto size = [&] {
            return drag.splitter == TSplitter::Top ? pane->height() : pane->width();
        };
        DragSplitter(splitter(), leaving(300));
        const int before = size();
        ASSERT_GT(before, 200) << "made larger than its panes need";

        DragSplitter(splitter(), leaving(25));
        EXPECT_FALSE(Showing(pane)) << "25 pixels left";
        EXPECT_TRUE(Window->Panes().HostCollapsed(drag.host));
        Action(drag.key)->trigger();
        if (!Showing(pane)) // the bottom panel went whole first
            Action(drag.key)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(Showing(pane));
        EXPECT_EQ(size(), before) << "the size before the drag";

        DragSplitter(splitter(), leaving(45));
        EXPECT_TRUE(Showing(pane)) << "45 pixels left";
        EXPECT_FALSE(Window->Panes().HostCollapsed(drag.host));
        EXPECT_LT(size(), before);
    }
    // Shown from View > Windows, the right-hand host comes back alone, beside the messages.
    QDockWidget* shell = Pane("Shell");
    const QRect place = shell->geometry();
    DragSplitter(QPoint(place.left() - 3, place.center().y()),
                 QPoint(place.right() - 25, place.center().y()));
    ASSERT_FALSE(Showing(shell));
    ASSERT_TRUE(Showing(Pane("Messages")));
    Window->ShowPane("Shell", false);
    QApplication::processEvents();
    EXPECT_TRUE(Showing(shell));
    EXPECT_TRUE(Showing(Pane("Messages")));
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

// A pane torn off is a tool window: "Tool Window" in its caption, the pane's name on its page,
// its "&Options" menu in a menu bar, and on top of the other windows until told otherwise.
TEST_F(PanesTest, AFloatingPaneIsAToolWindowWithItsOptionsMenu) {
    QDockWidget* help = Pane("QuickHelp");
    auto* bar = help->findChild<QMenuBar*>("ToolWindowMenu");
    auto* pages = help->findChild<QTabBar*>("ToolWindowPages");
    ASSERT_TRUE(bar && pages) << "no menu bar or page strip for a floating pane";
    EXPECT_FALSE(bar->isVisible()) << "docked, a pane shows its content alone";
    help->setFloating(true);
    QApplication::processEvents();
    EXPECT_EQ(help->windowTitle(), "Tool Window");
    ASSERT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->tabText(0), "QuickHelp");
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* options = bar->actions()[0]->menu();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->title(), "&Options");
    const auto captions = [](const QMenu& menu) {
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    };
    EXPECT_EQ(captions(*options),
              (QStringList{"&Stay On Top", "-", "&Dock", "-", "&Menu", "-", "&Hide"}));
    EXPECT_EQ(captions(*PaneMenuItem("QuickHelp", "&Dock")->menu()),
              (QStringList{"&Left", "&Right", "&Top", "&Bottom"}));
    EXPECT_EQ(captions(*PaneMenuItem("QuickHelp", "&Menu")->menu()),
              (QStringList{"&Show Menu\tAlt+M", "&Hide Menu"}));

    // Checked at start; pressed twice, back on top and checked.
    QAction* onTop = PaneMenuItem("QuickHelp", "&Stay On Top");
    const auto shownChecked = [&] {
        options->popup(QPoint(0, 0));
        const bool checked = onTop->isChecked();
        options->hide();
        return checked;
    };
    for (const bool expected : {true, false, true}) {
        SCOPED_TRACE(expected ? "on top" : "normal");
        EXPECT_EQ(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint), expected);
        EXPECT_EQ(shownChecked(), expected);
        EXPECT_TRUE(help->isVisible());
        onTop->trigger();
    }

    // The menu bar goes with "&Hide Menu"; the tool window's Alt+M brings it back.
    PaneMenuItem("QuickHelp", "&Menu > &Hide Menu")->trigger();
    EXPECT_FALSE(bar->isVisible());
    help->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), help);
    QWidget* content = Window->Panes().Frame(help).Content();
    content->setFocus();
    QTest::keyClick(content, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(bar->isVisible()) << "Alt+M";
    PaneMenuItem("QuickHelp", "&Menu > &Hide Menu")->trigger();
    PaneMenuItem("QuickHelp", "&Menu > &Show Menu\tAlt+M")->trigger();
    EXPECT_TRUE(bar->isVisible());

    // Docked again, it is the main window's pane under its own name, without the menu bar,
    // and Alt+M is the main window's Stream Mode again.
    PaneMenuItem("QuickHelp", "&Menu > &Hide Menu")->trigger();
    PaneMenuItem("QuickHelp", "&Dock > &Right")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(help->windowTitle(), "QuickHelp");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(pages->isVisible());
    Action("&Block Mode")->trigger();
    Window->activateWindow();
    content->setFocus();
    QTest::keyClick(content, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(Action("Strea&m Mode")->isChecked());
    EXPECT_FALSE(Window->Panes().Frame(help).MenuShown());

    // Torn off by its title, it goes on top once the button is up: a new window style in the
    // middle of the drag would end the drag.
    const QPoint title(help->width() / 2, 4);
    QTest::mousePress(help, Qt::LeftButton, {}, title);
    help->setFloating(true);
    QApplication::processEvents();
    ASSERT_TRUE(help->isFloating());
    EXPECT_FALSE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the button is down";
    QTest::mouseRelease(help, Qt::LeftButton, {}, title);
    QApplication::processEvents();
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Window->Panes().Frame(help).MenuShown()) << "a new tool window shows its menu";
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
