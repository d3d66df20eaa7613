/*
 * Checks the S19 records built from assembled code, the listing lines the assembler reports, the
 * merged listing that puts source lines beside their code, and the S19 file written to disk.
 * S19Lines splits the record text at its CRLF line ends. MergedListingOf feeds the Listing and
 * EndOfCode infos of one assembly into a TMergedListing and collects the lines it writes.
 */
#include "assembler_fixture.h"

#include "assembler/merged_listing.h"
#include "assembler/s19_output.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::AsmListingLine;
using testing::AssembleText;

// Splits at each "\r\n". The text after the last one becomes the final element, so output that
// ends without a line end still yields its last record.
std::vector<std::string> S19Lines(const std::string& s19) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = s19.find("\r\n", start);
        lines.push_back(s19.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// A record grows while bytes land at consecutive addresses. RMB 4 leaves a gap and starts a new
// record at $0005, while RMB 0 leaves none. Going back with ORG $10 gives a second record after
// the first, and EQU alone writes only the S9 terminator. In S108F800, the count 08 covers two
// address bytes, five data bytes and the checksum.
TEST(S19Output, RecordsFollowEmissionOrderAndBreakAtEveryGap) {
    const struct {
        const char* source;
        std::vector<std::string> lines;
    } cases[] = {
        {" ORG $F800\n LDAA #5\n STAA $1000", {"S108F8008605B71000AD", "S9030000FC"}},
        {" ORG $1000\n NOP\n ORG $2000\n NOP", {"S104100001EA", "S104200001DA", "S9030000FC"}},
        {" FCB 1\n RMB 4\n FCB 2", {"S104000001FA", "S104000502F4", "S9030000FC"}},
        {" FCB 1\n RMB 0\n FCB 2", {"S10500000102F7", "S9030000FC"}},
        {" ORG $10\n FCB 1,2\n ORG $10\n FCB 3", {"S10500100102E7", "S104001003E8", "S9030000FC"}},
        {"A EQU 1\nB EQU 2", {"S9030000FC"}},
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source);
        EXPECT_EQ(S19Lines(result.S19), c.lines) << c.source;
    }
}

// Forty bytes make one full record of 32, count $23 = 2 + 32 + 1. They also make one record of 8
// at $0020, count $0B, whose data starts with byte 32 = $20.
TEST(S19Output, ThirtyTwoBytesPerRecord) {
    std::string source = " FCB 0";
    for (int i = 1; i < 40; ++i)
        source += "," + std::to_string(i);
    const auto lines = S19Lines(AssembleText(source).S19);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 8), "S1230000");
    EXPECT_EQ(lines[1].substr(0, 8), "S10B0020");
    EXPECT_EQ(lines[1].substr(8, 16), "2021222324252627");
}

// NOPs 4 bytes apart never join, so 1500 data records plus the S9 one are expected.
TEST(S19Output, LargeProgramsAreNotLimitedToAFixedTable) {
    std::string source;
    for (int i = 0; i < 1500; ++i)
        source += " ORG " + std::to_string(i * 4) + "\n NOP\n";
    const auto result = AssembleText(source);
    EXPECT_TRUE(result.Success);
    EXPECT_EQ(S19Lines(result.S19).size(), 1501u);
}

// 04 + FF + FF + FF = $301; the low byte 01 complemented is FE.
TEST(S19Output, ChecksumIsTheOnesComplementOfTheByteSum) {
    TS19Records records;
    records.Emit(0xFFFF, 0xFF);
    EXPECT_EQ(records.Text(), "S104FFFFFFFE\r\nS9030000FC");
}

TEST(Listing, CodeLinesThenTheLabelSection) {
    const auto result = AssembleText("; demo\n ORG $100\nSTART NOP\nVALUE EQU 10\nTABLE FCB 1,2\n"
                                     "SPACE RMB 2\nAVERYLONGLABELNAMETHATGOESPASTTHIRTY NOP");
    const std::vector<std::pair<int, std::string>> expected = {
        {-1, ""},
        {-1, "**********************************   Code   **********************************"},
        {-1, ""},
        {3, "Addr:0100 Op: 01"},
        {5, "Addr:0101 Op: 01 02"},
        {6, "Addr:0103 Op:"},
        {7, "Addr:0105 Op: 01"},
        {-1, ""},
        {-1, "**********************************  Labels  **********************************"},
        {-1, ""},
        {-1, "START                          Addr:0100"},
        {-1, "VALUE                          Value:000A"},
        {-1, "TABLE                          Addr:0101"},
        {-1, "SPACE                          Addr:0103"},
        {-1, "AVERYLONGLABELNAMETHATGOESPAST Addr:0105"},
    };
    ASSERT_EQ(result.Listing.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(result.Listing[index].Line, expected[index].first) << index;
        EXPECT_EQ(result.Listing[index].Text, expected[index].second) << index;
    }
}

TEST(Listing, AnAddressLabelAssignedByEquShowsBoth) {
    const auto result = AssembleText("BOTH FCB 1\nBOTH2 NOP\nBOTH2 EQU 3");
    // BOTH2 is redeclared: only the error and the labels of pass 1 remain.
    EXPECT_EQ(result.FirstMessage(), "Error:Label redeclared");
    // An EQU of an address label gives a value label, so NAME shows Value:0000, not Addr.
    const auto equ = AssembleText("DATA FCB 1\nNAME EQU DATA");
    EXPECT_EQ(equ.Listing.back().Text, "NAME                           Value:0000");
}

TEST(Listing, StatementsOnOneLineShareItsNumber) {
    const auto result = AssembleText(" NOP NOP\n LDAA\n #1");
    const std::vector<AsmListingLine> code(result.Listing.begin() + 3, result.Listing.begin() + 6);
    EXPECT_EQ(code[0].Line, 1);
    EXPECT_EQ(code[1].Line, 1);
    EXPECT_EQ(code[2].Line, 3);
    EXPECT_EQ(code[2].Text, "Addr:0002 Op: 86 01");
}

// The end of the input has no line: a statement whose operand ends the file is listed on its
// own line, so that the merged listing keeps its code beside it.
TEST(Listing, AStatementEndingTheFileKeepsItsLine) {
    const auto result = AssembleText(" NOP\n STAA $1000");
    const std::vector<AsmListingLine> code(result.Listing.begin() + 3, result.Listing.begin() + 5);
    EXPECT_EQ(code[0].Line, 1);
    EXPECT_EQ(code[1].Line, 2);
    EXPECT_EQ(code[1].Text, "Addr:0001 Op: B7 10 00");
}

// The listing file corvid-asm writes for a source: the merged lines, every code byte kept.
std::vector<std::string> MergedListingOf(const std::string& source) {
    // The merger reads assembler.AssembledLines() and is built and begun before Assemble, so the
    // callback can pass it each Listing info as it arrives and EndOfCode at the end of the code;
    // the S19 records are discarded.
    const TSourceFile file = TSourceFile::FromBytes(source, 2);
    std::vector<std::string> lines;
    THC11Assembler assembler;
    TMergedListing merger(
        assembler.AssembledLines(), [&](const std::string& line) { lines.push_back(line); },
        TCodeColumn::Continued);
    merger.Begin("lines.asm");
    assembler.Assemble(
        TAsmSource{file, "", {}}, [](const TS19Records&) {}, nullptr,
        [&](TAsmInfoKind kind, int, const TAsmInfoData& data) {
            if (kind == TAsmInfoKind::Listing)
                merger.AddListing(data.ListedLine, data.Text);
            else if (kind == TAsmInfoKind::EndOfCode)
                merger.EndOfCode();
        });
    return lines;
}

size_t TotalSize(const std::vector<std::string>& lines) {
    size_t size = 0;
    // Counts one extra byte per line for its line end.
    for (const std::string& line : lines)
        size += line.size() + 1;
    return size;
}

TEST(MergedListing, ALineOfStatementsIsListedOnceWithTheCodeOfEachBelow) {
    // The source text appears only beside the first statement; the next two NOPs get rows with
    // their code and an empty source column.
    const auto lines = MergedListingOf(" NOP NOP NOP\n LDAA #1\n");
    const std::vector<std::string> code(lines.begin() + 4, lines.begin() + 8);
    EXPECT_EQ(code, (std::vector<std::string>{"Addr:0000 Op: 01                NOP NOP NOP",
                                              "Addr:0001 Op: 01               ",
                                              "Addr:0002 Op: 01               ",
                                              "Addr:0003 Op: 86 01             LDAA #1"}));
}

// A line of N statements would otherwise be repeated N times: a listing the square of its source.
TEST(MergedListing, GrowsInProportionToALineOfStatements) {
    const auto listingOfNops = [](int count) {
        std::string line;
        for (int index = 0; index < count; ++index)
            line += " NOP";
        return TotalSize(MergedListingOf(line + "\n"));
    };
    // A tenfold line must give a listing between 8 and 12 times larger, not the hundredfold of one
    // full line per statement.
    const size_t hundred = listingOfNops(100);
    const size_t thousand = listingOfNops(1000);
    EXPECT_GT(thousand, 8 * hundred);
    EXPECT_LT(thousand, 12 * hundred) << "a tenfold line, a tenfold listing";
}

// The second assembly writes one byte to the path the first filled with nine, and the file must
// hold only the new records.
TEST(S19Output, ReassemblingReplacesTheOldFile) {
    testing::TempDirectory directory;
    const std::string output = (directory.Path / "prog.s19").string();
    THC11Assembler assembler;
    for (const char* source : {" FCB 1,2,3,4,5,6,7,8,9", " NOP"}) {
        const TSourceFile file = TSourceFile::FromBytes(source, 2);
        assembler.Assemble(TAsmSource(file), output, nullptr, nullptr);
    }
    EXPECT_EQ(testing::ReadWholeFile(output), "S104000001FA\r\nS9030000FC");
}

} // namespace
} // namespace corvid
