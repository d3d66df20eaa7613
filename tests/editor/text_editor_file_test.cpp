/*
 * Tests TTextEditorFile as a stored document. Loading is checked for splitting line ends,
 * expanding tabs, trimming blanks and dropping and counting control bytes. Saving is checked for
 * line-end form, enciphering, and failure handling. The line list is checked for its placeholder
 * line and clamped caret and top line, and TEditorFileParser for reading a loaded document. Small
 * helpers read and write raw bytes, and TempDir gives a test a private directory removed
 * afterwards.
 */
#include "editor/editor_file_parser.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/encrypted_stream.h"
#include "foundation/errors.h"
#include "foundation/streams.h"
#include "parsing/asm_tokens.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace corvid {
namespace {

namespace fs = std::filesystem;

// Copies the lines out in order, the form every expectation below is written in.
std::vector<std::string> LinesOf(const TTextEditorFile& file) {
    std::vector<std::string> lines;
    for (int index = 0; index < file.LineCount(); ++index)
        lines.emplace_back(file.LineText(index));
    return lines;
}

// Reads the whole file as raw bytes, so saved line ends and enciphered output compare exactly.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the bytes unchanged in binary mode, so CR and NUL reach the file as given.
void WriteFileBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes a unique directory from the mkdtemp template. The destructor restores owner permissions
// before remove_all and ignores any error, so cleanup cannot fail a test.
struct TempDir {
    fs::path Path;
    TempDir() {
        char name[] = "/tmp/corvid-editor-XXXXXX";
        Path = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(Path, fs::perms::owner_all, ignored);
        fs::remove_all(Path, ignored);
    }
};

TEST(TextEditorFileLoad, SplitsLinesAndExpandsTabsAsStoredFilesExpect) {
    const std::string long509(509, 'x');
    // Rows give label, bytes, tab size, whether trimming is on, expected lines, and whether LF
    // form is expected. The first line end sets the form, and a lone CR breaks like LF. A tab
    // becomes exactly tabSize blanks wherever it stands: "abc\td" at 4 gives four. Control bytes
    // go, but DEL and bytes 128 to 255 stay. In the long rows, blanks within the first 512
    // characters (509 + 3) stay and only later ones are trimmed.
    const struct {
        const char* what;
        std::string bytes;
        int tabSize;
        bool trim;
        std::vector<std::string> lines;
        bool unix;
    } cases[] = {
        {"CR LF", "a\r\nb", 2, true, {"a", "b"}, false},
        {"LF and a final line end", "a\n", 2, true, {"a", ""}, true},
        {"LF CR is two breaks", "a\n\rb", 2, true, {"a", "", "b"}, true},
        {"lone CR", "a\rb\r", 2, true, {"a", "b", ""}, false},
        {"first line end decides the style", "a\r\nb\nc", 2, true, {"a", "b", "c"}, false},
        {"tab is a fixed count", "x\ty", 4, true, {"x    y"}, true},
        {"tab at column 3 still four", "abc\td", 4, true, {"abc    d"}, true},
        {"trailing blanks go", "abc   \r\nd", 2, true, {"abc", "d"}, false},
        {"trailing blanks stay without the rule", "abc   ", 2, false, {"abc   "}, true},
        {"tab-made trailing blanks go", "ab\t", 2, true, {"ab"}, true},
        {"control bytes dropped",
         std::string("a\x01"
                     "b\x1b"
                     "c\x7f",
                     6),
         2,
         true,
         {"abc\x7f"},
         true},
        {"a control byte between CR and LF leaves two breaks",
         std::string("a\r\x01\nb\tc"),
         2,
         true,
         {"a", "", "b  c"},
         false},
        {"bytes 128 to 255 kept", "caf\xe9 \x80\xff", 2, true, {"caf\xe9 \x80\xff"}, true},
        {"spaces ending a full chunk stay", long509 + "   ", 2, true, {long509 + "   "}, true},
        {"only the last chunk is trimmed",
         long509 + "   " + "ab  ",
         2,
         true,
         {long509 + "   ab"},
         true},
        {"a full chunk of tab spaces stays",
         std::string(510, 'y') + "\t",
         2,
         true,
         {std::string(510, 'y') + "  "},
         true},
        {"empty file", "", 2, true, {""}, true},
    };
    // A fresh file per row, with the load settings set before LoadFromText runs.
    for (const auto& c : cases) {
        TTextEditorFile file;
        file.LoadTabSize = c.tabSize;
        file.LoadRemovesTrailingBlanks = c.trim;
        file.LoadFromText(c.bytes);
        EXPECT_EQ(LinesOf(file), c.lines) << c.what;
        EXPECT_EQ(file.UnixLineEnds, c.unix) << c.what;
    }
}

// Loading reads plain characters a word at a time: a control character must count wherever it
// falls within a word, and a CR LF pair must stay one break where the file is read in two pieces.
TEST(TextEditorFileLoad, ControlCharactersCountWhereverTheyFall) {
    // For each kind, the control sequence is put at every offset from 0 to 20 among 20 plain
    // characters. This lands it on each place of a word, and the expected lines are built from the
    // parts before and after it.
    const struct {
        const char* what;
        std::string control;
        std::vector<std::string> (*lines)(const std::string& before, const std::string& after);
    } kinds[] = {
        {"tab", "\t",
         [](const std::string& b, const std::string& a) { return std::vector{b + "  " + a}; }},
        {"LF", "\n",
         [](const std::string& b, const std::string& a) {
             return std::vector{b, a};
         }},
        {"CR LF", "\r\n",
         [](const std::string& b, const std::string& a) {
             return std::vector{b, a};
         }},
        {"LF CR", "\n\r",
         [](const std::string& b, const std::string& a) {
             // LF followed by CR is two breaks, leaving an empty line between the parts.
             return std::vector{b, std::string(), a};
         }},
        {"control byte", "\x01",
         [](const std::string& b, const std::string& a) { return std::vector{b + a}; }},
    };
    for (const auto& kind : kinds) {
        for (size_t offset = 0; offset <= 20; ++offset) {
            const std::string before(offset, 'b');
            const std::string after(20 - offset, 'a');
            TTextEditorFile file;
            // Trimming is off, so a tab at offset 20 still ends the line with its two blanks and
            // the expectation needs no special case.
            file.LoadRemovesTrailingBlanks = false;
            file.LoadFromText(before + kind.control + after);
            EXPECT_EQ(LinesOf(file), kind.lines(before, after)) << kind.what << " at " << offset;
        }
    }
    // The CR sits at offset firstPiece - 1 (65534 or 65535) with its LF just after. Through a
    // stream, the pair must stay one break, giving the long line, "y" and the empty line after the
    // final CR LF.
    for (const size_t firstPiece : {size_t{65535}, size_t{65536}}) {
        const std::string bytes = std::string(firstPiece - 1, 'x') + "\r\n" + "y\r\n";
        TKMemStream stream;
        stream.Write(bytes.data(), bytes.size());
        stream.SetPosition(0);
        TTextEditorFile file;
        file.LoadFromStream(stream);
        EXPECT_EQ(LinesOf(file),
                  (std::vector<std::string>{std::string(firstPiece - 1, 'x'), "y", ""}))
            << "CR at " << firstPiece - 1;
        // Reloading the same file from text must replace the streamed lines and again give three.
        file.LoadFromText(bytes);
        EXPECT_EQ(file.LineCount(), 3) << "CR at " << firstPiece - 1;
    }
}

// Hands out what it holds a few bytes per read, as a slow device would.
class TPiecewiseStream : public TKMemStream {
public:
    // Piece sets the most bytes any single read hands back.
    explicit TPiecewiseStream(size_t piece) : Piece(piece) {}
    // Caps each read at Piece bytes, so loading through it checks that short reads still deliver
    // the whole content.
    size_t Read(void* buffer, size_t count) override {
        return TKMemStream::Read(buffer, std::min(count, Piece));
    }

private:
    size_t Piece;
};

// Writing leaves the position at the end, so it is set back to 0 before the load reads.
void LoadThroughStream(TTextEditorFile& file, const std::string& bytes, TKStream& stream) {
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0);
    file.LoadFromStream(stream);
}

// The IDE warns before a save that would lose the control bytes a load dropped.
TEST(TextEditorFileLoad, CountsTheControlBytesItDrops) {
    // One 0x06 byte after 0 to 8 plain characters in turn, nine bytes in all, so a dropped byte
    // lands on each place within a word.
    std::string everyPlaceInAWord;
    for (size_t offset = 0; offset < 9; ++offset)
        everyPlaceInAWord += std::string(offset, 'p') + '\x06';
    // Expected drop counts: NUL and other control bytes count, while DEL, tab and every form of
    // line end do not. The mixed row therefore gives 5 out of its 8 bytes.
    const struct {
        const char* what;
        std::string bytes;
        int64_t dropped;
    } cases[] = {
        {"clean file", "a\r\nb\tc\n", 0},
        {"NUL bytes", std::string("a\0\0b\0", 5), 3},
        {"mixed control bytes, DEL kept", "\x01x\x1b\x1f\x7fy\x08\x0c", 5},
        {"CR LF, LF CR, lone CR and tab are no loss", "a\r\n\tb\n\rc\rd\t", 0},
        {"on every place of a word", everyPlaceInAWord, 9},
        {"around the edge of a read piece", std::string(65535, 'x') + "\x01\x02y\r\n", 2},
        {"empty file", "", 0},
    };
    // Each loader brings the same bytes by a different path: text, a whole stream, a stream
    // handing out 3 bytes per read, and a file on disk.
    const struct {
        const char* name;
        void (*load)(TTextEditorFile& file, const std::string& bytes, const fs::path& dir);
    } loaders[] = {
        {"text", [](TTextEditorFile& file, const std::string& bytes,
                    const fs::path&) { file.LoadFromText(bytes); }},
        {"stream",
         [](TTextEditorFile& file, const std::string& bytes, const fs::path&) {
             TKMemStream stream;
             LoadThroughStream(file, bytes, stream);
         }},
        {"stream in pieces of 3 bytes",
         [](TTextEditorFile& file, const std::string& bytes, const fs::path&) {
             TPiecewiseStream stream(3);
             LoadThroughStream(file, bytes, stream);
         }},
        {"file",
         [](TTextEditorFile& file, const std::string& bytes, const fs::path& dir) {
             WriteFileBytes(dir / "loaded.asm", bytes);
             file.LoadFromFile(dir / "loaded.asm");
         }},
    };
    // One directory serves all loaders, and the file loader overwrites loaded.asm on each row.
    TempDir dir;
    for (const auto& loader : loaders) {
        for (const auto& c : cases) {
            TTextEditorFile file;
            // A count left by an earlier lossy load must give way to the new one's.
            loader.load(file, "\x01\x02\x03", dir.Path);
            // ASSERT stops this loader's rows if even the priming load miscounts, since every
            // later check builds on it.
            ASSERT_EQ(file.RemovedControlCharacters, 3) << loader.name;
            loader.load(file, c.bytes, dir.Path);
            EXPECT_EQ(file.RemovedControlCharacters, c.dropped) << c.what << ", " << loader.name;
        }
    }
}

// Saving uses the form set by the first line end, writes one separator between lines and adds none
// after the last. A final break loaded as an empty last line is therefore written back, and
// "a\nb\r\nc" saves as "a\nb\nc". Tabs come back as blanks and trimmed blanks stay gone, so "x\ty
// \r\n" saves as "x  y\r\n".
TEST(TextEditorFileSave, WritesTheSeparatorsOfTheLoadedStyleAndNoneAfterTheLast) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\r\nb", "a\r\nb"},       {"a\n", "a\n"},
        {"a\nb\r\nc", "a\nb\nc"},   {"", ""},
        {"x\ty  \r\n", "x  y\r\n"}, {"caf\xe9\r\n\xff", "caf\xe9\r\n\xff"},
    };
    for (const auto& c : cases) {
        TTextEditorFile file;
        file.LoadFromText(c.in);
        TKMemStream out;
        file.SaveToStream(out);
        // The bytes are taken straight from the memory stream's buffer, Size bytes long.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()),
                              static_cast<size_t>(out.Size())),
                  c.out)
            << c.in;
    }
}

// A new document is written the way Linux tools expect; a loaded one keeps its own form, and
// one without any line end has no form to keep and takes LF once it gets lines.
TEST(TextEditorFileDisk, SavesLineEndsInTheFormOfTheDocument) {
    // NewDocument sets LF form and a forced final line end and loads nothing. LoadedFile loads
    // with the defaults. LoadedIntoNewDocument sets those flags and then loads, and the expected
    // output shows the load's own form replacing them.
    enum TOrigin { NewDocument, LoadedFile, LoadedIntoNewDocument };
    const struct {
        const char* what;
        TOrigin origin;
        std::string fileBytes;
        std::string typed; // at the end of the first line; CR is Enter
        std::string saved;
    } cases[] = {
        {"new: the last line gets a line end", NewDocument, "", "a", "a\n"},
        {"new: after Enter at the end no second one", NewDocument, "", "a\r", "a\n"},
        {"new: every line ends with LF", NewDocument, "", "a\rb", "a\nb\n"},
        {"new: empty lines before text", NewDocument, "", "\r\rc", "\n\nc\n"},
        {"new: one empty line writes nothing", NewDocument, "", "", ""},
        {"LF with a final line end", LoadedFile, "a\n", "", "a\n"},
        {"LF with a final line end after an edit", LoadedFile, "a\n", "\rb", "a\nb\n"},
        {"LF without a final line end", LoadedFile, "a\nb", "", "a\nb"},
        {"CR LF with a final line end", LoadedFile, "a\r\nb\r\n", "", "a\r\nb\r\n"},
        {"CR LF without a final line end", LoadedFile, "a\r\nb", "\rc", "a\r\nc\r\nb"},
        {"no line end, left alone", LoadedFile, "a", "", "a"},
        {"no line end, lines added take LF", LoadedFile, "a", "\rb\rc", "a\nb\nc"},
        {"empty file, lines added take LF", LoadedFile, "", "x\ry", "x\ny"},
        {"first line end CR LF decides", LoadedFile, "a\r\nb\nc", "\rd", "a\r\nd\r\nb\r\nc"},
        {"first line end LF decides", LoadedFile, "a\nb\r\nc", "\rd", "a\nd\nb\nc"},
        {"a load drops the new document's final line end", LoadedIntoNewDocument, "a", "", "a"},
        {"a load brings the file's CR LF", LoadedIntoNewDocument, "a\r\nb", "", "a\r\nb"},
    };
    TempDir dir;
    const fs::path loaded = dir.Path / "loaded.asm";
    const fs::path saved = dir.Path / "saved.asm";
    for (const auto& c : cases) {
        TTextEditorFile file;
        // The flags are set before any load, so a later load in the same row has the last word on
        // them.
        if (c.origin != LoadedFile) {
            file.UnixLineEnds = true;
            file.EnsureFinalLineEnd = true;
        }
        if (c.origin != NewDocument) {
            WriteFileBytes(loaded, c.fileBytes);
            file.LoadFromFile(loaded);
        }
        TTextEditor editor;
        editor.SetFile(&file);
        // Typing begins at the end of the first line, so each CR inserts lines between it and the
        // rest. For example, "a\r\nb" with "\rc" typed saves as "a\r\nc\r\nb".
        editor.PlaceCaret(0, static_cast<int>(file.LineText(0).size()));
        editor.TypeText(c.typed);
        file.SaveToFile(saved);
        EXPECT_EQ(ReadFileBytes(saved), c.saved) << c.what;
    }
}

// A new file holds one line flagged as a placeholder. The first AddLine replaces it instead of
// following it, later lines append, and Clear returns to a single placeholder.
TEST(TextEditorFileLines, AddLineFillsThePlaceholderOfAClearedDocument) {
    TTextEditorFile file;
    EXPECT_EQ(file.LineCount(), 1);
    EXPECT_TRUE(file.Lines.Get(0).Has(lfPlaceholder));
    file.Lines.AddLine("first");
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{"first"}));
    file.Lines.AddLine("second");
    file.Lines.InsertLine(0, "zero", false, nullptr);
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{"zero", "first", "second"}));
    file.Lines.Clear();
    EXPECT_EQ(file.LineCount(), 1);
    EXPECT_TRUE(file.Lines.Get(0).Has(lfPlaceholder));
}

// Once edited, the single line of a cleared document is text of its own, which a later added
// line follows instead of replacing.
TEST(TextEditorFileLines, AnEditEndsThePlaceholder) {
    const struct {
        const char* what;
        void (*edit)(TTextEditor&);
        std::vector<std::string> lines;
    } cases[] = {
        {"typing", [](TTextEditor& e) { e.TypeText("abc"); }, {"abc", "added"}},
        {"enter and backspace",
         [](TTextEditor& e) {
             e.KeyDown(TEditorKey::Enter);
             e.KeyDown(TEditorKey::Backspace);
         },
         {"", "added"}},
        {"a typed line", [](TTextEditor& e) { e.TypeText("ab\rcd"); }, {"ab", "cd", "added"}},
    };
    for (const auto& c : cases) {
        TTextEditorFile file(TUndoMode::WithUndo);
        TTextEditor editor;
        editor.SetFile(&file);
        // Cleared after SetFile, so the placeholder appears while the editor is already showing
        // the file.
        file.Lines.Clear();
        c.edit(editor);
        EXPECT_FALSE(file.Lines.Get(0).Has(lfPlaceholder)) << c.what;
        file.Lines.AddLine("added");
        EXPECT_EQ(LinesOf(file), c.lines) << c.what;
    }
}

// Clearing moves the view state into the one line that is left, also while no editor shows the
// file, so that an editor showing it later starts from a place in the document.
TEST(TextEditorFileLines, ClearingMovesTheViewToTheStartWhetherShownOrNot) {
    // Runs once with no editor attached while the caret and top line are moved, and once with one
    // attached.
    for (const bool shown : {false, true}) {
        TTextEditorFile file;
        TTextEditor editor;
        file.LoadFromText("a\nbb\nccc\ndddd");
        if (shown)
            editor.SetFile(&file);
        file.SetTopLine(2);
        file.SetCaretLine(3);
        file.SetCaretColumn(4);
        file.Lines.Clear();
        EXPECT_EQ(file.TopLine(), 0) << shown;
        EXPECT_EQ(file.CaretLine(), 0) << shown;
        EXPECT_EQ(file.CaretColumn(), 0) << shown;
        editor.SetFile(&file);
        EXPECT_NO_THROW(editor.KeyDown(TEditorKey::End)) << shown;
        EXPECT_EQ(editor.CaretLine(), 0) << shown;
    }
}

TEST(TextEditorFileLines, GetOutsideTheDocumentIsAProgrammingError) {
    TTextEditorFile file;
    try {
        file.Lines.Get(1);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& failure) {
        EXPECT_EQ(std::string(failure.what())
                      .rfind("TTextEditorLineList.Get Index Out Of Bounds (src/editor/", 0),
                  0u)
            << failure.what();
    }
}

TEST(TextEditorFileLines, CaretAndTopLineAreClampedIntoTheDocument) {
    TTextEditorFile file;
    file.LoadFromText("a\nb\nc");
    file.SetCaretLine(7);
    file.SetTopLine(-3);
    file.SetCaretColumn(-1);
    EXPECT_EQ(file.CaretLine(), 2);
    EXPECT_EQ(file.TopLine(), 0);
    EXPECT_EQ(file.CaretColumn(), 0);
    file.LoadFromText("only");
    EXPECT_EQ(file.CaretLine(), 0);
}

// With no password, the saved bytes are the loaded text with its CR LF ends. With one, the file
// starts with a fixed nine-character prefix and is one byte longer per password character.
// IsEncrypted is asked with only FileName set, before the password is given.
TEST(TextEditorFileDisk, RoundTripsPlainAndEncipheredFiles) {
    TempDir dir;
    for (const std::string password : {"", "k", "Secret pass"}) {
        // The name carries the password length, so each pass writes its own file.
        const fs::path path = dir.Path / ("doc" + std::to_string(password.size()) + ".asm");
        TTextEditorFile file;
        file.Password = password;
        file.LoadFromText("        ORG $F800\r\nloop    BRA loop\r\n");
        file.SaveToFile(path);
        const std::string bytes = ReadFileBytes(path);
        if (password.empty()) {
            EXPECT_EQ(bytes, "        ORG $F800\r\nloop    BRA loop\r\n");
        } else {
            EXPECT_EQ(bytes.substr(0, 9), "1.crypt00");
            EXPECT_EQ(bytes.size(), 269 + password.size() + 37);
        }
        TTextEditorFile reread;
        reread.FileName = path;
        EXPECT_EQ(reread.IsEncrypted(), !password.empty());
        reread.Password = password;
        reread.LoadFromFile(path);
        EXPECT_EQ(LinesOf(reread), LinesOf(file)) << password;
    }
}

TEST(TextEditorFileDisk, AWrongPasswordLeavesTheDocumentAsItWas) {
    TempDir dir;
    const fs::path path = dir.Path / "secret.asm";
    TTextEditorFile writer;
    writer.Password = "right";
    writer.LoadFromText("hidden");
    writer.SaveToFile(path);

    // Each wrong password must throw with its exact message and leave the earlier document
    // untouched.
    const struct {
        const char* password;
        const char* message;
    } cases[] = {
        // The length is enciphered with a key made from the password, so most wrong passwords
        // already fail on it; the fourth character takes no part in enciphering the length.
        {"wrong", "TEncryptedStream.InitRead Password Size Mismatch"},
        {"rigXt", "TEncryptedStream.InitRead Password Mismatch"},
    };
    for (const auto& c : cases) {
        TTextEditorFile file;
        file.LoadFromText("current\ntext");
        file.Password = c.password;
        try {
            file.LoadFromFile(path);
            FAIL() << c.password;
        } catch (const TEncryptedStreamException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Still the lines from before, which shows a refused load replaced nothing.
        EXPECT_EQ(LinesOf(file), (std::vector<std::string>{"current", "text"}));
    }
}

// A password given for a file that was never enciphered is refused with its own message rather
// than ignored.
TEST(TextEditorFileDisk, LoadingAPlainFileWithAPasswordSaysItIsNotEnciphered) {
    TempDir dir;
    const fs::path path = dir.Path / "plain.asm";
    WriteFileBytes(path, "plain text");
    TTextEditorFile file;
    file.Password = "x";
    try {
        file.LoadFromFile(path);
        FAIL();
    } catch (const TEncryptedStreamException& error) {
        EXPECT_STREQ(error.what(), "TEncryptedStream.InitRead Stream is not encrypted");
    }
}

// A missing file and a directory both raise EInOutError, and the lines loaded before remain.
TEST(TextEditorFileDisk, UnreadableFilesRaiseAndChangeNothing) {
    TempDir dir;
    TTextEditorFile file;
    file.LoadFromText("kept");
    EXPECT_THROW(file.LoadFromFile(dir.Path / "missing.asm"), EInOutError);
    EXPECT_THROW(file.LoadFromFile(dir.Path), EInOutError);
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{"kept"}));
}

// A 20000-character line saved while a 4096-byte FileSizeLimit is in scope must fail with
// EInOutError. The old file keeps its bytes, the line keeps lfModified, and only prog.asm remains
// in the directory.
TEST(TextEditorFileDisk, AFailedSaveKeepsTheOldFileAndTheModifiedMarks) {
    TempDir dir;
    const fs::path path = dir.Path / "prog.asm";
    WriteFileBytes(path, "old\r\n");
    TTextEditorFile file;
    file.LoadFromText(std::string(20000, 'n'));
    file.Lines.Get(0).Set(lfModified);
    {
        // The limit lives only in this block, so the later reads and checks run without it.
        testing::FileSizeLimit limit(4096);
        EXPECT_THROW(file.SaveToFile(path), EInOutError);
    }
    EXPECT_EQ(ReadFileBytes(path), "old\r\n");
    EXPECT_TRUE(file.Lines.Get(0).Has(lfModified));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 1);
}

// A successful save clears lfModified on the line and sets lfInvalid.
TEST(TextEditorFileDisk, ASaveClearsTheModifiedMarks) {
    TempDir dir;
    TTextEditorFile file;
    file.LoadFromText("a\r\nb");
    file.Lines.Get(1).Set(lfModified);
    file.SaveToFile(dir.Path / "x.asm");
    EXPECT_FALSE(file.Lines.Get(1).Has(lfModified));
    EXPECT_TRUE(file.Lines.Get(1).Has(lfInvalid));
}

// Records every character the parser reads, with the position it was read at.
class RecordingParser : public TEditorFileParser {
public:
    // Codes of every character read, in order, the negative markers included.
    std::vector<int> Characters;
    // Delegates to the base reader and records the code it produced, whether or not more follows.
    bool GetChar(int& currentChar, int& column, int& line) override {
        const bool more = TEditorFileParser::GetChar(currentChar, column, line);
        Characters.push_back(currentChar);
        return more;
    }
};

TEST(EditorFileParser, EveryLineEndsWithALineEndAndTheDocumentWithTheEnd) {
    // Each line ends with -1 and the document with -2, so an empty text reads just -1 and -2. A
    // final LF adds an empty last line and a second -1, and CR LF counts once. Byte 0xe9 arrives
    // as 233, not as a negative value.
    const struct {
        std::string text;
        std::vector<int> characters;
    } cases[] = {
        {"", {-1, -2}},
        {"ab\n", {'a', 'b', -1, -1, -2}},
        {"a\r\n\r\nb", {'a', -1, -1, 'b', -1, -2}},
        {"\xe9", {0xe9, -1, -2}},
    };
    for (const auto& c : cases) {
        TTextEditorFile file;
        file.LoadFromText(c.text);
        RecordingParser parser;
        TObjectList<TParserToken> tokens;
        parser.Scan(file, tokens);
        EXPECT_EQ(parser.Characters, c.characters) << c.text;
    }
}

// With tab size 4, "LOOP\tLDAA" puts LDAA at column 9 (4 letters, 4 blanks, then 1), so positions
// are one-based in the expanded text. The first word on a line comes out as a label; the same name
// after an instruction comes out as an identifier.
TEST(EditorFileParser, TokensCarryEditorPositionsAfterTabExpansion) {
    TTextEditorFile file;
    file.LoadTabSize = 4;
    file.LoadFromText("LOOP\tLDAA\t#$10\n\tBRA LOOP");
    TEditorFileParser parser;
    parser.ParserObjects.Add(new TSkipWhitespaceParserObject);
    parser.ParserObjects.Add(new TAsmIdentifierReservedParserObject);
    parser.ParserObjects.Add(new TAsmNumberParserObject);
    parser.ParserObjects.Add(new TAsmSymbolParserObject);
    TObjectList<TParserToken> tokens;
    parser.Scan(file, tokens);
    const struct {
        int kind, line, column;
        const char* text;
    } expected[] = {
        {tkLabel, 1, 1, "LOOP"},  {tkReserved, 1, 9, "LDAA"}, {tkSymbol, 1, 17, "#"},
        {tkNumber, 1, 18, "$10"}, {tkReserved, 2, 5, "BRA"},  {tkIdentifier, 2, 9, "LOOP"},
    };
    // ASSERT stops before indexing if the token count differs from the table.
    ASSERT_EQ(tokens.Count(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < tokens.Count(); ++index) {
        EXPECT_EQ(tokens[index]->Kind, expected[index].kind) << index;
        EXPECT_EQ(tokens[index]->Line, expected[index].line) << index;
        EXPECT_EQ(tokens[index]->Column, expected[index].column) << index;
        EXPECT_EQ(tokens[index]->Text, expected[index].text) << index;
    }
}

} // namespace
} // namespace corvid
