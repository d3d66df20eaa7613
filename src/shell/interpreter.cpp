/*
 * Runs the shell's command prompt: an editable line drawn after a prompt built from the
 * interpreter's own directory, and a case-insensitive registry of named programs. Keys reach
 * HandleKey, which edits Buffer and redraws through ShowLine and PlaceCursor. Enter passes the
 * line to Execute, which starts the matching program with RunProgram; once that returns, a fresh
 * prompt is anchored where the output ended. FullPathOf resolves paths against Directory rather
 * than the process's directory.
 */
#include "shell/interpreter.h"

#include "foundation/text_fields.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <utility>

namespace corvid {

namespace {

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ProcessDirectory() {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    // When the process's directory cannot be read, the shell starts at the root.
    return error ? std::string("/") : directory.string();
}

} // namespace

TKConsoleCLI::TKConsoleCLI() : Directory(ProcessDirectory()) {}

void TKConsoleCLI::Register(std::initializer_list<std::string> names,
                            std::unique_ptr<TKConsoleProgram> program) {
    // program.get() is taken before the move below, so every name points at the same instance,
    // which Programs keeps alive. A name registered twice is found at its first entry.
    for (const std::string& name : names)
        Entries.push_back({name, program.get()});
    Programs.push_back(std::move(program));
}

std::string TKConsoleCLI::FullPathOf(std::string_view name) const {
    std::filesystem::path path(name);
    if (!path.is_absolute())
        path = std::filesystem::path(Directory) / path;
    // Example: directory /home/u and name src/../a/ give /home/u/a. The loop below leaves a lone
    // "/" as it is.
    std::string full = path.lexically_normal().string();
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

void TKConsoleCLI::Run(const std::string& /*arguments*/) {
    Console().WriteLn(Banner);
    // The Enter on an empty Buffer writes one blank line after the banner and then the first
    // prompt.
    AnchorLine();
    HandleKey(ckEnter);
}

bool TKConsoleCLI::Fits(size_t length) const {
    const TKConsole& console = Console();
    // The strict comparison keeps the cell after the text, where the cursor sits at its end, on
    // the screen. With 80x25 cells, column 0 and a 10-character prompt, at most 1989 characters
    // can be typed.
    return static_cast<size_t>(LineColumn) + Prompt.size() + length <
           static_cast<size_t>(console.Width()) * static_cast<size_t>(console.Height());
}

void TKConsoleCLI::AnchorLine() {
    LineRow = Console().CursorRow();
    LineColumn = Console().CursorColumn();
    RowsUsed = 0;
}

void TKConsoleCLI::PlaceCursor() {
    const int width = Console().Width();
    // The offset counts cells from the anchor and wraps at the width: width 80, column 0, a
    // 6-character prompt and Index 78 give offset 84, so row LineRow+1, column 4.
    const int offset = LineColumn + static_cast<int>(Prompt.size()) + Index;
    Console().SetCursor(LineRow + offset / width, offset % width);
}

// Every row of the text is written whole, blanks after its end included, so a shorter line
// leaves nothing behind; a row whose cells stay the same is not repainted. The cursor is in its
// place before the rows change, so that every change shows it there.
void TKConsoleCLI::ShowLine() {
    TKConsole& console = Console();
    const int width = console.Width();
    const std::string text = Prompt + Buffer;
    // The row of the cell just after the text, where the cursor stands when it is at the end.
    int lastRow = LineRow + (LineColumn + static_cast<int>(text.size())) / width;
    // Each pass scrolls the screen by one row and moves the text's start up with it. LineRow may
    // go negative once the start has scrolled off, and the loop below skips those rows.
    for (; lastRow >= console.Height(); --lastRow, --LineRow) {
        console.SetCursor(console.Height() - 1, 0);
        console.WriteLn("");
    }
    PlaceCursor();
    const int rows = lastRow - LineRow + 1;
    // The loop also covers the rows the previous text used, so a line that got shorter by a row
    // blanks the row it leaves.
    for (int row = std::max(LineRow, 0); row < LineRow + std::max(rows, RowsUsed); ++row) {
        const int first = row == LineRow ? LineColumn : 0;
        // This is the row's first cell as an offset into the text. With width 80 and LineColumn 5,
        // the first row shows characters 0 to 74 from column 5, and the next row shows characters
        // 75 to 154 from column 0.
        const size_t from = static_cast<size_t>((row - LineRow) * width + first - LineColumn);
        const std::string cells =
            from < text.size() ? text.substr(from, static_cast<size_t>(width - first)) : "";
        console.PutText(row, first, PadRight(cells, width - first));
    }
    RowsUsed = rows;
}

void TKConsoleCLI::HandleKey(char key) {
    const int length = static_cast<int>(Buffer.size());
    switch (key) {
    case ckLeft:
        Index = std::max(Index - 1, 0);
        PlaceCursor();
        break;
    case ckRight:
        Index = std::min(Index + 1, length);
        PlaceCursor();
        break;
    case ckHome:
        Index = 0;
        PlaceCursor();
        break;
    case ckEnd:
        Index = length;
        PlaceCursor();
        break;
    // There is no history, so these keys are ignored.
    case ckUp:
    case ckDown:
        break;
    case ckDelete:
        if (Index < length) {
            Buffer.erase(static_cast<size_t>(Index), 1);
            ShowLine();
        }
        break;
    case ckBackspace:
        if (Index > 0) {
            Buffer.erase(static_cast<size_t>(--Index), 1);
            ShowLine();
        }
        break;
    case ckEnter: {
        Index = length;
        PlaceCursor(); // the command's output goes below the whole line
        // Buffer is emptied before the command runs, so the prompt written after it starts with an
        // empty line.
        const std::string line = std::exchange(Buffer, {});
        Execute(line);
        // The prompt is anchored wherever the command's output left the cursor.
        WritePrompt();
        break;
    }
    case ckEscape:
        Buffer.clear();
        Index = 0;
        ShowLine();
        break;
    default:
        // A typed character that would push the text past one screen is dropped.
        if (!Fits(Buffer.size() + 1))
            break;
        Buffer.insert(Buffer.begin() + Index++, key);
        ShowLine();
        break;
    }
}

void TKConsoleCLI::WritePrompt() {
    AnchorLine();
    Prompt = Directory + ">";
    Index = 0;
    ShowLine();
}

void TKConsoleCLI::Execute(const std::string& line) {
    TKConsole& console = Console();
    // The name is the leading run of letters, digits and underscores. A line that starts with
    // anything else, a blank included, only moves to the next line.
    const auto nameEnd = std::find_if_not(line.begin(), line.end(), IsNameCharacter);
    const std::string name(line.begin(), nameEnd);
    if (name.empty()) {
        console.WriteLn("");
        return;
    }
    // The one character after the name is skipped, whatever it is: "dir /w" passes "/w", and a
    // bare "dir" passes an empty string because of the min.
    const std::string arguments = line.substr(std::min(name.size() + 1, line.size()));
    const auto entry = std::find_if(Entries.begin(), Entries.end(),
                                    [&](const auto& entry) { return SameName(entry.Name, name); });
    if (entry != Entries.end()) {
        try {
            // TConsoleStopped has no base class, so it passes this catch and unwinds further,
            // ending the interpreter's loop.
            console.RunProgram(*entry->Program, arguments);
        } catch (const std::exception& error) {
            console.WriteLn("");
            console.WriteLn(error.what());
            console.WriteLn("");
        }
        return;
    }
    console.WriteLn("");
    // help answers only when no program was registered under that name. It lists every registered
    // name in registration order, aliases included.
    if (SameName(name, "help")) {
        for (const TKConsoleProgramInterface& registered : Entries)
            console.WriteLn(registered.Name);
    } else {
        console.WriteLn("Unknown Command " + name);
    }
    console.WriteLn("");
}

} // namespace corvid
