// corvid-asm run as a real process: exit codes, message format, output and listing files.

#include "assembler/dialect_corpus.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class CorvidAsm : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        char name[] = "/tmp/corvid-asm-tool-XXXXXX";
        Dir = mkdtemp(name);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Runs corvid-asm in the directory with the input on its standard input.
    RunResult Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        const fs::path in = Dir / ".stdin";
        const fs::path out = Dir / ".stdout";
        const fs::path err = Dir / ".stderr";
        WriteFile(in, input);
        const pid_t child = fork();
        if (child == 0) {
            chdir(Dir.c_str());
            const int inFd = open(in.c_str(), O_RDONLY);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(inFd, 0);
            dup2(outFd, 1);
            dup2(errFd, 2);
            std::vector<char*> argv{const_cast<char*>(CORVID_ASM_PROGRAM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(CORVID_ASM_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result;
        result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = ReadFile(out);
        result.Err = ReadFile(err);
        fs::remove(in);
        fs::remove(out);
        fs::remove(err);
        return result;
    }
};

// The default S19 name drops every part of the name after the first dot: "prog.v2.asm" is expected
// to give "prog.s19", not "prog.v2.s19". The output is written beside the source in Dir, because
// Run starts the tool there.
TEST_F(CorvidAsm, ACleanFileWritesItsS19BesideTheSourceAndExitsZero) {
    WriteFile(Dir / "prog.v2.asm", " ORG $F800\n LDAA #5\n STAA $1000\n");
    const RunResult result = Run({"prog.v2.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(ReadFile(Dir / "prog.s19"), "S108F8008605B71000AD\r\nS9030000FC");
}

// Columns count from 1 and point at the operand. In " LDAA LATER" the space is column 1, LDAA
// takes 2 to 5 and LATER starts at 7. In " LDAA #300" the '#' is column 7, so the value is at 8.
// Hints and warnings come out in line order with the error, any error gives exit code 1, and no
// S19 file is made.
TEST_F(CorvidAsm, MessagesNameFileLineAndColumnForEditors) {
    WriteFile(Dir / "bad.asm", " NOP\n LDAA LATER\nLATER EQU $40\n LDAA #300\n LDAA UNKNOWN\n");
    const RunResult result = Run({"bad.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "bad.asm:2:7: Hint:Extended addressing used for short address\n"
                          "bad.asm:4:8: Warning:Immediate value overflow/underflow\n"
                          "bad.asm:5:7: Error:Undeclared identifier\n");
    EXPECT_FALSE(fs::exists(Dir / "bad.s19"));
}

// 256 is one past the largest byte value, so this gives only a warning, and a warning alone keeps
// exit code 0.
TEST_F(CorvidAsm, WarningsAloneStillSucceed) {
    WriteFile(Dir / "warn.asm", " LDAA #256\n");
    EXPECT_EQ(Run({"warn.asm"}).ExitCode, 0);
}

// The same arguments are run twice. The first run fails because "out" does not exist yet; it gives
// exit code 2 and names the path it could not write. The second run, after the directory is made,
// writes both files.
TEST_F(CorvidAsm, OptionsChooseOutputListingModeAndTabs) {
    WriteFile(Dir / "p.asm", "\tNOP garbage\nL\tFCB\t1\n");
    RunResult result = Run({"--compat", "-o", "out/x.s19", "--listing", "p.lst", "p.asm"});
    EXPECT_EQ(result.ExitCode, 2) << "the output directory does not exist";
    EXPECT_NE(result.Err.find("cannot write out/x.s19"), std::string::npos) << result.Err;

    fs::create_directory(Dir / "out");
    result = Run({"--compat", "-o", "out/x.s19", "--listing", "p.lst", "p.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(ReadFile(Dir / "out/x.s19"), "S10500000101F8\r\nS9030000FC");
    EXPECT_EQ(ReadFile(Dir / "p.lst"), "Make Output for \"p.asm\"\n"
                                       "\n"
                                       "**********************************   Code   "
                                       "**********************************\n"
                                       "\n"
                                       "Addr:0000 Op: 01               "
                                       "  NOP garbage\n"
                                       "Addr:0001 Op: 01               "
                                       "L  FCB  1\n"
                                       "                               "
                                       "\n"
                                       "\n"
                                       "**********************************  Labels  "
                                       "**********************************\n"
                                       "\n"
                                       "L                              Addr:0001\n");

    // Without --compat, "garbage" after NOP is an error. With a tab size of 1 the tab is column 1,
    // NOP is columns 2 to 4 and "garbage" starts at 6. The hint line has no line or column, only
    // the file name.
    result = Run({"--tab-size", "1", "p.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "p.asm:1:6: Error:Expected label or instruction\n"
                          "p.asm: Hint:This source assembles with --compat (compatibility mode)\n");
}

// The usage and file errors in the cases below each expect exit code 2. Some expected texts have
// no trailing newline, so the tool may add more text after them, such as the system's reason for a
// failed open.
TEST_F(CorvidAsm, UsageAndFileErrorsExitTwoWithAClearText) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "corvid-asm: no source file given\n"},
        {{"--bogus", "x.asm"}, "corvid-asm: unknown option --bogus\n"},
        {{"-o"}, "corvid-asm: option -o needs a value\n"},
        {{"--tab-size", "0", "x.asm"}, "corvid-asm: --tab-size needs a number from 1 to 16"},
        {{"a.asm", "b.asm"}, "corvid-asm: only one source file can be assembled at a time\n"},
        {{"missing.asm"}, "corvid-asm: Cannot open file \"missing.asm\""},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.ExitCode, 2) << c.error;
        // rfind with position 0 can only match at the start, so this checks that Err begins with
        // the expected text.
        EXPECT_EQ(result.Err.rfind(c.error, 0), 0u) << result.Err;
    }
}

// Help goes to standard output, not to standard error, and exits with 0. The test only checks that
// each option name and the exit-status section appear somewhere in it.
TEST_F(CorvidAsm, HelpDocumentsTheOptions) {
    const RunResult result = Run({"--help"});
    EXPECT_EQ(result.ExitCode, 0);
    for (const char* option : {"--output", "--listing", "--compat", "--tab-size", "Exit status"})
        EXPECT_NE(result.Out.find(option), std::string::npos) << option;
}

TEST_F(CorvidAsm, APasswordProtectedFileIsRefused) {
    // The file is that header followed by 300 bytes of 0x01. The test only expects it to be
    // refused with exit code 2 and a message that contains "password-protected".
    WriteFile(Dir / "secret.asm", std::string("1.crypt00") + std::string(300, '\x01'));
    const RunResult result = Run({"secret.asm"});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.Err.find("password-protected"), std::string::npos);
}

// Everything a descriptor can take without blocking, up to its end.
std::string Drain(int descriptor) {
    std::string received;
    char chunk[256];
    for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<size_t>(got));
    close(descriptor);
    return received;
}

// This source and its S19 are the same as in the first test. Several tests reuse them as a program
// that is known to assemble cleanly.
const char* const ProgramSource = " ORG $F800\n LDAA #5\n STAA $1000\n";
const char* const ProgramS19 = "S108F8008605B71000AD\r\nS9030000FC";

// The S19 output may be any file a Unix tool writes to. Only a regular file is replaced (with
// its permissions); a device, a FIFO or a descriptor is written in place and stays what it is.
TEST_F(CorvidAsm, TheS19GoesToAnyKindOfTarget) {
    WriteFile(Dir / "p.asm", ProgramSource);
    WriteFile(Dir / "old.s19", "old");
    // 0640 is an unusual mode for the check at the end of the test: the file must still have it
    // after the tool has replaced it, both directly and through the link.
    chmod((Dir / "old.s19").c_str(), 0640);
    // The link target is relative, so it resolves inside Dir. lstat later checks that writing
    // through the link leaves the link itself in place.
    fs::create_symlink("old.s19", Dir / "link.s19");
    // The FIFO is written by the tool and read back in the test through a separate descriptor (see
    // reader below).
    ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
    // mknod for a character device fails for an ordinary user, so this records whether the "null"
    // case can run at all.
    const bool mayMakeDevices = mknod((Dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const struct {
        const char* output;
        mode_t type;
        // In each case, type 0 means there is no path in Dir to check with lstat. A written value
        // of "-" means the bytes are expected on the tool's standard output, and nullptr means
        // nothing is read back.
        const char* written; // where the bytes are to be found afterwards
    } cases[] = {
        {"old.s19", S_IFREG, "old.s19"},
        {"new.s19", S_IFREG, "new.s19"},
        {"link.s19", S_IFLNK, "old.s19"},
        {"fifo", S_IFIFO, "fifo"},
        {"null", S_IFCHR, nullptr},
        {"/dev/stdout", 0, "-"},
        {"-", 0, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        if (c.type == S_IFCHR && !mayMakeDevices)
            continue; // making a device node takes a privileged user
        const int reader =
            c.type == S_IFIFO ? open((Dir / c.output).c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const RunResult result = Run({"-o", c.output, "p.asm"});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        if (c.type != 0) {
            struct stat status;
            // lstat, not stat, so that the "link.s19" case sees the link itself and not the
            // regular file behind it.
            ASSERT_EQ(lstat((Dir / c.output).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        }
        if (reader >= 0) {
            EXPECT_EQ(Drain(reader), ProgramS19);
        } else if (c.written && std::string(c.written) == "-") {
            EXPECT_EQ(result.Out, ProgramS19);
        } else if (c.written) {
            EXPECT_EQ(ReadFile(Dir / c.written), ProgramS19);
        }
    }
    struct stat replaced;
    ASSERT_EQ(stat((Dir / "old.s19").c_str(), &replaced), 0);
    // Masking with 07777 drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
}

// "-" is standard input as the source and standard output as an output; a source read from
// standard input writes its S19 to standard output unless told otherwise.
TEST_F(CorvidAsm, StandardInputAndOutputWorkAsInAnyUnixTool) {
    // With "-" as the source and no -o, the S19 goes to standard output.
    RunResult result = Run({"-"}, ProgramSource);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, ProgramS19);

    // Here the S19 goes to a file and the listing ("-l -") goes to standard output. Messages and
    // the listing name the source "<stdin>".
    result = Run({"-o", "piped.s19", "-l", "-", "-"}, " NOP\n LDAA #300\n");
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "<stdin>:2:8: Warning:Immediate value overflow/underflow\n");
    EXPECT_EQ(ReadFile(Dir / "piped.s19"), "S106000001862C46\r\nS9030000FC");
    EXPECT_EQ(result.Out.rfind("Make Output for \"<stdin>\"\n", 0), 0u) << result.Out;

    // Three outputs would all share standard output. This is refused before anything is assembled,
    // with exit code 2.
    result = Run({"-o", "-", "--line-map", "-", "-"}, ProgramSource);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Err, "corvid-asm: only one of the S19 output, the listing and the line map "
                          "can go to standard output\n");
}

// An output that names the source, under any of its names, would destroy it.
TEST_F(CorvidAsm, AnOutputOverTheSourceIsRefused) {
    WriteFile(Dir / "p.asm", ProgramSource);
    // A hard link is the same file under another name, so the check must go by the file itself and
    // not by the text of the name.
    fs::create_hard_link(Dir / "p.asm", Dir / "hard.asm");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"-o", "p.asm", "p.asm"}, "the S19 output p.asm is the source file itself"},
        {{"--listing", "./p.asm", "p.asm"}, "the listing ./p.asm is the source file itself"},
        {{"--line-map", "hard.asm", "p.asm"}, "the line map hard.asm is the source file itself"},
        {{"-o", "x.s19", "--listing", "x.s19", "p.asm"},
         "the listing and the S19 output are both x.s19"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_EQ(result.Err, "corvid-asm: " + std::string(c.error) + "\n");
        // Each refused case must also leave the source byte for byte as it was.
        EXPECT_EQ(ReadFile(Dir / "p.asm"), ProgramSource);
    }
}

// A source without code writes no S19, and the one an earlier build left goes with a hint: a
// board is never loaded with an old program by mistake. What is no plain file stays.
TEST_F(CorvidAsm, ASourceWithoutCodeLeavesNoOldS19Behind) {
    WriteFile(Dir / "p.asm", ProgramSource);
    // The first build makes p.s19, so the next run has an old file to remove.
    ASSERT_EQ(Run({"p.asm"}).ExitCode, 0);
    ASSERT_TRUE(fs::exists(Dir / "p.s19"));
    WriteFile(Dir / "p.asm", "; all of it commented out\n* for now\n");
    const RunResult result = Run({"p.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "p.asm: Hint:No code, p.s19 removed\n");
    EXPECT_FALSE(fs::exists(Dir / "p.s19"));
    // On the third run there is no p.s19 left, so the removal hint is not given again.
    EXPECT_EQ(Run({"p.asm"}).Err, "") << "nothing left to remove";

    // /dev/null is not a regular file: the no-code rule must not remove it, and it must still be a
    // character device afterwards.
    const RunResult toDevice = Run({"-o", "/dev/null", "p.asm"});
    EXPECT_EQ(toDevice.Err, "");
    struct stat device;
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

// A failed assembly is no program: nothing reaches standard output, and no S19 file is written,
// nor is one an earlier assembly wrote left behind to be loaded by mistake.
TEST_F(CorvidAsm, AFailedAssemblyWritesNoS19Anywhere) {
    // Three sources that fail in different ways: an unknown name, a '$' with no digits, and an FCC
    // string that is never closed.
    const char* const failing[] = {" NOP\n LDAA UNKNOWN\n", " NOP\n LDAA #$\n", " FCC 'open\n"};
    for (const char* source : failing) {
        SCOPED_TRACE(source);
        // Even with "-o -", a failed run puts nothing at all on standard output.
        RunResult result = Run({"-o", "-", "-"}, source);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find("Error:"), std::string::npos) << result.Err;

        // A good build is made first in each round, so every failing source has an old p.s19 to
        // get rid of.
        WriteFile(Dir / "p.asm", ProgramSource);
        ASSERT_EQ(Run({"p.asm"}).ExitCode, 0);
        ASSERT_EQ(ReadFile(Dir / "p.s19"), ProgramS19);
        WriteFile(Dir / "p.asm", source);
        result = Run({"p.asm"});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_FALSE(fs::exists(Dir / "p.s19"));
        // Unlike the no-code case, removing the old file after a failure gives no hint.
        EXPECT_EQ(result.Err.find("Hint:"), std::string::npos) << result.Err;
    }
}

// The listing file keeps every code byte of a statement, continued below the first ones.
TEST_F(CorvidAsm, TheListingKeepsEveryCodeByte) {
    // 'HELLO, WORLD' is 12 characters. At five bytes per row the listing needs three rows (5, 5
    // and 2), and only the first row has the address and the source text.
    WriteFile(Dir / "text.asm", " ORG $C000\nMSG FCC 'HELLO, WORLD'\n");
    const RunResult result = Run({"--listing", "-", "text.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("Addr:C000 Op: 48 45 4C 4C 4F   MSG FCC 'HELLO, WORLD'\n"
                              "              2C 20 57 4F 52   \n"
                              "              4C 44            \n"),
              std::string::npos)
        << result.Out;
}

// Line numbers past 9999 are written in full, never wrapped onto another line's number.
TEST_F(CorvidAsm, TheLineMapNamesLinesPast9999InFull) {
    std::string source = " ORG $C000\n";
    for (int line = 2; line <= 10001; ++line)
        source += line == 5 || line == 10001 ? " NOP\n" : "* filler\n";
    WriteFile(Dir / "long.asm", source);
    const RunResult result = Run({"--line-map", "-", "long.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Line numbers are padded to four digits, so 5 becomes "0005", but 10001 keeps all five
    // digits. The second NOP is at C001 because each NOP is one byte.
    EXPECT_EQ(result.Out, "0005 C000  01\n10001 C001  01\n");
}

// In compatibility mode parentheses group, and whatever follows the operand field is a comment,
// stray characters and all; a stray character inside the operand field is an error.
// A failure that compatibility mode would not have had ends with a hint that says so.
TEST_F(CorvidAsm, AFailureThatCompatibilityModeTakesSaysSo) {
    // Eight spaces put TTL at column 9, where the default mode reports the error. This source
    // assembles under --compat, so the hint is added.
    WriteFile(Dir / "classic.asm", "        TTL     a lab\nSTART   LDA A   #5  load five\n");
    RunResult result = Run({"-o", "-", "classic.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "classic.asm:1:9: Error:Expected label or instruction\n"
                          "classic.asm: Hint:This source assembles with --compat (compatibility "
                          "mode)\n");
    // The same error happens under --compat too, so no hint follows it.
    WriteFile(Dir / "broken.asm", " LDAA NOWHERE\n");
    result = Run({"-o", "-", "broken.asm"});
    EXPECT_EQ(result.Err, "broken.asm:1:7: Error:Undeclared identifier\n");
}

TEST_F(CorvidAsm, CompatibilityModeGroupsAndReadsTheRestOfALineAsAComment) {
    WriteFile(Dir / "c.asm", " LDAA #2*(3+4)\n NOP  stray (text) after the statement?\n");
    RunResult result = Run({"--compat", "-o", "-", "c.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // The text after the stream operator is only the expression that the record has to encode.
    EXPECT_EQ(result.Out, "S1060000860E0164\r\nS9030000FC") << "2*(3+4)";
    WriteFile(Dir / "d.asm", " LDAA #2*?3\n");
    result = Run({"--compat", "-o", "-", "d.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    // In " LDAA #2*?3", '#' is column 7, '2' is 8, '*' is 9 and '?' is 10. Inside the operand
    // field the stray character is an error even in compatibility mode.
    EXPECT_EQ(result.Err, "d.asm:1:10: Error:Invalid data in file \"?\"\n");
    EXPECT_EQ(result.Out, "");
}

// A message about the end of the input is placed at the last token, as an error there is.
TEST_F(CorvidAsm, AWarningAtTheEndOfTheInputHasAPlace) {
    // The file has no final newline. The value takes more than 16 bits, and the warning is placed
    // at column 7, where the operand begins.
    WriteFile(Dir / "end.asm", " LDAA $12345");
    const RunResult result = Run({"-o", "-", "end.asm"});
    EXPECT_EQ(result.Err, "end.asm:1:7: Warning:Extended addressing overflow/underflow\n");
}

// "FILE:LINE:COLUMN: text" lines as "LINE: text", the form the library test compares.
std::string MessagesWithLines(const std::string& err) {
    // The greedy ".*" backtracks to the last ":line:column: " in the line, so a file path that
    // contains colons still matches. Lines without a place, such as hints, are kept as they are.
    static const std::regex placed(R"(^.*:(\d+):\d+: (.*)$)");
    std::string lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        lines += std::regex_match(line, match, placed)
                     ? match[1].str() + ": " + match[2].str() + "\n"
                     : line + "\n";
    }
    return lines;
}

// corvid-asm --compat gives every corpus program the S19 data and the messages the library
// gives it in compatibility mode, as the IDE's Compatibilty Mode does.
class CorvidAsmOnTheCorpus : public CorvidAsm, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorvidAsmOnTheCorpus, GivesWhatTheLibraryGives) {
    const fs::path source = corvid::testing::DialectCorpusDirectory / (GetParam() + ".asm");
    const RunResult tool = Run({"--compat", "-o", "out.s19", source.string()});
    const corvid::testing::AsmResult library = corvid::testing::AssembleCorpusProgram(GetParam());

    // The library reports success as a flag, so exit code 0 is compared with that flag, not with a
    // number.
    EXPECT_EQ(tool.ExitCode == 0, library.Success) << tool.Err;
    EXPECT_EQ(MessagesWithLines(tool.Err), corvid::testing::MessageLines(library));
    // ASSERT and not EXPECT: when the files differ in existence, the S19 comparison below would
    // mean nothing.
    ASSERT_EQ(fs::exists(Dir / "out.s19"), library.S19Written);
    // Both sides go through ImageOfS19, so what is compared is its result and not the raw text of
    // the records.
    EXPECT_EQ(corvid::testing::ImageOfS19(ReadFile(Dir / "out.s19")),
              corvid::testing::ImageOfS19(library.S19));
}

INSTANTIATE_TEST_SUITE_P(Programs, CorvidAsmOnTheCorpus,
                         ::testing::ValuesIn(corvid::testing::DialectCorpusNames()),
                         [](const auto& info) { return info.param; });

// A message in an included file names that file, as an editor opens it; the listing shows the
// included lines after the INCLUDE.
TEST_F(CorvidAsm, IncludedFilesAreFoundAndTheirMessagesNameThem) {
    // "defs.inc" is in the same directory as main.asm. "code.inc" is only in lib, so it is found
    // only when lib is given with -I or --include. The listing also shows a tab-separated INCLUDE.
    WriteFile(Dir / "main.asm", " ORG $100\n INCLUDE \"defs.inc\"\n\tINCLUDE\tcode.inc\n");
    WriteFile(Dir / "defs.inc", "VALUE EQU 5\n");
    fs::create_directory(Dir / "lib");
    WriteFile(Dir / "lib" / "code.inc", "; code\n\tLDAA\t#VALUE\n");
    RunResult result = Run({"-I", "lib", "-o", "-", "-l", "main.lst", "main.asm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "S105010086056E\r\nS9030000FC");
    const std::string listing = ReadFile(Dir / "main.lst");
    EXPECT_NE(listing.find("                                 INCLUDE  code.inc\n"
                           "                               ; code\n"
                           "Addr:0100 Op: 86 05              LDAA  #VALUE\n"),
              std::string::npos)
        << listing;

    // Without -I the second include cannot be found, and the error is placed at the INCLUDE line
    // of main.asm.
    result = Run({"-o", "-", "main.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "main.asm:3:3: Error:Include file \"code.inc\" not found\n");

    WriteFile(Dir / "lib" / "code.inc", "; code\n\tLDAA\tUNKNOWN\n");
    result = Run({"--include", "lib", "-o", "-", "main.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    // The error names the included file by the path it was found under, and the line within that
    // file.
    EXPECT_EQ(result.Err, "lib/code.inc:2:9: Error:Undeclared identifier\n");
}

TEST_F(CorvidAsm, MacroMessagesArePlacedAtTheInvocation) {
    WriteFile(Dir / "m.asm",
              "PUT MACRO\n LDAA #\\1\n STAA \\2\n ENDM\n PUT 1,$1000\n  PUT 2,UNKNOWN\n");
    const RunResult result = Run({"--compat", "-o", "-", "m.asm"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "m.asm:6:3: Error:Undeclared identifier (in macro PUT, line 3)\n");
}

} // namespace
