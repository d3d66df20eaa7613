/*
 * Checks the command table against the reference list of menu items, and checks the router that
 * runs those commands. The table tests walk every row of CommandTable(). They match its menu path,
 * caption and shortcut with KnownMenuItems and look for repeated ids and keys. The router tests
 * bind handlers through Bind, BindToggle and BindChoices on a TCommandRouter built over a scripted
 * host. They then call Run, IsChecked and IsEnabled and read the status and error lists the host
 * recorded. An id may be bound only once, so each test binds its ids on its own fixture.
 */
#include "workspace/command_table.h"

#include "buffer_list_fixture.h"
#include "platform/comm_port_driver.h"
#include "support/menu_reference.h"
#include "workspace/command_router.h"

#include <map>
#include <set>
#include <stdexcept>

namespace corvid::testing {
namespace {

TEST(CommandTableTest, EveryCommandSitsInItsMenuWithItsCaptionAndShortcut) {
    // Maps each (menu path, caption) pair to its shortcut; a pair listed twice in KnownMenuItems
    // collapses into one entry, so the size check at the end counts distinct items.
    std::map<std::pair<std::string, std::string>, std::string> known;
    for (const TKnownCommand& command : KnownMenuItems)
        known[{command.Path, command.Caption}] = command.Shortcut;
    std::set<std::pair<std::string, std::string>> inTable;
    for (const TCommandRow& row : CommandTable()) {
        const std::pair<std::string, std::string> place{std::string(row.MenuPath),
                                                        std::string(row.Caption)};
        // Labels every failure inside this iteration with "path > caption", so the failing row can
        // be found.
        SCOPED_TRACE(place.first + " > " + place.second);
        // ASSERT ends the test here, because known[place] below would otherwise insert an empty
        // shortcut for an unknown pair and compare against it.
        ASSERT_TRUE(known.contains(place)) << "a command the menus do not have";
        EXPECT_EQ(row.Shortcut, known[place]);
        EXPECT_TRUE(inTable.insert(place).second) << "the same item twice";
    }
    // Every row was found in known and none repeated, so equal sizes mean no menu item lacks a
    // row.
    EXPECT_EQ(inTable.size(), known.size()) << "a command of the menus is missing";
}

// Two commands on one key would leave it to neither: the key is ambiguous for the toolkit. An
// editor key is also live wherever the window's keys are, so every key names one command. A
// pane's keys are its own while it has the keyboard: they differ from each other only.
TEST(CommandTableTest, IdsAndShortcutsAreUnique) {
    std::set<std::string_view> ids;
    // Maps each scoped key text to the id that claimed it first, so a clash can name both
    // commands.
    std::map<std::string, std::string_view> keys;
    for (const TCommandRow& row : CommandTable()) {
        EXPECT_TRUE(ids.insert(row.Id).second) << row.Id;
        // A pane command's key K under menu path P is stored as "P:K", so two panes may share K.
        // Window and editor commands all use the empty prefix, so their keys must differ from each
        // other.
        const std::string owner =
            row.Scope == TCommandScope::Pane ? std::string(row.MenuPath) + ":" : "";
        for (const std::string_view key : {row.Shortcut, row.AlternateShortcut}) {
            if (key.empty())
                continue;
            // emplace leaves an existing entry untouched and returns it, so other->second is the
            // command that already holds the key.
            const auto [other, added] = keys.emplace(owner + std::string(key), row.Id);
            EXPECT_TRUE(added) << key << " for " << row.Id << " and " << other->second;
        }
    }
    EXPECT_EQ(FindCommand("File.Exit")->Caption, "E&xit");
    // FindCommand yields a pointer to the row, and nullptr for an id the table lacks.
    EXPECT_EQ(FindCommand("No.Such.Command"), nullptr);
}

// A fixed status text follows a command that ran, and nothing follows one that did not.
class CommandRouterTest : public ::testing::Test {
protected:
    TScriptedHost Host;
    // Both constructor arguments are the one scripted host, whose Statuses and Errors lists the
    // tests read.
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
    // While Enabled returns false, Run returns false without calling the handler.
    EXPECT_FALSE(Router.Run("Edit.Undo"));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Host.Statuses.empty()) << "a command that did not run reports nothing";
    enabled = true;
    EXPECT_TRUE(Router.Run("Edit.Undo"));
    EXPECT_EQ(runs, 1);
    // The status text comes from the command id, not from the handler, which returns only true.
    EXPECT_EQ(Host.LastStatus(), "Text Undone");
    // Edit.Redo is never bound in this fixture, so Run finds no handler.
    EXPECT_FALSE(Router.Run("Edit.Redo")) << "an unbound command does nothing";
}

TEST_F(CommandRouterTest, ADeclinedCommandShowsNoStatus) {
    Router.Bind("Edit.BlockIndent", {.Run = [] { return false; }});
    // Run still returns true because the handler ran; the handler's false only holds back the
    // status.
    EXPECT_TRUE(Router.Run("Edit.BlockIndent"));
    EXPECT_TRUE(Host.Statuses.empty());
}

TEST_F(CommandRouterTest, AnErrorIsShownInTheErrorBoxAndTheProgramGoesOn) {
    // Bind also takes a plain void callable. A thrown message reaches Host.Errors prefixed with
    // "Error: ", and Run returns false.
    Router.Bind("File.Save", [] { throw std::runtime_error("Cannot save \"a.asm\": disk full"); });
    Router.Bind("Edit.Copy", [] { throw std::runtime_error("clipboard gone"); });
    EXPECT_FALSE(Router.Run("File.Save"));
    EXPECT_FALSE(Router.Run("Edit.Copy"));
    EXPECT_EQ(Host.Errors, (std::vector<std::string>{"Error: Cannot save \"a.asm\": disk full",
                                                     "Error: clipboard gone"}));
    EXPECT_TRUE(Host.Statuses.empty()) << "a failed command does not claim success";
    // Guarded gives any callable the same handling as Run: the error goes to the error list and
    // the result is false.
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
    // Checked is asked on every IsChecked call, so the result follows the bool however it was
    // changed.
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
    autoAssemble = true; // changed elsewhere, not through the menu
    EXPECT_TRUE(Router.IsChecked("Run.AutoAssemble"));
    Router.Run("Run.AutoAssemble");
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
}

TEST_F(CommandRouterTest, EveryCommandRunsInsideOneUpdateAndIsAnnounced) {
    std::vector<std::string> events;
    // Around is handed the work and must call it; the handler runs inside it.
    Router.Around = [&](const std::function<void()>& work) {
        events.push_back("begin");
        work();
        events.push_back("end");
    };
    Router.Bind("File.New", [&] { events.push_back("run"); });
    // The subscription is kept in a named local so it lasts through the Run below.
    auto ran =
        Router.Ran.Subscribe([&](std::string_view id) { events.push_back(std::string(id)); });
    Router.Run("File.New");
    // Ran is raised with the id only after Around has returned, so "File.New" comes after "end".
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "run", "end", "File.New"}));
}

TEST_F(CommandRouterTest, AToggleFlipsItsSettingAndIsCheckedWhileItIsOn) {
    bool autoAssemble = false;
    std::vector<bool> seenByChanged;
    // BindToggle holds a reference to the bool. The callback runs after each flip and already sees
    // the new value.
    Router.BindToggle("Run.AutoAssemble", autoAssemble,
                      [&] { seenByChanged.push_back(autoAssemble); });
    bool caseSensitive = true;
    Router.BindToggle("Run.CaseSensitiveSymbols", caseSensitive);
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
    EXPECT_TRUE(Router.IsChecked("Run.CaseSensitiveSymbols"));
    EXPECT_TRUE(Router.IsEnabled("Run.AutoAssemble"));

    EXPECT_TRUE(Router.Run("Run.AutoAssemble"));
    EXPECT_TRUE(autoAssemble);
    EXPECT_TRUE(Router.IsChecked("Run.AutoAssemble"));
    EXPECT_TRUE(Router.IsChecked("Run.CaseSensitiveSymbols")) << "only its own setting flips";
    EXPECT_TRUE(Router.Run("Run.AutoAssemble"));
    EXPECT_FALSE(autoAssemble);
    EXPECT_FALSE(Router.IsChecked("Run.AutoAssemble"));
    EXPECT_EQ(seenByChanged, (std::vector<bool>{true, false})) << "changed follows each flip";

    // IsChecked reads the bound bool directly, so a change made outside Run shows at once.
    autoAssemble = true; // changed elsewhere, not through the menu
    EXPECT_TRUE(Router.IsChecked("Run.AutoAssemble"));
    EXPECT_TRUE(Router.Run("Run.CaseSensitiveSymbols"));
    EXPECT_FALSE(caseSensitive);
    EXPECT_FALSE(Router.IsChecked("Run.CaseSensitiveSymbols"));
}

TEST_F(CommandRouterTest, AGroupOfChoicesChecksExactlyTheChosenOne) {
    // br1200 equals neither choice, so both items start unchecked.
    TComPortBaudRate speed = br1200; // none of the group's values
    bool enabled = true;
    std::vector<TComPortBaudRate> chosen;
    // Takes (id, value) pairs, a getter, a setter and an enabled test. An item is checked when the
    // getter's value equals that item's value.
    Router.BindChoices<TComPortBaudRate>(
        {{"Run.Speed300", br300}, {"Run.Speed9600", br9600}}, [&] { return speed; },
        [&](TComPortBaudRate rate) {
            chosen.push_back(rate);
            speed = rate;
        },
        [&] { return enabled; });
    const auto checked = [&] {
        return std::vector<bool>{Router.IsChecked("Run.Speed300"),
                                 Router.IsChecked("Run.Speed9600")};
    };
    EXPECT_EQ(checked(), (std::vector<bool>{false, false}));

    const struct {
        const char* Id;
        TComPortBaudRate Speed;
        std::vector<bool> Checked;
    } cases[] = {
        {"Run.Speed9600", br9600, {false, true}},
        {"Run.Speed300", br300, {true, false}},
        {"Run.Speed300", br300, {true, false}}, // choosing the chosen one again keeps it
        {"Run.Speed9600", br9600, {false, true}},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.Id);
        EXPECT_TRUE(Router.Run(step.Id));
        EXPECT_EQ(speed, step.Speed);
        EXPECT_EQ(checked(), step.Checked);
    }
    // The setter is called on every Run, even when the value is already chosen.
    EXPECT_EQ(chosen, (std::vector<TComPortBaudRate>{br9600, br300, br300, br9600}));

    enabled = false;
    // The enabled test covers the whole group, so with it false Run returns false and the setter
    // is not called.
    EXPECT_FALSE(Router.IsEnabled("Run.Speed300"));
    EXPECT_FALSE(Router.Run("Run.Speed300"));
    EXPECT_EQ(speed, br9600) << "a disabled choice changes nothing";
}

TEST_F(CommandRouterTest, BindingAnUnknownOrBoundIdIsAProgrammingError) {
    // Bind throws for an id missing from the command table and for a second binding of an id
    // already bound.
    EXPECT_THROW(Router.Bind("File.Nothing", [] {}), std::exception);
    Router.Bind("File.New", [] {});
    EXPECT_THROW(Router.Bind("File.New", [] {}), std::exception);
}

} // namespace
} // namespace corvid::testing
