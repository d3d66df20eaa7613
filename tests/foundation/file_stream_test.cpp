/*
 * Exercises the buffered file stream and the safe file writer on real files in a per-test
 * temporary directory. The TBufFileStream tests write and read one 3000-byte pattern in steps
 * around a 256-byte buffer, checking that Position, Seek and Size follow the logical offset, that
 * bytes reach the file only when the buffer fills or on Flush, and that failures raise EInOutError
 * with the system's text. The TSafeFileWriter tests check that the target changes only on Commit
 * and keeps its permissions, owner and symbolic link. They check that targets that are not regular
 * files are written in place, and that a save failing in a forked child leaves the old file and no
 * temporary.
 */
#include "foundation/errors.h"
#include "foundation/file_stream.h"
#include "stream_test_support.h"
#include "support/descriptor_reading.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace corvid {
namespace {

using testing::Drain;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

// Much smaller than the 3000 bytes of test data, so every test crosses buffer boundaries; the
// steps 255, 256 and 257 sit on either side of it.
constexpr int SmallBuffer = 256;

// Each byte is i * 31 + i / 256 cut to eight bits, so the pattern does not repeat every 256 bytes:
// byte 0 is 0 but byte 256 is 7937 mod 256 = 1, which exposes a read or write shifted by one
// buffer.
std::string Data(size_t size) {
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data.push_back(static_cast<char>(i * 31 + i / 256));
    return data;
}

// Each test gets a fresh directory, file name and data.
struct BufFileStreamTest : ::testing::Test {
    TempDir dir;
    const std::string name = dir / "file.bin";
    const std::string data = Data(3000);
};

// The last piece is whatever remains: step 256 writes eleven full pieces and then 3000 - 2816 =
// 184 bytes. Size is checked before Flush, so it has to count bytes still in the buffer.
TEST_F(BufFileStreamTest, WritesInAnyStepsGiveTheSameFile) {
    for (size_t step : {size_t{1}, size_t{255}, size_t{256}, size_t{1000}, data.size()}) {
        TBufFileStream stream(name, SmallBuffer, FileMode::Create);
        for (size_t offset = 0; offset < data.size(); offset += step) {
            const size_t piece = std::min(step, data.size() - offset);
            EXPECT_EQ(stream.Write(data.data() + offset, piece), piece);
        }
        EXPECT_EQ(stream.Size(), static_cast<int64_t>(data.size())) << "step " << step;
        stream.Flush();
        EXPECT_EQ(ReadFileBytes(name), data) << "step " << step;
    }
}

// Of the 300 bytes, the first 256 fill the buffer and go to the file; the other 44 are still
// buffered when the stream is destroyed and are dropped, leaving exactly 256 bytes.
TEST_F(BufFileStreamTest, DestructionNeverWrites) {
    {
        TBufFileStream stream(name, SmallBuffer, FileMode::Create);
        stream.Write(data.data(), 300);
    }
    EXPECT_EQ(ReadFileBytes(name), data.substr(0, 256));
}

// Position counts bytes handed to Write, buffered or not: 100, then 400, then 410.
TEST_F(BufFileStreamTest, PositionWhileWritingCountsWhatWasWritten) {
    TBufFileStream stream(name, SmallBuffer, FileMode::Create);
    stream.Write(data.data(), 100);
    EXPECT_EQ(stream.Position(), 100);
    stream.Write(data.data() + 100, 300);
    EXPECT_EQ(stream.Position(), 400);
    stream.Write(data.data() + 400, 10);
    // Going back to patch a field, as the packet writer does, then on at the end.
    stream.SetPosition(2);
    stream.WriteText("XY");
    EXPECT_EQ(stream.Seek(0, SeekOrigin::End), 410);
    stream.Write(data.data() + 410, 90);
    stream.Flush();
    // 2 + 2 + 496 = 500 bytes: the original data with bytes 2 and 3 replaced by the patch.
    EXPECT_EQ(ReadFileBytes(name), data.substr(0, 2) + "XY" + data.substr(4, 496));
}

// Read returns 0 only at the end, which ends the loop; after each piece Position must equal the
// bytes collected so far, also for step 257, which is larger than the buffer.
TEST_F(BufFileStreamTest, ReadsInAnyStepsDeliverTheFile) {
    WriteFileBytes(name, data);
    for (size_t step : {size_t{1}, size_t{7}, size_t{256}, size_t{257}, size_t{1000}}) {
        TBufFileStream stream(name, SmallBuffer, FileMode::OpenRead);
        std::string back;
        std::string piece(step, '\0');
        while (const size_t got = stream.Read(piece.data(), step)) {
            back.append(piece, 0, got);
            ASSERT_EQ(stream.Position(), static_cast<int64_t>(back.size())) << "step " << step;
        }
        EXPECT_EQ(back, data) << "step " << step;
        EXPECT_TRUE(stream.Eof());
    }
}

// The 1000-byte read, larger than the buffer, follows 10 bytes already taken from it; Position
// must report 1010 and the next five bytes must be the following ones.
TEST_F(BufFileStreamTest, LargeReadThenPositionIsTheTrueOffset) {
    WriteFileBytes(name, data);
    TBufFileStream stream(name, SmallBuffer, FileMode::OpenRead);
    std::string buffer(1000, '\0');
    EXPECT_EQ(stream.Read(buffer.data(), 10), 10u);
    EXPECT_EQ(stream.Read(buffer.data(), 1000), 1000u);
    EXPECT_EQ(buffer, data.substr(10, 1000));
    EXPECT_EQ(stream.Position(), 1010);
    EXPECT_EQ(stream.Read(buffer.data(), 5), 5u);
    EXPECT_EQ(buffer.substr(0, 5), data.substr(1010, 5));
}

// Each Seek is followed by ReadByte, which moves one byte on, so a Current offset starts one past
// the previous result: 100 + 1 + 5 = 106, 107 - 50 = 57, 2991 - 2990 = 1, 2 + 300 = 302, leaving
// Position at 303.
TEST_F(BufFileStreamTest, SeeksFromEveryOrigin) {
    WriteFileBytes(name, data);
    TBufFileStream stream(name, SmallBuffer, FileMode::OpenRead);
    const struct {
        int64_t offset;
        SeekOrigin origin;
        int64_t expected;
    } cases[] = {
        {100, SeekOrigin::Beginning, 100}, {5, SeekOrigin::Current, 106},
        {-50, SeekOrigin::Current, 57},    {2000, SeekOrigin::Beginning, 2000},
        {-10, SeekOrigin::End, 2990},      {-2990, SeekOrigin::Current, 1},
        {300, SeekOrigin::Current, 302},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected);
        EXPECT_EQ(stream.ReadByte(), static_cast<uint8_t>(data[static_cast<size_t>(c.expected)]))
            << "at " << c.expected;
    }
    EXPECT_EQ(stream.Size(), 3000);
    EXPECT_EQ(stream.Position(), 303);
}

// Passes only when action raises EInOutError with the text "Disk Full" and ErrorCode 101;
// returning normally is a failure.
template <typename Action>
void ExpectDiskFull(Action action) {
    try {
        action();
        ADD_FAILURE() << "the write was not refused";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "Disk Full");
        EXPECT_EQ(error.ErrorCode, 101);
    }
}

// Every write to /dev/full fails for lack of space. 300 bytes overflow the 256-byte buffer, so
// Write itself must fail; 10 bytes fit in the buffer, so the failure shows only at Flush.
TEST_F(BufFileStreamTest, DiskFullIsReported) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    {
        TBufFileStream stream("/dev/full", SmallBuffer, FileMode::Create);
        ExpectDiskFull([&] { stream.Write(data.data(), 300); });
    }
    TBufFileStream stream("/dev/full", SmallBuffer, FileMode::Create);
    stream.Write(data.data(), 10);
    ExpectDiskFull([&] { stream.Flush(); });
}

// The text depends on the mode, "Cannot open file" for OpenRead and "Cannot create file" for
// Create, followed by the quoted name and the system's own message.
TEST_F(BufFileStreamTest, OpenFailuresCarryTheSystemText) {
    const std::string missing = dir / "missing.txt";
    const struct {
        std::string name;
        FileMode mode;
        std::string expected;
    } cases[] = {
        {missing, FileMode::OpenRead,
         "Cannot open file \"" + missing + "\": No such file or directory"},
        {dir.Path.string(), FileMode::OpenRead,
         "Cannot open file \"" + dir.Path.string() + "\": Is a directory"},
        {dir / "no/such/dir", FileMode::Create,
         "Cannot create file \"" + dir / "no/such/dir" + "\": No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            TBufFileStream stream(c.name, SmallBuffer, c.mode);
            ADD_FAILURE() << c.name << " opened";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    }
}

// Names lists the directory sorted, so a temporary file left next to the target shows up as an
// extra name.
struct SafeFileWriterTest : ::testing::Test {
    TempDir dir;
    const std::string target = dir / "doc.asm";

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Tests that loop over this array run the same checks for both durability kinds.
constexpr TDurability Durabilities[] = {TDurability::Synced, TDurability::Regenerable};

// Until Commit the target still reads "old" and the directory holds two entries, the target and
// the temporary. The reader opened beforehand still reads "old" afterwards, so the new bytes went
// to a different file that took over the name, while mode 0640 was carried over.
TEST_F(SafeFileWriterTest, CommitReplacesTheFileAndKeepsItsPermissions) {
    for (const TDurability durability : Durabilities) {
        WriteFileBytes(target, "old");
        ::chmod(target.c_str(), 0640);
        // A reader that has the old file open goes on reading the old file.
        std::ifstream reader(target, std::ios::binary);
        {
            TSafeFileWriter writer(target, SmallBuffer, durability);
            writer.Stream().WriteText(Data(1000));
            EXPECT_EQ(ReadFileBytes(target), "old");
            EXPECT_EQ(Names().size(), 2u);
            writer.Commit();
        }
        EXPECT_EQ(ReadFileBytes(target), Data(1000));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old");
        struct stat status;
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(), std::vector<std::string>{"doc.asm"});
    }
}

// WriteLine ends the line with "\r\n", which is why the file holds five bytes.
TEST_F(SafeFileWriterTest, CreatesAMissingFile) {
    for (const TDurability durability : Durabilities) {
        fs::remove(target);
        {
            TSafeFileWriter writer(target, SmallBuffer, durability);
            writer.Stream().WriteLine("new");
            writer.Commit();
        }
        EXPECT_EQ(ReadFileBytes(target), "new\r\n");
        EXPECT_EQ(Names(), std::vector<std::string>{"doc.asm"});
    }
}

// Without Commit the temporary, present while the writer lives, is gone afterwards and the old
// content stays.
TEST_F(SafeFileWriterTest, WithoutCommitNothingChanges) {
    WriteFileBytes(target, "old");
    {
        TSafeFileWriter writer(target, SmallBuffer);
        writer.Stream().WriteText(Data(1000));
        EXPECT_TRUE(fs::exists(writer.TemporaryName()));
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"doc.asm"});
}

// TargetName resolves the link relative to its own directory. After Commit the link is still a
// link, both names read "new", and the real directory holds only the one file.
TEST_F(SafeFileWriterTest, SymbolicLinkStaysALink) {
    fs::create_directory(dir.Path / "real");
    fs::create_symlink("real/doc.asm", dir.Path / "link.asm");
    for (const TDurability durability : Durabilities) {
        WriteFileBytes(dir / "real/doc.asm", "old");
        {
            TSafeFileWriter writer(dir / "link.asm", SmallBuffer, durability);
            EXPECT_EQ(writer.TargetName(), dir / "real/doc.asm");
            writer.Stream().WriteText("new");
            writer.Commit();
        }
        EXPECT_TRUE(fs::is_symlink(dir.Path / "link.asm"));
        EXPECT_EQ(ReadFileBytes(dir / "link.asm"), "new");
        EXPECT_EQ(ReadFileBytes(dir / "real/doc.asm"), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path / "real"), {}), 1);
    }
}

// All three are refused when the writer is constructed, each with "Cannot create file" and the
// system's reason: a missing directory, a directory, and a link that points to itself.
TEST_F(SafeFileWriterTest, UnusableTargetsAreRefused) {
    fs::create_directory(dir.Path / "sub");
    fs::create_symlink("loop", dir.Path / "loop");
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {dir / "missing/doc.asm",
         "Cannot create file \"" + dir / "missing/doc.asm" + "\": No such file or directory"},
        {dir / "sub", "Cannot create file \"" + dir / "sub" + "\": Is a directory"},
        {dir / "loop",
         "Cannot create file \"" + dir / "loop" + "\": Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        try {
            TSafeFileWriter writer(c.name, SmallBuffer);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    }
}

// What is not a regular file is written in place and stays what it was: a device stays a
// device (a plain file in place of /dev/null would break the machine), a FIFO and a descriptor
// such as /dev/stdout give the bytes to their reader.
TEST_F(SafeFileWriterTest, TargetsThatAreNotRegularFilesAreWrittenInPlace) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.Path / "fifo-link");
    // Creating a device node can fail for an unprivileged user; mayMakeDevices records the outcome
    // so that case is skipped rather than failed.
    const bool mayMakeDevices = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    int pipeEnds[2];
    // A non-blocking pipe; pipeName reaches its write end through the process's own descriptor
    // directory, a name that is neither a FIFO file in the directory nor a device.
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
    const std::string pipeName = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    const struct {
        std::string name;
        mode_t type;
    } cases[] = {
        {dir / "fifo", S_IFIFO},
        {dir / "fifo-link", S_IFIFO},
        {pipeName, S_IFIFO},
        {dir / "null", S_IFCHR},
    };
    // Each case must be reported as written in place and must still have its file type after
    // Commit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type == S_IFCHR && !mayMakeDevices)
            continue; // making a device node takes a privileged user
        // A FIFO opens for writing once it has a reader.
        const int reader = c.name == pipeName  ? pipeEnds[0]
                           : c.type == S_IFIFO ? ::open(c.name.c_str(), O_RDONLY | O_NONBLOCK)
                                               : -1;
        {
            // Synced durability is used for every case here.
            TSafeFileWriter writer(c.name, SmallBuffer, TDurability::Synced);
            EXPECT_TRUE(writer.WritesInPlace());
            writer.Stream().WriteText("new");
            writer.Commit();
        }
        struct stat status;
        EXPECT_EQ(::stat(c.name.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        // For the pipe, the test's own write end is closed first so that no writer remains open
        // while the reader is drained.
        if (reader >= 0) {
            if (c.name == pipeName)
                ::close(pipeEnds[1]);
            EXPECT_EQ(Drain(reader), "new");
        }
    }
    // fifo and fifo-link, plus null when it could be made; any further name is a temporary the
    // writer left behind.
    EXPECT_EQ(Names().size(), mayMakeDevices ? 3u : 2u) << "a temporary file was left";
}

// The replaced file keeps its owner, where the writer may give files away.
TEST_F(SafeFileWriterTest, AReplacedFileKeepsItsOwner) {
    // Changing a file's owner needs the privileged user, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged user can give a file another owner";
    WriteFileBytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    {
        TSafeFileWriter writer(target, SmallBuffer);
        // The target is a regular file, so it is replaced rather than written in place, and the
        // owner set above must survive the replacement.
        EXPECT_FALSE(writer.WritesInPlace());
        writer.Stream().WriteText("new");
        writer.Commit();
    }
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(ReadFileBytes(target), "new");
}

// Runs action in a child process, which reports through its exit status: 0 when action raised
// EInOutError with the expected text, 1 for another text, 2 when nothing was raised.
int InChild(const std::function<void()>& prepare, const std::function<void()>& action,
            const std::string& expected) {
    // The forked child runs prepare and action, so resource limits and dropped privileges never
    // touch the test process; _exit ends the child without running exit handlers or flushing the
    // copied stdio buffers.
    const pid_t child = ::fork();
    if (child == 0) {
        prepare();
        try {
            action();
        } catch (const EInOutError& error) {
            ::_exit(error.what() == expected ? 0 : 1);
        }
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that did not exit normally, such as one killed by a signal, gives -1, which no test
    // accepts.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file-size limit, ignored SIGXFSZ and the save all run in the child; the old file and a
// directory holding only the target are then checked in the parent.
TEST_F(SafeFileWriterTest, FailedWriteKeepsTheOldFile) {
    WriteFileBytes(target, "old");
    // The process may write files of at most 1000 bytes, so the disk "fills" mid-save.
    const auto limitFileSize = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const auto save = [&] {
        TSafeFileWriter writer(target, SmallBuffer);
        // 5000 bytes exceed the 1000-byte limit, so the save fails before Commit can complete.
        writer.Stream().WriteText(Data(5000));
        writer.Commit();
    };
    EXPECT_EQ(InChild(limitFileSize, save, "Disk Full"), 0);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"doc.asm"});
}

// Group and others lose write access to the directory here; the owner's write access is taken away
// only inside the child.
TEST_F(SafeFileWriterTest, ReadOnlyDirectoryKeepsTheOldFile) {
    WriteFileBytes(target, "old");
    fs::permissions(dir.Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    // A privileged user may write anywhere; the child gives that up first.
    const auto dropWriteAccess = [&] {
        // setgid must come before setuid, because once the user id is dropped the group id can no
        // longer be changed.
        if (::geteuid() == 0) {
            ::setgid(65534);
            ::setuid(65534);
        } else {
            fs::permissions(dir.Path, fs::perms::owner_write, fs::perm_options::remove);
        }
    };
    const auto save = [&] {
        TSafeFileWriter writer(target, SmallBuffer);
        writer.Stream().WriteText("new");
        writer.Commit();
    };
    // The refusal names the target, not the temporary, and carries the system's "Permission
    // denied".
    EXPECT_EQ(
        InChild(dropWriteAccess, save, "Cannot create file \"" + target + "\": Permission denied"),
        0);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"doc.asm"});
}

} // namespace
} // namespace corvid
