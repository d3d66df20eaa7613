#pragma once

#include "foundation/notifier.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvid {

class TStatusLine;
class TUserDialogs;

// What a command does when it is chosen, and the state of its menu item, both read from the
// model at the moment they are asked for.
struct TCommandBinding {
    // Runs the command; false when it did nothing worth its status text (Tab without a
    // selection types a tab).
    std::function<bool()> Run;
    // Empty: always enabled.
    std::function<bool()> Enabled = {};
    // For the commands with a check mark.
    std::function<bool()> Checked = {};
};

// One command of a group of choices: choosing it gives the setting this value.
template <typename TValue>
struct TCommandChoice {
    std::string_view Id;
    TValue Value;
};

// Runs the commands of the command table by id. Every command, and every other piece of work
// a window event starts, runs through here: it is the one place where an error raised by the
// IDE's logic is caught and shown, and where a command's fixed status text is reported.
// All calls belong to the window thread.
class TCommandRouter {
public:
    TCommandRouter(TStatusLine& status, TUserDialogs& dialogs);

    // Each id of the table is bound once; an id the table lacks is a programming error.
    void Bind(std::string_view id, std::function<void()> run);
    void Bind(std::string_view id, TCommandBinding binding);
    // The command flips the setting and is checked while it is on; changed runs after each
    // flip, for what shows the setting. The setting must outlive the router.
    void BindToggle(std::string_view id, bool& setting, std::function<void()> changed = {});
    // Each command of the group gives the setting its value; the one whose value the setting
    // holds is checked.
    template <typename TValue>
    void BindChoices(std::initializer_list<TCommandChoice<TValue>> choices,
                     std::function<TValue()> current, std::function<void(TValue)> choose,
                     std::function<bool()> enabled = {});

    // Runs the command when it is bound and enabled; false when it did not run or failed.
    bool Run(std::string_view id);
    bool IsBound(std::string_view id) const;
    bool IsEnabled(std::string_view id) const;
    bool IsChecked(std::string_view id) const;
    // The commands of the table that have no handler (the window lists only what it shows).
    std::vector<std::string_view> Unbound() const;

    // Runs work; an error it raises is shown in the error box instead of ending the program.
    // Work runs inside Around, which the workspace sets to one update of the buffer list, so
    // that the views refresh once, after it.
    bool Guarded(const std::function<void()>& work);
    std::function<void(const std::function<void()>& work)> Around =
        [](const std::function<void()>& work) { work(); };

    // After every command that ran: the window brings its check marks and panels up to date.
    TNotifier<std::string_view> Ran;

private:
    TStatusLine& Status;
    TUserDialogs& Dialogs;
    std::unordered_map<std::string_view, TCommandBinding> Bindings;

    const TCommandBinding* Find(std::string_view id) const;
};

template <typename TValue>
void TCommandRouter::BindChoices(std::initializer_list<TCommandChoice<TValue>> choices,
                                 std::function<TValue()> current,
                                 std::function<void(TValue)> choose,
                                 std::function<bool()> enabled) {
    for (const TCommandChoice<TValue>& choice : choices)
        Bind(choice.Id,
             {.Run =
                  [choose, value = choice.Value] {
                      choose(value);
                      return true;
                  },
              .Enabled = enabled,
              .Checked = [current, value = choice.Value] { return current() == value; }});
}

} // namespace corvid
