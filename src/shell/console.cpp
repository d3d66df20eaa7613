/*
 * Keeps a screen of character cells in a ring of stored lines, and a stack of programs that run
 * one inside another on it. Every write reaches a row through RowCells, which maps screen rows
 * onto the ring. OnLineChanged fires only when a row's cells really differ, and OnScreenChanged
 * fires after a scroll or a clear. RunProgram makes a program current until EndProgram restores
 * the one it suspended. Keys reach the current program through ProcessInput, and ReadKey lets a
 * program wait for one key inside its own call by pumping ProcessInput and Idle.
 */
#include "shell/console.h"

#include <algorithm>
#include <cstring>

namespace corvid {

// --- TKConsoleProgram ---------------------------------------------------------------------

void TKConsoleProgram::KeyPress(char key) {
    // A waiting ReadKey takes this key as its answer, and HandleKey never sees it; switching back
    // to Program mode is what ends the ReadKey loop.
    if (Mode == TInputMode::OneKey) {
        Answer = key;
        Mode = TInputMode::Program;
        return;
    }
    HandleKey(key);
}

char TKConsoleProgram::ReadKey() {
    Mode = TInputMode::OneKey;
    // A nested input loop: queued keys keep being handed out until one lands here. Idle blocks
    // while the queue is empty and can end the wait by throwing TConsoleStopped.
    while (Mode == TInputMode::OneKey)
        if (!Console().ProcessInput())
            Console().Idle();
    return Answer;
}

TKConsole& TKConsoleProgram::Console() const {
    return *Owner;
}

// --- TKConsole ----------------------------------------------------------------------------

TKConsole::TKConsole(int width, int height, int extraLines)
    : ScreenWidth(std::max(width, 1)), ScreenHeight(std::max(height, 1)),
      StoredLines(ScreenHeight + std::max(extraLines, 0)),
      Cells(static_cast<size_t>(StoredLines) * ScreenWidth, ' ') {}

char* TKConsole::RowCells(int row) {
    return Cells.data() + static_cast<size_t>((Top + row) % StoredLines) * ScreenWidth;
}

const char* TKConsole::RowCells(int row) const {
    return Cells.data() + static_cast<size_t>((Top + row) % StoredLines) * ScreenWidth;
}

void TKConsole::Write(std::string_view text) {
    const int column = Column;
    // The column moves by the text's length but stops at the last column: with width 80, column 75
    // and an 11-character text it ends at 79, while PutText stores only the 5 cells that fit.
    Column = std::min(Column + static_cast<int>(std::min<size_t>(text.size(), ScreenWidth)),
                      ScreenWidth - 1);
    PutText(Row, column, text);
}

void TKConsole::PutText(int row, int column, std::string_view text) {
    if (row < 0 || row >= ScreenHeight || column < 0)
        return;
    const int fits = std::clamp(ScreenWidth - column, 0, static_cast<int>(text.size()));
    char* cells = RowCells(row) + column;
    // Compared before copying, so writing the same text again raises no event.
    const bool changed = std::memcmp(cells, text.data(), fits) != 0;
    std::memcpy(cells, text.data(), fits);
    if (changed)
        OnLineChanged(row);
}

void TKConsole::WriteLn(std::string_view text) {
    const int column = Column;
    Write(text);
    Column = column;
    if (Row == ScreenHeight - 1)
        ScrollUp();
    else
        ++Row;
    Column = 0;
}

void TKConsole::ScrollUp() {
    Top = (Top + 1) % StoredLines;
    std::memset(RowCells(ScreenHeight - 1), ' ', ScreenWidth);
    OnScreenChanged();
}

void TKConsole::ClearScreen() {
    std::fill(Cells.begin(), Cells.end(), ' ');
    Column = 0;
    Row = 0;
    OnScreenChanged();
}

void TKConsole::ClearToEndOfLine() {
    char* cells = RowCells(Row);
    const bool changed =
        std::any_of(cells + Column, cells + ScreenWidth, [](char c) { return c != ' '; });
    std::fill(cells + Column, cells + ScreenWidth, ' ');
    if (changed)
        OnLineChanged(Row);
}

void TKConsole::SetCursorColumn(int column) {
    Column = std::clamp(column, 0, ScreenWidth - 1);
}

void TKConsole::SetCursor(int row, int column) {
    Row = std::clamp(row, 0, ScreenHeight - 1);
    SetCursorColumn(column);
}

std::string TKConsole::GetLine(int row) const {
    if (row < 0 || row >= ScreenHeight)
        return std::string(ScreenWidth, ' ');
    return std::string(RowCells(row), ScreenWidth);
}

void TKConsole::RunProgram(TKConsoleProgram& program, const std::string& arguments) {
    // The running program is kept, not ended. Run below is synchronous, and the program stays
    // current after it returns until EndProgram is called.
    if (Current)
        Suspended.push_back(Current);
    Current = &program;
    program.Owner = this;
    program.Mode = TKConsoleProgram::TInputMode::Program;
    program.Run(arguments);
}

void TKConsole::EndProgram() {
    if (Suspended.empty()) {
        Current = nullptr;
        return;
    }
    Current = Suspended.back();
    Suspended.pop_back();
}

bool TKConsole::ProcessInput() {
    bool taken = false;
    char key = 0;
    while (NextKey(key)) {
        taken = true;
        if (!Current)
            continue; // nothing runs that could take it
        TKConsoleProgram& program = *Current;
        // Read before KeyPress, because KeyPress clears the wait.
        const bool answer = program.WaitingForKey();
        program.KeyPress(key);
        // Stopping after the key that a ReadKey took lets that program resume before any later key
        // is handed out; those keys stay queued.
        if (answer)
            break;
    }
    if (taken)
        OnInputProcessed();
    return taken;
}

} // namespace corvid
