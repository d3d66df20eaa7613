#include "foundation/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace corvid {
namespace {

// The high bit of every byte of the word that is 'a' to 'z'. Each byte's low seven bits plus an
// offset stay below 0x100, so no carry runs into the next byte; bytes from 128 up are no letters.
uint64_t LowerCaseLetters(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t High = 0x8080808080808080ull;
    const uint64_t low7 = word & ~High;
    const uint64_t fromA = low7 + Ones * (0x80 - 'a');
    const uint64_t pastZ = low7 + Ones * (0x80 - 'z' - 1);
    return fromA & ~pastZ & ~word & High;
}

} // namespace

// Eight bytes at a time: find in files folds whole files with it.
std::string UpperCase(std::string_view text) {
    std::string result(text);
    char* const bytes = result.data();
    const size_t size = result.size();
    size_t i = 0;
    for (; size - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= LowerCaseLetters(word) >> 2; // the high bit of a letter, moved to 0x20
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < size; ++i)
        bytes[i] = UpCase(bytes[i]);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

int CompareText(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(UpCase(a[i]));
        const auto cb = static_cast<unsigned char>(UpCase(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

size_t TCaseInsensitiveHash::operator()(std::string_view text) const {
    // FNV-1a over the upper-cased bytes.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(UpCase(c));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

} // namespace corvid
