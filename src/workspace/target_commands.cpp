/*
 * Binds the target's menu command names on the router to lambdas that call its parts: the
 * simulator host, the board's serial port, and the watch and comm forms. Each lambda captures its
 * part by reference, so the part is used when the command runs, not when it is bound. After each
 * connect or disconnect the port's Report goes to the status line.
 */
#include "workspace/target_commands.h"

#include "target/add_watch_form.h"
#include "target/board_port.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "workspace/command_router.h"
#include "workspace/workspace_host.h"

#include <memory>

namespace corvid {

void BindSimulatorCommands(TCommandRouter& router, TSimulatorHost& target) {
    // The Board command also carries a Checked test, so its menu item follows whether the board is
    // the target.
    router.Bind("Run.Board", {.Run =
                                  [&target] {
                                      target.ChooseBoard();
                                      return true;
                                  },
                              .Checked = [&target] { return target.BoardIsTarget(); }});
    router.Bind("Run.ShowAllHardware", [&target] { target.ShowAllHardware(); });
    router.Bind("Run.HideAllHardware", [&target] { target.HideAllHardware(); });
}

void BindBoardCommands(TCommandRouter& router, TBoardPort& port, TStatusLine& status) {
    // Each command captures connect by value; connect holds only references to port and status.
    const auto connect = [&port, &status](TComPortNumber number) {
        port.Connect(number);
        status.ShowStatus(port.Report);
    };
    router.Bind("Run.Comm1", [connect] { connect(pnCOM1); });
    router.Bind("Run.Comm2", [connect] { connect(pnCOM2); });
    router.Bind("Run.Disconnect", [&port, &status] {
        // Without a connection this only reports so, and Disconnect is not called.
        if (!port.Connected())
            return status.ShowStatus("Not Connected");
        port.Disconnect();
        status.ShowStatus(port.Report);
    });
    // One choice per rate. The getter lets the router tell which rate is current, and the setter
    // applies the one picked.
    router.BindChoices<TComPortBaudRate>(
        {{"Run.Speed300", br300}, {"Run.Speed9600", br9600}}, [&port] { return port.Speed(); },
        [&port](TComPortBaudRate rate) { port.SetSpeed(rate); });
}

void BindWatchCommands(TCommandRouter& router, TCommForm& comm, TAddWatchForm& addWatch,
                       const TWorkspaceHost& host) {
    router.Bind("Debug.Update", [&comm] { comm.UpdateAll(); });
    router.Bind("Debug.AddWatch", [&comm, &addWatch, &dialogs = host.Dialogs] {
        // Opening runs before the dialog. An entry is added only when the dialog is confirmed and
        // MakeEntry yields one, and ownership of the entry moves to comm.
        addWatch.Opening();
        if (dialogs.AskAddWatch(addWatch))
            if (std::unique_ptr<TDebug> entry = addWatch.MakeEntry())
                comm.AddWatch(std::move(entry));
    });
    router.Bind("Debug.RemoveWatch", [&comm] { comm.RemoveWatch(); });
    router.Bind("Debug.RemoveAll", [&comm] { comm.RemoveAll(); });
    router.Bind("Debug.ToggleEnabled", [&comm] { comm.ToggleEnabled(); });
    router.Bind("Debug.DisableAll", [&comm] { comm.SetAllDisabled(true); });
    router.Bind("Debug.EnableAll", [&comm] { comm.SetAllDisabled(false); });
    router.Bind("Debug.Copy",
                [&comm, &view = host.View] { view.SetClipboardText(comm.CopyText()); });
    router.Bind("Comm.SendBreak", [&comm] { comm.SendBreak(); });
    router.Bind("Comm.BreakDisassemble", [&comm] { comm.BreakDisassemble(); });
}

} // namespace corvid
