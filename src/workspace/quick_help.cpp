/*
 * Loads a quick-help text into help entries and browsable topics, then finds the entry for a word.
 * LoadFromFile reads the whole file in blocks and passes the text to LoadFromText. LoadFromText
 * cuts the text into lines and gives each one to AddLine together with two topic pointers: the
 * topic that receives plain lines, and the single topic that collects every ":LineHelp" line.
 * Lookup and Find then walk Entries in file order.
 */
#include "workspace/quick_help.h"

#include "foundation/case_fold.h"
#include "foundation/extract_pattern.h"
#include "foundation/file_stream.h"

#include <algorithm>
#include <filesystem>

namespace corvid {

namespace {

// Used both as the file stream's buffer size and as the size of the block each Read fills.
constexpr int HelpBufferSize = 2048;

// Only ASCII digits, letters and '_' count, so any other byte, including non-ASCII bytes, ends the
// word that Lookup walks back over.
bool IsWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// With no space, find gives npos and substr keeps the whole line, so a bare ":Title" is still
// recognised.
std::string_view DirectiveOf(std::string_view line) {
    return line.substr(0, line.find(' '));
}

} // namespace

void TQuickHelp::Clear() {
    Entries.Clear();
    Topics.Clear();
}

void TQuickHelp::LoadFromFile(const std::string& fileName) {
    // Clearing first means a missing file leaves the help empty rather than keeping what an
    // earlier load held.
    Clear();
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a missing path or a directory
    // loads nothing.
    if (!std::filesystem::is_regular_file(fileName, error))
        return;
    TBufFileStream file(fileName, HelpBufferSize, FileMode::OpenRead);
    std::string text;
    char block[HelpBufferSize];
    // Read returns 0 at end of file; each nonzero block is appended until then.
    for (size_t got; (got = file.Read(block, sizeof block)) > 0;)
        text.append(block, got);
    LoadFromText(text, fileName);
}

void TQuickHelp::LoadFromText(std::string_view text, std::string_view fileName) {
    Clear();
    // Plain lines go to this topic. It is null before the first ":Title" and after any
    // ":LineHelp", and plain lines are dropped while it is null.
    TQuickHelpTopic* current = nullptr;
    // This topic is created on the first ":LineHelp", so a file without any has no "Line Help For"
    // topic.
    TQuickHelpTopic* lineHelpTopic = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        // Lines end as the stream reader ends them: CR LF, LF CR, CR or LF.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        AddLine(text.substr(start, end - start), fileName, current, lineHelpTopic);
        start = end;
        if (start < text.size()) {
            const char first = text[start++];
            // A break of two different characters is one break, but a repeated one is two.
            // "a\r\nb" ends line "a" at 1 and the next line starts at 3. "a\n\nb" yields an empty
            // line between them, which AddLine skips.
            if (start < text.size() && (text[start] == '\r' || text[start] == '\n') &&
                text[start] != first)
                ++start;
        }
    }
}

void TQuickHelp::AddLine(std::string_view line, std::string_view fileName,
                         TQuickHelpTopic*& current, TQuickHelpTopic*& lineHelpTopic) {
    // Empty and ';' lines do not end the current topic, so a topic's text may contain gaps and
    // comments.
    if (line.empty() || line.front() == ';')
        return;
    if (line.front() != ':') {
        if (current)
            current->Lines.emplace_back(line);
        return;
    }
    const std::string_view directive = DirectiveOf(line);
    if (directive == ":Title") {
        current = Topics.Add(new TQuickHelpTopic{ExtractPattern(line, "ffc ffn rt[msce]"), {}});
        return;
    }
    // Other ':' directives are ignored and keep the current topic open.
    if (directive != ":LineHelp")
        return;
    // The word and the text are both cut from this one remainder, and the same remainder is also
    // added whole as a line of the line-help topic.
    const std::string rest = ExtractPattern(line, "ffc ffn rt[msce]");
    Entries.Add(new TQuickHelpEntry{ExtractPattern(rest, "msffn ffc rt[-]mecm"),
                                    ExtractPattern(rest, "ffn ffc ffn rt[msce]")});
    if (!lineHelpTopic)
        lineHelpTopic =
            Topics.Add(new TQuickHelpTopic{"Line Help For \"" + std::string(fileName) + "\"", {}});
    lineHelpTopic->Lines.push_back(rest);
    // A ":LineHelp" closes the current topic: plain lines after it are dropped until the next
    // ":Title".
    current = nullptr;
}

const TQuickHelpEntry* TQuickHelp::Lookup(std::string_view line, int caretColumn) const {
    if (line.empty())
        return nullptr;
    // The caret column is 0-based and position is 1-based, clamped to 1..size. In "ldaa #1" with
    // caret 3, position starts at 4 and walks back over 'a', 'd' and 'l' to 1. The word is then
    // "ldaa #1", running to the line's end.
    int position = std::clamp(caretColumn + 1, 1, static_cast<int>(line.size()));
    while (position > 1 && IsWordCharacter(line[static_cast<size_t>(position) - 2]))
        --position;
    const std::string_view word = line.substr(static_cast<size_t>(position) - 1);
    const TQuickHelpEntry* best = nullptr;
    size_t bestCount = 0;
    for (const TQuickHelpEntry* entry : Entries) {
        size_t count = 0;
        // Counts leading characters equal when upper-cased; the count stops at the first
        // difference, so text after the word only matters against longer entry words.
        while (count < entry->Word.size() && count < word.size() &&
               UpCase(entry->Word[count]) == UpCase(word[count]))
            ++count;
        // Strict comparison keeps the earlier entry on a tie. Because bestCount starts at 0, an
        // entry sharing no first character is never chosen.
        if (count > bestCount) {
            best = entry;
            bestCount = count;
        }
        // A fully matched entry stops the walk even if a later one shares more. With entries "LD"
        // then "LDAA" and the word "LDAA x", "LD" is returned.
        if (count > 0 && count == entry->Word.size())
            break;
    }
    return best;
}

const TQuickHelpEntry* TQuickHelp::Find(std::string_view word) const {
    // Linear scan in file order, so with duplicate words the first entry wins.
    for (const TQuickHelpEntry* entry : Entries)
        if (SameText(entry->Word, word))
            return entry;
    return nullptr;
}

std::string TQuickHelp::StatusText(const TQuickHelpEntry& entry) {
    return entry.Word + ": " + entry.Text;
}

} // namespace corvid
