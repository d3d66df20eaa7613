/*
 * Implements the token stream in three modes. Tokens come from the scanner a batch at a time into
 * a fixed ring, so memory for the window does not grow with the document. While keeping, every
 * batch is also packed into four-byte records. A Restart after a kept read that reached the end
 * switches to replaying those records. A token that will not pack drops the records for good, and
 * every later pass scans again. The one-byte code of a packed token is built and decoded by the
 * two constexpr tables below.
 */
#include "assembler/token_stream.h"

#include "foundation/errors.h"
#include "parsing/asm_tokens.h"
#include "parsing/source_lines.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace corvid {

namespace {

// The kind and Id of a token in one byte: the code of its kind plus its Id. Reserved words keep
// their Id (1 to AsmLastReservedId), symbols start at 170, the other kinds at 200 and on, each
// taking a code for every Id it has: 0 only, but for a string, closed or not.
struct TOtherKind {
    int Kind;
    int Ids;
};
// The order here fixes the codes: identifier 200, label 201, number 202, strings from 203 to 203 +
// AsmStringUnclosed, then bad input.
constexpr TOtherKind OtherKinds[] = {
    {tkIdentifier, 1}, {tkLabel, 1}, {tkNumber, 1}, {tkString, AsmStringUnclosed + 1},
    {tkBadInput, 1},
};
constexpr int FirstOtherCode = 200;

// Base code per kind; every other entry stays 0, so a reserved word's code is its own Id.
constexpr std::array<uint8_t, 256> KindCodes = [] {
    std::array<uint8_t, 256> codes{};
    codes[tkSymbol] = 170;
    int code = FirstOtherCode;
    for (const TOtherKind& other : OtherKinds) {
        codes[static_cast<uint8_t>(other.Kind)] = static_cast<uint8_t>(code);
        code += other.Ids;
    }
    return codes;
}();
constexpr TOtherKind LastOther = OtherKinds[std::size(OtherKinds) - 1];
// The three code ranges must not overlap, and the last code must be at most 255.
static_assert(AsmLastReservedId < KindCodes[tkSymbol] &&
              KindCodes[tkSymbol] + AsmSymbolCloseParen < FirstOtherCode &&
              KindCodes[static_cast<uint8_t>(LastOther.Kind)] + LastOther.Ids <= 256);

// Only meaningful for the kind and Id ranges the assertion above covers; anything else wraps into
// another kind's code.
constexpr uint8_t CodeOf(int kind, int id) {
    return static_cast<uint8_t>(KindCodes[static_cast<uint8_t>(kind)] + id);
}

struct TTokenCodes {
    std::array<int16_t, 256> Kind{};
    std::array<int16_t, 256> Id{};
};

// The reverse of CodeOf, built by encoding every valid pair; codes never produced decode as zero.
constexpr TTokenCodes TokenCodes = [] {
    TTokenCodes codes;
    const auto add = [&codes](int kind, int id) {
        codes.Kind[CodeOf(kind, id)] = static_cast<int16_t>(kind);
        codes.Id[CodeOf(kind, id)] = static_cast<int16_t>(id);
    };
    for (int id = AsmDirectiveOrg; id <= AsmLastReservedId; ++id)
        add(tkReserved, id);
    for (int id = AsmSymbolColon; id <= AsmSymbolCloseParen; ++id)
        add(tkSymbol, id);
    for (const TOtherKind& other : OtherKinds)
        for (int id = 0; id < other.Ids; ++id)
            add(other.Kind, id);
    return codes;
}();

} // namespace

TAsmTokenStream::TAsmTokenStream(const TSourceLines& source, bool compatibilityMode,
                                 const TAsmOperationSet& inherentMnemonics)
    : Source(source),
      Scanner(
          source.LineCount(), [&source](int index) { return source.LineText(index); },
          compatibilityMode, inherentMnemonics) {}

// The mode is still Keeping at the end only if no token failed to pack, so then every token is
// held.
void TAsmTokenStream::Restart() {
    if (Mode == TMode::Keeping && AtEnd)
        Mode = TMode::Replaying; // everything is kept
    if (Mode == TMode::Replaying) {
        NextKept = 0;
        ReplayLine = -1;
        LeftOnLine = 0;
    } else {
        // A read that stopped before the end is started over.
        Scanner.Restart();
        // The blocks are not freed: Keep reuses them, allocating only past the last block it
        // already has.
        KeptCount = 0;
        TokensOnLine.clear();
    }
    Produced = 0;
    AtEnd = false;
}

// Produced is a multiple of Batch here and RingSize is a whole number of batches, so each batch
// lands in one unbroken run of the ring. For example, with Produced at 192 the reachable positions
// are 64 to 191.
const TAsmToken* TAsmTokenStream::ReadUpTo(int index) {
    while (index >= Produced && !AtEnd) {
        const size_t read = Read(std::span(&Slot(Produced), Batch));
        Produced += static_cast<int>(read);
        // A short batch, even an empty one after a document whose token count is a multiple of
        // Batch, marks the end.
        AtEnd = read < static_cast<size_t>(Batch);
    }
    if (index >= Produced)
        return nullptr;
    CORVID_ASSERT(index >= 0 && index >= Produced - RingSize,
                  "TAsmTokenStream.At Position Out Of Reach");
    return &Slot(index);
}

size_t TAsmTokenStream::Read(std::span<TAsmToken> tokens) {
    if (Mode == TMode::Replaying)
        return Replay(tokens);
    const size_t filled = Scanner.Next(tokens);
    // A batch that fails to pack is still handed out; only the keeping stops.
    if (Mode == TMode::Keeping && !Keep(tokens.first(filled)))
        StopKeeping();
    return filled;
}

bool TAsmTokenStream::Keep(std::span<const TAsmToken> tokens) {
    constexpr int LastColumn = std::numeric_limits<uint16_t>::max(); // 0-based
    constexpr int MostLength = std::numeric_limits<uint8_t>::max();
    constexpr int MostPerLine = std::numeric_limits<uint16_t>::max();
    // Sized on the first batch, with one counter per document line; the token line is 1-based.
    if (TokensOnLine.empty())
        TokensOnLine.assign(static_cast<size_t>(Source.LineCount()), 0);
    // A new block is needed only at a block boundary with no block left from an earlier pass.
    if (KeptCount % KeptBlock == 0 && KeptCount / KeptBlock == KeptBlocks.size())
        KeptBlocks.push_back(std::make_unique_for_overwrite<TKeptToken[]>(KeptBlock));
    TKeptToken* kept = &KeptBlocks[KeptCount / KeptBlock][KeptCount % KeptBlock];
    uint16_t* tokensOnLine = TokensOnLine.data();
    for (const TAsmToken& token : tokens) {
        uint16_t& onLine = tokensOnLine[token.Line - 1];
        // The per-line check comes before the increment, so a line holds at most 65535 kept
        // tokens.
        if (token.Column - 1 > LastColumn || token.Length > MostLength || onLine == MostPerLine)
            return false;
        ++onLine;
        *kept++ = TKeptToken{static_cast<uint16_t>(token.Column - 1),
                             static_cast<uint8_t>(token.Length), CodeOf(token.Kind, token.Id)};
    }
    KeptCount += tokens.size();
    return true;
}

void TAsmTokenStream::StopKeeping() {
    // Nothing sets the mode back to Keeping, so from here every pass scans.
    Mode = TMode::Scanning;
    KeptBlocks.clear();
    KeptCount = 0;
    TokensOnLine.clear();
    TokensOnLine.shrink_to_fit();
}

size_t TAsmTokenStream::Replay(std::span<TAsmToken> tokens) {
    // Each call starts at a multiple of Batch, so the run read here lies within one block and a
    // single pointer walks it.
    const size_t count = std::min(tokens.size(), KeptCount - NextKept);
    if (count == 0)
        return 0;
    const TKeptToken* kept = &KeptBlocks[NextKept / KeptBlock][NextKept % KeptBlock];
    // The replay position lives in locals for the loop: the tokens written could otherwise be
    // taken to overlap it.
    int line = ReplayLine;
    int leftOnLine = LeftOnLine;
    const char* lineText = ReplayLineText;
    for (TAsmToken& token : tokens.first(count)) {
        // Lines without tokens are skipped. One with tokens always lies ahead, because count never
        // exceeds what is left.
        if (leftOnLine == 0) {
            do
                ++line;
            while (TokensOnLine[static_cast<size_t>(line)] == 0);
            leftOnLine = TokensOnLine[static_cast<size_t>(line)];
            lineText = Source.LineText(line).data();
        }
        --leftOnLine;
        // The text is pointed at again in the source line, 0-based column from the line start.
        token = TAsmToken{TokenCodes.Id[kept->Code],
                          TokenCodes.Kind[kept->Code],
                          line + 1,
                          kept->Column + 1,
                          kept->Length,
                          lineText + kept->Column};
        ++kept;
    }
    // Stored back so that the next batch goes on from the same line and count.
    ReplayLine = line;
    LeftOnLine = leftOnLine;
    ReplayLineText = lineText;
    NextKept += count;
    return count;
}

// Reads the first batch if nothing has been read yet.
bool TAsmTokenStream::Empty() {
    return At(0) == nullptr;
}

} // namespace corvid
