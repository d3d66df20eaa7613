#pragma once

// The main window on the offscreen platform, driven as a user would: menu actions, keys,
// clicks and dialogs, checked by what it shows and the files it writes.

#include "editor/text_editor.h"
#include "ui/dock_panes.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"
#include "workspace/buffer_list.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace corvid::testing {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MainWindowTest : public ::testing::Test {
protected:
    fs::path Dir;
    std::unique_ptr<TMainWindow> Window;

    void SetUp() override {
        char name[] = "/tmp/corvid-ui-XXXXXX";
        Dir = mkdtemp(name);
        Window = NewWindow();
    }
    void TearDown() override {
        Window.reset();
        fs::remove_all(Dir);
        fs::remove(ConfigurationFile());
    }

    static std::unique_ptr<TMainWindow> NewWindow() {
        auto window = std::make_unique<TMainWindow>();
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        return window;
    }

    static fs::path ConfigurationFile() {
        return fs::path(getenv("XDG_CONFIG_HOME")) / "corvid" / "default.cfg";
    }

    QAction* Action(const QString& text) const {
        for (QAction* action : Window->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }

    // Clicks the given button of the next message box, once it is shown.
    static void AnswerNextQuestion(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [button] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    if (QAbstractButton* answer = box->button(button)) {
                        answer->click();
                        return;
                    }
                    ADD_FAILURE() << "the question has no such button: "
                                  << box->text().toStdString();
                    box->reject();
                    return;
                }
        });
    }

    // A question nobody expected fails the test instead of waiting for a click.
    static void RefuseUnexpectedQuestion() {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected question: " << box->text().toStdString();
                box->reject();
            }
        });
    }

    fs::path WriteSource(const char* name, const std::string& text) {
        const fs::path path = Dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void Open(const fs::path& file) {
        Window->OpenCommandLine({QString::fromStdString(file.string())});
    }

    void Type(const QString& text) {
        Window->Editor().setFocus();
        QTest::keyClicks(&Window->Editor(), text);
    }

    QString PaneText(const char* name) const {
        if (auto* list = Window->findChild<QListWidget*>(name)) {
            QStringList lines;
            for (int row = 0; row < list->count(); ++row)
                lines << list->item(row)->text();
            return lines.join('\n');
        }
        if (auto* text = Window->findChild<QPlainTextEdit*>(name))
            return text->toPlainText();
        return "no pane " + QString(name);
    }

    QDockWidget* Pane(const char* name) const { return Window->Panes().Pane(name); }

    // What a file dialog showed, and whether it stayed open after Return.
    struct TFileDialogVisit {
        QString Title;
        QString Directory;
        QStringList FileTypes;
        bool StayedOpen = false;
    };

    // Once the next file dialog shows: goes to the directory and chooses the file type (each
    // when given), types the name and presses Return, and clicks `answer` on the question that
    // may follow. A dialog still open then is cancelled, and so is one given no name. Read the
    // visit once the command is done.
    static std::shared_ptr<TFileDialogVisit>
    TypeIntoNextFileDialog(const QString& name, const fs::path& directory = {},
                           const QString& fileType = {},
                           QMessageBox::StandardButton answer = QMessageBox::NoButton) {
        auto visit = std::make_shared<TFileDialogVisit>();
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog opened";
                return;
            }
            visit->Title = dialog->windowTitle();
            visit->Directory = dialog->directory().absolutePath();
            visit->FileTypes = dialog->nameFilters();
            if (!directory.empty())
                dialog->setDirectory(QString::fromStdString(directory.string()));
            if (!fileType.isEmpty())
                dialog->selectNameFilter(fileType);
            if (!name.isEmpty()) {
                // Typing replaces a file the dialog selected only while the name has the focus.
                dialog->activateWindow();
                QApplication::processEvents();
                QWidget* edit = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                if (answer != QMessageBox::NoButton)
                    AnswerNextQuestion(answer);
                else
                    RefuseUnexpectedQuestion();
                QTest::keyClicks(edit, name);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            visit->StayedOpen = dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
        return visit;
    }

    // Project > Options, with the changes made in the dialog, "Default" ticked and OK clicked:
    // the settings and the pane layout are written to default.cfg.
    void SaveAsDefault(const std::function<void(QWidget& dialog)>& change = [](QWidget&) {}) {
        QTimer::singleShot(0, [change] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* makeDefault = dialog ? dialog->findChild<QCheckBox*>("Default") : nullptr;
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>("Buttons") : nullptr;
            if (!makeDefault || !buttons) {
                ADD_FAILURE() << "the Options dialog lacks its Default box or its buttons";
                if (dialog)
                    static_cast<QDialog*>(dialog)->reject();
                return;
            }
            change(*dialog);
            makeDefault->setChecked(true);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        Action("O&ptions...")->trigger();
        EXPECT_EQ(Window->StatusText(), "Default Config Saved");
    }

    // A pane a person can see: shown, and the front tab of its group (the others are moved
    // out of sight, not hidden).
    static bool Showing(const QDockWidget* pane) {
        return pane->isVisible() && !pane->visibleRegion().isEmpty();
    }
};

} // namespace corvid::testing
