#pragma once

#include <QObject>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvid {

class TCommandRouter;
struct TCommandRow;

// Makes the menus, actions, shortcuts and hints of the command table: the main menu in the
// menu bar, and each context menu (a table path such as "Editor") on the widget given for it.
// An action runs its command through the router; a menu about to open shows which commands
// are enabled and checked now, as the model says.
class TCommandMenus : public QObject {
    Q_OBJECT

public:
    // contextWidgets: the widget of each context menu root; the "Editor" widget also takes
    // the shortcuts of the editor's scope.
    TCommandMenus(TCommandRouter& router, QMenuBar& menuBar,
                  const std::map<std::string, QWidget*, std::less<>>& contextWidgets,
                  QObject* parent);

    QAction* Action(std::string_view id) const;
    // The place of an item-list row: its menu, and the hidden mark the window's items go before.
    struct TItemPlace {
        QMenu* Menu = nullptr;
        QAction* Mark = nullptr;
    };
    TItemPlace ItemPlace(std::string_view id) const;
    // The check marks as the model has them now.
    void RefreshChecks();

private:
    TCommandRouter& Router;
    QMenuBar& MenuBar;
    std::map<std::string, QWidget*, std::less<>> ContextWidgets;
    std::map<std::string, QMenu*, std::less<>> Menus; // by path
    std::unordered_map<std::string_view, QAction*> Actions;
    std::unordered_map<std::string_view, TItemPlace> ItemPlaces;
    std::set<QWidget*> PanesWithKeys;

    QMenu& MenuAt(std::string_view path);
    void AddRow(const TCommandRow& row);
    void ShowState(QMenu& menu);
};

} // namespace corvid
