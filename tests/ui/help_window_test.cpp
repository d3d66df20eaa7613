// The user guide in Corvid's own help window: F1 opens it (at the entry of the instruction
// at the caret), its contents, find, back and forward work as a reader uses them, and "Open
// in Browser" says in the window when the desktop cannot show the page.

#include "main_window_fixture.h"

#include "ui/help_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include <cstdlib>

namespace corvid::testing {
namespace {

const std::string SourceGuide = CORVID_SOURCE_DIR "/data/corvidhelp.htm";

template <typename TWidget>
TWidget& Part(QWidget& window, const char* name) {
    auto* found = window.findChild<TWidget*>(name);
    if (!found)
        throw std::runtime_error(std::string("the help window has no ") + name);
    return *found;
}

QTreeWidgetItem* ContentsItem(QTreeWidget& contents, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        contents.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void Click(QTreeWidget& contents, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    contents.scrollToItem(item);
    QTest::mouseClick(contents.viewport(), Qt::LeftButton, {},
                      contents.visualItemRect(item).center());
}

void Click(QWidget& window, const char* button) {
    auto& pressed = Part<QPushButton>(window, button);
    ASSERT_TRUE(pressed.isEnabled()) << button;
    pressed.click();
}

// Where the element with the id starts in the page; -1 when there is none.
int AnchorPosition(const QTextDocument& page, const QString& id) {
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorNames().contains(id))
                return fragment.fragment().position();
    return -1;
}

bool MessageBoxShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    return false;
}

class HelpWindowTest : public MainWindowTest {
protected:
    // F1 as the keyboard gives it, with the keyboard in the editor.
    THelpWindow& PressF1() {
        // Without a window manager a closed window leaves none active; a user would click it.
        Window->activateWindow();
        QApplication::processEvents();
        Window->Editor().setFocus();
        QTest::keyClick(&Window->Editor(), Qt::Key_F1);
        QApplication::processEvents(); // the help window becomes the active one
        auto* help = Window->findChild<THelpWindow*>();
        if (!help)
            throw std::runtime_error("F1 opened no help window");
        return *help;
    }
    static QString Shown(QWidget& help) {
        return Part<QTextBrowser>(help, "HelpPage").source().fragment();
    }
};

TEST_F(HelpWindowTest, F1OpensTheGuideInCorvidsOwnWindow) {
    THelpWindow& help = PressF1();
    EXPECT_TRUE(help.isVisible());
    EXPECT_FALSE(MessageBoxShown());
    EXPECT_EQ(help.windowTitle(), "Corvid Help");
    auto& page = Part<QTextBrowser>(help, "HelpPage");
    EXPECT_EQ(page.documentTitle(), "Corvid user guide");
    auto& contents = Part<QTreeWidget>(help, "HelpContents");
    ASSERT_GT(contents.topLevelItemCount(), 20);
    EXPECT_EQ(contents.topLevelItem(0)->text(0), "Getting started");
    EXPECT_NE(ContentsItem(contents, "Instruction and directive reference"), nullptr);
    EXPECT_NE(ContentsItem(contents, "Compatibility mode"), nullptr) << "sections too";
}

// The contents take the page to their heading; Back and Forward retrace the way.
TEST_F(HelpWindowTest, TheContentsLeadToTheirSectionAndBackAndForwardRetraceTheWay) {
    THelpWindow& help = PressF1();
    auto& contents = Part<QTreeWidget>(help, "HelpContents");
    auto& page = Part<QTextBrowser>(help, "HelpPage");
    EXPECT_FALSE(Part<QPushButton>(help, "Back").isEnabled());

    Click(contents, ContentsItem(contents, "Compatibility mode"));
    EXPECT_EQ(Shown(help), "compatibility");
    const int compatibility = page.verticalScrollBar()->value();
    EXPECT_GT(compatibility, 0) << "the page scrolled to the section";
    Click(contents, ContentsItem(contents, "Troubleshooting"));
    EXPECT_EQ(Shown(help), "troubleshooting");
    EXPECT_GT(page.verticalScrollBar()->value(), compatibility);

    Click(help, "Back");
    EXPECT_EQ(Shown(help), "compatibility");
    EXPECT_EQ(page.verticalScrollBar()->value(), compatibility);
    Click(help, "Back");
    EXPECT_EQ(Shown(help), "");
    EXPECT_FALSE(Part<QPushButton>(help, "Back").isEnabled());
    Click(help, "Forward");
    EXPECT_EQ(Shown(help), "compatibility");
}

TEST_F(HelpWindowTest, FindFindsEachPlaceInTurnAndSaysWhenThereIsNone) {
    THelpWindow& help = PressF1();
    auto& page = Part<QTextBrowser>(help, "HelpPage");
    auto& find = Part<QLineEdit>(help, "HelpFind");
    auto& status = Part<QLabel>(help, "HelpFindStatus");

    QTest::keyClick(&page, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find.hasFocus()) << "Ctrl+F goes to the find box";
    QTest::keyClicks(&find, "breakpoint");
    QTest::keyClick(&find, Qt::Key_Return);
    EXPECT_EQ(page.textCursor().selectedText().toLower(), "breakpoint");
    const int first = page.textCursor().position();
    Click(help, "FindNext");
    const int second = page.textCursor().position();
    EXPECT_GT(second, first);
    Click(help, "FindPrevious");
    EXPECT_EQ(page.textCursor().position(), first);
    EXPECT_EQ(status.text(), "");

    find.clear();
    QTest::keyClicks(&find, "qqzzxx");
    QTest::keyClick(&find, Qt::Key_Return);
    EXPECT_EQ(status.text(), "Not found");
    EXPECT_EQ(page.textCursor().position(), first) << "the page stays where it was";

    // Also when the reader went elsewhere through the contents since.
    auto& contents = Part<QTreeWidget>(help, "HelpContents");
    Click(contents, ContentsItem(contents, "Troubleshooting"));
    const int reading = page.verticalScrollBar()->value();
    Click(help, "FindNext");
    EXPECT_EQ(status.text(), "Not found");
    EXPECT_EQ(page.verticalScrollBar()->value(), reading);
}

// F1 leads to the entry of the instruction or directive at the caret (on it or just after
// it); anywhere else, to the top of the guide.
TEST_F(HelpWindowTest, F1OnAnInstructionLandsOnItsEntry) {
    Open(WriteSource("f1.asm", "START   ldaa    #1 ; staa here\n        ORG     $C000\n"));
    const struct {
        int Line;
        int Column;
        const char* Anchor;
    } cases[] = {
        {0, 9, "reference-ldaa"},  // inside the word
        {0, 12, "reference-ldaa"}, // just after it
        {1, 8, "reference-org"},
        {0, 2, ""},  // a label
        {0, 22, ""}, // a mnemonic in a comment
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Line) + ":" + std::to_string(test.Column));
        Window->Editor().Engine().MoveCaret(test.Line, test.Column);
        THelpWindow& help = PressF1();
        EXPECT_EQ(Shown(help), test.Anchor);
        help.close();
    }
    // The entry is on the page in front of the reader.
    Window->Editor().Engine().MoveCaret(0, 9);
    auto& page = Part<QTextBrowser>(PressF1(), "HelpPage");
    const int top = page.cursorForPosition(QPoint(4, 4)).position();
    const int bottom = page.cursorForPosition(QPoint(4, page.viewport()->height() - 4)).position();
    const int entry = AnchorPosition(*page.document(), "reference-ldaa");
    EXPECT_GE(entry, top);
    EXPECT_LE(entry, bottom);
}

// ---- the window on its own, with a guide where the test puts it ---------------------------

class HelpWindowAloneTest : public ::testing::Test {
protected:
    fs::path Dir;
    void SetUp() override {
        char name[] = "/tmp/corvid-help-XXXXXX";
        Dir = mkdtemp(name);
    }
    void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(HelpWindowAloneTest, AMissingGuideIsReportedWithThePlacesLookedAt) {
    const std::vector<std::string> places = {(Dir / "config" / "corvidhelp.htm").string(),
                                             (Dir / "share" / "corvidhelp.htm").string()};
    THelpWindow help(places, nullptr);
    help.ShowGuide("");
    const QString page = Part<QTextBrowser>(help, "HelpPage").toPlainText();
    EXPECT_TRUE(page.contains("The user guide is missing")) << page.toStdString();
    for (const std::string& place : places)
        EXPECT_TRUE(page.contains(QString::fromStdString(place))) << place;
    EXPECT_EQ(Part<QTreeWidget>(help, "HelpContents").topLevelItemCount(), 0);
    EXPECT_FALSE(Part<QPushButton>(help, "OpenInBrowser").isEnabled());

    // Found the next time it is asked for.
    fs::create_directories(Dir / "share");
    fs::copy_file(SourceGuide, places[1]);
    help.ShowGuide("reference-rts");
    EXPECT_EQ(Part<QTextBrowser>(help, "HelpPage").source().fragment(), "reference-rts");
    EXPECT_TRUE(Part<QPushButton>(help, "OpenInBrowser").isEnabled());
}

// The desktop's opener is a real program found on PATH; here each case puts its own there.
struct TOpenerCase {
    const char* Name;
    const char* Script; // none: no xdg-open at all
    const char* Said;   // how the window's report begins
};

const TOpenerCase OpenerCases[] = {
    {"no xdg-open", nullptr,
     "No browser could be started: the desktop's opener, xdg-open, is not installed"},
    {"xdg-open finds no browser",
     "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
     "No browser could be started: xdg-open ended with status 3: xdg-open: no method "
     "available for opening 'file://"},
    {"a browser takes the page", "printf '%s' \"$1\" > \"${0%/*}/opened\"\n",
     "The guide was handed to the desktop's browser."},
};

TEST_F(HelpWindowAloneTest, OpenInBrowserSaysInTheWindowWhetherTheDesktopTookThePage) {
    const std::string path = getenv("PATH");
    for (const TOpenerCase& opener : OpenerCases) {
        SCOPED_TRACE(opener.Name);
        const fs::path bin = Dir / opener.Name;
        fs::create_directories(bin);
        if (opener.Script) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << opener.Script;
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        THelpWindow help({SourceGuide}, nullptr);
        help.ShowGuide("");
        auto& report = Part<QLabel>(help, "HelpBrowserStatus");
        setenv("PATH", bin.c_str(), 1);
        Click(help, "OpenInBrowser");
        setenv("PATH", path.c_str(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !report.text().isEmpty(); }, 60000));
        EXPECT_TRUE(report.isVisible());
        EXPECT_TRUE(report.text().startsWith(opener.Said)) << report.text().toStdString();
    }
    EXPECT_EQ(ReadFile(Dir / "a browser takes the page" / "opened"),
              QUrl::fromLocalFile(QString::fromStdString(SourceGuide)).toString().toStdString());
}

} // namespace
} // namespace corvid::testing
