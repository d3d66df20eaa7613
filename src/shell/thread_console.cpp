/*
 * Connects a console running on a worker thread to the window thread. The console thread pulls
 * keys from PendingInput through TakeKey and sleeps in WaitForInput. The window thread queues
 * keys, pauses and stops, all under Lock, with InputQueued waking the waiter. HandOver copies each
 * screen change on the console thread, and Show applies it to Shown on the window thread,
 * notifying RowChanged for the rows to repaint. Once Stopping is set, the next key take, wait or
 * window call throws TConsoleStopped, which unwinds RunInterpreter and ends the thread.
 */
#include "shell/thread_console.h"

#include "shell/commands.h"

#include <exception>
#include <utility>

namespace corvid {

void TKThreadConsole::Idle() {
    Thread.WaitForInput();
}

void TKThreadConsole::RunOnWindowThread(const std::function<void()>& work) {
    Thread.RunOnWindowThread(work);
}

bool TKThreadConsole::NextKey(char& key) {
    return Thread.TakeKey(key);
}

TKThreadConsoleInterface::TKThreadConsoleInterface(TDispatcher& dispatcher, int width, int height,
                                                   int extraLines)
    : Dispatcher(dispatcher), Console(*this, width, height, extraLines), Worker(dispatcher) {
    Shown.Rows.assign(Console.Height(), std::string(Console.Width(), ' '));
    // Registered here, before Start launches the console thread.
    RegisterStandardCommands(CLI);
    Console.OnLineChanged = [this](int row) { HandOver(row); };
    Console.OnScreenChanged = [this] { HandOver(AllRows); };
    Console.OnInputProcessed = [this] { HandOver(NoRow); };
}

TKThreadConsoleInterface::~TKThreadConsoleInterface() {
    Stop();
}

void TKThreadConsoleInterface::Start() {
    {
        std::lock_guard guard(Lock);
        // Cleared before the worker runs, so a Start after a Stop does not throw at once.
        Stopping = false;
    }
    Worker.Start([this](const std::atomic<bool>&) { RunInterpreter(); });
}

void TKThreadConsoleInterface::Stop() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    // Woken before Worker.Stop, so a thread blocked in WaitForInput sees Stopping and unwinds by
    // throwing.
    InputQueued.notify_all();
    Worker.Stop();
}

void TKThreadConsoleInterface::RunInterpreter() {
    try {
        Console.RunProgram(CLI, "");
        for (;;) {
            try {
                // ProcessInput returns false only when it took no key, so Idle sleeps only on an
                // empty or paused queue.
                if (!Console.ProcessInput())
                    Console.Idle();
            } catch (const std::exception& error) {
                // A key whose handling failed is lost; the shell goes on with the next.
                Console.WriteLn(error.what());
            }
        }
    } catch (const TConsoleStopped&) {
    }
}

void TKThreadConsoleInterface::QueueKeys(std::string_view codes) {
    {
        std::lock_guard guard(Lock);
        PendingInput += codes;
    }
    InputQueued.notify_all();
}

void TKThreadConsoleInterface::SetSuspended(bool suspended) {
    {
        std::lock_guard guard(Lock);
        // Waking the waiter makes it recheck: a resume with keys queued lets it go on, and a pause
        // keeps it asleep.
        Paused = suspended;
    }
    InputQueued.notify_all();
}

bool TKThreadConsoleInterface::Suspended() const {
    std::lock_guard guard(Lock);
    return Paused;
}

bool TKThreadConsoleInterface::Settled() const {
    std::lock_guard guard(Lock);
    // True while the console thread sleeps in WaitForInput with no key it may take; keys queued
    // during a pause do not count.
    return Waiting && (Paused || PendingInput.empty());
}

bool TKThreadConsoleInterface::TakeKey(char& key) {
    std::lock_guard guard(Lock);
    // Checked before the queue, so a stop wins over queued keys; the throw leaves ProcessInput in
    // the middle of its loop.
    if (Stopping)
        throw TConsoleStopped{};
    // While paused, keys stay queued in their order.
    if (Paused || PendingInput.empty())
        return false;
    key = PendingInput.front();
    PendingInput.erase(0, 1);
    return true;
}

void TKThreadConsoleInterface::WaitForInput() {
    std::unique_lock guard(Lock);
    Waiting = true;
    InputQueued.wait(guard, [this] { return Stopping || (!Paused && !PendingInput.empty()); });
    Waiting = false;
    if (Stopping)
        throw TConsoleStopped{};
}

void TKThreadConsoleInterface::RunOnWindowThread(const std::function<void()>& work) {
    // When RunAndWait reports false, the work is taken as not run and the console thread unwinds.
    if (!Dispatcher.RunAndWait(work))
        throw TConsoleStopped{};
}

// The rows are read here, on the console thread that changes them, and copied over.
void TKThreadConsoleInterface::HandOver(int row) {
    std::vector<std::string> rows;
    if (row == AllRows)
        for (int index = 0; index < Console.Height(); ++index)
            rows.push_back(Console.GetLine(index));
    else if (row >= 0)
        rows.push_back(Console.GetLine(row));
    const int column = Console.CursorColumn();
    const int cursorRow = Console.CursorRow();
    // The lambda refers to these locals, which live until RunOnWindowThread returns.
    RunOnWindowThread([&] { Show(row, std::move(rows), column, cursorRow); });
}

void TKThreadConsoleInterface::Show(int row, std::vector<std::string> rows, int column,
                                    int cursorRow) {
    if (row == AllRows)
        Shown.Rows = std::move(rows);
    else if (row >= 0)
        Shown.Rows[row] = std::move(rows.front());
    const int oldCursorRow = Shown.CursorRow;
    const bool cursorMoved = column != Shown.CursorColumn || cursorRow != oldCursorRow;
    Shown.CursorColumn = column;
    Shown.CursorRow = cursorRow;
    if (row != NoRow)
        RowChanged.Notify(row);
    // A cursor move repaints both the row it left and the row it reached: going from (3,10) to
    // (4,0) notifies rows 3 and 4. After AllRows, every row has already been notified.
    if (cursorMoved && row != AllRows) {
        RowChanged.Notify(oldCursorRow);
        if (cursorRow != oldCursorRow)
            RowChanged.Notify(cursorRow);
    }
}

} // namespace corvid
