#pragma once

#include "target/watch_entries.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace corvid {

class THC11Assembler;

// The "Add Watch" dialog's content without its widgets: three pages ("Register", "Memory",
// "Data") whose choices make one watch entry. The choices stay from one opening to the next.
class TAddWatchForm {
public:
    // The labels of the assembler's last assembly may name the memory page's address.
    explicit TAddWatchForm(const THC11Assembler& labels) : Labels(labels) {}

    enum TPage { RegisterPage, MemoryPage, DataPage };
    // The "Data" choices of the memory page, and of the data page.
    enum TMemoryData { Byte, Char, Word, SignedByte, SignedWord };
    enum TLabelData { Unsigned, Signed, Character };

    TPage Page = RegisterPage;

    // "Register": the items of RegisterItemNames chosen, "Format", "Data" (signed or not).
    std::array<bool, RegisterItems> Registers{};
    TWatchFormat RegisterFormat = TWatchFormat::Decimal;
    bool RegisterSigned = false;

    // "Memory": "&Address (Hex)", "&Count", "Data", "Format".
    std::string AddressText = "$0";
    int Count = 1;
    TMemoryData MemoryData = Byte;
    TWatchFormat MemoryFormat = TWatchFormat::Decimal;

    // "Data": the data labels of the last assembly and the one chosen (-1: none), "&Size",
    // "Data", "Format".
    std::vector<std::string> DataLabels;
    int DataLabel = -1;
    TMemDebug::TSizeMode DataSize = TMemDebug::Automatic;
    TLabelData DataKind = Unsigned;
    TWatchFormat DataFormat = TWatchFormat::Decimal;

    static constexpr int MaxAddress = 0xFFFF;
    static constexpr int MaxCount = 1024;

    // Before the dialog shows: the first register is chosen when none is.
    void Opening();
    // After an assembly: the labels, the first one chosen.
    void SetDataLabels(std::vector<std::string> names);
    // The address field keeps a "$" in front: typed text without one gets it.
    static std::string AddressEntry(const std::string& text);
    // Why the page showing cannot make its entry: the memory page's address is neither a
    // hexadecimal number nor a label of the last assembly (labels compare as the assembler
    // compares them; a name that reads as a hexadecimal number is that number), or it lies
    // outside the 68HC11's memory. Empty when it can.
    std::string Refusal() const;
    // The entry the page showing makes; none on the data page without a label, or when the
    // page is refused.
    std::unique_ptr<TDebug> MakeEntry() const;

private:
    const THC11Assembler& Labels;

    struct TAddressReading {
        int Address = 0;
        std::string Refusal;
    };
    TAddressReading ReadAddress() const;
};

} // namespace corvid
