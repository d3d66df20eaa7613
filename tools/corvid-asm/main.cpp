// corvid-asm: Corvid's 68HC11 assembler on the command line, for build scripts, editors and
// continuous integration. It assembles a file with the same library as the IDE, reading it into
// the lines the IDE's editor would show.

#include "command_line.h"
#include "line_map.h"

#include "assembler/hc11_assembler.h"
#include "assembler/merged_listing.h"
#include "assembler/s19_output.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/file_stream.h"
#include "parsing/source_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvid {
namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitAssemblyFailed = 1;
constexpr int ExitUsageOrFileError = 2;

// "-" names standard input as the source, and standard output as an output.
constexpr std::string_view StandardStream = "-";
constexpr const char* StandardInputName = "<stdin>";

// Ends the process once everything is written, without taking apart what the assembly built:
// the kernel takes the memory back at once, where freeing a large document line by line and
// the labels one by one costs a good part of a short run.
[[noreturn]] void ExitAtOnce(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// The whole text in as few writes as the descriptor takes: a message never reaches the terminal
// in pieces, nor interleaved with another program's under make -j.
void WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

int FileError(const std::string& text) {
    WriteAll(STDERR_FILENO, "corvid-asm: " + text + "\n");
    return ExitUsageOrFileError;
}

bool IsStandardStream(const std::string& name) {
    return name == StandardStream;
}

std::string DefaultOutputFile(const std::string& sourceFile) {
    if (IsStandardStream(sourceFile))
        return std::string(StandardStream);
    return PathWithoutExtension(sourceFile) + ".s19";
}

// The messages of an assembly on standard error, whole lines at a time: they are gathered into
// writes no larger than a pipe takes in one piece, so that none is torn apart or mixed with
// another program's under make -j, and a source with a message on every line costs few writes.
class TMessageOutput {
public:
    explicit TMessageOutput(std::string sourceName) : SourceName(std::move(sourceName)) {}
    ~TMessageOutput() { Flush(); }
    TMessageOutput(const TMessageOutput&) = delete;
    TMessageOutput& operator=(const TMessageOutput&) = delete;

    // A message in an included file names that file.
    void Add(const std::string& message, std::string_view file, int line, int column) {
        std::string text = file.empty() ? SourceName : std::string(file);
        if (line >= 1 && column >= 1)
            text += ':' + std::to_string(line) + ':' + std::to_string(column);
        text += ": " + message + "\n";
        if (Pending.size() + text.size() > PIPE_BUF)
            Flush();
        Pending += text;
    }
    void Flush() {
        std::cout.flush(); // what went to standard output before stays before
        WriteAll(STDERR_FILENO, Pending);
        Pending.clear();
    }

private:
    std::string SourceName;
    std::string Pending;
};

// Standard input cannot seek: it is read whole first.
std::string ReadStandardInput() {
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EInOutError(
                "Cannot read standard input: " + std::generic_category().message(errno), errno);
        if (got == 0)
            return bytes;
        bytes.append(block, static_cast<size_t>(got));
    }
}

// Two names of one file: the same file on disk, or the same path once links and dots are
// resolved (for an output that does not exist yet).
bool SameFile(const std::string& first, const std::string& second) {
    struct stat a;
    struct stat b;
    if (::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    std::error_code ignored;
    return std::filesystem::weakly_canonical(first, ignored) ==
           std::filesystem::weakly_canonical(second, ignored);
}

// Why these outputs cannot be written; empty when they can. An output over the source would
// destroy it, and two outputs on one standard output would be mixed into one stream.
std::string OutputProblem(const TAsmCommandLine& commandLine, const std::string& outputFile) {
    const std::pair<const char*, std::string> outputs[] = {
        {"the S19 output", outputFile},
        {"the listing", commandLine.ListingFile},
        {"the line map", commandLine.LineMapFile}};
    int toStandardOutput = 0;
    for (size_t index = 0; index < std::size(outputs); ++index) {
        const auto& [what, name] = outputs[index];
        if (name.empty())
            continue;
        if (IsStandardStream(name)) {
            ++toStandardOutput;
            continue;
        }
        if (!IsStandardStream(commandLine.SourceFile) && SameFile(name, commandLine.SourceFile))
            return std::string(what) + " " + name + " is the source file itself";
        for (size_t other = 0; other < index; ++other)
            if (!outputs[other].second.empty() && !IsStandardStream(outputs[other].second) &&
                SameFile(name, outputs[other].second))
                return std::string(what) + " and " + outputs[other].first + " are both " + name;
    }
    if (toStandardOutput > 1)
        return "only one of the S19 output, the listing and the line map can go to standard "
               "output";
    return {};
}

// Where the listing lines go: nowhere, standard output, or a file replaced once complete.
class ListingOutput {
public:
    explicit ListingOutput(const std::string& fileName) {
        if (!fileName.empty() && !IsStandardStream(fileName))
            File = std::make_unique<TSafeFileWriter>(fileName, 64 * 1024, TDurability::Regenerable);
        ToStandardOutput = IsStandardStream(fileName);
    }
    bool Wanted() const { return File || ToStandardOutput; }
    void Add(const std::string& line) {
        if (File)
            File->Stream().WriteUnixLine(line);
        else if (ToStandardOutput)
            std::cout << line << '\n';
    }
    void Commit() {
        if (File)
            File->Commit();
    }

private:
    std::unique_ptr<TSafeFileWriter> File;
    bool ToStandardOutput = false;
};

// Reads the source as the IDE's editor loads a file; on failure returns the exit status to end
// with.
std::optional<int> LoadSource(const TAsmCommandLine& commandLine,
                              std::optional<TSourceFile>& source) {
    const bool fromStandardInput = IsStandardStream(commandLine.SourceFile);
    const std::string shown = fromStandardInput ? StandardInputName : commandLine.SourceFile;
    try {
        source = fromStandardInput
                     ? TSourceFile::FromBytes(ReadStandardInput(), commandLine.TabSize, shown)
                     : TSourceFile::Load(commandLine.SourceFile, commandLine.TabSize);
    } catch (const EProtectedFile& error) {
        return FileError(std::string(error.what()) + "; open it in Corvid to assemble it");
    } catch (const Error& error) {
        return FileError(error.what());
    }
    return std::nullopt;
}

int Run(const TAsmCommandLine& commandLine) {
    const std::string outputFile = commandLine.OutputFile.empty()
                                       ? DefaultOutputFile(commandLine.SourceFile)
                                       : commandLine.OutputFile;
    if (const std::string problem = OutputProblem(commandLine, outputFile); !problem.empty())
        return FileError(problem);
    std::optional<TSourceFile> document;
    if (const auto failed = LoadSource(commandLine, document))
        return *failed;
    const std::string sourceName =
        IsStandardStream(commandLine.SourceFile) ? StandardInputName : commandLine.SourceFile;

    std::unique_ptr<ListingOutput> listing;
    std::unique_ptr<ListingOutput> lineMap;
    try {
        listing = std::make_unique<ListingOutput>(commandLine.ListingFile);
        lineMap = std::make_unique<ListingOutput>(commandLine.LineMapFile);
    } catch (const Error& error) {
        return FileError("cannot write: " + std::string(error.what()));
    }
    THC11Assembler assembler;
    assembler.CompatibilityMode = commandLine.CompatibilityMode;
    assembler.CaseSensitiveSymbols = commandLine.CaseSensitiveSymbols;
    const TAsmSource source{*document,
                            IsStandardStream(commandLine.SourceFile) ? std::string()
                                                                     : commandLine.SourceFile,
                            commandLine.IncludeDirectories, commandLine.TabSize};
    // The listing file keeps every code byte; the IDE's pane keeps its column.
    TMergedListing merger(
        assembler.AssembledLines(), [&](const std::string& line) { listing->Add(line); },
        TCodeColumn::Continued);
    merger.Begin(sourceName);

    TMessageOutput messages(sourceName);
    const auto printMessage = [&](const std::string& message, TAsmMessageKind,
                                  const TAsmPlace& place) {
        messages.Add(message, place.File, place.Line, place.Column);
    };
    const auto mergeListing = [&](TAsmInfoKind kind, int line, const TAsmInfoData& data) {
        // The line map counts the lines of the source file itself.
        if (kind == TAsmInfoKind::Listing && lineMap->Wanted() && data.File.empty())
            if (const std::string entry = LineMapEntry(line, data.Text); !entry.empty())
                lineMap->Add(entry);
        if (kind == TAsmInfoKind::Listing)
            merger.AddListing(data.ListedLine, data.Text);
        else if (kind == TAsmInfoKind::EndOfCode)
            merger.EndOfCode();
    };
    const TAsmInfoEvent onInfo =
        listing->Wanted() || lineMap->Wanted() ? TAsmInfoEvent(mergeListing) : nullptr;
    bool succeeded = false;
    try {
        if (IsStandardStream(outputFile)) {
            std::string s19;
            succeeded = assembler.Assemble(
                source, [&](const TS19Records& records) { s19 = records.Text(); }, printMessage,
                onInfo);
            std::cout.flush();
            WriteAll(STDOUT_FILENO, s19);
        } else {
            succeeded = assembler.Assemble(source, outputFile, printMessage, onInfo);
        }
    } catch (const Error& error) {
        messages.Flush();
        return FileError("cannot write " + outputFile + ": " + error.what());
    }
    if (!succeeded && !assembler.CompatibilityMode &&
        AssemblesInCompatibilityMode(source, assembler.CaseSensitiveSymbols))
        messages.Add("Hint:This source assembles with --compat (compatibility mode)", {}, 0, 0);
    messages.Flush();
    try {
        listing->Commit();
        lineMap->Commit();
    } catch (const Error& error) {
        return FileError("cannot write: " + std::string(error.what()));
    }
    ExitAtOnce(succeeded ? ExitSuccess : ExitAssemblyFailed);
}

} // namespace
} // namespace corvid

int main(int argc, char** argv) {
    using namespace corvid;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto commandLine = ParseAsmCommandLine(arguments, error);
    if (!commandLine) {
        std::cerr << "corvid-asm: " << error << "\nTry 'corvid-asm --help'.\n";
        return ExitUsageOrFileError;
    }
    if (commandLine->ShowHelp) {
        std::cout << AsmUsageText;
        return ExitSuccess;
    }
    if (commandLine->ShowVersion) {
        std::cout << "corvid-asm " CORVID_VERSION "\n";
        return ExitSuccess;
    }
    try {
        return Run(*commandLine);
    } catch (const std::exception& failure) {
        std::cerr << "corvid-asm: internal error: " << failure.what() << "\n";
        return ExitUsageOrFileError;
    }
}
