#pragma once

#include "assembler/instruction_table.h"
#include "foundation/case_fold.h"
#include "foundation/errors.h"
#include "foundation/object_list.h"
#include "parsing/asm_scanner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TS19Records;
class TSourceExpansion;
class TSourceLines;

// One name defined by the source: a label (an address) or an EQU name (a value).
struct TAsmLabel {
    std::string Name; // as written; names compare case-insensitively
    bool AddressKnown = false;
    bool HasValue = false;  // an EQU gave it a value that could be resolved
    bool IsAddress = false; // true after the definition, false once an EQU assigns it
    bool IsData = false;    // the first statement after the label was a data directive
    int Address = 0;
    int Value = 0;
    int DataCount = 0; // items of that first data directive (bytes, or words for FDB)
    int DataKind = 0;  // 0 nothing yet, -1 an instruction, 1 byte data, 2 word data
    int Line = 0;      // of the definition, counted from 1

    // Whether the name stands for a number yet: its address, or the value an EQU gave it.
    bool Known() const { return IsAddress ? AddressKnown : HasValue; }
    // The number an expression takes for the name.
    int Number() const { return IsAddress ? Address : Value; }
};

enum class TAsmMessageKind {
    Error,
    Warning, // also the internal-failure message
    Hint,
};

enum class TAsmInfoKind {
    Instruction, // line: the source line; Address: its PC
    Label,       // Label: one label, after both passes
    Listing,     // line: the source line or -1; Text: a listing line
    EndOfCode,   // after the last code line of the listing
};

// The line of an info is the 1-based line in File (empty for the main source); a line of a
// macro expansion is the invocation's. ListedLine is the line among the assembler's
// AssembledLines(), which the merged listing follows.
struct TAsmInfoData {
    int Address = 0;
    const TAsmLabel* Label = nullptr;
    std::string_view Text;
    std::string_view File;
    int ListedLine = 0;
};

// Where a message is: the file (empty for the main source), and the 1-based line, column and
// length of the offending token there; all 0 without one. A message about a line of a macro
// expansion is placed at the invocation's operation word.
struct TAsmPlace {
    std::string_view File;
    int Line = 0;
    int Column = 0;
    int Length = 0;
};

using TAsmMessageEvent =
    std::function<void(const std::string& message, TAsmMessageKind kind, const TAsmPlace& place)>;
using TAsmInfoEvent = std::function<void(TAsmInfoKind kind, int line, const TAsmInfoData& data)>;
// Takes the records of an assembly once the passes are over.
using TS19Sink = std::function<void(const TS19Records& records)>;

// A source to assemble: its lines, the name of the file they are from (its INCLUDE files are
// looked for beside it first; empty for an untitled buffer), the directories looked in after
// that, in turn, and the tab width included files are read with.
struct TAsmSource {
    explicit TAsmSource(const TSourceLines& lines, std::string fileName = {},
                        std::vector<std::string> includeDirectories = {}, int tabSize = 2)
        : Lines(lines), FileName(std::move(fileName)),
          IncludeDirectories(std::move(includeDirectories)), TabSize(tabSize) {}

    const TSourceLines& Lines;
    std::string FileName;
    std::vector<std::string> IncludeDirectories;
    int TabSize = 2;
};

// The first error of an assembly; it never leaves the assembler.
class EAssembleError : public Error {
public:
    EAssembleError(const std::string& message, int line, int column, int length)
        : Error(message), Length(length), Line(line), Column(column) {}
    int Length;
    int Line;
    int Column;
};

// The 68HC11 two-pass cross assembler. One instance lives as long as the IDE; the labels and
// the entry address of the last assembly stay readable for the debugger.
class THC11Assembler {
public:
    THC11Assembler();
    ~THC11Assembler();

    // Every name of the last assembly, in definition order.
    const TObjectList<TAsmLabel>& Labels() const { return LabelList; }
    // Sorted by mnemonic Id.
    TObjectList<TIns> Instructions;
    // Reads the sources written for the Motorola-style assemblers: a statement per line, by
    // fields, with their directives, number forms and conditional assembly (see TAsmScanner).
    bool CompatibilityMode = false;
    // Names that differ only in case are different names.
    bool CaseSensitiveSymbols = false;
    // The location counter of the first instruction of the last assembly; -1 when none.
    int EntryAddress = -1;

    // Assembles the source, its INCLUDE files and macros expanded, and writes the S19 file,
    // replacing an old one only once the new one is complete. The source is scanned with the
    // assembly scanner, which gives the tokens of the assembly recognisers. Returns true when
    // no error was raised; warnings and hints leave it true, an internal failure makes it
    // false. A file that cannot be written raises out of here. A failed assembly, or a source
    // without a single token, writes no file, and an S19 file left under that name by an earlier
    // assembly is removed (with a hint when there was no code), so that no board is loaded with
    // a partial or an old program by mistake.
    bool Assemble(const TAsmSource& source, const std::string& outputFileName,
                  const TAsmMessageEvent& onMessage, const TAsmInfoEvent& onInfo);
    // The same, handing the records to output instead of writing a file; a failed assembly or a
    // source without a single token hands none.
    bool Assemble(const TAsmSource& source, const TS19Sink& output,
                  const TAsmMessageEvent& onMessage, const TAsmInfoEvent& onInfo);
    // The lines the last assembly read, its includes and macros expanded, as a listing shows
    // them; the lines of the source itself when it had none. They stay readable while that
    // source is unchanged.
    const TSourceLines& AssembledLines() const;

    // The label with this name (case-insensitively unless CaseSensitiveSymbols); none when
    // undefined.
    TAsmLabel* FindLabel(std::string_view name) const;
    // The instruction of a mnemonic Id; none for other words.
    const TIns* InstructionFor(int id) const {
        return id >= 0 && id < static_cast<int>(InstructionById.size()) ? InstructionById[id]
                                                                        : nullptr;
    }

private:
    friend class TAssembly;

    TObjectList<TAsmLabel> LabelList;
    std::unique_ptr<TSourceExpansion> Expansion;
    // Instructions indexed by mnemonic Id: the same entries a binary search finds, at once.
    std::vector<const TIns*> InstructionById;
    TAsmOperationSet InherentMnemonics;
    // An open-addressing index of LabelList by name, names compared case-insensitively. A slot
    // keeps the hash of its label's name beside the label's index, so that a probe reads no
    // label but the one it finds.
    struct TLabelSlot {
        uint32_t Hash = 0;
        int32_t Index = -1; // -1: empty
    };
    std::vector<TLabelSlot> LabelSlots;

    static uint32_t LabelHash(std::string_view name);
    // Names written alike are the common case: the plain comparison settles them.
    bool SameName(std::string_view a, std::string_view b) const {
        return a == b || (!CaseSensitiveSymbols && SameText(a, b));
    }
    // The index in LabelList of the label with this name; -1 when undefined.
    int FindLabelIndex(std::string_view name, uint32_t hash) const;
    TAsmLabel& AddLabel(std::string_view name, uint32_t hash);
    void ClearLabels();
    void InsertIntoIndex(TLabelSlot entry);
};

// Whether a source assembles without an error in compatibility mode: told after it failed in
// the default mode, it saves a student the rewriting of a program written for the
// Motorola-style assemblers.
bool AssemblesInCompatibilityMode(const TAsmSource& source, bool caseSensitiveSymbols);

} // namespace corvid
