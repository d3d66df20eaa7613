#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace corvid {

// The text of a document's lines, made from the file bytes as they arrive in pieces of any size.
// CR LF is one line break, LF CR two, a lone CR or LF one, and each becomes a single LF; a tab
// becomes a fixed count of spaces and other control bytes are dropped, and counted so that the
// user can be warned before a save loses them. Bytes 128 to 255 are kept so that accented text
// survives a load and a save. The file bytes are never held whole, so a large file costs the
// memory of its text once, not twice. The editor's documents and the assembler's files on disk
// are both read this way, so that both see the same lines and columns.
class TLoadedText {
public:
    TLoadedText(size_t tabSize, size_t expectedSize);

    void Add(std::string_view bytes);

    size_t LineCount() const { return Breaks + 1; }
    // Text without a line end has no style of its own, and takes the one of this system.
    bool UnixLineEnds() const { return FirstLineEnd != '\r'; }
    int64_t DroppedControlBytes() const { return Dropped; }
    std::string_view Text() const { return {Buffer.get(), Size}; }
    std::unique_ptr<char[]> TakeBuffer() { return std::move(Buffer); }

private:
    // Bytes are taken in slices, each with room made for its worst case beforehand.
    static constexpr size_t LoadSliceSize = 64 * 1024;

    size_t TabSize;
    // Tab expansion seldom adds a quarter; room that stays unused is never written, so its pages
    // cost no memory.
    size_t Capacity;
    std::unique_ptr<char[]> Buffer;
    size_t Size = 0;
    size_t Breaks = 0;
    char FirstLineEnd = 0;
    int64_t Dropped = 0;
    bool EndsWithCR = false; // the last byte added, for a CR LF pair split between pieces

    // The worst case of a slice, and a word more for PutTab and PlainBytes.
    size_t SliceRoom() const;
    char* PutTab(char* out) const;
    void AddSlice(std::string_view bytes);
};

// The length a loaded line keeps. Lines are collected in chunks of 512 characters; only the
// last, unfinished chunk of a line loses its trailing blanks, so that stored files keep the
// exact lines they always had.
size_t LoadedLineLength(std::string_view line, bool removeTrailingBlanks);

// Hands every line of a loaded text to addLine, as a view of the text.
template <typename AddLine>
void SplitLoadedLines(std::string_view text, bool removeTrailingBlanks, AddLine addLine) {
    const char* position = text.data();
    const char* const end = position + text.size();
    for (;;) {
        const auto* found = static_cast<const char*>(
            std::memchr(position, '\n', static_cast<size_t>(end - position)));
        const char* lineEnd = found ? found : end;
        const std::string_view line(position, static_cast<size_t>(lineEnd - position));
        addLine(line.substr(0, LoadedLineLength(line, removeTrailingBlanks)));
        if (!found)
            return;
        position = found + 1;
    }
}

} // namespace corvid
