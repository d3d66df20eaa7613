/*
 * Builds one watch entry from the dialog's page choices. Register entries copy the chosen items.
 * Memory entries read an address typed in hex or named by a label of the last assembly. Data
 * entries take the chosen label. ReadAddress serves both Refusal and MakeEntry, so the memory page
 * makes an entry exactly when Refusal is empty.
 */
#include "target/add_watch_form.h"

#include "assembler/hc11_assembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvid {

namespace {

bool IsHexNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A number too long for an int is out of range all the same.
int64_t HexValue(std::string_view digits) {
    int64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // A parse failure, such as more digits than int64_t holds, gives INT64_MAX, which the range
    // check then refuses.
    return error == std::errc() ? value : INT64_MAX;
}

} // namespace

void TAddWatchForm::Opening() {
    if (std::none_of(Registers.begin(), Registers.end(), [](bool chosen) { return chosen; }))
        Registers[0] = true;
}

void TAddWatchForm::SetDataLabels(std::vector<std::string> names) {
    DataLabels = std::move(names);
    // An empty label list leaves no choice (-1), so the data page makes no entry.
    DataLabel = DataLabels.empty() ? -1 : 0;
}

std::string TAddWatchForm::AddressEntry(const std::string& text) {
    // "FF" becomes "$FF"; text that already starts with "$" is kept as it is.
    return text.starts_with('$') ? text : "$" + text;
}

TAddWatchForm::TAddressReading TAddWatchForm::ReadAddress() const {
    std::string_view text = AddressText;
    if (text.starts_with('$'))
        text.remove_prefix(1);
    if (text.empty())
        return {0, "No Address: Type A Hex Number Or A Label Of The Last Assembly"};
    int64_t address = 0;
    // Hex digits are tried before labels, so a label spelled like "BEEF" reads as the number
    // $BEEF.
    if (IsHexNumber(text)) {
        address = HexValue(text);
    } else if (const TAsmLabel* label = Labels.FindLabel(text); label && label->Known()) {
        address = label->Number();
    } else {
        return {0, "Invalid Address \"" + std::string(text) +
                       "\": Not A Hex Number Or A Label Of The Last Assembly"};
    }
    // "10000" parses to 65536 and is refused here.
    if (address < 0 || address > MaxAddress)
        return {0, "Invalid Address \"" + std::string(text) + "\": Outside $0000 To $FFFF"};
    return {static_cast<int>(address), {}};
}

std::string TAddWatchForm::Refusal() const {
    return Page == MemoryPage ? ReadAddress().Refusal : std::string();
}

std::unique_ptr<TDebug> TAddWatchForm::MakeEntry() const {
    switch (Page) {
    case RegisterPage: {
        auto entry = std::make_unique<TDebugRegister>();
        entry->Selected = Registers;
        entry->Format = RegisterFormat;
        entry->Signed = RegisterSigned;
        return entry;
    }
    case MemoryPage: {
        const TAddressReading address = ReadAddress();
        if (!address.Refusal.empty())
            return nullptr;
        auto entry = std::make_unique<TMemDebug>();
        entry->Address = address.Address;
        // A count of 0 becomes 1, and 5000 becomes 1024.
        entry->Count = std::clamp(Count, 1, MaxCount);
        // Char always shows as characters, whatever MemoryFormat says; only the word kinds read
        // two bytes.
        entry->Format = MemoryData == Char ? TWatchFormat::Character : MemoryFormat;
        entry->Signed = MemoryData == SignedByte || MemoryData == SignedWord;
        entry->Size = MemoryData == Word || MemoryData == SignedWord ? 2 : 1;
        return entry;
    }
    case DataPage: {
        if (DataLabel < 0 || DataLabel >= static_cast<int>(DataLabels.size()))
            return nullptr;
        auto entry = std::make_unique<TMemDebug>();
        entry->LabelName = DataLabels[static_cast<size_t>(DataLabel)];
        entry->Format = DataKind == Character ? TWatchFormat::Character : DataFormat;
        entry->Signed = DataKind == Signed;
        entry->SizeMode = DataSize;
        entry->Size = 1;
        return entry;
    }
    }
    // Reached only for a Page value outside the three enumerators.
    return nullptr;
}

} // namespace corvid
