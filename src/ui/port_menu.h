#pragma once

#include "ui/command_menus.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;

namespace corvid {

class TBoardPort;
class TCommandRouter;
class TStatusLine;

// The items of Run > HC11 > Buffalo > Port: the serial devices present when the menu opens
// (adapters come and go), the chosen port's device checked, and "Other..." for a path typed in.
// A click makes that device the one the chosen port opens, and moves an open connection there.
class TPortMenu : public QObject {
    Q_OBJECT

public:
    TPortMenu(TBoardPort& port, TCommandRouter& router, TStatusLine& status,
              const TCommandMenus::TItemPlace& place, QObject* parent);

    // The items for the devices present now.
    void Refresh();

private:
    TBoardPort& Port;
    TCommandRouter& Router;
    TStatusLine& Status;
    TCommandMenus::TItemPlace Place;
    std::vector<QAction*> Items;

    QAction* AddItem(const QString& caption, std::function<void()> chosen);
    void Choose(const std::string& device);
};

} // namespace corvid
