#pragma once

#include "shell/console.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace corvid {

// One name of the registry and the program that carries it out.
struct TKConsoleProgramInterface {
    std::string Name;
    TKConsoleProgram* Program;
};

// The command interpreter: a prompt with line editing, and the registry of commands it runs.
// Its current directory is its own, never the process's, so that `cd` cannot move the paths
// the rest of the IDE resolves.
//
// Threads: Register before the console thread starts; everything else on the console thread.
class TKConsoleCLI : public TKConsoleProgram {
public:
    static constexpr std::string_view Banner = "Corvid Command Shell version 1.0";

    // Starts in the process's current directory.
    TKConsoleCLI();

    // One program under one or more names, after those registered before.
    void Register(std::initializer_list<std::string> names,
                  std::unique_ptr<TKConsoleProgram> program);
    const std::vector<TKConsoleProgramInterface>& Registry() const { return Entries; }

    const std::string& CurrentDirectory() const { return Directory; }
    void SetCurrentDirectory(std::string directory) { Directory = std::move(directory); }
    // The name as an absolute path, relative ones taken from the current directory; "." and
    // ".." resolved by name.
    std::string FullPathOf(std::string_view name) const;

    void Run(const std::string& arguments) override;

protected:
    void HandleKey(char key) override;

private:
    std::vector<std::unique_ptr<TKConsoleProgram>> Programs;
    std::vector<TKConsoleProgramInterface> Entries;
    std::string Directory;
    // The prompt and the line typed after it make one text that starts at (LineRow,
    // LineColumn) and wraps onto the rows below, so a long directory or command loses nothing;
    // the screen scrolls to keep the text's end on it.
    std::string Prompt;
    std::string Buffer; // the line typed so far
    int Index = 0;      // the cursor's place in Buffer
    int LineRow = 0;
    int LineColumn = 0;
    int RowsUsed = 0; // the rows the text covered when last shown

    // Whether a typed line of this length still leaves the text on one screen.
    bool Fits(size_t length) const;
    // The text starts where the cursor is.
    void AnchorLine();
    void ShowLine();
    void PlaceCursor();
    void Execute(const std::string& line);
    void WritePrompt();
};

} // namespace corvid
