// Pasting and sending files through the SCI terminal's window: the real terminal plug-in
// attached to the real simulator plug-in, whose program stores every byte its SCI receives.

#include "device_plugin_fixture.h"
#include "support/assembled_files.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace corvid {
namespace {

using testing::AssembledFiles;
using testing::DevicePluginTest;
using testing::Find;
using testing::PressKey;
using testing::S19Record;

constexpr int64_t FrameAt9600 = 10 * 16 * 13; // E cycles of a 10-bit frame with BAUD = $30
constexpr size_t MaximumSend = 256 * 1024;    // the most the terminal sends at once

enum class Way { ContextMenu, PasteKey, SendFile };

// Numbered lines of text with LF line ends, as an editor copies them, to about the size.
std::string TextLines(size_t size) {
    std::string text;
    for (int line = 1; text.size() < size; ++line)
        text += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
    return text;
}

// An S19 file as corvid-asm writes it (CR LF line ends), for a monitor's "LOAD T".
std::string S19Lines(size_t size) {
    std::string text;
    for (uint16_t address = 0xC000; text.size() < size; address += 16) {
        std::vector<uint8_t> data(16);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(address + i * 7);
        text += S19Record(address, data);
    }
    return text + "S9030000FC\r\n";
}

// What arrives: every line end sent as the CR of the Enter key.
std::string WithReturns(std::string text) {
    std::string sent;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        sent += text[i] == '\n' ? '\r' : text[i];
    }
    return sent;
}

class TerminalSendTest : public DevicePluginTest {
protected:
    void SetUp() override {
        DevicePluginTest::SetUp();
        Program =
            testing::AssembleWithCorvidAsm(CORVID_TEST_DATA_DIR "/receive_text.asm", Scratch.Path);
        Terminal = Attach(Terminals);
        Window = Host->WindowOf(Terminal);
        ASSERT_NE(nullptr, Window);
        Host->LoadFile(Program.S19, Program.Label("START"));
        Host->Run(100); // the receiver is on at 9600 baud
    }

    // The program ends once this many bytes have arrived.
    void Expect(size_t bytes) {
        Sim->Methods->WriteWord(Sim, Program.Label("LAST"),
                                static_cast<uint32_t>(Program.Label("TEXT") + bytes),
                                CORVID_WRITE_SOURCE_HOST);
    }

    void Send(Way way, const std::string& text) {
        switch (way) {
        case Way::ContextMenu:
            QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
            Find<QAction>(Window, "paste")->trigger();
            break;
        case Way::PasteKey:
            QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
            PressKey(Window, Qt::Key_V, QString(QChar(0x16)),
                     Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Way::SendFile: {
            const auto file = Scratch.Path / "sent.txt";
            std::ofstream(file, std::ios::binary) << text;
            SendFile(file);
            break;
        }
        }
    }

    // Through "Send File..." and its dialog, as a user picks the file.
    void SendFile(const std::filesystem::path& file) {
        Find<QAction>(Window, "sendFile")->trigger();
        auto* dialog = Find<QFileDialog>(Window, "sendFileDialog");
        ASSERT_NE(nullptr, dialog);
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept(); // the dialog's Open button
    }

    // Runs until the program has all it expects, or for about the time of the bytes and
    // a margin; the cycle count at the end.
    int64_t RunUntilDone(size_t bytes) {
        Host->NotifyRunning(true);
        const auto budget = static_cast<int32_t>((bytes + 10) * FrameAt9600);
        Sim->Methods->RunSlice(Sim, Program.Label("DONE"), budget, 20000);
        Host->NotifyRunning(false);
        return Sim->Methods->GetCycleCount(Sim);
    }

    std::string Received(size_t bytes) const {
        std::string text;
        for (size_t i = 0; i < bytes; ++i)
            text += static_cast<char>(Memory(static_cast<uint16_t>(Program.Label("TEXT") + i)));
        return text;
    }

    std::string Notice() const { return Find<QLabel>(Window, "notice")->text().toStdString(); }

    testing::ScratchDirectory Scratch;
    AssembledFiles Program;
    HardwareDevice* Terminal = nullptr;
    QWidget* Window = nullptr;
};

struct SentText {
    const char* Name;
    Way How;
    std::string Text;
};

void PrintTo(const SentText& sent, std::ostream* out) {
    *out << sent.Name;
}

class TerminalSendCase : public TerminalSendTest, public ::testing::WithParamInterface<SentText> {};

// Qt's file dialog reads directories on a thread inside Qt, which the thread sanitizer cannot
// see into and reports as racing; the cases through the dialog run in the other build trees.
#if defined(__SANITIZE_THREAD__)
constexpr bool FileDialogUsable = false;
#else
constexpr bool FileDialogUsable = true;
#endif

// The SCI's receiver paces the bytes: the last one is in after one frame per byte.
TEST_P(TerminalSendCase, ArrivesIntactAtTheBaudRate) {
    if (GetParam().How == Way::SendFile && !FileDialogUsable)
        GTEST_SKIP() << "through Qt's file dialog";
    const std::string expected = WithReturns(GetParam().Text);
    Expect(expected.size());
    const int64_t start = Sim->Methods->GetCycleCount(Sim);
    Send(GetParam().How, GetParam().Text);
    EXPECT_EQ("", Notice());
    const int64_t end = RunUntilDone(expected.size());
    EXPECT_EQ(Program.Label("DONE"), Sim->Methods->GetPC(Sim));
    EXPECT_EQ(expected, Received(expected.size()));
    const int64_t lastArrival = start + static_cast<int64_t>(expected.size()) * FrameAt9600;
    EXPECT_GE(end, lastArrival);
    EXPECT_LT(end, lastArrival + FrameAt9600);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalSendCase,
    ::testing::Values(SentText{"PastedLines", Way::ContextMenu, TextLines(1024)},
                      SentText{"PasteKey", Way::PasteKey, TextLines(2000)},
                      SentText{"S19File", Way::SendFile, S19Lines(4096)},
                      // more than the receiver's line held before it queued whole files
                      SentText{"LongFile", Way::SendFile, TextLines(6000)},
                      SentText{"MixedLineEnds", Way::ContextMenu, "one\r\ntwo\nthree\rfour\n\n"}),
    [](const ::testing::TestParamInfo<SentText>& info) { return info.param.Name; });

// A paste made while the run thread runs reaches the program whole and in order.
TEST_F(TerminalSendTest, PasteDuringARunArrivesIntact) {
    const std::string text = S19Lines(4096);
    const std::string expected = WithReturns(text);
    Expect(expected.size());
    const auto done = Program.Label("DONE");
    Host->NotifyRunning(true);
    std::atomic<bool> running = true;
    std::thread runThread([&] {
        for (int slice = 0; slice < 5000 && Sim->Methods->GetPC(Sim) != done; ++slice)
            Sim->Methods->RunSlice(Sim, done, 0, 5);
        running = false;
    });
    Send(Way::ContextMenu, text);
    while (running)
        testing::ProcessEventsBriefly();
    runThread.join();
    Host->NotifyRunning(false);
    EXPECT_EQ(done, Sim->Methods->GetPC(Sim));
    EXPECT_EQ(expected, Received(expected.size()));
}

TEST_F(TerminalSendTest, ContextMenuOffersPasteAndSendFile) {
    QStringList captions;
    for (QAction* action : Find<QMenu>(Window, "menu")->actions())
        captions << action->text();
    EXPECT_EQ(QStringList({"&Copy", "&Paste\tCtrl+Shift+V", "Select &All", "", "Send &File..."}),
              captions);
}

// While the S19 files are shown, the name of a program typed without its extension sends the
// program's S19 file.
TEST_F(TerminalSendTest, AProgramNamedWithoutItsExtensionSendsItsS19File) {
    if (!FileDialogUsable)
        GTEST_SKIP() << "through Qt's file dialog";
    const std::string text = S19Lines(256);
    std::ofstream(Scratch.Path / "prog.s19", std::ios::binary) << text;
    const std::string expected = WithReturns(text);
    Expect(expected.size());
    Find<QAction>(Window, "sendFile")->trigger();
    auto* dialog = Find<QFileDialog>(Window, "sendFileDialog");
    ASSERT_NE(nullptr, dialog);
    dialog->setDirectory(QString::fromStdString(Scratch.Path.string()));
    dialog->activateWindow();
    QApplication::processEvents();
    QWidget* name = dialog->focusWidget();
    ASSERT_NE(nullptr, name);
    for (const QChar character : QStringLiteral("prog")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(name, &press);
    }
    // A name the dialog cannot find would be answered with a message box, here refused.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << box->text().toStdString();
            box->reject();
        }
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(name, &enter);
    EXPECT_EQ("", Notice());
    RunUntilDone(expected.size());
    EXPECT_EQ(expected, Received(expected.size()));
}

// What cannot be sent is refused whole, with the reason under the screen.
TEST_F(TerminalSendTest, WhatCannotBeSentIsRefusedWithTheReason) {
    const auto tooLarge = Scratch.Path / "large.s19";
    std::ofstream(tooLarge, std::ios::binary) << std::string(MaximumSend + 1, 'x');
    const auto pipe = Scratch.Path / "pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const struct {
        const char* Name;
        std::function<void()> Send;
        std::string Notice;
        bool ThroughDialog = false;
    } cases[] = {
        {"wide characters",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("abc\u20AC"));
             Find<QAction>(Window, "paste")->trigger();
         },
         "The clipboard holds characters that do not fit in a byte: nothing was sent"},
        {"too large", [&] { SendFile(tooLarge); },
         tooLarge.string() + " is too large to send: 262145 bytes (at most 262144)", true},
        {"pipe", [&] { SendFile(pipe); }, "Cannot read " + pipe.string() + ": not a file", true},
        {"detached",
         [&] {
             Host->Detach(Terminal);
             Send(Way::ContextMenu, "abc");
         },
         "The terminal is not attached: nothing was sent"},
    };
    Expect(1);
    for (const auto& c : cases) {
        if (c.ThroughDialog && !FileDialogUsable)
            continue;
        SCOPED_TRACE(c.Name);
        c.Send();
        EXPECT_EQ(c.Notice, Notice());
        RunUntilDone(100);
        EXPECT_EQ(0, Memory(Program.Label("TEXT")));
    }
}

} // namespace
} // namespace corvid
