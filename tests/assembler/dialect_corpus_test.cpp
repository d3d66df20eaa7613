// Every program of the compatibility-mode corpus (tests/assembler/dialect, described in
// dialect_corpus.h) assembled by the library in compatibility mode: the memory image byte for
// byte against NAME.expect, and the messages against NAME.errors.

#include "dialect_corpus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>

namespace corvid {
namespace {

using testing::TMemoryImage;

// Zero-padded uppercase hex in the given number of digits; the 8-byte buffer holds at most 7
// digits, and callers pass 2 or 4.
std::string Hex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The listing line that holds the byte at the address, to name the statement that gave it.
std::string ListingLineAt(const testing::AsmResult& result, int address) {
    for (const testing::AsmListingLine& line : result.Listing) {
        if (line.Text.rfind("Addr:", 0) != 0)
            continue;
        // The address is the four hex digits right after "Addr:".
        const int start = std::stoi(line.Text.substr(5, 4), nullptr, 16);
        const size_t op = line.Text.find("Op:");
        // Each byte after "Op:" takes three characters (" XX"). For "Addr:2000 Op: 86 12", the
        // size is 19 and op is 10, so (19 - 10 - 3) / 3 = 2 bytes, covering $2000 and $2001.
        const size_t bytes = op == std::string::npos ? 0 : (line.Text.size() - op - 3) / 3;
        if (address >= start && address < start + static_cast<int>(bytes))
            return "line " + std::to_string(line.Line) + ": " + line.Text;
    }
    return "no listing line holds it";
}

// For an address that was not assembled: where the assembler put code instead.
std::string NearestAssembled(const TMemoryImage& assembled, const testing::AsmResult& result,
                             int address) {
    // lower_bound finds the first assembled address at or above the missing one. A map whose end
    // equals its begin is empty.
    auto after = assembled.lower_bound(address);
    if (after == assembled.end() && after == assembled.begin())
        return "nothing was assembled";
    // When no byte lies above, the last assembled byte is taken. Otherwise the next one above is
    // taken, even if one below is closer.
    const int nearest = after == assembled.end() ? std::prev(after)->first : after->first;
    return "the nearest assembled byte is at $" + Hex(nearest, 4) + ", " +
           ListingLineAt(result, nearest);
}

// Where the images first differ, with the statement on each side; nothing when they are equal.
std::optional<std::string> FirstDifference(const TMemoryImage& expected,
                                           const testing::AsmResult& result) {
    const TMemoryImage assembled = testing::ImageOfS19(result.S19);
    auto e = expected.begin();
    auto a = assembled.begin();
    // Walks both sorted maps together in address order. 0x10000 lies above every 16-bit address,
    // so an exhausted side never wins the min. For example, with expected {$100:01} and assembled
    // {$100:01, $101:08}, the second pass reports $101 as "expected no byte, assembled 08".
    while (e != expected.end() || a != assembled.end()) {
        const int address = std::min(e == expected.end() ? 0x10000 : e->first,
                                     a == assembled.end() ? 0x10000 : a->first);
        const bool inExpected = e != expected.end() && e->first == address;
        const bool inAssembled = a != assembled.end() && a->first == address;
        if (!inExpected || !inAssembled || e->second != a->second) {
            return "first difference at $" + Hex(address, 4) + ": expected " +
                   (inExpected ? Hex(e->second, 2) : "no byte") + ", assembled " +
                   (inAssembled ? Hex(a->second, 2) : "no byte") + " (" +
                   (inAssembled ? ListingLineAt(result, address)
                                : NearestAssembled(assembled, result, address)) +
                   ")";
        }
        // Both iterators are only advanced when they stand on the same address with equal bytes,
        // so they stay in step.
        ++e;
        ++a;
    }
    return std::nullopt;
}

class DialectCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(DialectCorpus, AssemblesAsTheClassicAssemblersDo) {
    const std::filesystem::path base = testing::DialectCorpusDirectory / GetParam();
    const std::filesystem::path expectFile = base.string() + ".expect";
    const std::filesystem::path errorsFile = base.string() + ".errors";
    ASSERT_TRUE(std::filesystem::exists(expectFile) || std::filesystem::exists(errorsFile))
        << "a corpus program needs " << expectFile << " or " << errorsFile;

    const testing::AsmResult result = testing::AssembleCorpusProgram(GetParam());
    const std::string expectedMessages =
        std::filesystem::exists(errorsFile) ? testing::ReadWholeFile(errorsFile) : "";
    EXPECT_EQ(testing::MessageLines(result), expectedMessages);
    if (std::filesystem::exists(expectFile)) {
        const auto difference = FirstDifference(testing::ReadExpectedImage(expectFile), result);
        EXPECT_FALSE(difference.has_value()) << *difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DialectCorpus,
                         ::testing::ValuesIn(testing::DialectCorpusNames()),
                         [](const auto& info) { return info.param; });

// A stem with NAME.expect counts as a program even if it also has NAME.errors. Only stems without
// NAME.expect count as error cases.
TEST(DialectCorpusFiles, AreThereAndCoverBothKinds) {
    int programs = 0;
    int errorCases = 0;
    for (const std::string& name : testing::DialectCorpusNames()) {
        const std::filesystem::path base = testing::DialectCorpusDirectory / name;
        programs += std::filesystem::exists(base.string() + ".expect");
        errorCases += !std::filesystem::exists(base.string() + ".expect");
    }
    EXPECT_GE(programs, 15) << testing::DialectCorpusDirectory;
    EXPECT_GE(errorCases, 8);
}

} // namespace
} // namespace corvid
