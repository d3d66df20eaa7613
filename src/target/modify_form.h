#pragma once

#include "corvid/plugin_abi.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

struct TAsmLabel;

// The registers as the "Register" page lists them, in its row order.
enum class TRegisterRow { A, B, D, X, Y, SP, PC, CCR };
inline constexpr int RegisterRows = 8;
inline constexpr int MemorySize = 0x10000;

// The "Modify" dialog's content without its widgets: the simulator's registers as texts, a
// copy of its 64 KB memory and the values of the program's data labels, each editable; OK
// writes the registers and the edited bytes to the simulator. The dialog shows these and
// forwards the user's edits; the dialog lives as long as the program, and so does this.
//
// Only what the user edited is written: OK writes the memory bytes edited since the last
// refresh, never the whole copy (which would rewrite the register block, with its side
// effects, and undo data-page edits); a data-page edit writes its own label at once.
class TModifyForm {
public:
    TModifyForm();

    // --- Register page --------------------------------------------------------------------

    // Hexadecimal (without "$") or decimal texts, for display and for entry.
    bool Hexadecimal = true;
    const std::array<std::string, RegisterRows>& RegisterTexts() const { return Registers; }
    // Reads the registers; with keepEdits the cells edited since the last OK or Cancel keep
    // their text (the page shown again must not lose what the user typed).
    void RefreshRegisters(IHC11Simulator& simulator, bool keepEdits = false);
    // An edit of a cell. A or B makes D their combination; D gives A and B its bytes.
    void EditRegister(TRegisterRow row, std::string text);
    // What the dialog highlights: the values the last refresh read become the ones a later
    // refresh is compared with. The dialog calls this each time it is shown, so that a change
    // means "since the dialog was last shown"; refreshes in between (a page shown again, the
    // number base flipped) compare with the same values.
    void RememberRegisters();
    // The last refresh read another value than the remembered one; false while none is.
    bool RegisterChanged(TRegisterRow row) const;

    // --- Memory page ----------------------------------------------------------------------

    uint8_t Byte(int address) const { return MemoryCopy[static_cast<size_t>(address)]; }
    // The text of an address's cell.
    std::string ByteText(int address) const;
    // Reads the whole memory. Edits not yet written are dropped, unless keepEdits: the page
    // shows the simulator again. Gives the addresses whose cell looks different now, in
    // ascending order: those whose byte changed and those that lose their edit; an unchanged
    // memory without edits gives none.
    std::vector<int> RefreshMemory(IHC11Simulator& simulator, bool keepEdits = false);
    // The cell's text as a hexadecimal byte (unreadable text gives 0); kept until OK.
    void EditMemory(int address, std::string_view text);
    // Edited since the last refresh and not written yet.
    bool Edited(int address) const { return EditedBytes.contains(address); }

    // --- Data page ------------------------------------------------------------------------

    struct TDataRow {
        std::string Name;
        std::string Value;
        int Address = 0;
        bool Word = false;
    };
    const std::vector<TDataRow>& DataRows() const { return Data; }
    // One row per data label of the last assembly whose address the memory holds.
    void RefreshData(IHC11Simulator& simulator, const std::vector<const TAsmLabel*>& labels);
    // Writes the row's value to the simulator at once; gives the memory addresses it changed.
    std::vector<int> EditData(IHC11Simulator& simulator, int row, std::string_view text);

    // --- OK and Cancel --------------------------------------------------------------------

    // D, X, Y, SP, PC and CCR from their cells (an unreadable cell keeps the register), then
    // the edited bytes. Gives the addresses written, which are no longer edits.
    std::vector<int> Accept(IHC11Simulator& simulator);
    // The edits go; the next refresh shows the simulator's values. Gives the addresses that
    // are no longer edits.
    std::vector<int> Discard();

private:
    using TRegisterValues = std::array<uint32_t, RegisterRows>;

    std::array<std::string, RegisterRows> Registers;
    std::optional<TRegisterValues> RegistersRead;
    std::optional<TRegisterValues> RegistersRemembered;
    std::vector<uint8_t> MemoryCopy;
    std::set<int> EditedBytes;
    std::set<TRegisterRow> EditedRegisters;
    std::vector<TDataRow> Data;

    std::string RegisterText(TRegisterRow row, uint32_t value) const;
    int RegisterValue(TRegisterRow row, int defaultValue) const;
    // Ends the edits of the memory page; gives their addresses.
    std::vector<int> TakeEdits();
};

} // namespace corvid
