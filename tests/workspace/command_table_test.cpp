#include "workspace/command_table.h"

#include "buffer_list_fixture.h"
#include "workspace/command_router.h"

#include <map>
#include <set>
#include <stdexcept>

namespace corvid::testing {
namespace {

// The menus as the IDE's users know them: path, caption and shortcut of every command built so
// far, as they must read.
struct TKnownCommand {
    const char* Path;
    const char* Caption;
    const char* Shortcut;
};

const TKnownCommand KnownCommands[] = {
    {"&File", "&New", ""},
    {"&File", "&Open...", ""},
    {"&File", "&Quick Open...", ""},
    {"&File", "&Save", ""},
    {"&File", "Save &As...", ""},
    {"&File", "Save Al&l", ""},
    {"&File", "&Close", ""},
    {"&File", "Close All", ""},
    {"&File", "&Reload", ""},
    {"&File", "Check &Date/Time", ""},
    {"&File", "&Info...", ""},
    {"&File", "&Print...", ""},
    {"&File", "Printer Setup...", ""},
    {"&File", "E&xit", "Alt+X"},
    {"&Edit", "&Undo", "Ctrl+Z"},
    {"&Edit", "&Redo", "Ctrl+Y"},
    {"&Edit", "Block &Indent", "Tab"},
    {"&Edit", "Block &Undent", "Shift+Tab"},
    {"&Edit", "&Start Block", "Alt+A"},
    {"&Edit", "&End Block", "Alt+Z"},
    {"&Edit", "&Clear Block", "Alt+C"},
    {"&Edit", "&Copy", "Ctrl+C"},
    {"&Edit", "Cu&t", "Ctrl+X"},
    {"&Edit", "&Paste", "Ctrl+V"},
    {"&Edit", "&Delete", ""},
    {"&Edit", "&Append", "Ctrl+A"},
    {"&Edit", "Paste to Column", ""},
    {"&Edit", "&Select All", ""},
    {"&Edit", "Strea&m Mode", "Alt+M"},
    {"&Edit", "&Block Mode", "Alt+B"},
    {"&Search", "&Find...", "Ctrl+F"},
    {"&Search", "Fin&d in Files...", ""},
    {"&Search", "&Replace...", "Ctrl+R"},
    {"&Search", "&Search Again", "F3"},
    {"&Search", "&Incremental Search...", ""},
    {"&Search", "Go to &Line Number...", ""},
    {"&View", "&Notes...", ""},
    {"&View", "&To Do...", ""},
    {"&View", "&Buffer List...", "Alt+0"},
    {"&View", "&Clipboard...", ""},
    {"&View", "&Bottom Panel", "Esc"},
    {"&View", "Left Panel", "Shift+Esc"},
    {"&View", "Right Panel", "Shift+F1"},
    {"&View/Windows", "", ""},
    {"&View", "Zoom &In", "Ctrl+="},
    {"&View", "Zoom &Out", "Ctrl+-"},
    {"&View", "&Zoom Off", ""},
    {"&Project/Add", "Current File", ""},
    {"&Project/Add", "Files...", ""},
    {"&Project", "&Open Project...", ""},
    {"&Project", "&Save Project", ""},
    {"&Project", "Save Project &As...", ""},
    {"&Project/&Update", "&This File", ""},
    {"&Project/&Update", "&All Files", ""},
    {"&Project", "O&ptions...", ""},
    {"&Run", "&Load", ""},
    {"&Run", "&Assemble", "F7"},
    {"&Run", "&Run", "F5"},
    {"&Run", "R&eset", "Ctrl+F2"},
    {"&Run", "&Step", "F10"},
    {"&Run", "Run to &Caret", "Ctrl+F10"},
    {"&Run", "Set Execution &Point", ""},
    {"&Run", "&Toggle Breakpoint", "F9"},
    {"&Run", "Clear Breakpoints", ""},
    {"&Run/HC11/&Buffalo/&Connect", "Comm &1", ""},
    {"&Run/HC11/&Buffalo/&Connect", "Comm &2", ""},
    {"&Run/HC11/&Buffalo", "&Disconnect", ""},
    {"&Run/HC11/&Buffalo/&Speed", "&300", ""},
    {"&Run/HC11/&Buffalo/&Speed", "&9600", ""},
    {"&Run/HC11/&Buffalo/&Port", "", ""},
    {"&Run/HC11/&Buffalo", "Load &File...", ""},
    {"&Run/HC11/&Assembler/Options", "Auto Assemble", ""},
    {"&Run/HC11/&Assembler/Options", "Compatibilty Mode", ""},
    {"&Run/HC11/Hardware", "Show All Hardware", "Ctrl+S"},
    {"&Run/HC11/Hardware", "Hide All Hardware", "Ctrl+H"},
    {"&Run/HC11/Hardware", "", ""},
    {"&Run/HC11/Target", "HC11 Board", ""},
    {"&Run/HC11/Target", "", ""},
    {"&Run/&Options", "Update Watch List While Running", ""},
    {"Obsolete", "&Assemble", ""},
    {"&Tools", "&Parenthesis Diagram", ""},
    {"&Help", "&Help", "F1"},
    {"&Help", "&About", ""},
    {"&Help", "&Info", ""},
    {"Project Files", "Add Current File", ""},
    {"Project Files", "Add Files...", ""},
    {"Project Files", "New Folder...", "Ins"},
    {"Project Files", "Back", "Backspace"},
    {"Project Files", "Edit Selected Files", "Return"},
    {"Project Files", "Find Linked File", "F7"},
    {"Project Files", "Tag Selected Items", "Ctrl+Ins"},
    {"Project Files", "Untag Selected Items", ""},
    {"Project Files", "Untag All Items", "Alt+C"},
    {"Project Files", "Move Tagged Files Here", "Shift+Ins"},
    {"Project Files", "Remove Selected Items", "Del"},
    {"Project Files", "Lis&t", ""},
    {"Project Files", "&Small Icon", ""},
    {"Project Files", "&Large Icon", ""},
    {"Desktop", "Add Desktop", "Ins"},
    {"Desktop", "Set Desktop Files", ""},
    {"Desktop", "Delete Desktop", "Del"},
    {"Desktop", "Open Desktop", "Return"},
    {"File Manager", "&Open Files", "Return"},
    {"File Manager", "&Add Files To Project", ""},
    {"Messages", "&Clear", ""},
    {"Listing", "&Clear", ""},
    {"Listing", "&Print", ""},
    {"Grep", "&Search...", ""},
    {"Grep", "Copy", "Ctrl+Ins"},
    {"Grep", "&Clear", ""},
    {"Symbol", "Copy", "Ctrl+Ins"},
    {"Symbol", "Edit", ""},
    {"Comm", "Send Break", "Ctrl+B"},
    {"Comm", "Break Disassemble", "Ctrl+A"},
    {"Comm", "Copy", "Ctrl+C"},
    {"Debug", "&Update", ""},
    {"Debug", "&Add Watch...", "Ins"},
    {"Debug", "&Remove Watch", "Del"},
    {"Debug", "Remove All", ""},
    {"Debug", "&Toggle Enabled", ""},
    {"Debug", "Disable All", ""},
    {"Debug", "Enable All", ""},
    {"Debug", "Copy", "Ctrl+C"},
    {"Debug", "&Modify...", "Return"},
    {"Editor", "Scroll Down", "Ctrl+Down"},
    {"Editor", "Scroll Up", "Ctrl+Up"},
    {"Editor", "Copy Line", "Ctrl+L"},
    {"Editor", "Delete Line", "Ctrl+Del"},
    {"Editor", "Delete Word", "Ctrl+T"},
    {"Editor", "Delete To End Of Line", "Ctrl+K"},
    {"Editor", "Code Templates", "Ctrl+J"},
    {"Editor", "Symbol Completion", "Alt+Space"},
    {"Editor", "Swap File &Down", "Ctrl+,"},
    {"Editor", "Swap File &Up", "Ctrl+."},
    {"Editor", "Toggle Header/Body", "Alt+Q"},
    {"Editor/Goto", "Goto Next File", "Alt+="},
    {"Editor/Goto", "Goto Previous File", "Alt+-"},
    {"Editor/Goto", "Goto Next Word", "Ctrl+Right"},
    {"Editor/Goto", "Goto Previous Word", "Ctrl+Left"},
    {"Editor/Goto", "Goto Top", "Ctrl+Home"},
    {"Editor/Goto", "Goto Bottom", "Ctrl+End"},
    {"Editor/Goto", "Goto File 1", "Alt+1"},
    {"Editor/Goto", "Goto File 2", "Alt+2"},
    {"Editor/Goto", "Goto File 3", "Alt+3"},
    {"Editor/Goto", "Goto File 4", "Alt+4"},
    {"Editor/Goto", "Goto File 5", "Alt+5"},
    {"Editor/Goto", "Goto File 6", "Alt+6"},
    {"Editor/Goto", "Goto File 7", "Alt+7"},
    {"Editor/Goto", "Goto File 8", "Alt+8"},
    {"Editor/Goto", "Goto File 9", "Alt+9"},
};

TEST(CommandTableTest, EveryCommandSitsInItsMenuWithItsCaptionAndShortcut) {
    std::map<std::pair<std::string, std::string>, std::string> known;
    for (const TKnownCommand& command : KnownCommands)
        known[{command.Path, command.Caption}] = command.Shortcut;
    std::set<std::pair<std::string, std::string>> inTable;
    for (const TCommandRow& row : CommandTable()) {
        const std::pair<std::string, std::string> place{std::string(row.MenuPath),
                                                        std::string(row.Caption)};
        SCOPED_TRACE(place.first + " > " + place.second);
        ASSERT_TRUE(known.contains(place)) << "a command the menus do not have";
        EXPECT_EQ(row.Shortcut, known[place]);
        EXPECT_TRUE(inTable.insert(place).second) << "the same item twice";
    }
    EXPECT_EQ(inTable.size(), known.size()) << "a command of the menus is missing";
}

// Two commands on one key would leave it to neither: the key is ambiguous for the toolkit. An
// editor key is also live wherever the window's keys are, so every key names one command. A
// pane's keys are its own while it has the keyboard: they differ from each other only.
TEST(CommandTableTest, IdsAndShortcutsAreUnique) {
    std::set<std::string_view> ids;
    std::map<std::string, std::string_view> keys;
    for (const TCommandRow& row : CommandTable()) {
        EXPECT_TRUE(ids.insert(row.Id).second) << row.Id;
        const std::string owner =
            row.Scope == TCommandScope::Pane ? std::string(row.MenuPath) + ":" : "";
        for (const std::string_view key : {row.Shortcut, row.AlternateShortcut}) {
            if (key.empty())
                continue;
            const auto [other, added] = keys.emplace(owner + std::string(key), row.Id);
            EXPECT_TRUE(added) << key << " for " << row.Id << " and " << other->second;
        }
    }
    EXPECT_EQ(FindCommand("File.Exit")->Caption, "E&xit");
    EXPECT_EQ(FindCommand("No.Such.Command"), nullptr);
}

// A fixed status text follows a command that ran, and nothing follows one that did not.
class CommandRouterTest : public ::testing::Test {
protected:
    TScriptedHost Host;
    TCommandRouter Router{Host, Host};
};

TEST_F(CommandRouterTest, ACommandRunsWhenEnabledAndReportsItsStatus) {
    bool enabled = false;
    int runs = 0;
    Router.Bind("Edit.Undo", {.Run =
                                  [&] {
                                      ++runs;
                                      return true;
                                  },
                              .Enabled = [&] { return enabled; }});
    EXPECT_FALSE(Router.Run("Edit.Undo"));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Host.Statuses.empty()) << "a command that did not run reports nothing";
    enabled = true;
    EXPECT_TRUE(Router.Run("Edit.Undo"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Host.LastStatus(), "Text Undone");
    EXPECT_FALSE(Router.Run("Edit.Redo")) << "an unbound command does nothing";
}

TEST_F(CommandRouterTest, ADeclinedCommandShowsNoStatus) {
    Router.Bind("Edit.BlockIndent", {.Run = [] { return false; }});
    EXPECT_TRUE(Router.Run("Edit.BlockIndent"));
    EXPECT_TRUE(Host.Statuses.empty());
}

TEST_F(CommandRouterTest, AnErrorIsShownInTheErrorBoxAndTheProgramGoesOn) {
    Router.Bind("File.Save", [] { throw std::runtime_error("Cannot save \"a.asm\": disk full"); });
    Router.Bind("Edit.Copy", [] { throw std::runtime_error("clipboard gone"); });
    EXPECT_FALSE(Router.Run("File.Save"));
    EXPECT_FALSE(Router.Run("Edit.Copy"));
    EXPECT_EQ(Host.Errors, (std::vector<std::string>{"Error: Cannot save \"a.asm\": disk full",
                                                     "Error: clipboard gone"}));
    EXPECT_TRUE(Host.Statuses.empty()) << "a failed command does not claim success";
    EXPECT_FALSE(Router.Guarded([] { throw std::runtime_error("late"); }));
    EXPECT_EQ(Host.Errors.back(), "Error: late");
}

TEST_F(CommandRouterTest, CheckMarksComeFromTheModelWhenAsked) {
    bool autoAssemble = false;
    Router.Bind("Run.AutoAssemble", {.Run =
                                         [&] {
                                             autoAssemble = !autoAssemble;
                                             return true;
                                         },
                                     .Checked = [&] { return autoAssemble; }});
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
    autoAssemble = true; // changed elsewhere, not through the menu
    EXPECT_TRUE(Router.IsChecked("Run.AutoAssemble"));
    Router.Run("Run.AutoAssemble");
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
}

TEST_F(CommandRouterTest, EveryCommandRunsInsideOneUpdateAndIsAnnounced) {
    std::vector<std::string> events;
    Router.Around = [&](const std::function<void()>& work) {
        events.push_back("begin");
        work();
        events.push_back("end");
    };
    Router.Bind("File.New", [&] { events.push_back("run"); });
    auto ran =
        Router.Ran.Subscribe([&](std::string_view id) { events.push_back(std::string(id)); });
    Router.Run("File.New");
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "run", "end", "File.New"}));
}

TEST_F(CommandRouterTest, BindingAnUnknownOrBoundIdIsAProgrammingError) {
    EXPECT_THROW(Router.Bind("File.Nothing", [] {}), std::exception);
    Router.Bind("File.New", [] {});
    EXPECT_THROW(Router.Bind("File.New", [] {}), std::exception);
}

} // namespace
} // namespace corvid::testing
