/*
 * Dispatches commands by id to the handlers bound to them. Bind checks each id against the command
 * table and stores the binding under the table's own id text. Run looks the binding up, requires
 * it to be enabled, runs it through Guarded, then shows the row's status text and notifies Ran.
 * Guarded is the single point where Around wraps the work and where a std::exception becomes an
 * error box.
 */
#include "workspace/command_router.h"

#include "foundation/errors.h"
#include "workspace/command_table.h"
#include "workspace/workspace_host.h"

#include <exception>

namespace corvid {

TCommandRouter::TCommandRouter(TStatusLine& status, TUserDialogs& dialogs)
    : Status(status), Dialogs(dialogs) {}

void TCommandRouter::Bind(std::string_view id, std::function<void()> run) {
    // The plain overload always reports true, so the row's status text appears after every run of
    // such a command.
    Bind(id, TCommandBinding{.Run = [run = std::move(run)] {
             run();
             return true;
         }});
}

void TCommandRouter::Bind(std::string_view id, TCommandBinding binding) {
    const TCommandRow* row = FindCommand(id);
    CORVID_ASSERT(row != nullptr, "TCommandRouter.Bind Unknown Command");
    CORVID_ASSERT(!Bindings.contains(row->Id), "TCommandRouter.Bind Bound Twice");
    // Keyed by the table's id rather than the caller's, so the key's characters live as long as
    // the static table even when id views a temporary string.
    Bindings.emplace(row->Id, std::move(binding));
}

void TCommandRouter::BindToggle(std::string_view id, bool& setting, std::function<void()> changed) {
    Bind(id, {.Run =
                  [&setting, changed = std::move(changed)] {
                      // Flips first and only then calls changed, so the callback sees the new
                      // value; Checked reads the same bool, so the check mark follows.
                      setting = !setting;
                      if (changed)
                          changed();
                      return true;
                  },
              .Checked = [&setting] { return setting; }});
}

const TCommandBinding* TCommandRouter::Find(std::string_view id) const {
    const auto found = Bindings.find(id);
    return found == Bindings.end() ? nullptr : &found->second;
}

bool TCommandRouter::IsBound(std::string_view id) const {
    return Find(id) != nullptr;
}

bool TCommandRouter::IsEnabled(std::string_view id) const {
    const TCommandBinding* binding = Find(id);
    // An unbound id is never enabled; a binding without an Enabled function always is.
    return binding && (!binding->Enabled || binding->Enabled());
}

bool TCommandRouter::IsChecked(std::string_view id) const {
    const TCommandBinding* binding = Find(id);
    return binding && binding->Checked && binding->Checked();
}

std::vector<std::string_view> TCommandRouter::Unbound() const {
    std::vector<std::string_view> unbound;
    // ItemList rows are skipped because the window fills them with its own items and never binds
    // them.
    for (const TCommandRow& row : CommandTable())
        if (row.Kind == TCommandKind::Command && !IsBound(row.Id))
            unbound.push_back(row.Id);
    return unbound;
}

bool TCommandRouter::Run(std::string_view id) {
    if (!IsEnabled(id))
        return false;
    // Cannot be null: IsEnabled just returned true, and that needs a binding.
    const TCommandBinding& binding = *Find(id);
    bool reported = false;
    // reported stays false if Run throws, so neither the status text nor Ran follows a failed
    // command.
    const bool ran = Guarded([&] { reported = binding.Run(); });
    // A bound id always had a table row when it was bound, so FindCommand finds it here; an empty
    // Status means the command reports for itself.
    if (ran && reported)
        if (const std::string_view status = FindCommand(id)->Status; !status.empty())
            Status.ShowStatus(std::string(status));
    if (ran)
        Ran.Notify(id);
    return ran;
}

bool TCommandRouter::Guarded(const std::function<void()>& work) {
    try {
        // Around decides how the work is wrapped, but any exception it lets through still reaches
        // the handlers below; exceptions not derived from std::exception are not caught here.
        Around(work);
        return true;
    } catch (const std::exception& error) {
        Dialogs.ShowError("Error", error.what());
        return false;
    }
}

} // namespace corvid
