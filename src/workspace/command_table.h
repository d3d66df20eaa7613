#pragma once

#include <span>
#include <string_view>

namespace corvid {

// Where a command's shortcut works: anywhere in the main window, only while the editor has
// the keyboard (its context menu, and the keys the editor would otherwise take for itself), or
// only while the pane whose context menu holds the command has it.
enum class TCommandScope { Window, Editor, Pane };

// Whether the menu item carries a check mark, and how it is set.
enum class TCheckKind {
    None,
    Toggle, // on and off by itself
    Choice, // one of a group; the model says which is on
};

enum class TCommandKind {
    Command,
    // The place in a menu where the window puts items of its own, made from what the model
    // lists: the panes under View > Windows, the simulators and the devices of the plug-ins.
    ItemList,
};

// One command of the main window: where it sits in the menus, how it is called and what it
// reports. Menu paths separate their levels with '/'; the path "Editor" and the pane names
// ("Comm", "Debug", "Messages", "Grep", "Symbol", ...) are the context menus of the editor and
// of those panes.
// Shortcuts are written as "Ctrl+Shift+F1".
struct TCommandRow {
    std::string_view Id;
    std::string_view MenuPath;
    std::string_view Caption; // with its '&'
    std::string_view Shortcut = {};
    // A second key for a command whose first key desktops commonly take for themselves.
    std::string_view AlternateShortcut = {};
    // Shown in the status line after the command ran; empty where the command reports for
    // itself (the texts of the file commands name the file).
    std::string_view Status = {};
    // Shown while the pointer rests on the item.
    std::string_view Hint = {};
    TCommandScope Scope = TCommandScope::Window;
    TCheckKind Check = TCheckKind::None;
    bool SeparatorBefore = false;
    TCommandKind Kind = TCommandKind::Command;
};

// Every command of the main window, in menu order.
std::span<const TCommandRow> CommandTable();
// The row of that id; none for an unknown id.
const TCommandRow* FindCommand(std::string_view id);

} // namespace corvid
