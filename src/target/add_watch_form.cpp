#include "target/add_watch_form.h"

#include "foundation/number_text.h"

#include <algorithm>

namespace corvid {

void TAddWatchForm::Opening() {
    if (std::none_of(Registers.begin(), Registers.end(), [](bool chosen) { return chosen; }))
        Registers[0] = true;
}

void TAddWatchForm::SetDataLabels(std::vector<std::string> names) {
    DataLabels = std::move(names);
    DataLabel = DataLabels.empty() ? -1 : 0;
}

std::string TAddWatchForm::AddressEntry(const std::string& text) {
    return text.starts_with('$') ? text : "$" + text;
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
        auto entry = std::make_unique<TMemDebug>();
        entry->Address = std::clamp(ParseNumberOrZero(AddressEntry(AddressText)), 0, MaxAddress);
        entry->Count = std::clamp(Count, 1, MaxCount);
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
    return nullptr;
}

} // namespace corvid
