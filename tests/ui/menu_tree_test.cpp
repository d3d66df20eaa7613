// The whole menu tree of the main window, as a user and a screen reader meet it: every item
// of the main menu and of each context menu sits where users know it, with its caption and its
// key, and running every one of them on a window with work in it crashes nothing.

#include "main_window_fixture.h"

#include "support/menu_reference.h"
#include "ui/help_window.h"
#include "workspace/command_table.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QUrl>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace corvid::testing {
namespace {

struct TSeenItem {
    std::string Path; // captions without '&', joined by '/'
    std::string Caption;
    std::string Shortcut;
    QAction* Action;
};

std::string WithoutAmpersands(std::string_view text) {
    std::string plain;
    for (const char character : text)
        if (character != '&')
            plain += character;
    return plain;
}

std::string PlainPath(std::string_view path) {
    return WithoutAmpersands(path);
}

// Walks a menu the way assistive technology does: through Qt's accessibility interface, which
// names each item and its key. Items of the table carry their command's id as object name;
// the others are made by the window from what the model lists (panes, ports, plug-ins).
void Walk(QAccessibleInterface* menu, const std::string& path, std::vector<TSeenItem>& seen,
          std::set<std::string>& submenus) {
    ASSERT_NE(menu, nullptr) << path;
    for (int index = 0; index < menu->childCount(); ++index) {
        QAccessibleInterface* item = menu->child(index);
        if (!item || item->role() == QAccessible::Separator)
            continue;
        const std::string name = item->text(QAccessible::Name).toStdString();
        if (item->childCount() > 0) {
            const std::string subpath = path.empty() ? name : path + "/" + name;
            submenus.insert(subpath);
            Walk(item->child(0), subpath, seen, submenus);
            continue;
        }
        seen.push_back({path, name, item->text(QAccessible::Accelerator).toStdString(),
                        qobject_cast<QAction*>(item->object())});
    }
}

// The key a screen reader announces for an item: its shortcut, or else its mnemonic.
std::string SpokenKey(std::string_view caption, const char* shortcut) {
    if (*shortcut != '\0')
        return QKeySequence(shortcut, QKeySequence::PortableText).toString().toStdString();
    const size_t mark = caption.find('&');
    return mark != std::string_view::npos && mark + 1 < caption.size()
               ? "Alt+" + std::string(1, caption[mark + 1])
               : "";
}

class MenuTreeTest : public MainWindowTest {
protected:
    std::vector<TSeenItem> Seen;
    std::set<std::string> Submenus;

    // The main menu and every context menu the command table puts on the editor and panes.
    void WalkEveryMenu() {
        Walk(QAccessible::queryAccessibleInterface(Window->menuBar()), "", Seen, Submenus);
        for (QMenu* menu : Window->findChildren<QMenu*>()) {
            QWidget* owner = menu->parentWidget();
            if (!owner || qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner) ||
                menu->objectName() == "PaneMenu")
                continue;
            std::string root;
            if (owner == &Window->Editor())
                root = "Editor";
            for (QDockWidget* pane : Window->findChildren<QDockWidget*>())
                if (pane->widget() &&
                    (pane->widget() == owner || pane->widget()->isAncestorOf(owner)))
                    root = pane->objectName().toStdString();
            if (root.empty()) {
                ADD_FAILURE() << "a context menu on a widget of no pane: "
                              << owner->objectName().toStdString();
                continue;
            }
            Submenus.insert(root);
            Walk(QAccessible::queryAccessibleInterface(menu), root, Seen, Submenus);
        }
    }
};

TEST_F(MenuTreeTest, EveryItemSitsWhereUsersKnowItWithItsCaptionAndKey) {
    WalkEveryMenu();
    std::map<std::pair<std::string, std::string>, const TSeenItem*> byPlace;
    for (const TSeenItem& item : Seen) {
        if (item.Action && FindCommand(item.Action->objectName().toStdString())) {
            EXPECT_TRUE(byPlace.emplace(std::pair{item.Path, item.Caption}, &item).second)
                << "twice: " << item.Path << " > " << item.Caption;
        }
    }

    std::set<std::pair<std::string, std::string>> known;
    for (const TKnownCommand& command : KnownMenuItems) {
        const std::string path = PlainPath(command.Path);
        SCOPED_TRACE(path + " > " + command.Caption);
        if (*command.Caption == '\0') {
            // An item list: its menu is there, whatever the model lists today.
            EXPECT_TRUE(Submenus.contains(path));
            continue;
        }
        const std::string caption = WithoutAmpersands(command.Caption);
        known.insert({path, caption});
        const auto found = byPlace.find({path, caption});
        ASSERT_NE(found, byPlace.end()) << "missing from the menus";
        const TSeenItem& item = *found->second;
        EXPECT_EQ(item.Action->text().toStdString(), command.Caption) << "the mnemonic";
        EXPECT_EQ(item.Shortcut, SpokenKey(command.Caption, command.Shortcut));
    }
    for (const auto& [place, item] : byPlace)
        EXPECT_TRUE(known.contains(place))
            << "an item users do not know: " << place.first << " > " << place.second;
}

TEST_F(MenuTreeTest, SymbolCompletionHasASecondKeyThatDesktopsLeaveAlone) {
    QAction* completion = Action("Symbol Completion");
    ASSERT_NE(completion, nullptr);
    EXPECT_EQ(completion->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Alt+Space"), QKeySequence("Ctrl+Space")}));
}

// Closes whatever modal dialog or message box a command opens, as a user pressing Escape
// would, so that every command can be run in turn.
class TDialogDismisser : public QObject {
public:
    TDialogDismisser() {
        Timer.callOnTimeout([] { Dismiss(); });
        Timer.start(30);
    }

private:
    QTimer Timer;

    static void Dismiss() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    }
};

TEST_F(MenuTreeTest, EveryCommandRunsOnAWindowWithWorkInItWithoutACrash) {
    const fs::path source = WriteSource("work.asm", "\tORG\t$F800\n"
                                                    "START\tLDAA\t#5\n"
                                                    "LOOP\tDECA\n"
                                                    "\tBNE\tLOOP\n"
                                                    "\tSWI\n");
    Open(source);
    Type("* a change\r");
    Window->Editor().Engine().MoveCaret(1, 2);
    TDialogDismisser dismisser;

    std::vector<std::string> ran;
    for (const TCommandRow& row : CommandTable()) {
        // Exit goes last: afterwards there is no window to run commands in.
        if (row.Kind != TCommandKind::Command || row.Id == "File.Exit")
            continue;
        SCOPED_TRACE(std::string(row.Id));
        QAction* action = nullptr;
        for (QAction* candidate : Window->findChildren<QAction*>())
            if (candidate->objectName() == QString::fromUtf8(row.Id.data(), row.Id.size()))
                action = candidate;
        ASSERT_NE(action, nullptr);
        Window->Editor().setFocus();
        action->trigger();
        QApplication::processEvents();
        ran.push_back(std::string(row.Id));
    }
    const auto* help = Window->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr) << "F1 opens the help window";
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->findChild<QTextBrowser*>("HelpPage")
                    ->source()
                    .toLocalFile()
                    .endsWith("/corvidhelp.htm"));

    // Nothing left to ask about on the way out.
    TBufferList& buffers = Window->Workspace().Buffers();
    for (int index = 0; index < buffers.Count(); ++index)
        buffers.Buffer(index).MarkUnmodified();
    Window->Workspace().CurrentProject().Modified = false;
    Action("E&xit")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(ran.empty());
}

} // namespace
} // namespace corvid::testing
