#pragma once

namespace corvid {

class TAddWatchForm;
class TBoardPort;
class TCommandRouter;
class TCommForm;
class TSimulatorHost;
class TStatusLine;
struct TWorkspaceHost;

// The commands of the debugging target's parts, which live below the router's layer and so
// are bound here. Every part must outlive the router.

// The Run menu's choice of target and the plug-ins' hardware windows.
void BindSimulatorCommands(TCommandRouter& router, TSimulatorHost& target);
// The board menu: the serial connection to the evaluation board.
void BindBoardCommands(TCommandRouter& router, TBoardPort& port, TStatusLine& status);
// The "Debug" pane's watches and the "Comm" pane's breaks.
void BindWatchCommands(TCommandRouter& router, TCommForm& comm, TAddWatchForm& addWatch,
                       const TWorkspaceHost& host);

} // namespace corvid
