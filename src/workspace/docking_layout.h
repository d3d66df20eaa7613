#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TConfigurationStore;

// The docking panes, in registration order; the first ten get Ctrl+0 to Ctrl+9.
inline constexpr std::array<std::string_view, 12> PaneNames = {
    "File Manager", "Comm",          "Debug",  "Messages",  "Listing", "Grep",
    "Browser",      "Project Files", "Symbol", "QuickHelp", "Shell",   "Desktop",
};

// The hosts a pane can dock into; a floating pane has the empty host name. The top host takes
// the panes docked to the top from a pane's menu; it keeps no size of its own.
inline constexpr std::string_view BottomLeftHost = "PageControlL";
inline constexpr std::string_view BottomRightHost = "PageControlR";
inline constexpr std::string_view LeftHost = "PageControlTL";
inline constexpr std::string_view RightHost = "PageControlTR";
inline constexpr std::string_view TopHost = "PageControlT";
inline constexpr int HostCount = 5;
inline constexpr std::array<std::string_view, HostCount> HostNames = {
    BottomLeftHost, BottomRightHost, LeftHost, RightHost, TopHost};

// Where one pane is and how it shows.
struct TPaneLayout {
    std::string Docked; // a host name, or empty when floating
    int Left = 0;
    int Top = 0;
    int Width = 400;
    int Height = 200;
    bool Visible = true;

    friend bool operator==(const TPaneLayout&, const TPaneLayout&) = default;
};

// The sizes of the host panels around the editor.
struct THostSizes {
    int BottomPanelWidth = 80; // width of the bottom-right page control
    int BottomPanelHeight = 80;
    int LeftPanelWidth = 80;
    int RightPanelWidth = 80;

    friend bool operator==(const THostSizes&, const THostSizes&) = default;
};

// The docking layout as the configuration keeps it, under
// "Configuration\Editor\Docking windows\".
class TDockingLayout {
public:
    std::vector<TPaneLayout> Panes; // in PaneNames order
    THostSizes Hosts;

    // Reads every pane and host size, taking this layout's values as the defaults (and adding
    // the missing keys, as every read of the store does). An unknown host name floats.
    void Read(TConfigurationStore& store);
    // A docked pane is stored with its host and whether it shows; a floating one with an empty
    // host and hidden.
    void Write(TConfigurationStore& store) const;

    // The layout a first start uses: every pane in the bottom-left host, which is
    // bottomHeight high.
    static TDockingLayout Defaults(int bottomHeight = THostSizes().BottomPanelHeight);

    friend bool operator==(const TDockingLayout&, const TDockingLayout&) = default;
};

std::string PaneKey(std::string_view pane, std::string_view item);
std::string HostKey(std::string_view item);

} // namespace corvid
