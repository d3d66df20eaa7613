/*
 * Implements the shell's built-in commands (cd, dir, del, type, mem and the rest) as
 * TKConsoleCommand subclasses, which RegisterStandardCommands hands to the shell under their
 * names. Each Execute reads positional arguments with GetParam, resolves paths with the shell's
 * FullPathOf and writes to the console. Run wraps Execute so that the console's EndProgram always
 * follows it. The file commands share one path: NormalisedMask turns the argument into a mask,
 * MatchingEntries lists what matches, and LocalText and Grouped format times and sizes through the
 * C library's locale.
 */
#include "shell/commands.h"

#include "foundation/directory_scan.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/file_stream.h"
#include "foundation/text_fields.h"
#include "foundation/text_search.h"
#include "platform/memory_statistics.h"
#include "platform/volume_information.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

namespace corvid {

namespace fs = std::filesystem;

void TKConsoleCommand::Run(const std::string& arguments) {
    // The guard's destructor calls EndProgram after Execute returns, and also when Execute throws.
    struct TEnd {
        TKConsole& Console;
        ~TEnd() { Console.EndProgram(); }
    } end{Console()};
    Execute(arguments);
}

namespace {

constexpr int NanosecondsPerSecond = 1'000'000'000;

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The argument as a file mask: nothing means every entry, a directory every entry in it, a
// name without extension any extension.
std::string NormalisedMask(const TKConsoleCLI& shell, std::string path) {
    if (path.empty())
        return "*.*";
    // The directory test uses the resolved path, but the mask keeps the user's form, so names
    // built from it read as typed.
    if (IsDirectory(shell.FullPathOf(path))) {
        if (path.back() != '/')
            path += '/';
        return path + "*.*";
    }
    if (ExtensionOf(path).empty())
        path += ".*";
    return path;
}

// A switch is '/' and one letter; anything longer after a '/' is an absolute path.
bool IsSwitch(const std::string& parameter) {
    // For example "/w" is a switch, while "/usr" and "/" are not.
    return parameter.size() == 2 && parameter[0] == '/' &&
           std::isalpha(static_cast<unsigned char>(parameter[1]));
}

bool MatchesEveryFile(const std::string& mask) {
    return FileNameOnly(mask) == "*.*";
}

struct TEntry {
    std::string Name;
    bool Directory = false;
    int64_t Size = 0;
    int64_t Time = 0; // nanoseconds since the epoch
};

std::optional<TEntry> EntryOf(const std::string& path, const std::string& name) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // stat follows symlinks, so a link to a directory lists as a directory. The modification time
    // joins seconds and nanoseconds into one count.
    return TEntry{name, S_ISDIR(status.st_mode), status.st_size,
                  status.st_mtim.tv_sec * int64_t{NanosecondsPerSecond} + status.st_mtim.tv_nsec};
}

// The entries of the mask's directory that match it, in name order; the directory's own "."
// and ".." too, when listing directories.
std::vector<TEntry> MatchingEntries(const TKConsoleCLI& shell, const std::string& mask,
                                    bool withDirectories) {
    const std::string directory = shell.FullPathOf(DirectoryOf(mask));
    const std::string pattern = FileNameOnly(mask);
    std::vector<TEntry> entries;
    if (withDirectories) {
        // These two are added ahead of the found entries, each only when the pattern matches it
        // and stat succeeds.
        for (const char* name : {".", ".."})
            if (MatchesMaskList(name, pattern) > 0)
                if (const auto entry = EntryOf(directory + "/" + name, name))
                    entries.push_back(*entry);
    }
    TObjectList<TFileInfo> found;
    // At the root the slash is not doubled: "/" stays "/", while "/home" becomes "/home/".
    const std::string prefix = directory == "/" ? directory : directory + "/";
    FindFiles(prefix, pattern, faHidden | (withDirectories ? faDirectory : 0), found, false);
    for (int index = 0; index < found.Count(); ++index) {
        const TFileInfo& info = *found[index];
        const bool isDirectory = (info.Attr & faDirectory) != 0;
        // Directories are dropped here when only files are wanted, whatever FindFiles returned.
        if (isDirectory && !withDirectories)
            continue;
        entries.push_back({FileNameOnly(info.FullName), isDirectory, info.Size, info.Time});
    }
    return entries;
}

// The C library's idea of the system's formats: the program takes its locale from the
// environment at start.
std::string LocalText(int64_t nanoseconds, const char* format) {
    const auto seconds = static_cast<std::time_t>(nanoseconds / NanosecondsPerSecond);
    std::tm local{};
    // A time localtime_r cannot convert prints as "?". strftime returns 0 when the text does not
    // fit, which gives an empty string.
    if (!::localtime_r(&seconds, &local))
        return "?";
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Digits grouped in thousands, right-aligned in width.
std::string Grouped(uint64_t value, int width) {
    const char* separator = std::localeconv()->thousands_sep;
    // The C locale's separator is empty, so a comma stands in.
    const std::string mark = separator && *separator ? separator : ",";
    std::string digits = std::to_string(value);
    // 1234567 gets marks before index 4 and then index 1, giving "1,234,567". Inserting from the
    // right keeps the earlier positions valid.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, mark);
    // Padding never truncates: a number wider than width is returned whole.
    return PadLeft(digits, std::max(width, static_cast<int>(digits.size())));
}

std::string HexText(uint32_t value) {
    char text[16];
    // Lowercase hex, with no prefix or padding.
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

class TEcho : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        Console().WriteLn("");
        Console().WriteLn(arguments);
        Console().WriteLn("");
    }
};

class TChangeDirectory : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        const std::string path = GetParam(arguments, 1);
        Console().WriteLn("");
        if (path.empty()) {
            Console().WriteLn(Shell.CurrentDirectory());
        } else {
            const std::string full = Shell.FullPathOf(path);
            // The target must be a directory the user may enter. Anything else leaves the current
            // directory unchanged.
            if (IsDirectory(full) && ::access(full.c_str(), X_OK) == 0)
                Shell.SetCurrentDirectory(full);
            else
                Console().WriteLn("Invalid Path " + Quoted(path));
        }
        Console().WriteLn("");
    }
};

class TDirectory : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        std::string path;
        bool wide = false;
        // Parameters are read until the first empty one. The last non-switch is the path, /W in
        // either case selects wide output, and other switches are ignored.
        for (int n = 1; !GetParam(arguments, n).empty(); ++n) {
            const std::string parameter = GetParam(arguments, n);
            if (!IsSwitch(parameter))
                path = parameter;
            else if (std::toupper(static_cast<unsigned char>(parameter[1])) == 'W')
                wide = true;
        }
        const std::string mask = NormalisedMask(Shell, path);
        TKConsole& console = Console();
        console.WriteLn("");
        console.WriteLn("");
        // The volume line describes the current directory, not the listed one.
        const auto volume = VolumeInformationOf(Shell.CurrentDirectory());
        if (volume)
            console.WriteLn("Volume " + volume->Label + " is " + volume->FileSystem +
                            "   Serial Number " + HexText(volume->SerialNumber));
        const std::vector<TEntry> entries = MatchingEntries(Shell, mask, true);
        if (entries.empty())
            console.WriteLn("File not found " + Quoted(mask));
        else
            console.WriteLn("Directory of " + Shell.FullPathOf(mask));
        console.WriteLn("");
        WriteEntries(entries, wide);
        // Directories add nothing to the byte total, while the File(s) count covers every listed
        // entry, "." and ".." included.
        uint64_t total = 0;
        for (const TEntry& entry : entries)
            total += entry.Directory ? 0 : static_cast<uint64_t>(entry.Size);
        console.WriteLn("");
        console.WriteLn(Grouped(total, 15) + " Bytes in " + std::to_string(entries.size()) +
                        " File(s)");
        if (volume)
            console.WriteLn(Grouped(volume->FreeBytes, 15) + " of " +
                            Grouped(volume->SizeBytes, 1) + " Bytes Free");
        console.WriteLn("");
    }

private:
    void WriteEntries(const std::vector<TEntry>& entries, bool wide) {
        std::vector<std::string> names;
        size_t longest = 0;
        // Names as they are: on Linux a name in other letters is another name, which `cd`
        // would not find.
        for (const TEntry& entry : entries) {
            // Directory names are bracketed before widths are measured, so the column fits the
            // longest bracketed name.
            std::string name = entry.Directory ? "[" + entry.Name + "]" : entry.Name;
            longest = std::max(longest, name.size());
            names.push_back(std::move(name));
        }
        // The column is at least 15 characters wide, or as wide as the longest name.
        const int column = std::max(15, static_cast<int>(longest));
        TKConsole& console = Console();
        if (!wide) {
            for (size_t index = 0; index < entries.size(); ++index) {
                const TEntry& entry = entries[index];
                // Each row holds the name, then the size right-aligned or <DIR> in 10 characters,
                // then the locale's date and time in 12 each.
                console.WriteLn(PadRight(names[index], column) +
                                (entry.Directory ? PadRight("    <DIR>", 10)
                                                 : PadLeft(std::to_string(entry.Size), 10)) +
                                PadLeft(LocalText(entry.Time, "%x"), 12) +
                                PadLeft(LocalText(entry.Time, "%X"), 12));
            }
            return;
        }
        // As many columns as the screen holds, each followed by five blanks.
        const size_t perLine = std::max(1, (console.Width() + 5) / (column + 5));
        // With an 80-column console and 15-wide names, (80 + 5) / 20 gives 4 names per line, 75
        // characters in all. The max keeps at least one name per line on a narrow screen.
        std::string line;
        for (size_t index = 0; index < names.size(); ++index) {
            line += (line.empty() ? "" : "     ") + PadRight(names[index], column);
            // A line is written when it is full or at the last name, so a short final line still
            // appears.
            if ((index + 1) % perLine == 0 || index + 1 == names.size()) {
                console.WriteLn(line);
                line.clear();
            }
        }
    }
};

class TClearScreen : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string&) override { Console().ClearScreen(); }
};

class TDelete : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        TKConsole& console = Console();
        const std::string given = GetParam(arguments, 1);
        console.WriteLn("");
        int deleted = 0;
        // Nothing given deletes nothing: it would otherwise mean every file here.
        if (given.empty()) {
            console.WriteLn("File not found " + Quoted(given));
        } else if (const std::string mask = NormalisedMask(Shell, given); Confirmed(mask)) {
            const std::vector<TEntry> files = MatchingEntries(Shell, mask, false);
            if (files.empty())
                console.WriteLn("File not found " + Quoted(mask));
            for (const TEntry& file : files) {
                // The mask's directory part is kept, so messages show the path as the user typed
                // it.
                const std::string shown = DirectoryOf(mask) + file.Name;
                console.WriteLn("Deleting " + shown);
                std::error_code error;
                // remove returns false when nothing was there, and that is also reported as an
                // error here.
                if (fs::remove(Shell.FullPathOf(shown), error) && !error)
                    ++deleted;
                else
                    console.WriteLn("Error Deleting " + shown);
            }
        }
        console.WriteLn(PadLeft(std::to_string(deleted), 6) + " file(s) deleted");
    }

private:
    // Every file of a directory goes only when the user says so.
    bool Confirmed(const std::string& mask) {
        // Only a mask whose name part is "*.*" asks. "del src" (a directory) and "del *.*" ask,
        // while "del *.txt" does not.
        if (!MatchesEveryFile(mask))
            return true;
        TKConsole& console = Console();
        console.Write("Are you sure (Y/N)?");
        const char answer = ReadKey();
        // The key is echoed only when it is printable. Any answer other than y or Y declines.
        console.WriteLn(std::isprint(static_cast<unsigned char>(answer)) ? std::string(1, answer)
                                                                         : std::string());
        return answer == 'y' || answer == 'Y';
    }
};

class TMakeDirectory : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        const std::string full = Shell.FullPathOf(GetParam(arguments, 1));
        std::error_code error;
        // create_directory returns false for a directory that already exists and makes no missing
        // parents, so both cases report Invalid Path with the full path quoted.
        if (GetParam(arguments, 1).empty() || !fs::create_directory(full, error) || error) {
            Console().WriteLn("");
            Console().WriteLn("Invalid Path " + Quoted(full));
        }
        Console().WriteLn("");
    }
};

class TRemoveDirectory : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        const std::string full = Shell.FullPathOf(GetParam(arguments, 1));
        // rmdir itself refuses files and directories that still hold something.
        if (GetParam(arguments, 1).empty() || ::rmdir(full.c_str()) != 0) {
            Console().WriteLn("");
            // Every rmdir failure, whatever its reason, is reported as Access Denied.
            Console().WriteLn("Access Denied " + Quoted(full));
        }
        Console().WriteLn("");
    }
};

class TTime : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string&) override {
        const int64_t now = Now();
        Console().WriteLn("");
        // The date and time come in the locale's %x and %X forms.
        Console().WriteLn(LocalText(now, "%x") + " " + LocalText(now, "%X"));
        Console().WriteLn("");
    }
};

class TType : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        TKConsole& console = Console();
        // Each argument is its own mask. A mask matching nothing reports the text as given, and
        // each matching file is written after a blank line.
        for (int n = 1; !GetParam(arguments, n).empty(); ++n) {
            const std::string given = GetParam(arguments, n);
            const std::string mask = NormalisedMask(Shell, given);
            const std::vector<TEntry> files = MatchingEntries(Shell, mask, false);
            if (files.empty()) {
                console.WriteLn("");
                console.WriteLn("File not found " + Quoted(given));
            }
            for (const TEntry& file : files) {
                console.WriteLn("");
                WriteFile(Shell.FullPathOf(DirectoryOf(mask) + file.Name));
            }
        }
        console.WriteLn("");
    }

private:
    void WriteFile(const std::string& name) {
        // A device such as /dev/zero would never end its first line.
        std::error_code error;
        if (!fs::is_regular_file(name, error)) {
            Console().WriteLn("Not a file " + Quoted(name));
            return;
        }
        try {
            // Lines are read through a 4096-byte buffer while ReadLine returns more than 0. An
            // Error thrown while opening or reading is printed in place of the rest.
            TBufFileStream stream(name, 4096, FileMode::OpenRead);
            std::string line;
            while (stream.ReadLine(line) > 0)
                Console().WriteLn(line);
        } catch (const Error& error) {
            Console().WriteLn(error.what());
        }
    }
};

class TMemory : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string&) override {
        const TMemoryStatistics memory = ReadMemoryStatistics();
        const std::pair<const char*, uint64_t> figures[] = {
            {"Total Address Space ", memory.TotalAddressSpace},
            {"Total Uncommitted Address Space ", memory.TotalUncommitted},
            {"Total Committed Address Space ", memory.TotalCommitted},
            {"Total Allocated ", memory.TotalAllocated},
            {"Total Free ", memory.TotalFree},
            {"Total Free Small ", memory.TotalFreeSmall},
            {"Total Free Big ", memory.TotalFreeBig},
            {"Total Unused ", memory.TotalUnused},
            {"Total Overhead ", memory.TotalOverhead},
        };
        Console().WriteLn("");
        // Every figure is printed in bytes, unscaled and ungrouped.
        for (const auto& [label, value] : figures)
            Console().WriteLn(label + std::to_string(value) + " Bytes");
        // ReadMemoryStatistics never sets this field, so it prints its default 0.
        Console().WriteLn("Heap Error Code " + std::to_string(memory.HeapErrorCode));
        Console().WriteLn("");
    }
};

class TPause : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string& arguments) override {
        Console().WriteLn("");
        // Text after pause replaces the default prompt, and any key ends the wait.
        Console().WriteLn(arguments.empty() ? "Press any key when ready..." : arguments);
        ReadKey();
    }
};

class TVersion : public TKConsoleCommand {
public:
    using TKConsoleCommand::TKConsoleCommand;

protected:
    void Execute(const std::string&) override {
        Console().WriteLn("");
        Console().WriteLn("");
        Console().WriteLn(TKConsoleCLI::Banner);
        Console().WriteLn("");
    }
};

} // namespace

void RegisterStandardCommands(TKConsoleCLI& shell) {
    // Each command object is built with the shell it works on and is owned by it. Names in one
    // list share one object, so md and mkdir run the same TMakeDirectory.
    shell.Register({"cd"}, std::make_unique<TChangeDirectory>(shell));
    shell.Register({"dir"}, std::make_unique<TDirectory>(shell));
    shell.Register({"cls"}, std::make_unique<TClearScreen>(shell));
    shell.Register({"del"}, std::make_unique<TDelete>(shell));
    shell.Register({"md", "mkdir"}, std::make_unique<TMakeDirectory>(shell));
    shell.Register({"rd", "rmdir"}, std::make_unique<TRemoveDirectory>(shell));
    shell.Register({"time"}, std::make_unique<TTime>(shell));
    shell.Register({"echo"}, std::make_unique<TEcho>(shell));
    shell.Register({"type"}, std::make_unique<TType>(shell));
    shell.Register({"mem"}, std::make_unique<TMemory>(shell));
    shell.Register({"pause"}, std::make_unique<TPause>(shell));
    shell.Register({"ver"}, std::make_unique<TVersion>(shell));
}

void TKConsoleCLIEdit::Execute(const std::string& arguments) {
    Console().WriteLn("");
    const std::string name = GetParam(arguments, 1);
    // Without a file name, only the blank line is written.
    if (name.empty())
        return;
    // The name is resolved here, before the hand-off, so the window thread receives a full path.
    const std::string full = Shell.FullPathOf(name);
    Console().RunOnWindowThread([&] { ShowFile(full); });
}

} // namespace corvid
