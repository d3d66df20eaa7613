// Every read of the token stream must give exactly the scanner's tokens, with their text inside
// the document: the first read scans and keeps them, later reads replay them, or scan again when
// the tokens did not fit the kept form.

#include "assembler/token_stream.h"
#include "parsing/asm_scanner.h"
#include "parsing/source_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvid {
namespace {

std::vector<TAsmScannedToken> ScannerTokens(const TSourceLines& document, bool compatible) {
    TAsmScanner scanner(
        document.LineCount(), [&](int index) { return document.LineText(index); }, compatible);
    std::vector<TAsmScannedToken> scanned;
    scanner.Scan([&](const TAsmScannedToken& token) { scanned.push_back(token); });
    return scanned;
}

// Returns every token the stream yields, in order. The loop stops at the first index where At
// gives null, so the end is signalled by null rather than by a count. A stream with no tokens
// gives an empty vector.
std::vector<TAsmToken> ReadAll(TAsmTokenStream& stream) {
    std::vector<TAsmToken> tokens;
    for (int index = 0; const TAsmToken* token = stream.At(index); ++index)
        tokens.push_back(*token);
    return tokens;
}

void ExpectSameTokens(const std::vector<TAsmToken>& read,
                      const std::vector<TAsmScannedToken>& scanned, const std::string& what) {
    // The size check is an ASSERT so that a mismatch stops the test before the loop indexes past
    // the end of the shorter vector.
    ASSERT_EQ(read.size(), scanned.size()) << what;
    for (size_t index = 0; index < read.size(); ++index) {
        const TAsmToken& a = read[index];
        const TAsmScannedToken& b = scanned[index];
        // Compares every field the two token types share. A token with the right text but the
        // wrong kind, line or start still fails.
        ASSERT_TRUE(a.Id == b.Id && a.Kind == b.Kind && a.Line == b.Line && a.Column == b.Column &&
                    a.Length == b.Length && a.Start == b.Start)
            << what << ", token " << index << ": " << a.Text() << " instead of " << b.Text();
    }
}

TEST(AsmTokenStream, EveryReadGivesTheScannersTokens) {
    const std::string longLine(70000, ' ');
    const struct {
        const char* what;
        std::string source;
    } cases[] = {
        {"a program",
         "* header\nSTART LDAA #$1F ; load\n\n  STAA 5,X\nLOOP: BRA LOOP\n FCC 'text',0\n"
         " FDB *+2,@17,%101\n /* a block\n comment */ NOP\n\n\n END"},
        {"bad input ends the tokens, or its line", " NOP\n LDAA ? NOP\n NOP"},
        {"the compatibility mode's own words and symbols",
         "L1 FILL (2+3),4\n IFDEF L1\n ZMB 2\n ELSE\n NAM x\n ENDIF\n FCC /open\n LDAA #'"},
        {"no tokens at all", "; nothing\n\n* at all"},
        {"strings closed and not", " FCC 'abc'\n FCC 'open\n FCB '\n LDAA #'A\n FCC ''"},
        {"a name longer than 255 characters", " NOP\n" + std::string(300, 'A') + " NOP\n NOP"},
        {"a token past column 65535", " NOP\n" + longLine + "NOP\n NOP"},
        {"more than 65535 tokens on a line", " NOP\n" + std::string(65536, ',') + "\n NOP"},
        {"more tokens than a batch", std::string(500, ' ') + "\n" +
                                         [] {
                                             // Each iteration adds " NOP X<index>" and ends the
                                             // line only when index % 7 == 0. Index 0 gets a line
                                             // of its own, then indices 1 to 7 share the next
                                             // line, and so on.
                                             std::string many;
                                             for (int index = 0; index < 1000; ++index)
                                                 many += " NOP X" + std::to_string(index) +
                                                         (index % 7 == 0 ? "\n" : "");
                                             return many;
                                         }()},
    };
    for (const auto& c : cases) {
        // Every case runs in both scanner modes, and the same flag goes to the scanner and to the
        // stream.
        for (const bool compatible : {false, true}) {
            const TSourceFile document = TSourceFile::FromBytes(c.source, 2);
            const auto scanned = ScannerTokens(document, compatible);
            TAsmTokenStream stream(document, compatible, {});
            // Empty is asked before any At call, so the stream must answer it without a read
            // having scanned first.
            EXPECT_EQ(stream.Empty(), scanned.empty()) << c.what;
            // Every read starts with Restart, so the second and third reads check that later reads
            // give the same tokens as the first.
            for (int read = 1; read <= 3; ++read) {
                stream.Restart();
                const std::string what = std::string(c.what) + ", read " + std::to_string(read);
                ExpectSameTokens(ReadAll(stream), scanned, what);
                // After a full read, Finished must hold and Count must equal the scanner's total.
                EXPECT_TRUE(stream.Finished()) << c.what;
                EXPECT_EQ(stream.Count(), static_cast<int>(scanned.size())) << c.what;
            }
        }
    }
}

TEST(AsmTokenStream, AReadThatStopsEarlyIsStartedOver) {
    std::string source;
    for (int index = 0; index < 300; ++index)
        source += " LDAA #" + std::to_string(index) + "\n";
    const TSourceFile document = TSourceFile::FromBytes(source, 2);
    const auto scanned = ScannerTokens(document, false);
    TAsmTokenStream stream(document, false, {});
    // Each of the 300 lines yields at least one token, so index 100 exists. Reading to it leaves
    // the stream partway through its tokens.
    ASSERT_NE(stream.At(100), nullptr);
    stream.Restart();
    // The read after Restart must still give every token, not just the ones reached before the
    // stop.
    ExpectSameTokens(ReadAll(stream), scanned, "after a partial read");
    stream.Restart();
    ExpectSameTokens(ReadAll(stream), scanned, "the read after");
}

} // namespace
} // namespace corvid
