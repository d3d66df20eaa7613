/*
 * Turns the instruction-set CSV text into TIsaTable rows. ParseIsaTable cuts the text into lines,
 * skips the header and blank lines, and hands each other line with its 1-based number to ParseRow.
 * ParseRow splits the line with SplitFields and converts each column through ModeNames and the
 * ParseOpcode, ParseCycles and ParseFlags helpers. Any bad field throws through Malformed, which
 * names the line. ReadIsaTable reads a whole file and parses it, and Find scans the rows in order.
 */
#include "isa_table.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace corvid::testing {
namespace {

// Maps the mode column's text to the enum; a name missing from this list makes the row malformed.
constexpr std::pair<std::string_view, TIsaMode> ModeNames[] = {
    {"INH", TIsaMode::Inherent},
    {"IMM8", TIsaMode::Immediate8},
    {"IMM16", TIsaMode::Immediate16},
    {"DIR", TIsaMode::Direct},
    {"EXT", TIsaMode::Extended},
    {"INDX", TIsaMode::IndexedX},
    {"INDY", TIsaMode::IndexedY},
    {"REL", TIsaMode::Relative},
    {"BIT_DIR", TIsaMode::BitDirect},
    {"BIT_INDX", TIsaMode::BitIndexedX},
    {"BIT_INDY", TIsaMode::BitIndexedY},
    {"BRBIT_DIR", TIsaMode::BranchDirect},
    {"BRBIT_INDX", TIsaMode::BranchIndexedX},
    {"BRBIT_INDY", TIsaMode::BranchIndexedY},
};

// Columns 0 to 4 are mnemonic, mode, opcode, bytes and cycles, so the flags fill columns 5 to 12
// and the notes sit in column 13.
constexpr size_t FirstFlagColumn = 5;
constexpr size_t FlagCount = 8; // S X H I N Z V C

// One CSV record; a field in double quotes may hold commas, and "" inside it is one quote.
std::vector<std::string> SplitFields(std::string_view line) {
    // Starts with one empty field, so an empty line gives one field and a trailing comma gives a
    // last empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b. The enclosing
        // quotes themselves are never kept.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

[[noreturn]] void Malformed(int lineNumber, const std::string& why) {
    throw std::runtime_error("hc11_isa.csv line " + std::to_string(lineNumber) + ": " + why);
}

// Space-separated two-digit hex bytes, such as "18 CE" giving {0x18, 0xCE}. A leading or doubled
// space makes an empty piece, which fails the size check; a single trailing space ends the loop
// harmlessly.
std::vector<uint8_t> ParseOpcode(const std::string& text, int lineNumber) {
    std::vector<uint8_t> bytes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string hex = text.substr(start, end - start);
        if (hex.size() != 2 || hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            Malformed(lineNumber, "bad opcode \"" + text + "\"");
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
        start = end + 1;
    }
    // Empty text yields no bytes and is refused, as is any opcode of three or more bytes.
    if (bytes.empty() || bytes.size() > 2)
        Malformed(lineNumber, "bad opcode \"" + text + "\"");
    return bytes;
}

// Digits only, with no sign or spaces, so the stoi calls that follow get plain decimal text.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

int ParseCycles(const std::string& text, int lineNumber) {
    if (text == "inf")
        return -1;
    if (!IsNumber(text))
        Malformed(lineNumber, "bad cycles \"" + text + "\"");
    return std::stoi(text);
}

// One character a flag: "down" (the flag can only be cleared) becomes 'd'.
std::string ParseFlags(const std::vector<std::string>& fields, int lineNumber) {
    std::string flags;
    // Each flag column must be exactly one of "-", "0", "1", "*" or the word "down".
    for (size_t column = FirstFlagColumn; column < FirstFlagColumn + FlagCount; ++column) {
        const std::string& effect = fields[column];
        if (effect == "down")
            flags += 'd';
        else if (effect.size() == 1 &&
                 std::string_view("-01*").find(effect[0]) != std::string_view::npos)
            flags += effect[0];
        else
            Malformed(lineNumber, "bad flag effect \"" + effect + "\"");
    }
    return flags;
}

TIsaRow ParseRow(std::string_view line, int lineNumber) {
    const std::vector<std::string> fields = SplitFields(line);
    // Checked before any indexing, so ParseFlags can read columns up to 12 without bounds checks.
    if (fields.size() < FirstFlagColumn + FlagCount)
        Malformed(lineNumber,
                  "fewer than " + std::to_string(FirstFlagColumn + FlagCount) + " fields");
    TIsaRow row;
    row.Mnemonic = fields[0];
    row.ModeName = fields[1];
    bool known = false;
    // Does not stop at the first match; the names in ModeNames are all distinct, so at most one
    // matches.
    for (const auto& [name, mode] : ModeNames) {
        if (name == row.ModeName) {
            row.Mode = mode;
            known = true;
        }
    }
    if (!known)
        Malformed(lineNumber, "unknown mode \"" + row.ModeName + "\"");
    row.Opcode = ParseOpcode(fields[2], lineNumber);
    if (!IsNumber(fields[3]))
        Malformed(lineNumber, "bad length \"" + fields[3] + "\"");
    row.Bytes = std::stoi(fields[3]);
    row.Cycles = ParseCycles(fields[4], lineNumber);
    row.Flags = ParseFlags(fields, lineNumber);
    // The notes are optional, and any fields after the notes column are ignored.
    if (fields.size() > FirstFlagColumn + FlagCount)
        row.Notes = fields[FirstFlagColumn + FlagCount];
    return row;
}

} // namespace

// Returns the first matching row; the pointer stays valid only while Rows is unchanged.
const TIsaRow* TIsaTable::Find(std::string_view mnemonic, TIsaMode mode) const {
    for (const TIsaRow& row : Rows) {
        if (row.Mnemonic == mnemonic && row.Mode == mode)
            return &row;
    }
    return nullptr;
}

TIsaTable ParseIsaTable(std::string_view csv) {
    TIsaTable table;
    int lineNumber = 0;
    size_t start = 0;
    while (start < csv.size()) {
        size_t end = csv.find('\n', start);
        if (end == std::string_view::npos)
            end = csv.size();
        std::string_view line = csv.substr(start, end - start);
        // Drops a carriage return so that files with CRLF line ends parse the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Counts every line, blank ones too, so error messages give the line number as it appears
        // in the file.
        ++lineNumber;
        if (lineNumber > 1 && !line.empty())
            table.Rows.push_back(ParseRow(line, lineNumber));
        // When the text ends with a newline, start reaches csv.size() and no extra empty line is
        // read.
        start = end + 1;
    }
    return table;
}

TIsaTable ReadIsaTable(const std::string& fileName) {
    // Binary mode keeps carriage returns, which ParseIsaTable then strips itself.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseIsaTable(text);
}

TIsaTable ReadIsaTable() {
    // Uses the path given by the CORVID_ISA_TABLE_FILE definition.
    return ReadIsaTable(CORVID_ISA_TABLE_FILE);
}

} // namespace corvid::testing
