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
    return error ? std::string("/") : directory.string();
}

} // namespace

TKConsoleCLI::TKConsoleCLI() : Directory(ProcessDirectory()) {}

void TKConsoleCLI::Register(std::initializer_list<std::string> names,
                            std::unique_ptr<TKConsoleProgram> program) {
    for (const std::string& name : names)
        Entries.push_back({name, program.get()});
    Programs.push_back(std::move(program));
}

std::string TKConsoleCLI::FullPathOf(std::string_view name) const {
    std::filesystem::path path(name);
    if (!path.is_absolute())
        path = std::filesystem::path(Directory) / path;
    std::string full = path.lexically_normal().string();
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

void TKConsoleCLI::Run(const std::string& /*arguments*/) {
    Console().WriteLn(Banner);
    HandleKey(ckEnter);
}

int TKConsoleCLI::CursorIndex() const {
    return std::clamp(Console().CursorColumn() - InputStart, 0, static_cast<int>(Buffer.size()));
}

// One write that also blanks what a shorter line leaves behind, so a key repaints its row once.
void TKConsoleCLI::Redraw() {
    TKConsole& console = Console();
    const int column = console.CursorColumn();
    console.SetCursorColumn(InputStart);
    console.Write(PadRight(Buffer, std::max(console.Width() - InputStart, 0)));
    console.SetCursorColumn(column);
}

void TKConsoleCLI::HandleKey(char key) {
    TKConsole& console = Console();
    const int column = console.CursorColumn();
    const int index = CursorIndex();
    switch (key) {
    case ckLeft:
        console.SetCursorColumn(std::max(column - 1, InputStart));
        break;
    case ckRight:
        console.SetCursorColumn(std::min(column + 1, InputStart + static_cast<int>(Buffer.size())));
        break;
    case ckUp:
    case ckDown:
        break;
    case ckDelete:
        if (index < static_cast<int>(Buffer.size())) {
            Buffer.erase(index, 1);
            Redraw();
        }
        break;
    case ckBackspace:
        if (column > InputStart && index > 0) {
            Buffer.erase(index - 1, 1);
            Redraw();
            console.SetCursorColumn(column - 1);
        }
        break;
    case ckEnter: {
        const std::string line = std::exchange(Buffer, {});
        Execute(line);
        WritePrompt();
        InputStart = Console().CursorColumn();
        break;
    }
    case ckEscape:
        console.SetCursorColumn(InputStart);
        console.ClearToEndOfLine();
        Buffer.clear();
        break;
    default:
        Buffer.insert(Buffer.begin() + index, key);
        Redraw();
        console.SetCursorColumn(column + 1);
        break;
    }
}

void TKConsoleCLI::WritePrompt() {
    Console().Write(Directory + ">");
}

void TKConsoleCLI::Execute(const std::string& line) {
    TKConsole& console = Console();
    const auto nameEnd = std::find_if_not(line.begin(), line.end(), IsNameCharacter);
    const std::string name(line.begin(), nameEnd);
    if (name.empty()) {
        console.WriteLn("");
        return;
    }
    const std::string arguments = line.substr(std::min(name.size() + 1, line.size()));
    const auto entry = std::find_if(Entries.begin(), Entries.end(),
                                    [&](const auto& entry) { return SameName(entry.Name, name); });
    if (entry != Entries.end()) {
        try {
            console.RunProgram(*entry->Program, arguments);
        } catch (const std::exception& error) {
            console.WriteLn("");
            console.WriteLn(error.what());
            console.WriteLn("");
        }
        return;
    }
    console.WriteLn("");
    if (SameName(name, "help")) {
        for (const TKConsoleProgramInterface& registered : Entries)
            console.WriteLn(registered.Name);
    } else {
        console.WriteLn("Unknown Command " + name);
    }
    console.WriteLn("");
}

} // namespace corvid
