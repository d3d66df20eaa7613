/*
 * Holds the fixed list of every main-window command as one static array, in the order the menus
 * show them. CommandTable hands out the whole array and FindCommand looks up a row by id. The
 * router uses these rows to check ids in Bind, to find status texts in Run and to list unbound
 * rows. Some shortcuts appear on more than one row, such as Ctrl+C on Edit.Copy, Comm.Copy and
 * Debug.Copy, or Ctrl+A on Edit.Append and Comm.BreakDisassemble; those rows differ in Scope, so
 * the key reaches one command depending on what has the keyboard. ItemList rows have an empty
 * caption because the window supplies the items.
 */
#include "workspace/command_table.h"

#include <algorithm>
#include <array>

namespace corvid {

namespace {

// Short aliases so the rows below stay within one or two lines; each alias stands for exactly the
// enumerator it names.
constexpr auto Editor = TCommandScope::Editor;
constexpr auto Pane = TCommandScope::Pane;
constexpr auto Toggle = TCheckKind::Toggle;
constexpr auto Choice = TCheckKind::Choice;

// Shared by the two assembler toggle rows so both land in the same submenu; the '&' marks belong
// to the path's levels just as in captions.
constexpr std::string_view AssemblerOptions = "&Run/HC11/&Assembler/Options";

// clang-format off
constexpr std::array Rows = std::to_array<TCommandRow>({
    {.Id = "File.New", .MenuPath = "&File", .Caption = "&New"},
    {.Id = "File.Open", .MenuPath = "&File", .Caption = "&Open..."},
    {.Id = "File.QuickOpen", .MenuPath = "&File", .Caption = "&Quick Open..."},
    {.Id = "File.Save", .MenuPath = "&File", .Caption = "&Save"},
    {.Id = "File.SaveAs", .MenuPath = "&File", .Caption = "Save &As..."},
    {.Id = "File.SaveAll", .MenuPath = "&File", .Caption = "Save Al&l"},
    {.Id = "File.Close", .MenuPath = "&File", .Caption = "&Close"},
    {.Id = "File.CloseAll", .MenuPath = "&File", .Caption = "Close All"},
    {.Id = "File.Reload", .MenuPath = "&File", .Caption = "&Reload"},
    {.Id = "File.CheckDateTime", .MenuPath = "&File", .Caption = "Check &Date/Time"},
    {.Id = "File.Info", .MenuPath = "&File", .Caption = "&Info..."},
    {.Id = "File.Print", .MenuPath = "&File", .Caption = "&Print...", .SeparatorBefore = true},
    {.Id = "File.PrinterSetup", .MenuPath = "&File", .Caption = "Printer Setup..."},
    {.Id = "File.Exit", .MenuPath = "&File", .Caption = "E&xit", .Shortcut = "Alt+X",
     .SeparatorBefore = true},

    {.Id = "Edit.Undo", .MenuPath = "&Edit", .Caption = "&Undo", .Shortcut = "Ctrl+Z",
     .Status = "Text Undone"},
    {.Id = "Edit.Redo", .MenuPath = "&Edit", .Caption = "&Redo", .Shortcut = "Ctrl+Y",
     .Status = "Text Redone"},
    {.Id = "Edit.BlockIndent", .MenuPath = "&Edit", .Caption = "Block &Indent", .Shortcut = "Tab",
     .Status = "Block Indented", .Scope = Editor, .SeparatorBefore = true},
    {.Id = "Edit.BlockUndent", .MenuPath = "&Edit", .Caption = "Block &Undent",
     .Shortcut = "Shift+Tab", .Status = "Block Undented", .Scope = Editor},
    {.Id = "Edit.StartBlock", .MenuPath = "&Edit", .Caption = "&Start Block", .Shortcut = "Alt+A",
     .Status = "Block Start Set"},
    {.Id = "Edit.EndBlock", .MenuPath = "&Edit", .Caption = "&End Block", .Shortcut = "Alt+Z",
     .Status = "Block End Set"},
    {.Id = "Edit.ClearBlock", .MenuPath = "&Edit", .Caption = "&Clear Block", .Shortcut = "Alt+C",
     .Status = "Block Cleared"},
    {.Id = "Edit.Copy", .MenuPath = "&Edit", .Caption = "&Copy", .Shortcut = "Ctrl+C",
     .Status = "Block Copied", .SeparatorBefore = true},
    {.Id = "Edit.Cut", .MenuPath = "&Edit", .Caption = "Cu&t", .Shortcut = "Ctrl+X",
     .Status = "Block Cut"},
    {.Id = "Edit.Paste", .MenuPath = "&Edit", .Caption = "&Paste", .Shortcut = "Ctrl+V",
     .Status = "Block Pasted"},
    {.Id = "Edit.Delete", .MenuPath = "&Edit", .Caption = "&Delete", .Status = "Block Deleted"},
    {.Id = "Edit.Append", .MenuPath = "&Edit", .Caption = "&Append", .Shortcut = "Ctrl+A"},
    {.Id = "Edit.PasteToColumn", .MenuPath = "&Edit", .Caption = "Paste to Column",
     .Status = "Pasted To Block"},
    {.Id = "Edit.SelectAll", .MenuPath = "&Edit", .Caption = "&Select All",
     .Status = "Selected All"},
    {.Id = "Edit.StreamMode", .MenuPath = "&Edit", .Caption = "Strea&m Mode", .Shortcut = "Alt+M",
     .Check = Choice, .SeparatorBefore = true},
    {.Id = "Edit.BlockMode", .MenuPath = "&Edit", .Caption = "&Block Mode", .Shortcut = "Alt+B",
     .Check = Choice},

    {.Id = "Search.FindInFiles", .MenuPath = "&Search", .Caption = "Fin&d in Files..."},

    {.Id = "View.BufferList", .MenuPath = "&View", .Caption = "&Buffer List...",
     .Shortcut = "Alt+0"},
    {.Id = "View.BottomPanel", .MenuPath = "&View", .Caption = "&Bottom Panel", .Shortcut = "Esc",
     .SeparatorBefore = true},
    {.Id = "View.LeftPanel", .MenuPath = "&View", .Caption = "Left Panel",
     .Shortcut = "Shift+Esc"},
    {.Id = "View.RightPanel", .MenuPath = "&View", .Caption = "Right Panel",
     .Shortcut = "Shift+F1"},
    {.Id = "View.Windows", .MenuPath = "&View/Windows", .Caption = "",
     .Kind = TCommandKind::ItemList},
    {.Id = "View.ZoomIn", .MenuPath = "&View", .Caption = "Zoom &In", .Shortcut = "Ctrl+=",
     .SeparatorBefore = true},
    {.Id = "View.ZoomOut", .MenuPath = "&View", .Caption = "Zoom &Out", .Shortcut = "Ctrl+-"},
    {.Id = "View.ZoomOff", .MenuPath = "&View", .Caption = "&Zoom Off"},

    {.Id = "Project.Options", .MenuPath = "&Project", .Caption = "O&ptions..."},

    {.Id = "Run.Load", .MenuPath = "&Run", .Caption = "&Load"},
    {.Id = "Run.Assemble", .MenuPath = "&Run", .Caption = "&Assemble", .Shortcut = "F7"},
    {.Id = "Run.Run", .MenuPath = "&Run", .Caption = "&Run", .Shortcut = "F5"},
    {.Id = "Run.Reset", .MenuPath = "&Run", .Caption = "R&eset", .Shortcut = "Ctrl+F2"},
    {.Id = "Run.Step", .MenuPath = "&Run", .Caption = "&Step", .Shortcut = "F10"},
    {.Id = "Run.RunToCaret", .MenuPath = "&Run", .Caption = "Run to &Caret",
     .Shortcut = "Ctrl+F10"},
    {.Id = "Run.SetExecutionPoint", .MenuPath = "&Run", .Caption = "Set Execution &Point"},
    {.Id = "Run.ToggleBreakpoint", .MenuPath = "&Run", .Caption = "&Toggle Breakpoint",
     .Shortcut = "F9"},
    {.Id = "Run.ClearBreakpoints", .MenuPath = "&Run", .Caption = "Clear Breakpoints"},
    {.Id = "Run.Comm1", .MenuPath = "&Run/HC11/&Buffalo/&Connect", .Caption = "Comm &1",
     .Hint = "Connect to the board on the first serial port"},
    {.Id = "Run.Comm2", .MenuPath = "&Run/HC11/&Buffalo/&Connect", .Caption = "Comm &2",
     .Hint = "Connect to the board on the second serial port"},
    {.Id = "Run.Disconnect", .MenuPath = "&Run/HC11/&Buffalo", .Caption = "&Disconnect"},
    {.Id = "Run.Speed300", .MenuPath = "&Run/HC11/&Buffalo/&Speed", .Caption = "&300",
     .Check = Choice},
    {.Id = "Run.Speed9600", .MenuPath = "&Run/HC11/&Buffalo/&Speed", .Caption = "&9600",
     .Check = Choice},
    {.Id = "Run.Ports", .MenuPath = "&Run/HC11/&Buffalo/&Port", .Caption = "",
     .Kind = TCommandKind::ItemList},
    {.Id = "Run.LoadFile", .MenuPath = "&Run/HC11/&Buffalo", .Caption = "Load &File...",
     .Hint = "Send a file to the board, line by line"},
    {.Id = "Run.AutoAssemble", .MenuPath = AssemblerOptions, .Caption = "Auto Assemble",
     .Hint = "Automatically reassemble after every change", .Check = Toggle},
    {.Id = "Run.CompatibilityMode", .MenuPath = AssemblerOptions, .Caption = "Compatibilty Mode",
     .Hint = "100% compatibility with motorola assembler", .Check = Toggle},

    {.Id = "Run.ShowAllHardware", .MenuPath = "&Run/HC11/Hardware",
     .Caption = "Show All Hardware", .Shortcut = "Ctrl+S"},
    {.Id = "Run.HideAllHardware", .MenuPath = "&Run/HC11/Hardware",
     .Caption = "Hide All Hardware", .Shortcut = "Ctrl+H"},
    {.Id = "Run.Devices", .MenuPath = "&Run/HC11/Hardware", .Caption = "",
     .SeparatorBefore = true, .Kind = TCommandKind::ItemList},
    {.Id = "Run.Board", .MenuPath = "&Run/HC11/Target", .Caption = "HC11 Board",
     .Check = Choice},
    {.Id = "Run.Simulators", .MenuPath = "&Run/HC11/Target", .Caption = "",
     .Kind = TCommandKind::ItemList},
    {.Id = "Run.UpdateWatchList", .MenuPath = "&Run/&Options",
     .Caption = "Update Watch List While Running", .Check = Toggle},

    {.Id = "Obsolete.Assemble", .MenuPath = "Obsolete", .Caption = "&Assemble"},

    {.Id = "Tools.ParenthesisDiagram", .MenuPath = "&Tools", .Caption = "&Parenthesis Diagram",
     .Check = Toggle},

    {.Id = "Help.Help", .MenuPath = "&Help", .Caption = "&Help", .Shortcut = "F1"},
    {.Id = "Help.About", .MenuPath = "&Help", .Caption = "&About"},

    {.Id = "Comm.SendBreak", .MenuPath = "Comm", .Caption = "Send Break", .Shortcut = "Ctrl+B",
     .Scope = Pane},
    {.Id = "Comm.BreakDisassemble", .MenuPath = "Comm", .Caption = "Break Disassemble",
     .Shortcut = "Ctrl+A", .Scope = Pane},
    {.Id = "Comm.Copy", .MenuPath = "Comm", .Caption = "Copy", .Shortcut = "Ctrl+C", .Scope = Pane,
     .SeparatorBefore = true},

    {.Id = "Debug.Update", .MenuPath = "Debug", .Caption = "&Update"},
    {.Id = "Debug.AddWatch", .MenuPath = "Debug", .Caption = "&Add Watch...", .Shortcut = "Ins",
     .Scope = Pane},
    {.Id = "Debug.RemoveWatch", .MenuPath = "Debug", .Caption = "&Remove Watch",
     .Shortcut = "Del", .Scope = Pane},
    {.Id = "Debug.RemoveAll", .MenuPath = "Debug", .Caption = "Remove All"},
    {.Id = "Debug.ToggleEnabled", .MenuPath = "Debug", .Caption = "&Toggle Enabled"},
    {.Id = "Debug.DisableAll", .MenuPath = "Debug", .Caption = "Disable All"},
    {.Id = "Debug.EnableAll", .MenuPath = "Debug", .Caption = "Enable All"},
    {.Id = "Debug.Copy", .MenuPath = "Debug", .Caption = "Copy", .Shortcut = "Ctrl+C",
     .Scope = Pane},
    {.Id = "Debug.Modify", .MenuPath = "Debug", .Caption = "&Modify...", .Shortcut = "Return",
     .Scope = Pane},

    {.Id = "Messages.Clear", .MenuPath = "Messages", .Caption = "&Clear"},
    {.Id = "Listing.Clear", .MenuPath = "Listing", .Caption = "&Clear"},
    {.Id = "Listing.Print", .MenuPath = "Listing", .Caption = "&Print"},
    {.Id = "Grep.Search", .MenuPath = "Grep", .Caption = "&Search..."},
    {.Id = "Grep.Copy", .MenuPath = "Grep", .Caption = "Copy", .Shortcut = "Ctrl+Ins",
     .Scope = Pane},
    {.Id = "Grep.Clear", .MenuPath = "Grep", .Caption = "&Clear"},

    {.Id = "Editor.ScrollDown", .MenuPath = "Editor", .Caption = "Scroll Down",
     .Shortcut = "Ctrl+Down", .Scope = Editor},
    {.Id = "Editor.ScrollUp", .MenuPath = "Editor", .Caption = "Scroll Up", .Shortcut = "Ctrl+Up",
     .Scope = Editor},
    {.Id = "Editor.CopyLine", .MenuPath = "Editor", .Caption = "Copy Line", .Shortcut = "Ctrl+L",
     .Status = "Line Duplicated", .Scope = Editor},
    {.Id = "Editor.DeleteLine", .MenuPath = "Editor", .Caption = "Delete Line",
     .Shortcut = "Ctrl+Del", .Scope = Editor},
    {.Id = "Editor.DeleteWord", .MenuPath = "Editor", .Caption = "Delete Word",
     .Shortcut = "Ctrl+T", .Scope = Editor},
    {.Id = "Editor.DeleteToEndOfLine", .MenuPath = "Editor", .Caption = "Delete To End Of Line",
     .Shortcut = "Ctrl+K", .Scope = Editor},
    {.Id = "Editor.SwapFileDown", .MenuPath = "Editor", .Caption = "Swap File &Down",
     .Shortcut = "Ctrl+,", .Scope = Editor, .SeparatorBefore = true},
    {.Id = "Editor.SwapFileUp", .MenuPath = "Editor", .Caption = "Swap File &Up",
     .Shortcut = "Ctrl+.", .Scope = Editor},
    {.Id = "Editor.ToggleHeaderBody", .MenuPath = "Editor", .Caption = "Toggle Header/Body",
     .Shortcut = "Alt+Q", .Scope = Editor},
    {.Id = "Editor.GotoNextFile", .MenuPath = "Editor/Goto", .Caption = "Goto Next File",
     .Shortcut = "Alt+=", .Scope = Editor},
    {.Id = "Editor.GotoPreviousFile", .MenuPath = "Editor/Goto", .Caption = "Goto Previous File",
     .Shortcut = "Alt+-", .Scope = Editor},
    {.Id = "Editor.GotoNextWord", .MenuPath = "Editor/Goto", .Caption = "Goto Next Word",
     .Shortcut = "Ctrl+Right", .Scope = Editor},
    {.Id = "Editor.GotoPreviousWord", .MenuPath = "Editor/Goto", .Caption = "Goto Previous Word",
     .Shortcut = "Ctrl+Left", .Scope = Editor},
    {.Id = "Editor.GotoTop", .MenuPath = "Editor/Goto", .Caption = "Goto Top",
     .Shortcut = "Ctrl+Home", .Scope = Editor},
    {.Id = "Editor.GotoBottom", .MenuPath = "Editor/Goto", .Caption = "Goto Bottom",
     .Shortcut = "Ctrl+End", .Scope = Editor},
    {.Id = "Editor.GotoFile1", .MenuPath = "Editor/Goto", .Caption = "Goto File 1",
     .Shortcut = "Alt+1", .Scope = Editor},
    {.Id = "Editor.GotoFile2", .MenuPath = "Editor/Goto", .Caption = "Goto File 2",
     .Shortcut = "Alt+2", .Scope = Editor},
    {.Id = "Editor.GotoFile3", .MenuPath = "Editor/Goto", .Caption = "Goto File 3",
     .Shortcut = "Alt+3", .Scope = Editor},
    {.Id = "Editor.GotoFile4", .MenuPath = "Editor/Goto", .Caption = "Goto File 4",
     .Shortcut = "Alt+4", .Scope = Editor},
    {.Id = "Editor.GotoFile5", .MenuPath = "Editor/Goto", .Caption = "Goto File 5",
     .Shortcut = "Alt+5", .Scope = Editor},
    {.Id = "Editor.GotoFile6", .MenuPath = "Editor/Goto", .Caption = "Goto File 6",
     .Shortcut = "Alt+6", .Scope = Editor},
    {.Id = "Editor.GotoFile7", .MenuPath = "Editor/Goto", .Caption = "Goto File 7",
     .Shortcut = "Alt+7", .Scope = Editor},
    {.Id = "Editor.GotoFile8", .MenuPath = "Editor/Goto", .Caption = "Goto File 8",
     .Shortcut = "Alt+8", .Scope = Editor},
    {.Id = "Editor.GotoFile9", .MenuPath = "Editor/Goto", .Caption = "Goto File 9",
     .Shortcut = "Alt+9", .Scope = Editor},
});
// clang-format on

} // namespace

// The span views an array with static storage, so it and every row pointer or string_view taken
// from it stay valid for the whole run; its order is the menu order and also the order Unbound
// reports.
std::span<const TCommandRow> CommandTable() {
    return Rows;
}

// Linear scan over the roughly hundred rows, returning the first row whose id has the same
// characters; the caller's view need not point into the table.
const TCommandRow* FindCommand(std::string_view id) {
    const auto found = std::find_if(Rows.begin(), Rows.end(),
                                    [id](const TCommandRow& row) { return row.Id == id; });
    // Null for an unknown id; the router asserts on that case in Bind, and Run relies on a bound
    // id having a row.
    return found == Rows.end() ? nullptr : &*found;
}

} // namespace corvid
