// The shipped quick help file, hc11.qhp, checked against the assembler's own word table and
// the independent instruction-set table: the status line must never show help for a word the
// assembler does not know, miss one it knows, or name addressing modes the chip lacks.

#include "assembler/hc11_assembler.h"
#include "foundation/case_fold.h"
#include "isa_table.h"
#include "parsing/asm_tokens.h"
#include "simulator/register_map.h"
#include "workspace/quick_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvid {
namespace {

using testing::TIsaMode;
using testing::TIsaRow;

const std::string QuickHelpFileName = CORVID_SOURCE_DIR "/data/hc11.qhp";

// The file is opened in binary mode, so line endings arrive untranslated, and a trailing CR is
// stripped so CRLF and LF files give the same lines. Empty lines are kept, so index + 1 is the
// file's line number. A file that cannot be opened throws, and the fixture then fails instead of
// checking no lines.
std::vector<std::string> ReadLines(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + fileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// This always returns at least one part. An empty text gives one empty part, and a trailing
// separator gives an empty last part: Split("a | b | ", " | ") gives "a", "b", "". On the last
// part found is npos, so found - start is huge, and substr takes the rest of the text.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t found = text.find(separator, start);
        parts.emplace_back(text.substr(start, found - start));
        if (found == std::string_view::npos)
            return parts;
        start = found + separator.size();
    }
}

// The line is cut at its first blank only. With no blank, find gives npos and the whole line is
// returned; a leading blank gives an empty word.
std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// What follows the first word and the blanks after it.
std::string_view AfterFirstWord(std::string_view line) {
    // A run of blanks is skipped whole, so "$1004  PORTB ..." gives "PORTB ...". The result is
    // empty when there is no blank or when only blanks follow it.
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    const size_t text = line.find_first_not_of(' ', blank);
    return text == std::string_view::npos ? std::string_view{} : line.substr(text);
}

// Titles are matched by prefix, so a caller can name a topic by its opening words. The first
// matching topic, in load order, wins.
const TQuickHelpTopic* FindTopic(const TQuickHelp& help, std::string_view titleStart) {
    for (const TQuickHelpTopic* topic : help.Topics)
        if (topic->Title.starts_with(titleStart))
            return topic;
    return nullptr;
}

// The lines of the file that the loader keeps nowhere: text outside every topic and directives
// it does not know.
std::vector<std::string> DroppedLines(const std::vector<std::string>& lines,
                                      const TQuickHelp& help) {
    // A file line counts as kept if any topic holds the same text, wherever that topic is.
    std::set<std::string> kept;
    for (const TQuickHelpTopic* topic : help.Topics)
        kept.insert(topic->Lines.begin(), topic->Lines.end());
    std::vector<std::string> dropped;
    for (const std::string& line : lines) {
        // Blank lines and lines opening with ';' are never reported.
        if (line.empty() || line[0] == ';')
            continue;
        const std::string_view directive = FirstWord(line);
        const bool known = directive == ":Title" || directive == ":LineHelp";
        // Lines opening with ':' are judged by their first word only, and :Title and :LineHelp are
        // the only known ones. Any other line is reported when no topic holds exactly its text.
        if (line[0] == ':' ? !known : !kept.contains(line))
            dropped.push_back(line);
    }
    return dropped;
}

// There is one letter per CCR bit, in the order of a row's Flags string: index 0 is S and index 7
// is C. ExpectedFlags reads eight characters of Flags by this index.
constexpr std::string_view FlagNames = "SXHINZVC";

// The rows of the instruction-set table by mnemonic, one for each addressing mode.
std::map<std::string, std::vector<TIsaRow>> IsaRowsByMnemonic() {
    // Rows are moved out of the table that ReadIsaTable returns, and each mnemonic's rows keep the
    // table's order.
    std::map<std::string, std::vector<TIsaRow>> rows;
    for (TIsaRow& row : testing::ReadIsaTable().Rows)
        rows[row.Mnemonic].push_back(std::move(row));
    return rows;
}

// How the line help writes each mode of the table, in the order it lists them.
struct TModeForm {
    TIsaMode IsaMode;
    std::string_view Form;
};

// This order is the order in which a help line must list an instruction's modes. Immediate8 and
// Immediate16 are both written "#i".
constexpr TModeForm ModeForms[] = {
    {TIsaMode::Immediate8, "#i"},
    {TIsaMode::Immediate16, "#i"},
    {TIsaMode::Direct, "d"},
    {TIsaMode::Extended, "e"},
    {TIsaMode::IndexedX, "i,X"},
    {TIsaMode::IndexedY, "i,Y"},
    {TIsaMode::Relative, "rel"},
    {TIsaMode::BitDirect, "d m"},
    {TIsaMode::BitIndexedX, "i,X m"},
    {TIsaMode::BitIndexedY, "i,Y m"},
    {TIsaMode::BranchDirect, "d m rel"},
    {TIsaMode::BranchIndexedX, "i,X m rel"},
    {TIsaMode::BranchIndexedY, "i,Y m rel"},
    {TIsaMode::Inherent, "inh"},
};

// The outer loop runs over ModeForms, so the result follows ModeForms' order and not the table's.
// For example, rows for Extended and then Direct give {"d", "e"}. Each matching row adds its form
// once more.
std::vector<std::string> ExpectedModeForms(const std::vector<TIsaRow>& rows) {
    std::vector<std::string> forms;
    for (const TModeForm& form : ModeForms)
        for (const TIsaRow& row : rows)
            if (row.Mode == form.IsaMode)
                forms.emplace_back(form.Form);
    return forms;
}

// Forms of more than one word (bit operations) are listed with ", " between them.
std::vector<std::string> WrittenModeForms(const std::string& field) {
    // The separator is chosen per field. If ", " occurs anywhere, it splits on that: "d m, i,X m"
    // gives {"d m", "i,X m"}. Otherwise it splits on single blanks: "#i d e i,X i,Y" gives five
    // forms. "i,X" has no blank after its comma, so it stays whole.
    return Split(field, field.find(", ") != std::string::npos ? ", " : " ");
}

// '-' leaves a flag out, '0' or '1' adds "=0" or "=1", 'd' adds "(clear only)", and any other
// effect gives the bare letter. For example, Flags "----**0-" gives "CCR: N Z V=0", and all dashes
// give "CCR: -".
std::string ExpectedFlags(const TIsaRow& row) {
    std::string text;
    for (size_t index = 0; index < FlagNames.size(); ++index) {
        const char effect = row.Flags[index];
        if (effect == '-')
            continue;
        text += text.empty() ? "" : " ";
        text += FlagNames[index];
        if (effect == '0' || effect == '1')
            text += std::string("=") + effect;
        else if (effect == 'd')
            text += "(clear only)";
    }
    return "CCR: " + (text.empty() ? "-" : text);
}

// The table lists CMPD's opcodes under CPD only.
std::string IsaNameOf(const std::string& mnemonic) {
    // Only CMPD is renamed, and every other mnemonic is looked up as it stands.
    return mnemonic == "CMPD" ? "CPD" : mnemonic;
}

// The shipped file as the IDE loads it.
class QuickHelpFile : public ::testing::Test {
protected:
    // Help is filled by the same loader the IDE uses. Lines, already read raw by its initializer,
    // lets the tests compare the file with what the loader kept.
    QuickHelpFile() { Help.LoadFromFile(QuickHelpFileName); }

    const std::vector<std::string> Lines = ReadLines(QuickHelpFileName);
    TQuickHelp Help;

    // Upper-cased mnemonic names of the assembler's instruction table.
    static std::set<std::string> AssemblerMnemonics() {
        // An instruction's Mnemonic is a reserved-word id, and the id is turned into an
        // upper-cased name here. names.at throws if an instruction's id has no reserved word, so
        // the test fails instead of inserting an empty name.
        std::map<int, std::string> names;
        for (const TParserReservedWord* word : TAsmIdentifierReservedParserObject().Words)
            names[word->Id] = UpperCase(word->Name);
        std::set<std::string> mnemonics;
        for (const TIns* instruction : THC11Assembler().Instructions)
            mnemonics.insert(names.at(instruction->Mnemonic));
        return mnemonics;
    }

    static std::set<std::string> AssemblerDirectives() {
        std::set<std::string> directives;
        // Any reserved word whose id lies from AsmDirectiveOrg to AsmDirectiveEnd, both inclusive,
        // counts as a directive.
        for (const TParserReservedWord* word : TAsmIdentifierReservedParserObject().Words)
            if (word->Id >= AsmDirectiveOrg && word->Id <= AsmDirectiveEnd)
                directives.insert(UpperCase(word->Name));
        return directives;
    }
};

TEST_F(QuickHelpFile, HasOneEntryForEveryMnemonicAndDirectiveAndNoOther) {
    std::set<std::string> expected = AssemblerMnemonics();
    // The fixed counts of 146 mnemonics and 7 directives pin the assembler's tables. Adding or
    // removing an instruction or a directive fails here first, and the help file has to change
    // with it.
    ASSERT_EQ(expected.size(), 146u);
    const std::set<std::string> directives = AssemblerDirectives();
    ASSERT_EQ(directives.size(), 7u);
    expected.insert(directives.begin(), directives.end());

    // Counts are keyed by the upper-cased word, so two entries that differ only in case count as a
    // duplicate. counts[word] below inserts 0 for a word with no entry, and the expectation then
    // reports it as 0.
    std::map<std::string, int> counts;
    for (const TQuickHelpEntry* entry : Help.Entries) {
        ++counts[UpperCase(entry->Word)];
        EXPECT_FALSE(std::ranges::any_of(entry->Word, [](char c) { return c >= 'A' && c <= 'Z'; }))
            << entry->Word << " is not in lower case";
        EXPECT_FALSE(entry->Text.empty()) << entry->Word;
    }
    for (const std::string& word : expected)
        EXPECT_EQ(counts[word], 1) << word;
    // The reverse check catches entries for words the assembler does not know.
    for (const auto& [word, count] : counts)
        EXPECT_TRUE(expected.contains(word)) << word << " is no mnemonic or directive";
}

TEST_F(QuickHelpFile, InstructionLinesNameTheModesAndFlagsOfTheInstructionSetTable) {
    const auto isa = IsaRowsByMnemonic();
    const std::set<std::string> mnemonics = AssemblerMnemonics();
    for (const TQuickHelpEntry* entry : Help.Entries) {
        const std::string mnemonic = UpperCase(entry->Word);
        // Entries for directives are skipped, so only mnemonics are checked against the
        // instruction-set table.
        if (!mnemonics.contains(mnemonic))
            continue;
        const auto rows = isa.find(IsaNameOf(mnemonic));
        ASSERT_NE(rows, isa.end()) << mnemonic << " is missing from the instruction-set table";
        // An entry's text must have exactly three " | "-separated fields: what the instruction
        // does, its modes and its flags.
        const std::vector<std::string> fields = Split(entry->Text, " | ");
        ASSERT_EQ(fields.size(), 3u) << "what it does | modes | flags: " << entry->Text;

        EXPECT_EQ(WrittenModeForms(fields[1]), ExpectedModeForms(rows->second)) << mnemonic;
        // Every row of a mnemonic is checked against the one flags field, so all of an
        // instruction's modes must affect the CCR alike.
        for (const TIsaRow& row : rows->second)
            EXPECT_EQ(fields[2], ExpectedFlags(row)) << row.Key();
    }
}

TEST_F(QuickHelpFile, LinesFitTheStatusLineAndHoldNoTabs) {
    // This runs over the raw file, comments and directives included. Messages print index + 1,
    // which is the file's line number.
    for (size_t index = 0; index < Lines.size(); ++index) {
        const std::string& line = Lines[index];
        EXPECT_LE(line.size(), 120u) << "line " << index + 1 << ": " << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << index + 1;
    }
}

TEST_F(QuickHelpFile, EveryTopicHasATitleAndTextAndNoLineIsDropped) {
    for (const TQuickHelpTopic* topic : Help.Topics) {
        EXPECT_FALSE(topic->Title.empty());
        EXPECT_FALSE(topic->Lines.empty()) << topic->Title;
    }
    // Comparing with an empty vector prints every dropped line when the test fails.
    EXPECT_EQ(DroppedLines(Lines, Help), std::vector<std::string>{});
    const char* const titles[] = {"Addressing modes", "Directives and expressions",
                                  "Register block", "Interrupt vectors", "BUFFALO commands"};
    for (const char* title : titles)
        EXPECT_NE(FindTopic(Help, title), nullptr) << title;
}

// The lookup at the caret stops at the first entry whose whole word matches, so "asla" would
// find "asl" if "asl" came first.
TEST_F(QuickHelpFile, AnEntryComesBeforeEveryEntryThatBeginsItsWord) {
    const auto& entries = Help.Entries;
    // Each pair is checked with the earlier entry as the possible prefix. For example, "asl" at
    // index 3 and "asla" at index 10 fail with "asla comes after asl". Words of equal length are
    // never flagged, because the size check is strict.
    for (int later = 0; later < entries.Count(); ++later)
        for (int earlier = 0; earlier < later; ++earlier) {
            const std::string& prefix = entries[earlier]->Word;
            const std::string& word = entries[later]->Word;
            EXPECT_FALSE(prefix.size() < word.size() &&
                         SameText(prefix, std::string_view(word).substr(0, prefix.size())))
                << word << " comes after " << prefix;
        }
}

TEST_F(QuickHelpFile, RegisterBlockGivesEachRegisterItsAddress) {
    struct TRegister {
        std::string_view Name;
        int Offset;
    };
    const TRegister registers[] = {
        {"PORTA", Reg::PORTA},   {"PIOC", Reg::PIOC},     {"PORTC", Reg::PORTC},
        {"PORTB", Reg::PORTB},   {"PORTCL", Reg::PORTCL}, {"DDRC", Reg::DDRC},
        {"PORTD", Reg::PORTD},   {"DDRD", Reg::DDRD},     {"PORTE", Reg::PORTE},
        {"CFORC", Reg::CFORC},   {"OC1M", Reg::OC1M},     {"OC1D", Reg::OC1D},
        {"TCNT", Reg::TCNT},     {"TIC1", Reg::TIC1},     {"TIC2", Reg::TIC2},
        {"TIC3", Reg::TIC3},     {"TOC1", Reg::TOC1},     {"TOC2", Reg::TOC2},
        {"TOC3", Reg::TOC3},     {"TOC4", Reg::TOC4},     {"TI4O5", Reg::TI4O5},
        {"TCTL1", Reg::TCTL1},   {"TCTL2", Reg::TCTL2},   {"TMSK1", Reg::TMSK1},
        {"TFLG1", Reg::TFLG1},   {"TMSK2", Reg::TMSK2},   {"TFLG2", Reg::TFLG2},
        {"PACTL", Reg::PACTL},   {"PACNT", Reg::PACNT},   {"SPCR", Reg::SPCR},
        {"SPSR", Reg::SPSR},     {"SPDR", Reg::SPDR},     {"BAUD", Reg::BAUD},
        {"SCCR1", Reg::SCCR1},   {"SCCR2", Reg::SCCR2},   {"SCSR", Reg::SCSR},
        {"SCDR", Reg::SCDR},     {"ADCTL", Reg::ADCTL},   {"ADR1", Reg::ADR1},
        {"ADR2", Reg::ADR1 + 1}, {"ADR3", Reg::ADR1 + 2}, {"ADR4", Reg::ADR4},
        {"BPROT", Reg::BPROT},   {"OPTION", Reg::OPTION}, {"COPRST", Reg::COPRST},
        {"PPROG", Reg::PPROG},   {"HPRIO", Reg::HPRIO},   {"INIT", Reg::INIT},
        {"TEST1", Reg::TEST1},   {"CONFIG", Reg::CONFIG},
    };
    // The topic is found by title prefix, like the ones in the test above.
    const TQuickHelpTopic* topic = FindTopic(Help, "Register block");
    ASSERT_NE(topic, nullptr);
    std::map<std::string, std::vector<std::string>> listed; // name -> "$10xx" of its lines
    // A line counts as a register line only if it starts with "$10", is longer than six characters
    // and has a blank at index 5. That means four hex digits and then a blank, and the register's
    // name is the first word after the blanks. For example, "$1004  PORTB ..." adds "$1004" under
    // PORTB.
    for (const std::string& line : topic->Lines)
        if (line.starts_with("$10") && line.size() > 6 && line[5] == ' ')
            listed[std::string(FirstWord(AfterFirstWord(line)))].push_back(line.substr(0, 5));
    for (const TRegister& reg : registers) {
        std::ostringstream address;
        // The address is '$' followed by the upper-case hex of 0x1000 plus the offset. For
        // example, an offset of 0x2E gives "$102E", never "$102e".
        address << '$' << std::hex << std::uppercase << 0x1000 + reg.Offset;
        const auto found = listed.find(std::string(reg.Name));
        // Exactly one line per register is expected, so a register that is missing or listed twice
        // gives a mismatched vector.
        EXPECT_EQ(found == listed.end() ? std::vector<std::string>{} : found->second,
                  std::vector<std::string>{address.str()})
            << reg.Name;
    }
    // Names listed in the topic but absent from the table above fail here.
    for (const auto& [name, addresses] : listed)
        EXPECT_TRUE(
            std::ranges::any_of(registers, [&](const TRegister& reg) { return reg.Name == name; }))
            << name << " is no register of the block";
}

} // namespace
} // namespace corvid
