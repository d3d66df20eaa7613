#pragma once

#include "target/watch_entries.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace corvid {

// The "Add Watch" dialog's content without its widgets: three pages ("Register", "Memory",
// "Data") whose choices make one watch entry. The choices stay from one opening to the next.
class TAddWatchForm {
public:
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
    // The entry the page showing makes; none on the data page without a label.
    std::unique_ptr<TDebug> MakeEntry() const;
};

} // namespace corvid
