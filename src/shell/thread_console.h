#pragma once

#include "foundation/dispatcher.h"
#include "foundation/notifier.h"
#include "foundation/worker_thread.h"
#include "shell/console.h"
#include "shell/interpreter.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TKThreadConsoleInterface;

// What the window shows of the console: a copy of its rows and cursor that only the console
// thread's hand-overs change.
struct TConsoleScreen {
    std::vector<std::string> Rows;
    int CursorColumn = 0;
    int CursorRow = 0;
};

// A console whose keys come from the thread object's queue and whose window-thread work goes
// through its dispatcher.
class TKThreadConsole : public TKConsole {
public:
    TKThreadConsole(TKThreadConsoleInterface& thread, int width, int height, int extraLines)
        : TKConsole(width, height, extraLines), Thread(thread) {}

    void Idle() override;
    void RunOnWindowThread(const std::function<void()>& work) override;

protected:
    bool NextKey(char& key) override;

private:
    TKThreadConsoleInterface& Thread;
};

// The shell's thread: it owns the console, the interpreter with the standard commands and the
// queue of keys, and runs the interpreter until it is stopped. Every change of the screen is
// handed to the window thread, which keeps the copy the pane paints; the console thread waits
// until the copy has taken it.
//
// Threads: QueueKeys, SetSuspended and Settled from any thread; everything else on the window
// thread (the dispatcher's). Stopping never deadlocks: the stop flag releases a thread waiting
// for keys, the dispatcher releases one waiting for a hand-over, and only then the join waits.
class TKThreadConsoleInterface {
public:
    static constexpr int AllRows = -1;

    TKThreadConsoleInterface(TDispatcher& dispatcher, int width = 80, int height = 25,
                             int extraLines = 0);
    ~TKThreadConsoleInterface();
    TKThreadConsoleInterface(const TKThreadConsoleInterface&) = delete;
    TKThreadConsoleInterface& operator=(const TKThreadConsoleInterface&) = delete;

    // For registering more commands, before Start.
    TKConsoleCLI& Interpreter() { return CLI; }

    // The banner and the first prompt, then the keys as they come.
    void Start();
    void Stop();

    // Key codes for the console thread, in order.
    void QueueKeys(std::string_view codes);
    // A suspended shell takes no keys; they wait in the queue until it resumes.
    void SetSuspended(bool suspended);
    bool Suspended() const;
    // The console thread waits with nothing it may do: no key queued, or suspended.
    bool Settled() const;

    const TConsoleScreen& Screen() const { return Shown; }
    // A row of the copy changed, or AllRows.
    TNotifier<int> RowChanged;

private:
    friend class TKThreadConsole;
    static constexpr int NoRow = -2;

    TDispatcher& Dispatcher;
    TKThreadConsole Console;
    TKConsoleCLI CLI;
    TConsoleScreen Shown;

    mutable std::mutex Lock;
    std::condition_variable InputQueued;
    std::string PendingInput;
    bool Stopping = false;
    bool Paused = false;
    bool Waiting = false;

    TWorkerThread Worker;

    // Console thread.
    void RunInterpreter();
    bool TakeKey(char& key);
    void WaitForInput();
    void HandOver(int row);
    void RunOnWindowThread(const std::function<void()>& work);
    // Window thread.
    void Show(int row, std::vector<std::string> rows, int column, int cursorRow);
};

} // namespace corvid
