#pragma once

#include "shell/interpreter.h"

#include <functional>
#include <string>

namespace corvid {

// A command of the interpreter: it runs to its end, then hands the keys back to the program
// that started it, also when it fails.
class TKConsoleCommand : public TKConsoleProgram {
public:
    explicit TKConsoleCommand(TKConsoleCLI& shell) : Shell(shell) {}
    void Run(const std::string& arguments) final;

protected:
    TKConsoleCLI& Shell;
    virtual void Execute(const std::string& arguments) = 0;
};

// Registers cd, dir, cls, del, md, mkdir, rd, rmdir, time, echo, type, mem, pause and ver, in
// that order.
void RegisterStandardCommands(TKConsoleCLI& shell);

// `edit FILE`: the file, as a full path from the shell's directory, is shown in the IDE by
// ShowFile on the window thread, which alone may touch the editor's buffers.
class TKConsoleCLIEdit : public TKConsoleCommand {
public:
    TKConsoleCLIEdit(TKConsoleCLI& shell, std::function<void(const std::string&)> showFile)
        : TKConsoleCommand(shell), ShowFile(std::move(showFile)) {}

protected:
    void Execute(const std::string& arguments) override;

private:
    std::function<void(const std::string&)> ShowFile;
};

} // namespace corvid
