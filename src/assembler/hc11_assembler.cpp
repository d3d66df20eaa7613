/*
 * Runs one assembly from source to output and keeps the label table the passes read and fill.
 * Assemble expands INCLUDE files and macros, builds the token stream, has a TAssembly run both
 * passes, then passes the records to a sink or writes them as an S19 file. Labels live in
 * LabelList, with an open-addressing hash index in LabelSlots that AddLabel keeps at most half
 * full. Messages and infos about lines of the expansion are mapped back to the file and line they
 * came from, naming the macro line where there is one.
 */
#include "assembler/hc11_assembler.h"

#include "assembler/assembly.h"
#include "assembler/source_expander.h"
#include "assembler/token_stream.h"
#include "foundation/case_fold.h"
#include "foundation/file_stream.h"
#include "parsing/asm_scanner.h"
#include "parsing/asm_tokens.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvid {

namespace {

// Large enough that the file goes out in few writes, not one system call per record.
constexpr int S19BufferSize = 16 * 1024;

void WriteS19File(const std::string& fileName, const TS19Records& records) {
    // Commit follows WriteTo, so an exception while writing the records skips it.
    TSafeFileWriter writer(fileName, S19BufferSize, TDurability::Regenerable);
    records.WriteTo(writer.Stream());
    writer.Commit();
}

// Only a plain file is removed: a device or FIFO given as the output stays.
void RemoveStaleOutput(const std::string& fileName, const TAsmMessageEvent& onMessage) {
    // lstat does not follow a symbolic link, so a link is not a regular file here and stays; a
    // missing file makes lstat fail and nothing happens.
    struct stat status;
    if (::lstat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // The hint goes out only when the file was really removed and a listener was given; after a
    // failed assembly Assemble passes no listener.
    if (::unlink(fileName.c_str()) == 0 && onMessage)
        onMessage("Hint:No code, " + fileName + " removed", TAsmMessageKind::Hint, TAsmPlace{});
}

// Where a message about a line of the expansion belongs: its own file and line, or for a line of
// a macro expansion the invocation, with the macro line named in the message.
void SendPlaced(const TAsmMessageEvent& onMessage, const TSourceExpansion& expansion,
                const std::string& message, TAsmMessageKind kind, const TLineOrigin& origin,
                int column, int length) {
    TAsmPlace place{expansion.FileName(origin.File), origin.Line, column, length};
    if (origin.Macro < 0) {
        onMessage(message, kind, place);
        return;
    }
    place.Column = origin.Column;
    place.Length = origin.Length;
    std::string where = " (in macro " + expansion.MacroName(origin.Macro) + ", line " +
                        std::to_string(origin.MacroLine);
    if (origin.MacroFile != origin.File)
        where += " of " + (origin.MacroFile == 0 ? std::string("the main source")
                                                 : expansion.FileName(origin.MacroFile));
    onMessage(message + where + ")", kind, place);
}

} // namespace

THC11Assembler::THC11Assembler() : Expansion(std::make_unique<TSourceExpansion>()) {
    FillInstructionTable(Instructions);
    // Ids from 0 to AsmRegisterY with no instruction hold nullptr, so InstructionFor needs no
    // search; inherent mnemonics are collected for the token stream.
    InstructionById.assign(AsmRegisterY + 1, nullptr);
    for (int id = 0; id <= AsmRegisterY; ++id) {
        const TIns* ins = FindInstruction(Instructions, id);
        InstructionById[static_cast<size_t>(id)] = ins;
        if (ins && ins->Class == TInsClass::Inh)
            InherentMnemonics.set(static_cast<size_t>(id));
    }
}

THC11Assembler::~THC11Assembler() = default;

const TSourceLines& THC11Assembler::AssembledLines() const {
    return Expansion->Listed();
}

// Equal names, compared case-insensitively, hash alike: every byte is taken without its 0x20
// bit, which is all that tells a lower-case letter from its upper case. The bytes go in eight
// at a time, with one multiplication for each eight.
uint32_t THC11Assembler::LabelHash(std::string_view name) {
    constexpr uint64_t WithoutCaseBits = 0xDFDFDFDFDFDFDFDFull;
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    // Seeding with the length keeps names of different lengths apart. memcpy takes the eight bytes
    // in native order, so the hash depends on the platform but still agrees for names that
    // SameName finds equal. Masking also merges some non-letters, e.g. '0' (0x30) with 0x10; the
    // full compare settles such collisions.
    uint64_t hash = name.size();
    size_t index = 0;
    for (; index + 8 <= name.size(); index += 8) {
        uint64_t eight;
        std::memcpy(&eight, name.data() + index, 8);
        hash = (hash ^ (eight & WithoutCaseBits)) * Multiplier;
    }
    uint64_t rest = 0;
    for (; index < name.size(); ++index)
        rest = rest << 8 | (static_cast<unsigned char>(name[index]) & 0xDFu);
    hash = (hash ^ rest) * Multiplier;
    // The high half is returned because the multiplication mixes the most into the top bits.
    return static_cast<uint32_t>(hash >> 32);
}

TAsmLabel* THC11Assembler::FindLabel(std::string_view name) const {
    const int index = FindLabelIndex(name, LabelHash(name));
    return index >= 0 ? LabelList[index] : nullptr;
}

int THC11Assembler::FindLabelIndex(std::string_view name, uint32_t hash) const {
    if (LabelSlots.empty())
        return -1;
    const size_t mask = LabelSlots.size() - 1;
    // Linear probing stops at the first empty slot, so the table must never be full. The mask
    // works because AddLabel sizes it to a power of two.
    for (size_t slot = hash & mask; LabelSlots[slot].Index >= 0; slot = (slot + 1) & mask) {
        const TLabelSlot& entry = LabelSlots[slot];
        if (entry.Hash == hash && SameName(LabelList[entry.Index]->Name, name))
            return entry.Index;
    }
    return -1;
}

void THC11Assembler::InsertIntoIndex(TLabelSlot entry) {
    const size_t mask = LabelSlots.size() - 1;
    size_t slot = entry.Hash & mask;
    while (LabelSlots[slot].Index >= 0)
        slot = (slot + 1) & mask;
    LabelSlots[slot] = entry;
}

TAsmLabel& THC11Assembler::AddLabel(std::string_view name, uint32_t hash) {
    auto* label = new TAsmLabel;
    label->Name = name;
    LabelList.Add(label);
    const auto count = static_cast<size_t>(LabelList.Count());
    // The first label creates 64 slots; the 33rd makes 66 > 64 and grows the table to 128. Old
    // entries are reinserted before the new one gets index count - 1.
    if (2 * count > LabelSlots.size()) { // at most half full, so that probes stay short
        std::vector<TLabelSlot> old(std::bit_ceil(std::max<size_t>(64, 2 * count)));
        old.swap(LabelSlots);
        for (const TLabelSlot& entry : old)
            if (entry.Index >= 0)
                InsertIntoIndex(entry);
    }
    InsertIntoIndex(TLabelSlot{hash, static_cast<int32_t>(count) - 1});
    return *label;
}

void THC11Assembler::ClearLabels() {
    LabelSlots.clear();
    LabelList.Clear();
}

bool THC11Assembler::Assemble(const TAsmSource& source, const std::string& outputFileName,
                              const TAsmMessageEvent& onMessage, const TAsmInfoEvent& onInfo) {
    bool written = false;
    // written becomes true only when the sink runs, which happens only after a successful assembly
    // that had tokens.
    const auto writeFile = [&](const TS19Records& records) {
        WriteS19File(outputFileName, records);
        written = true;
    };
    const bool succeeded = Assemble(source, writeFile, onMessage, onInfo);
    // After a failure its error says why there is no file; the hint is for a source without code.
    if (!written)
        RemoveStaleOutput(outputFileName, succeeded ? onMessage : nullptr);
    return succeeded;
}

bool THC11Assembler::Assemble(const TAsmSource& source, const TS19Sink& output,
                              const TAsmMessageEvent& onMessage, const TAsmInfoEvent& onInfo) {
    // Resetting first means a failed expansion leaves no labels or entry address from the previous
    // assembly.
    ClearLabels();
    EntryAddress = -1;
    const TSourceExpansion& expansion = *Expansion;
    try {
        Expansion->Expand(source.Lines, source.FileName, source.IncludeDirectories, source.TabSize,
                          CompatibilityMode);
    } catch (const EExpansionError& error) {
        // An expansion error ends the assembly before any listing header or trailer is sent.
        if (onMessage)
            SendPlaced(onMessage, expansion, error.what(), TAsmMessageKind::Error, error.Place,
                       error.Place.Column, error.Place.Length);
        return false;
    }

    // The passes count the lines of the expansion; the messages and infos go out placed in
    // the files the lines come from.
    const TAsmMessageEvent placedMessage = [&](const std::string& message, TAsmMessageKind kind,
                                               const TAsmPlace& place) {
        // A place without a line (below 1) is passed through unchanged.
        if (place.Line < 1)
            onMessage(message, kind, place);
        else
            SendPlaced(onMessage, expansion, message, kind, expansion.Origin(place.Line),
                       place.Column, place.Length);
    };
    const TAsmInfoEvent placedInfo = [&](TAsmInfoKind kind, int line, const TAsmInfoData& data) {
        if (line < 1) {
            onInfo(kind, line, data);
            return;
        }
        const TLineOrigin origin = expansion.Origin(line);
        TAsmInfoData placed = data;
        placed.File = expansion.FileName(origin.File);
        onInfo(kind, origin.Line, placed);
    };
    const bool expanded = expansion.Expanded();
    // The wrappers are used only when something was expanded and a listener exists; otherwise
    // lines already are the source's own and the events go out as given.
    const TAsmMessageEvent& sendMessage = expanded && onMessage ? placedMessage : onMessage;
    const TAsmInfoEvent& sendInfo = expanded && onInfo ? placedInfo : onInfo;

    TAsmTokenStream tokens(expansion.Scanned(), CompatibilityMode, InherentMnemonics);
    TAssembly assembly(*this, tokens, sendMessage, sendInfo);
    assembly.SendListingHeader();

    // With no tokens, neither pass runs, Success stays true and output is not called.
    if (!tokens.Empty()) {
        try {
            assembly.RunPasses();
        } catch (const EAssembleError& error) {
            assembly.Success = false;
            if (sendMessage)
                sendMessage(error.what(), TAsmMessageKind::Error,
                            TAsmPlace{{}, error.Line, error.Column, error.Length});
        } catch (const std::exception& failure) {
            assembly.Success = false;
            if (sendMessage)
                sendMessage(std::string("EVIL:Internal Assembler Error \"") + failure.what() + "\"",
                            TAsmMessageKind::Warning, TAsmPlace{});
        }
        if (assembly.Success)
            output(assembly.Records);
    }

    if (expanded)
        for (TAsmLabel* label : LabelList)
            label->Line = expansion.Origin(label->Line).Line;
    if (onInfo)
        for (const TAsmLabel* label : LabelList)
            onInfo(TAsmInfoKind::Label, 0, TAsmInfoData{0, label, {}, {}, 0});
    assembly.SendListingTrailer();
    return assembly.Success;
}

bool AssemblesInCompatibilityMode(const TAsmSource& source, bool caseSensitiveSymbols) {
    // A separate instance leaves the caller's labels, entry address and expansion untouched; the
    // records are thrown away and no listener is called.
    THC11Assembler trial;
    trial.CompatibilityMode = true;
    trial.CaseSensitiveSymbols = caseSensitiveSymbols;
    return trial.Assemble(
        source, [](const TS19Records&) {}, nullptr, nullptr);
}

} // namespace corvid
