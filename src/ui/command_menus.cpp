/*
 * Builds the menu bar and context menus from CommandTable. MenuAt creates each menu the first time
 * a slash path names it and remembers it. AddRow adds each command's action, its shortcuts and
 * their scope, and connects the action to Router.Run. When a menu opens, its items take their
 * enabled and checked state from the router; when it closes they are enabled again, so shortcuts
 * still reach the router. TPaneKeys lets a pane take its own keys before the window's shortcuts.
 */
#include "ui/command_menus.h"

#include "workspace/command_router.h"
#include "workspace/command_table.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace corvid {

namespace {

// Uses the size of the view, so the text need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A pane's own keys (Ctrl+C in the watch list) may be the window's keys elsewhere: while the
// pane has the keyboard it claims them before the window's shortcuts see them, and runs its
// own command.
class TPaneKeys : public QObject {
public:
    explicit TPaneKeys(QWidget& pane) : QObject(&pane) { pane.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Compared with each action's shortcut(), which is its first shortcut only.
        const QKeySequence pressed(keyEvent->keyCombination());
        for (QAction* action : static_cast<QWidget*>(parent())->actions()) {
            if (action->shortcut() != pressed)
                continue;
            // Accepting the ShortcutOverride keeps the window's shortcut from firing; the KeyPress
            // that follows triggers the action. Returning true for both keeps the key from the
            // pane's widget.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                action->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TCommandMenus::TCommandMenus(TCommandRouter& router, QMenuBar& menuBar,
                             const std::map<std::string, QWidget*, std::less<>>& contextWidgets,
                             QObject* parent)
    : QObject(parent), Router(router), MenuBar(menuBar), ContextWidgets(contextWidgets) {
    for (const TCommandRow& row : CommandTable())
        AddRow(row);
    RefreshChecks();
}

QMenu& TCommandMenus::MenuAt(std::string_view path) {
    if (const auto found = Menus.find(path); found != Menus.end())
        return *found->second;
    const size_t slash = path.rfind('/');
    QMenu* menu = nullptr;
    if (slash != std::string_view::npos) {
        // A path such as "File/Recent" first makes or finds "File", then adds "Recent" as its
        // submenu.
        menu = MenuAt(path.substr(0, slash)).addMenu(Text(path.substr(slash + 1)));
    } else if (const auto context = ContextWidgets.find(path); context != ContextWidgets.end()) {
        QWidget* widget = context->second;
        menu = new QMenu(widget);
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, menu,
                [widget, menu](const QPoint& point) { menu->popup(widget->mapToGlobal(point)); });
    } else {
        menu = MenuBar.addMenu(Text(path));
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { ShowState(*menu); });
    // Shortcuts reach the router whatever the menu showed; it decides whether a command runs.
    connect(menu, &QMenu::aboutToHide, this, [menu] {
        for (QAction* action : menu->actions())
            action->setEnabled(true);
    });
    // The key is the full path, so submenus with the same name under different parents stay apart.
    Menus.emplace(std::string(path), menu);
    return *menu;
}

void TCommandMenus::AddRow(const TCommandRow& row) {
    QMenu& menu = MenuAt(row.MenuPath);
    if (row.SeparatorBefore)
        menu.addSeparator();
    // An item list reserves a hidden separator that marks where items go later; ItemPlace returns
    // it.
    if (row.Kind == TCommandKind::ItemList) {
        QAction* mark = menu.addSeparator();
        mark->setVisible(false);
        ItemPlaces.emplace(row.Id, TItemPlace{&menu, mark});
        return;
    }
    QAction* action = menu.addAction(Text(row.Caption));
    action->setObjectName(Text(row.Id));
    QList<QKeySequence> keys;
    // Each row has up to two key sequences, each parsed as portable text.
    for (const std::string_view key : {row.Shortcut, row.AlternateShortcut})
        if (!key.empty())
            keys.append(QKeySequence(Text(key), QKeySequence::PortableText));
    action->setShortcuts(keys);
    if (!row.Hint.empty()) {
        action->setToolTip(Text(row.Hint));
        action->setStatusTip(Text(row.Hint));
    }
    action->setCheckable(row.Check != TCheckKind::None);
    // The editor's keys work only while it has the keyboard, wherever their item sits; a
    // pane's keys only while the pane (or a widget inside it) has it.
    if (const auto editor = ContextWidgets.find("Editor");
        row.Scope == TCommandScope::Editor && editor != ContextWidgets.end()) {
        action->setShortcutContext(Qt::WidgetShortcut);
        editor->second->addAction(action);
    } else if (const auto pane =
                   ContextWidgets.find(row.MenuPath.substr(0, row.MenuPath.find('/')));
               row.Scope == TCommandScope::Pane && pane != ContextWidgets.end()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (PanesWithKeys.insert(pane->second).second)
            new TPaneKeys(*pane->second);
        pane->second->addAction(action);
    }
    const std::string_view id = row.Id;
    connect(action, &QAction::triggered, this, [this, id] {
        Router.Run(id);
        // The checks are refreshed after every command, since a command may change checks in menus
        // that are not open.
        RefreshChecks();
    });
    Actions.emplace(id, action);
}

void TCommandMenus::ShowState(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const std::string name = action->objectName().toStdString();
        // The action's object name is its command id; separators and submenus match no command and
        // are skipped.
        if (const TCommandRow* row = FindCommand(name)) {
            action->setEnabled(Router.IsEnabled(row->Id));
            action->setChecked(Router.IsChecked(row->Id));
        }
    }
}

void TCommandMenus::RefreshChecks() {
    for (const auto& [id, action] : Actions)
        if (action->isCheckable())
            action->setChecked(Router.IsChecked(id));
}

QAction* TCommandMenus::Action(std::string_view id) const {
    const auto found = Actions.find(id);
    // Null for an unknown id.
    return found == Actions.end() ? nullptr : found->second;
}

TCommandMenus::TItemPlace TCommandMenus::ItemPlace(std::string_view id) const {
    const auto found = ItemPlaces.find(id);
    return found == ItemPlaces.end() ? TItemPlace{} : found->second;
}

} // namespace corvid
