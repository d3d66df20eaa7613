/*
 * Tests the configuration store and the file format that saves and loads it. TConfigurationStore
 * keeps an ordered list of named text values and is built over a TQueuedDispatcher that stands for
 * the window thread. Changes made on that thread are told at once; changes made elsewhere are told
 * once, when the window thread runs the dispatcher's pending work. The file tests bundle the
 * store, shell options, editor options and templates in a TConfiguration. They write it with
 * SaveConfiguration and read it back into fresh objects with LoadConfiguration. FileWith builds
 * files by hand, so loading can be tried on unknown, old, broken or out-of-range content.
 */
#include "foundation/errors.h"
#include "foundation/packet_file.h"
#include "foundation/streams.h"
#include "support/file_size_limit.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvid {
namespace {

namespace fs = std::filesystem;

TEST(ConfigurationStore, AReadOfAMissingKeyAddsItWithItsDefault) {
    TQueuedDispatcher windowThread;
    TConfigurationStore store{windowThread};
    int changes = 0;
    const TSubscription subscription = store.Subscribe([&] { ++changes; });
    // The first read of a missing key stores its default and notifies; the second read returns the
    // stored "x" and ignores the new default "y".
    EXPECT_EQ(store.GetString("A\\B", "x"), "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.GetString("A\\B", "y"), "x");
    EXPECT_EQ(changes, 1) << "a read of an existing key changes nothing";
    // These names differ only in letter case yet make a second key, so names are matched
    // case-sensitively. Keys lists them in insertion order, so the new key sits at index 1.
    store.SetString("a\\b", "other case");
    ASSERT_EQ(store.Keys().size(), 2u);
    EXPECT_EQ(store.Keys()[1].Name, "a\\b");
    EXPECT_EQ(changes, 2);
}

TEST(ConfigurationStore, NumbersConvertOrFallBackToTheDefault) {
    TQueuedDispatcher windowThread;
    TConfigurationStore store{windowThread};
    const struct {
        const char* stored;
        int integer;
    } integers[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3},           {"12abc", 99},
                    {"", 99},   {"$10", 99},  {"99999999999", 99}, {"1.5", 99}};
    for (const auto& c : integers) {
        store.SetString("I", c.stored);
        EXPECT_EQ(store.GetInteger("I", 99), c.integer) << c.stored;
        // A failed conversion returns the default but leaves the stored text as it was.
        EXPECT_EQ(store.GetString("I", ""), c.stored) << "the stored text stays";
    }
    const struct {
        const char* stored;
        double value;
    } floats[] = {{"2.5", 2.5}, {"2,5", 2.5}, {"-1e3", -1000}, {"x", 7.25}};
    for (const auto& c : floats) {
        store.SetString("F", c.stored);
        EXPECT_DOUBLE_EQ(store.GetFloat("F", 7.25), c.value) << c.stored;
    }
    store.SetFloat("F", 0.1);
    // SetFloat stores the shortest text that reads back as the value, "0.1" and not a long
    // expansion.
    EXPECT_EQ(store.GetString("F", ""), "0.1");
    // GetInteger on a missing key stores the default as text, as GetString does.
    EXPECT_EQ(store.GetInteger("New", 5), 5);
    EXPECT_EQ(store.GetString("New", ""), "5");
}

TEST(ConfigurationStore, ValueTextStaysValidUntilItsKeyChanges) {
    TQueuedDispatcher windowThread;
    TConfigurationStore store{windowThread};
    // The thousand inserts of other keys below grow the store. The pointer must still read "B", so
    // a key's text must not move when other keys are added.
    const char* text = store.ValueText("Device\\Port", "B");
    for (int index = 0; index < 1000; ++index)
        store.SetInteger("Other\\" + std::to_string(index), index);
    EXPECT_STREQ(text, "B");
}

TEST(ConfigurationStore, KeysIsASnapshotThatLaterChangesLeaveAlone) {
    TQueuedDispatcher windowThread;
    TConfigurationStore store{windowThread};
    store.SetString("A", "1");
    store.SetString("B", "2");
    // Keys returns a vector of TKey values, so the later SetString and Replace calls cannot change
    // it.
    const std::vector<TKey> snapshot = store.Keys();
    store.SetString("A", "changed");
    store.SetString("C", "3");
    TObjectList<TKey> replacement;
    replacement.Add(new TKey{"Z", "26"});
    // Replace discards every current key, including A and C, and takes the list's contents
    // instead.
    store.Replace(replacement);
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0].Name, "A");
    EXPECT_EQ(snapshot[0].Value, "1");
    EXPECT_EQ(snapshot[1].Name, "B");
    EXPECT_EQ(snapshot[1].Value, "2");
    ASSERT_EQ(store.Keys().size(), 1u);
    EXPECT_EQ(store.Keys()[0].Name, "Z");
}

// The window thread (this test's thread) pumps its dispatcher; the notifications reach it
// there, whichever thread changed the store.
class ConfigurationStoreThreads : public ::testing::Test {
protected:
    TQueuedDispatcher WindowThread;
    std::unique_ptr<TConfigurationStore> Store =
        std::make_unique<TConfigurationStore>(WindowThread);
    int Notifications = 0; // window thread only
    // Counts notifications delivered on any thread other than the window thread; every test
    // expects it to stay zero.
    int NotificationsElsewhere = 0;
    // Declared after Store, so it is initialised after Store exists and destroyed before it.
    TSubscription Counting = Store->Subscribe([this] {
        ++Notifications;
        NotificationsElsewhere += !WindowThread.IsWindowThread();
    });

    void OnAWorker(const std::function<void()>& work) {
        std::thread worker(work);
        // Joining makes every change on the worker finish before the test looks at the
        // dispatcher's queue.
        worker.join();
    }
};

TEST_F(ConfigurationStoreThreads, AChangeOnTheWindowThreadIsToldAtOnce) {
    Store->SetString("A", "1");
    EXPECT_EQ(Notifications, 1);
    // A change on the window thread notifies right away and queues nothing.
    EXPECT_EQ(WindowThread.PendingCount(), 0u);
}

TEST_F(ConfigurationStoreThreads, ABurstOfChangesOnAWorkerIsToldOnceOnTheWindowThread) {
    OnAWorker([&] {
        for (int index = 0; index < 100; ++index)
            Store->SetInteger("Run\\Counter", index);
        Store->GetString("Run\\Added by a read", "x");
    });
    EXPECT_EQ(Notifications, 0) << "nothing is told on the worker";
    // The hundred writes and the read that added a key leave a single pending notification, and
    // RunPending reports that it ran one.
    EXPECT_EQ(WindowThread.RunPending(), 1u);
    EXPECT_EQ(Notifications, 1);
    EXPECT_EQ(NotificationsElsewhere, 0);

    OnAWorker([&] { Store->SetString("Run\\Counter", "again"); });
    WindowThread.RunPending();
    // Once the pending notification has run, the next change from a worker queues a new one.
    EXPECT_EQ(Notifications, 2) << "a change after the notification is told again";
}

TEST_F(ConfigurationStoreThreads, ANotificationArrivingAfterTheStoreIsGoneDoesNothing) {
    OnAWorker([&] { Store->SetString("A", "1"); });
    Store.reset();
    // The queued notification still runs after the store is destroyed, but it must not reach the
    // subscriber.
    EXPECT_EQ(WindowThread.RunPending(), 1u);
    EXPECT_EQ(Notifications, 0);
}

// Run under the thread sanitizer: readers and writers on several threads, and the window
// thread taking snapshots and notifications meanwhile. A value read is always one that was
// written whole.
TEST_F(ConfigurationStoreThreads, ReadersAndWritersOnSeveralThreadsSeeWholeValues) {
    constexpr int Writers = 2;
    constexpr int Readers = 2;
    constexpr int Rounds = 2000;
    const std::string longTail(64, 'x'); // beyond the small-string buffer: a heap block
    std::atomic<int> finished = 0;
    std::atomic<int> tornReads = 0;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < Writers; ++writer)
        threads.emplace_back([&, writer] {
            for (int round = 0; round < Rounds; ++round) {
                Store->SetString("Shared", "w" + std::to_string(writer) + longTail);
                Store->SetInteger("Writer\\" + std::to_string(writer), round);
                Store->GetString("Writer\\" + std::to_string(writer) + "\\" +
                                     std::to_string(round % 50),
                                 "default");
            }
            ++finished;
        });
    for (int reader = 0; reader < Readers; ++reader)
        threads.emplace_back([&] {
            for (int round = 0; round < Rounds; ++round) {
                const std::string shared = Store->GetString("Shared", "w0" + longTail);
                // A read must equal one of the two whole strings. The default "w0" value also
                // covers a read made before any write.
                tornReads += shared != "w0" + longTail && shared != "w1" + longTail;
                const int counter = Store->GetInteger("Writer\\0", 0);
                // Writer 0 only ever stores rounds 0 to Rounds - 1, so any other number means a
                // torn value.
                tornReads += counter < 0 || counter >= Rounds;
            }
            ++finished;
        });
    size_t largestSnapshot = 0;
    // Meanwhile this thread acts as the window thread, taking snapshots and running the queued
    // notifications.
    while (finished < Writers + Readers) {
        largestSnapshot = std::max(largestSnapshot, Store->Keys().size());
        WindowThread.RunPending();
    }
    for (std::thread& thread : threads)
        thread.join();
    WindowThread.RunPending();
    EXPECT_EQ(tornReads, 0);
    EXPECT_GT(Notifications, 0);
    EXPECT_EQ(NotificationsElsewhere, 0);
    // One "Shared" key, one counter per writer, and 50 keys per writer added by the reads with
    // round % 50: 1 + 2 + 2 * 50 = 103.
    EXPECT_EQ(Store->Keys().size(), size_t(1 + Writers + Writers * 50));
    // No key is ever removed here, so no snapshot can be larger than the final store.
    EXPECT_LE(largestSnapshot, Store->Keys().size());
}

class ConfigurationFile : public ::testing::Test {
protected:
    fs::path Dir;
    TQueuedDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TShellOptions Shell;
    TTextEditorOptions Editor;
    TObjectList<TTextEditorTemplate> Templates;
    TConfiguration Configuration{Store, Shell, Editor, Templates, nullptr};

    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
        // literal.
        char name[] = "/tmp/corvid-config-XXXXXX";
        Dir = mkdtemp(name);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const char* name) const { return (Dir / name).string(); }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream writes and closes at the end of this statement, so the file is
        // complete before the next line.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A configuration file with the given packets inside "Data".
    static std::string FileWith(const std::function<void(TPacketWriter&)>& packets) {
        TKMemStream memory;
        // The header is "CRV " followed by the integer version 0, the same eight bytes
        // SaveConfiguration is checked to write.
        memory.WriteText("CRV ");
        memory.WriteInteger(0);
        TPacketWriter writer(memory);
        writer.OpenPacket("Data");
        packets(writer);
        writer.ClosePacket();
        // The settings packets sit inside "Data"; Finish completes the stream after that packet is
        // closed.
        writer.Finish();
        return std::string(reinterpret_cast<const char*>(memory.Memory()),
                           static_cast<size_t>(memory.Size()));
    }
};

TEST_F(ConfigurationFile, RoundTripsEverySetting) {
    Store.SetString("Hardware\\Manager\\Active Simulator\\Index", "1");
    // This key and the one above are the two keys the read-back store is expected to hold.
    Store.SetInteger("Configuration\\Editor\\Docking windows\\Messages\\Visible", 0);
    Shell.SearchPath = "/home/me/include;";
    Shell.InitialDirectory = "/home/me";
    Shell.CreateBackups = true;
    Shell.ReservedText = "kept";
    Shell.AutoCheckFileDates = false;
    Shell.DoubleClickSelectsLine = true;
    Editor.TabSize = 8;
    Editor.SmartTabs = false;
    Editor.LeftColumnMargin = 3;
    Editor.VisibleEOFColor = 0x0000FF;
    Editor.PersistentBlocks = false;
    Editor.OverwriteBlocks = true;
    auto* codeTemplate = new TTextEditorTemplate;
    codeTemplate->Name = "loop";
    codeTemplate->Text = "LOOP\r  DECB\r  BNE LOOP";
    codeTemplate->ExpandVariables = false;
    Templates.Add(codeTemplate);

    // Saved into the fixture's temporary directory; the first eight bytes are then compared with
    // the expected header.
    SaveConfiguration(Path("default.cfg"), false, Configuration);
    EXPECT_EQ(ReadBytes(Path("default.cfg")).substr(0, 8), std::string("CRV \0\0\0\0", 8));

    TQueuedDispatcher windowThread;
    TConfigurationStore store{windowThread};
    TShellOptions shell;
    TTextEditorOptions editor;
    TObjectList<TTextEditorTemplate> templates;
    TConfiguration read{store, shell, editor, templates, nullptr};
    LoadConfiguration(Path("default.cfg"), false, read);
    ASSERT_EQ(store.Keys().size(), 2u);
    EXPECT_EQ(store.GetString("Hardware\\Manager\\Active Simulator\\Index", ""), "1");
    EXPECT_EQ(shell.SearchPath, Shell.SearchPath);
    EXPECT_EQ(shell.InitialDirectory, Shell.InitialDirectory);
    EXPECT_TRUE(shell.CreateBackups);
    EXPECT_EQ(shell.ReservedText, "kept");
    EXPECT_FALSE(shell.AutoCheckFileDates);
    EXPECT_TRUE(shell.DoubleClickSelectsLine);
    EXPECT_EQ(editor.TabSize, 8);
    EXPECT_FALSE(editor.SmartTabs);
    EXPECT_EQ(editor.LeftColumnMargin, 3);
    EXPECT_EQ(editor.VisibleEOFColor, 0x0000FFu);
    EXPECT_FALSE(editor.PersistentBlocks);
    EXPECT_TRUE(editor.OverwriteBlocks);
    ASSERT_EQ(templates.Count(), 1);
    EXPECT_EQ(templates[0]->Name, "loop");
    // The template text keeps its "\r" line breaks through the save and the load.
    EXPECT_EQ(templates[0]->Text, "LOOP\r  DECB\r  BNE LOOP");
    EXPECT_FALSE(templates[0]->ExpandVariables);
}

// "Save Settings On Exit" has no place in the packets of the options: it travels as a key,
// written once the option was chosen, so that switching it off again is kept too.
TEST_F(ConfigurationFile, SaveSettingsOnExitTravelsAsAKeyOnceChosen) {
    const std::string key = "Configuration\\Editor\\Save Settings On Exit";
    const auto readBack = [&] {
        // Each call saves the live Configuration and loads it into fresh objects. It returns the
        // loaded flag and the number of keys the loaded store got.
        SaveConfiguration(Path("default.cfg"), false, Configuration);
        TQueuedDispatcher windowThread;
        TConfigurationStore store{windowThread};
        TShellOptions shell;
        TTextEditorOptions editor;
        TObjectList<TTextEditorTemplate> templates;
        TConfiguration read{store, shell, editor, templates, nullptr};
        LoadConfiguration(Path("default.cfg"), false, read);
        return std::pair(shell.SaveSettingsOnExit, store.Keys().size());
    };
    EXPECT_EQ(readBack(), std::pair(false, size_t{0})) << "no key for an option never chosen";
    Shell.SaveSettingsOnExit = true;
    // Choosing the option makes the save write the key into the live Store as "1".
    EXPECT_EQ(readBack(), std::pair(true, size_t{1}));
    EXPECT_EQ(Store.GetString(key, ""), "1");
    Shell.SaveSettingsOnExit = false;
    // After the option is switched off, the key stays and now holds "0", so the off state is saved
    // as well.
    EXPECT_EQ(readBack(), std::pair(false, size_t{1}));
    EXPECT_EQ(Store.GetString(key, ""), "0");
}

TEST_F(ConfigurationFile, KeysReplaceTheWholeStore) {
    Store.SetString("From\\Default", "old");
    WriteBytes(Path("p.crv"), FileWith([](TPacketWriter& w) {
                   // A "Keys" packet of version 0 with three name and value pairs, A appearing
                   // twice.
                   w.OpenPacket("Keys");
                   w.WriteInteger(0);
                   w.WriteInteger(3);
                   for (const char* name : {"A", "B", "A"}) {
                       w.WriteString(name);
                       w.WriteString(std::string("value of ") + name);
                   }
                   w.ClosePacket();
               }));
    // The loaded keys replace the store's whole content, so the key set before the load is gone.
    LoadConfiguration(Path("p.crv"), true, Configuration);
    ASSERT_EQ(Store.Keys().size(), 3u);
    EXPECT_EQ(Store.GetString("From\\Default", "gone"), "gone");
    Store.SetString("A", "changed");
    // Lookups find the first A, so SetString changes index 0 and leaves the later duplicate at
    // index 2.
    EXPECT_EQ(Store.Keys()[0].Value, "changed") << "the first of duplicates is the one used";
    EXPECT_EQ(Store.Keys()[2].Value, "value of A");
}

TEST_F(ConfigurationFile, UnknownPacketsAndOtherTemplateVersionsAreSkipped) {
    auto* kept = new TTextEditorTemplate;
    kept->Name = "kept";
    Templates.Add(kept);
    WriteBytes(Path("f.cfg"), FileWith([](TPacketWriter& w) {
                   // A packet name the loader does not know; it is skipped, and the packets after
                   // it are still read.
                   w.OpenPacket("Future Packet");
                   w.WriteString("whatever");
                   w.ClosePacket();
                   w.OpenPacket("Templates");
                   // Templates of version 1 are not read, so the template already in the list
                   // stays.
                   w.WriteInteger(1);
                   w.WriteInteger(0);
                   w.ClosePacket();
                   // Options of version 0 with a single item, the search path.
                   w.OpenPacket("Options");
                   w.WriteInteger(0);
                   w.WriteString("/search;");
                   w.ClosePacket();
               }));
    LoadConfiguration(Path("f.cfg"), false, Configuration);
    ASSERT_EQ(Templates.Count(), 1);
    EXPECT_EQ(Templates[0]->Name, "kept");
    EXPECT_EQ(Shell.SearchPath, "/search;");
    // An item missing from an older version leaves its field at the default, here true.
    EXPECT_TRUE(Shell.AutoCheckFileDates) << "version 0 has no item 7";
}

TEST_F(ConfigurationFile, BadFilesRaiseTheirMessageAndKeepWhatWasReadBefore) {
    // Builds an Options packet (version 1, one string) and then a Keys packet of the given version
    // and count, always followed by a single pair.
    const auto keys = [](int version, int count) {
        return [=](TPacketWriter& w) {
            w.OpenPacket("Options");
            w.WriteInteger(1);
            w.WriteString("read before");
            w.ClosePacket();
            w.OpenPacket("Keys");
            w.WriteInteger(version);
            w.WriteInteger(count);
            w.WriteString("K");
            w.WriteString("V");
            w.ClosePacket();
        };
    };
    std::string brokenHeader = FileWith(keys(0, 1));
    // Spoils the size of the "Options" packet, so its header no longer fits the file.
    brokenHeader[34] = '\x7f'; // the high byte of the "Options" payload size
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"magic", "CRX \0\0\0\0", "Invalid Project File"},
        {"short", "CR", "Invalid Project File"},
        {"version", std::string("CRV \1\0\0\0", 8), "Invalid Project Version"},
        {"keys version", FileWith(keys(2, 1)), "Invalid \"Keys\" Version"},
        {"negative count", FileWith(keys(0, -1)), "Invalid \"Keys\" Version"},
        {"count past the packet", FileWith(keys(0, 1000000000)), "Invalid \"Keys\" Version"},
        {"broken packet header", brokenHeader, "Invalid Project File"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same state, so one case's outcome cannot leak into the next.
        Shell.SearchPath = "unchanged";
        Store.SetString("Existing", "1");
        WriteBytes(Path("bad.cfg"), c.bytes);
        try {
            LoadConfiguration(Path("bad.cfg"), false, Configuration);
            FAIL() << c.what;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
        // A load that fails leaves the store as it was, even when it fails inside the Keys packet
        // itself.
        EXPECT_EQ(Store.GetString("Existing", "gone"), "1") << c.what;
        // Only the count cases check that the Options packet read before the bad Keys packet was
        // still applied.
        if (std::string(c.what).find("count") != std::string::npos) {
            EXPECT_EQ(Shell.SearchPath, "read before") << c.what;
        }
    }
}

TEST_F(ConfigurationFile, AFileWithoutDataLoadsNothing) {
    // A header with no "Data" packet loads without error and changes nothing.
    WriteBytes(Path("empty.cfg"), std::string("CRV \0\0\0\0", 8));
    Store.SetString("Kept", "1");
    LoadConfiguration(Path("empty.cfg"), false, Configuration);
    EXPECT_EQ(Store.Keys().size(), 1u);
}

TEST_F(ConfigurationFile, HostileOptionValuesAreBounded) {
    WriteBytes(Path("e.cfg"), FileWith([](TPacketWriter& w) {
                   w.OpenPacket("Editor");
                   w.WriteInteger(0);
                   w.WriteInteger(5);
                   w.WriteInteger(10);
                   w.WriteInteger(1000000);
                   w.ClosePacket();
               }));
    LoadConfiguration(Path("e.cfg"), false, Configuration);
    // TabSize comes out as 32, which is none of the values written, so an out-of-range value is
    // clamped instead of being taken.
    EXPECT_EQ(Editor.TabSize, 32);
}

TEST_F(ConfigurationFile, ASaveIsAllOrNothing) {
    WriteBytes(Path("default.cfg"), "old contents");
    // A 100000-byte value makes the saved file far larger than the 4096-byte limit below.
    Store.SetString("K", std::string(100000, 'v'));
    {
        // The limit object lives only inside this block, so the reads that follow run without it.
        testing::FileSizeLimit limit(4096);
        EXPECT_THROW(SaveConfiguration(Path("default.cfg"), false, Configuration), Error);
    }
    EXPECT_EQ(ReadBytes(Path("default.cfg")), "old contents");
    // The failed save left the old file whole and no other file behind: the directory holds only
    // default.cfg.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

} // namespace
} // namespace corvid
