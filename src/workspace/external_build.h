#pragma once

#include "platform/child_process.h"
#include "workspace/buffer_list.h"
#include "workspace/workspace_host.h"

#include <chrono>
#include <functional>
#include <string>

namespace corvid {

class TCommandRouter;
class TMessageList;

class TTextEditorFile;

// The external build: the build script "compile.sh" run with /bin/sh on the current file,
// whose output "compile.out" (beside the script) becomes messages and code marks when it ends.
// The window polls it from a timer while it runs.
class TExternalBuild {
public:
    TExternalBuild(TBufferList& buffers, TMessageList& messages, const TWorkspaceHost& host);

    // The script to run; found along the data directories by the window.
    std::string ScriptPath;

    // "Obsolete > Assemble": saves the modified buffers and starts the script.
    void Start();
    bool Running() const { return Process.Running(); }
    // True once when the script has ended and its output is read; the user then looks at the
    // editor, or at the messages when the build failed.
    bool Poll();

    // The output lines of a finished script read into the message list and the marks of the
    // buffer that was built; true when no line was a message.
    bool ReadOutput(const std::string& outputFile, TTextEditorFile* built);

    // The build through the external script.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TMessageList& Messages;
    TWorkspaceHost Host;
    TChildProcess Process;
    std::chrono::steady_clock::time_point StartTime;
    TBufferId Built = NoBuffer; // the buffer the build was started on
    TSubscription BuiltClosing;

    std::string OutputFile() const;
};

} // namespace corvid
