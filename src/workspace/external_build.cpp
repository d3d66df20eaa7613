/*
 * Runs the build script under /bin/sh with the current buffer's file name and turns its output
 * file into messages and code marks. Start saves all buffers, notes the start time and the id of
 * the buffer being built, then launches the process. The Assemble command then sets up a repeating
 * timer that calls Poll until the process has ended, and Poll reads the output and reports the
 * result in the status line. The built buffer is held by id and reset when that buffer closes, so
 * a buffer closed during the build is left untouched.
 */
#include "workspace/external_build.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/file_names.h"
#include "foundation/file_stream.h"
#include "platform/data_paths.h"
#include "workspace/buffer_list.h"
#include "workspace/build_output.h"
#include "workspace/command_router.h"
#include "workspace/message_list.h"
#include "workspace/workspace_host.h"

#include <cstdio>

namespace corvid {

namespace {

// Buffer size used when reading the output file line by line.
constexpr int OutputBufferSize = 2048;
constexpr int BuildPollInterval = 100; // ms

// Collects lines until ReadLine no longer returns a positive count.
std::vector<std::string> ReadLines(const std::string& fileName) {
    TBufFileStream file(fileName, OutputBufferSize, FileMode::OpenRead);
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line) > 0)
        lines.push_back(line);
    return lines;
}

// Two decimals for the status line: 3.14159 becomes "3.14".
std::string Seconds(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace

TExternalBuild::TExternalBuild(TBufferList& buffers, TMessageList& messages,
                               const TWorkspaceHost& host)
    : Buffers(buffers), Messages(messages), Host(host),
      BuiltClosing(Buffers.Closing.Subscribe([this](TBufferId closing) {
          // Keeps Built from naming a buffer that no longer exists; the subscription lives as long
          // as this object through BuiltClosing.
          if (closing == Built)
              Built = NoBuffer;
      })) {}

std::string TExternalBuild::OutputFile() const {
    return DirectoryOf(ScriptPath) + "compile.out";
}

void TExternalBuild::Start() {
    // Saves first so the script reads what the user sees in the editor.
    Buffers.SaveAll();
    StartTime = std::chrono::steady_clock::now();
    const TTextEditorFile& built = Buffers.CurrentBuffer();
    // Built is set even when the launch below fails.
    Built = Buffers.IdOf(built);
    const std::string directory = DirectoryOf(ScriptPath);
    // An empty script path short-circuits, so no process is started without a script; either
    // failure shows the same error.
    if (ScriptPath.empty() || !Process.Start("/bin/sh", {ScriptPath, built.FileName}, directory)) {
        Host.Status.ShowStatus("Error Running \"" + ScriptPath + "\"");
        return;
    }
    Host.Status.ShowStatus("Compiling...");
}

bool TExternalBuild::Poll() {
    if (!Process.Running() || !Process.Poll())
        return false;
    // Built may be NoBuffer by now, when the buffer was closed mid-build; the index is then
    // negative and the output is read with no buffer.
    const int builtIndex = Buffers.IndexOfId(Built);
    const bool succeeded =
        ReadOutput(OutputFile(), builtIndex >= 0 ? &Buffers.Buffer(builtIndex) : nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - StartTime).count();
    if (succeeded)
        Host.View.FocusEditor();
    else
        Host.View.ShowPane("Messages", true);
    // For example "Compiled OK In (1.25) Seconds".
    Host.Status.ShowStatus((succeeded ? "Compiled OK In (" : "Compile Failed In (") +
                           Seconds(seconds) + ") Seconds");
    return true;
}

bool TExternalBuild::ReadOutput(const std::string& outputFile, TTextEditorFile* built) {
    // Both lists are cleared first, so each build replaces what the previous one reported.
    Messages.ClearMessages();
    Messages.ClearMakeOutput();
    const std::vector<std::string> lines = ReadLines(outputFile);
    Messages.AddMakeOutput(lines);
    const std::string moduleName = built ? FileNameOnly(built->FileName) : std::string();
    const TBuildOutput output = ParseBuildOutput(lines, moduleName);
    for (const TBuildMessage& found : output.Messages) {
        auto* message = new TMessageEntry;
        message->SetPosition(found.Line, found.Column);
        message->Message = found.Text;
        message->ModuleName = found.ModuleName;
        // Messages point back to the built buffer by id, or to no buffer when it was closed.
        message->Source = built ? Buffers.IdOf(*built) : NoBuffer;
        Messages.AddMessage(message);
    }
    if (built) {
        // Only symbol bookmarks are dropped before the new ones go in, so marks from earlier
        // builds do not pile up while the user's other bookmarks stay.
        built->Bookmarks.DeleteWhere([](const TTextEditorBookmark* bookmark) {
            return dynamic_cast<const THC11SymbolBookmark*>(bookmark) != nullptr;
        });
        TTextEditor* editor = &Buffers.EditorControl();
        for (const TCodeMark& mark : output.Marks)
            built->Bookmarks.Add(new THC11SymbolBookmark(editor, mark.Line, mark.Address));
        // Repaints the editor so the new marks show at once.
        editor->InvalidateAll();
    }
    return output.Succeeded;
}

void TExternalBuild::BindCommands(TCommandRouter& router) {
    router.Bind("Obsolete.Assemble", [this, &router] {
        // The script is looked up again on each run; when none is found the path is empty and
        // Start reports the error.
        ScriptPath = FindWritableDataFile("compile.sh").value_or("");
        Start();
        // The timer is set only when the process actually started.
        if (Running())
            Host.View.Repeat(BuildPollInterval, [this, &router] {
                bool finished = true;
                // finished starts true, so if the guarded call does not complete the assignment
                // the callback yields false; it yields true only while the build is still going.
                router.Guarded([&] { finished = Poll() || !Running(); });
                return !finished;
            });
    });
}

} // namespace corvid
