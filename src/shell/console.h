#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// Key codes between the Shell pane and the programs; every other code is a typed character.
inline constexpr char ckLeft = 0;
inline constexpr char ckRight = 1;
inline constexpr char ckUp = 2;
inline constexpr char ckDown = 3;
inline constexpr char ckDelete = 4;
inline constexpr char ckHome = 5;
inline constexpr char ckEnd = 6;
inline constexpr char ckBackspace = 8;
inline constexpr char ckEnter = 13;
inline constexpr char ckEscape = 27;

// Unwinds a program that waits for input or for the window thread once the shell is ending.
// Not an error: nothing reports it, the console thread's loop ends on it.
struct TConsoleStopped {};

class TKConsole;

// Base of everything that runs in a console: the interpreter and each command.
// Threads: the console thread only.
class TKConsoleProgram {
public:
    TKConsoleProgram() = default;
    TKConsoleProgram(const TKConsoleProgram&) = delete;
    TKConsoleProgram& operator=(const TKConsoleProgram&) = delete;
    virtual ~TKConsoleProgram() = default;

    virtual void Run(const std::string& arguments) = 0;
    // A key for this program: the answer to ReadKey while it waits for one, else HandleKey.
    void KeyPress(char key);
    bool WaitingForKey() const { return Mode == TInputMode::OneKey; }

protected:
    virtual void HandleKey(char /*key*/) {}
    // Waits for the next key and returns it; other programs' keys wait their turn.
    char ReadKey();
    TKConsole& Console() const;

private:
    friend class TKConsole;
    enum class TInputMode { Program, OneKey };

    TKConsole* Owner = nullptr;
    TInputMode Mode = TInputMode::Program;
    char Answer = 0;
};

// A character screen of Width x Height cells kept as a ring of lines: screen row r is stored
// line (Top + r) modulo the stored line count, so scrolling moves Top and blanks one line.
// Programs run on it one inside the other: the current one takes the keys.
//
// Threads: the console thread only. What the screen shows reaches the window thread through
// the events, which a threaded console hands over (see TKThreadConsoleInterface).
class TKConsole {
public:
    explicit TKConsole(int width = 80, int height = 25, int extraLines = 0);
    TKConsole(const TKConsole&) = delete;
    TKConsole& operator=(const TKConsole&) = delete;
    virtual ~TKConsole() = default;

    int Width() const { return ScreenWidth; }
    int Height() const { return ScreenHeight; }
    int CursorColumn() const { return Column; }
    int CursorRow() const { return Row; }

    // Puts the text at the cursor (what passes the last column is dropped) and moves the
    // cursor column by the text's length.
    void Write(std::string_view text);
    // Puts the text into the row from the column (what passes the last column is dropped);
    // the cursor stays where it is.
    void PutText(int row, int column, std::string_view text);
    // Puts the text at the cursor without moving it, then goes to column 0 of the next row,
    // scrolling when the cursor is on the last row.
    void WriteLn(std::string_view text);
    void ClearScreen();
    void ClearToEndOfLine();
    void SetCursorColumn(int column);
    // Both clamped into the screen.
    void SetCursor(int row, int column);
    // Width characters.
    std::string GetLine(int row) const;

    // The program runs at once; the one running so far takes the keys again after EndProgram.
    void RunProgram(TKConsoleProgram& program, const std::string& arguments);
    void EndProgram();
    TKConsoleProgram* CurrentProgram() const { return Current; }

    // Hands queued keys to the current program, the oldest first, and stops after a key that
    // a waiting ReadKey took; false when no key was queued.
    bool ProcessInput();
    // Waits until a key is queued. Throws TConsoleStopped when the shell ends.
    virtual void Idle() = 0;
    // Runs work on the window thread and waits for it. Throws TConsoleStopped when the shell
    // ends before it ran.
    virtual void RunOnWindowThread(const std::function<void()>& work) = 0;

    // A cell of the row changed.
    std::function<void(int row)> OnLineChanged = [](int) {};
    // Every row changed: cleared or scrolled.
    std::function<void()> OnScreenChanged = [] {};
    // The queued keys were taken; the cursor may have moved.
    std::function<void()> OnInputProcessed = [] {};

protected:
    // The oldest queued key; false when none waits.
    virtual bool NextKey(char& key) = 0;

private:
    const int ScreenWidth;
    const int ScreenHeight;
    const int StoredLines;
    std::string Cells; // StoredLines x ScreenWidth
    int Top = 0;
    int Column = 0;
    int Row = 0;
    TKConsoleProgram* Current = nullptr;
    // Programs wait here while the ones they started run; none of them is owned.
    std::vector<TKConsoleProgram*> Suspended;

    char* RowCells(int row);
    const char* RowCells(int row) const;
    void ScrollUp();
};

} // namespace corvid
