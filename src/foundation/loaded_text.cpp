#include "foundation/loaded_text.h"

#include <algorithm>
#include <bit>

namespace corvid {

namespace {

constexpr size_t LoadChunkSize = 512;

size_t LastChunkStart(size_t length) {
    return length - length % LoadChunkSize;
}

// The high bit of every byte of the word that is below 32, its top three bits clear. Exact:
// no carry runs from one byte into the next.
uint64_t BytesBelow32(uint64_t word) {
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t top3 = word & 0xE0E0E0E0E0E0E0E0ull;
    return ~(((top3 & Low7) + Low7) | top3 | Low7);
}

// The index, in memory order, of the first byte whose high bit is set.
size_t FirstMarkedByte(uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<size_t>(std::countr_zero(marks)) / 8;
    else
        return static_cast<size_t>(std::countl_zero(marks)) / 8;
}

// Copies the bytes from 32 up that start at in, and returns their count: eight at a time
// where eight are left (the room allows a word to be written beyond them), then one by one.
size_t PlainBytes(const char* in, const char* end, char* out) {
    const char* const start = in;
    while (end - in >= 8) {
        uint64_t word;
        std::memcpy(&word, in, 8);
        std::memcpy(out, &word, 8);
        if (const uint64_t marks = BytesBelow32(word))
            return static_cast<size_t>(in - start) + FirstMarkedByte(marks);
        in += 8;
        out += 8;
    }
    while (in < end && static_cast<unsigned char>(*in) >= 32)
        *out++ = *in++;
    return static_cast<size_t>(in - start);
}

} // namespace

size_t LoadedLineLength(std::string_view line, bool removeTrailingBlanks) {
    size_t length = line.size();
    if (removeTrailingBlanks) {
        const size_t chunkStart = LastChunkStart(length);
        while (length > chunkStart && line[length - 1] == ' ')
            --length;
    }
    return length;
}

TLoadedText::TLoadedText(size_t tabSize, size_t expectedSize)
    : TabSize(tabSize), Capacity(expectedSize + expectedSize / 4 + SliceRoom()),
      Buffer(std::make_unique_for_overwrite<char[]>(Capacity)) {}

void TLoadedText::Add(std::string_view bytes) {
    for (size_t start = 0; start < bytes.size(); start += LoadSliceSize)
        AddSlice(bytes.substr(start, LoadSliceSize));
}

size_t TLoadedText::SliceRoom() const {
    return LoadSliceSize * std::max<size_t>(TabSize, 1) + 8;
}

// The spaces of a tab. A common tab size is written as one word of spaces, of which the tab
// keeps TabSize: a call to fill a couple of bytes would cost more than the bytes.
char* TLoadedText::PutTab(char* out) const {
    if (TabSize > 8)
        return std::fill_n(out, TabSize, ' ');
    std::memcpy(out, "        ", 8);
    return out + TabSize;
}

void TLoadedText::AddSlice(std::string_view bytes) {
    if (Capacity - Size < SliceRoom()) {
        Capacity = std::max(2 * Capacity, Size + SliceRoom());
        auto larger = std::make_unique_for_overwrite<char[]>(Capacity);
        std::memcpy(larger.get(), Buffer.get(), Size);
        Buffer = std::move(larger);
    }
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    char* out = Buffer.get() + Size;
    while (in < end) {
        const size_t plain = PlainBytes(in, end, out);
        in += plain;
        out += plain;
        if (in == end)
            break;
        const char c = *in;
        if (c == '\t') {
            out = PutTab(out);
        } else if (c == '\r' || c == '\n') {
            const bool afterCR = in > bytes.data() ? in[-1] == '\r' : EndsWithCR;
            if (c == '\r' || !afterCR) { // not the second half of CR LF
                if (FirstLineEnd == 0)
                    FirstLineEnd = c;
                *out++ = '\n';
                ++Breaks;
            }
        } else {
            ++Dropped; // any other control byte is left out
        }
        ++in;
    }
    Size = static_cast<size_t>(out - Buffer.get());
    if (!bytes.empty())
        EndsWithCR = bytes.back() == '\r';
}

} // namespace corvid
