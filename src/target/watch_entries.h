#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvid {

struct TAsmLabel;

// The target's registers in the order the monitor prints them.
enum TTargetRegister { RegP, RegY, RegX, RegA, RegB, RegC, RegS, TargetRegisters };
using TRegisterSet = std::array<uint32_t, TargetRegisters>;

inline constexpr int TargetMemorySize = 0x10000;
inline constexpr int MemoryRows = TargetMemorySize / 16;

// What the watch entries draw from: the data the requests fetched from the target, with the
// values before the last fetch so that changes can show.
struct TTargetData {
    bool BoardMode = true;
    bool RegistersValid = false;
    TRegisterSet Registers{};
    TRegisterSet PreviousRegisters{};
    std::vector<uint8_t> CurrentMemory = std::vector<uint8_t>(TargetMemorySize);
    std::vector<uint8_t> PreviousMemory = std::vector<uint8_t>(TargetMemorySize);
    // Bytes read from the target whose reading made sense; the others show as unknown.
    std::vector<bool> MemoryKnown = std::vector<bool>(TargetMemorySize);
    // The simulator's cycle count at the last register fetch, and where the last step or run
    // started (-1: none since the last reset).
    int64_t CycleCount = 0;
    int64_t StartCycleCount = -1;
};

// Colours of the drawn texts, in the stored 0x00BBGGRR form, on a white background.
inline constexpr uint32_t WatchNormalColour = 0x000000;
inline constexpr uint32_t WatchDisabledColour = 0x808080;
inline constexpr uint32_t WatchChangedColour = 0x0000FF;

// One piece of a drawn line, left to right.
struct TWatchSpan {
    std::string Text;
    uint32_t Colour = WatchNormalColour;
};
using TWatchLine = std::vector<TWatchSpan>;

enum class TWatchFormat { Binary, Decimal, Hexadecimal, Character };

// A line of the "Debug" pane. Draw makes the line from the fetched data and keeps its plain
// text in Text (what Copy puts on the clipboard).
class TDebug {
public:
    virtual ~TDebug() = default;
    bool Disabled = false;
    std::string Text;
    TWatchLine Draw(const TTargetData& data);

protected:
    virtual TWatchLine DrawSpans(const TTargetData& data) const = 0;
    uint32_t Colour(bool changed) const;
};

// The items of the register list, in the Add Watch dialog's order.
enum TRegisterItem {
    ItemA,
    ItemB,
    ItemD,
    ItemIX,
    ItemIY,
    ItemPC,
    ItemSP,
    ItemCCR,
    ItemCarry,
    ItemZero,
    ItemOverflow,
    ItemNegative,
    ItemInterrupt,
    ItemCycle,
    RegisterItems
};
// "A", "B", ..., "Cycle Count".
const std::array<const char*, RegisterItems>& RegisterItemNames();

// Registers, flags and the cycle count on one line.
class TDebugRegister final : public TDebug {
public:
    std::array<bool, RegisterItems> Selected{};
    TWatchFormat Format = TWatchFormat::Decimal; // binary, decimal or hexadecimal
    bool Signed = false;

private:
    TWatchLine DrawSpans(const TTargetData& data) const override;
};

// A memory range, or the data of a label, as bytes, words or characters.
class TMemDebug final : public TDebug {
public:
    enum TSizeMode { Automatic, ForceByte, ForceWord };

    std::string LabelName; // empty for a plain memory range
    int32_t Address = 0;
    int32_t Count = 1; // elements
    int Size = 1;      // 1 byte or 2 word
    TSizeMode SizeMode = Automatic;
    TWatchFormat Format = TWatchFormat::Hexadecimal;
    bool Signed = false;

    // Takes address, count and size from the label; false when it is no data label.
    bool Resolve(const TAsmLabel& label);
    // The addresses the line shows, clipped to the memory: [first, last]; none when empty.
    bool Range(int32_t& first, int32_t& last) const;

private:
    TWatchLine DrawSpans(const TTargetData& data) const override;
};

// Elements beyond this many are not drawn (a label over a large RMB would give thousands).
inline constexpr int32_t MaxDrawnElements = 1024;

} // namespace corvid
