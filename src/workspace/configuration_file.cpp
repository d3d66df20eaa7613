/*
 * Reads and writes the settings file. The file holds four magic bytes, a version integer that must
 * be 0, then one "Data" packet. That packet holds the "Options", "Editor", "Keys" and "Templates"
 * packets, and on a full save also the project's own packets. Each packet reader checks its
 * version and reads into a copy or a separate list before replacing the target, so a packet that
 * fails midway leaves its own target unchanged, although packets read before it stay applied.
 * Loading hands packets it doesn't recognise to the project only when full is set and a project
 * exists; otherwise it skips them.
 */
#include "workspace/configuration_file.h"

#include "foundation/errors.h"
#include "foundation/file_stream.h"
#include "foundation/packet_file.h"
#include "workspace/configuration_store.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>

namespace corvid {

namespace {

constexpr int ConfigurationBufferSize = 256;
// Five bytes with the terminator; reading and checking use only the first four.
constexpr char Magic[] = "CRV ";
// The one shell option without a place in the "Options" and "Editor" packets.
constexpr std::string_view SaveSettingsOnExitKey = "Configuration\\Editor\\Save Settings On Exit";

[[noreturn]] void InvalidVersion(const std::string& packet) {
    throw EConfigurationError("Invalid \"" + packet + "\" Version");
}

std::string ReadText(TPacketReader& reader) {
    std::string text;
    reader.ReadString(text);
    return text;
}

// A count read from a packet may claim no more records than the bytes left could hold.
int ReadCount(TPacketReader& reader, int smallestRecord, const std::string& packet) {
    const int count = reader.ReadInteger();
    // The product is formed in 64 bits so a huge count cannot wrap into a small one. For example,
    // with 100 bytes left and records of at least 8 bytes, a count of 12 (96 bytes) passes, while
    // 13 (104 bytes) or any negative count is rejected as an invalid version.
    if (count < 0 || static_cast<int64_t>(count) * smallestRecord > reader.BytesLeft())
        InvalidVersion(packet);
    return count;
}

// Options and texts read from a hostile file are kept within what the editor can use: a tab
// width of a million would turn every tab into a megabyte.
int Bounded(int value, int low, int high) {
    // Examples: a stored tab size of 0 becomes 1 and one of 1000000 becomes 32.
    return std::clamp(value, low, high);
}

void ReadOptions(TPacketReader& reader, TShellOptions& target) {
    const int version = reader.ReadInteger();
    if (version != 0 && version != 1)
        InvalidVersion("Options");
    // Fields are read into a copy and assigned at the end, so an exception midway leaves target
    // untouched. A version 0 packet has no AutoCheckFileDates, and the copy keeps the value the
    // target already had.
    TShellOptions options = target;
    options.SearchPath = ReadText(reader);
    options.InitialDirectory = ReadText(reader);
    options.ReservedFlag = reader.ReadBoolean();
    options.CreateBackups = reader.ReadBoolean();
    options.ReservedText = ReadText(reader);
    if (version >= 1)
        options.AutoCheckFileDates = reader.ReadBoolean();
    target = options;
}

void WriteOptions(TPacketWriter& writer, const TShellOptions& options) {
    writer.OpenPacket("Options");
    // Always written as version 1, the newest the reader accepts.
    writer.WriteInteger(1);
    writer.WriteString(options.SearchPath);
    writer.WriteString(options.InitialDirectory);
    writer.WriteBoolean(options.ReservedFlag);
    writer.WriteBoolean(options.CreateBackups);
    writer.WriteString(options.ReservedText);
    writer.WriteBoolean(options.AutoCheckFileDates);
    writer.ClosePacket();
}

void ReadEditor(TPacketReader& reader, TConfiguration& configuration) {
    const int version = reader.ReadInteger();
    if (version < 0 || version > 2)
        InvalidVersion("Editor");
    // Shell options travel in this packet too, so both are copied and assigned together at the
    // end. Version 1 adds the fields from ShowModifiedLines through ShowModifiedLinesColor, and
    // version 2 adds the two block flags; fields an older packet lacks keep their current values.
    TTextEditorOptions editor = configuration.Editor;
    TShellOptions shell = configuration.Shell;
    editor.LineScrollThreshold = Bounded(reader.ReadInteger(), 0, 1000);
    editor.ColumnScrollThreshold = Bounded(reader.ReadInteger(), 0, 1000);
    editor.TabSize = Bounded(reader.ReadInteger(), 1, 32);
    editor.SmartTabs = reader.ReadBoolean();
    editor.AutoIndent = reader.ReadBoolean();
    editor.RemoveTrailingBlanks = reader.ReadBoolean();
    editor.ScrollThresholdEnabled = reader.ReadBoolean();
    editor.UndoAfterSave = reader.ReadBoolean();
    shell.DoubleClickSelectsLine = reader.ReadBoolean();
    shell.AutosaveDesktop = reader.ReadBoolean();
    if (version >= 1) {
        editor.ShowModifiedLines = reader.ReadBoolean();
        editor.VisibleEOF = reader.ReadBoolean();
        editor.LeftColumnMargin = Bounded(reader.ReadInteger(), 0, 40);
        // Colours are cast as read, with no bounding.
        editor.VisibleEOFColor = static_cast<TColor>(reader.ReadInteger());
        editor.ShowModifiedLinesColor = static_cast<TColor>(reader.ReadInteger());
    }
    if (version >= 2) {
        editor.PersistentBlocks = reader.ReadBoolean();
        editor.OverwriteBlocks = reader.ReadBoolean();
    }
    configuration.Editor = editor;
    configuration.Shell = shell;
}

void WriteEditor(TPacketWriter& writer, const TConfiguration& configuration) {
    const TTextEditorOptions& editor = configuration.Editor;
    writer.OpenPacket("Editor");
    // Always version 2, with every field the reader knows, in the same order it reads them.
    writer.WriteInteger(2);
    writer.WriteInteger(editor.LineScrollThreshold);
    writer.WriteInteger(editor.ColumnScrollThreshold);
    writer.WriteInteger(editor.TabSize);
    writer.WriteBoolean(editor.SmartTabs);
    writer.WriteBoolean(editor.AutoIndent);
    writer.WriteBoolean(editor.RemoveTrailingBlanks);
    writer.WriteBoolean(editor.ScrollThresholdEnabled);
    writer.WriteBoolean(editor.UndoAfterSave);
    writer.WriteBoolean(configuration.Shell.DoubleClickSelectsLine);
    writer.WriteBoolean(configuration.Shell.AutosaveDesktop);
    writer.WriteBoolean(editor.ShowModifiedLines);
    writer.WriteBoolean(editor.VisibleEOF);
    writer.WriteInteger(editor.LeftColumnMargin);
    writer.WriteInteger(static_cast<int32_t>(editor.VisibleEOFColor));
    writer.WriteInteger(static_cast<int32_t>(editor.ShowModifiedLinesColor));
    writer.WriteBoolean(editor.PersistentBlocks);
    writer.WriteBoolean(editor.OverwriteBlocks);
    writer.ClosePacket();
}

void ReadKeys(TPacketReader& reader, TConfiguration& configuration) {
    if (reader.ReadInteger() != 0)
        InvalidVersion("Keys");
    // 8 is the minimum size of one record of two texts.
    const int count = ReadCount(reader, 8, "Keys");
    TObjectList<TKey> keys;
    bool saveOnExit = false;
    for (int index = 0; index < count; ++index) {
        auto* key = new TKey;
        keys.Add(key);
        key->Name = ReadText(reader);
        key->Value = ReadText(reader);
        // The shell flag is taken from the keys themselves: it is true only when this key holds
        // exactly "1", and false when the key is absent.
        if (key->Name == SaveSettingsOnExitKey)
            saveOnExit = key->Value == "1";
    }
    configuration.Store.Replace(keys);
    configuration.Shell.SaveSettingsOnExit = saveOnExit;
}

// The key appears once the option was chosen: the settings of someone who never did hold no
// such key, and switching it off again is kept.
void StoreSaveSettingsOnExit(TConfiguration& configuration) {
    const std::vector<TKey> keys = configuration.Store.Keys();
    const bool stored = std::any_of(keys.begin(), keys.end(), [](const TKey& key) {
        return key.Name == SaveSettingsOnExitKey;
    });
    if (configuration.Shell.SaveSettingsOnExit || stored)
        configuration.Store.SetInteger(SaveSettingsOnExitKey,
                                       configuration.Shell.SaveSettingsOnExit ? 1 : 0);
}

void WriteKeys(TPacketWriter& writer, TConfiguration& configuration) {
    // Runs before the keys are listed so the current option is part of the Keys packet that is
    // written.
    StoreSaveSettingsOnExit(configuration);
    const TConfigurationStore& store = configuration.Store;
    writer.OpenPacket("Keys");
    writer.WriteInteger(0);
    const std::vector<TKey> keys = store.Keys();
    writer.WriteInteger(static_cast<int>(keys.size()));
    for (const TKey& key : keys) {
        writer.WriteString(key.Name);
        writer.WriteString(key.Value);
    }
    writer.ClosePacket();
}

// Template bodies keep their lines separated by carriage returns.
void ReadTemplates(TPacketReader& reader, TObjectList<TTextEditorTemplate>& templates) {
    // Unlike the other packets, an unknown version here raises no error.
    if (reader.ReadInteger() != 0)
        return; // another version leaves the templates as they are
    // 7 * 4 + 1 is the minimum size of one record of seven texts and a boolean.
    const int count = ReadCount(reader, 7 * 4 + 1, "Templates");
    TObjectList<TTextEditorTemplate> read;
    for (int index = 0; index < count; ++index) {
        auto* codeTemplate = new TTextEditorTemplate;
        read.Add(codeTemplate);
        codeTemplate->Name = ReadText(reader);
        codeTemplate->Description = ReadText(reader);
        codeTemplate->FileMask = ReadText(reader);
        codeTemplate->Parameter = ReadText(reader);
        codeTemplate->ParameterPrompt = ReadText(reader);
        codeTemplate->DefaultParameter = ReadText(reader);
        codeTemplate->Text = ReadText(reader);
        codeTemplate->ExpandVariables = reader.ReadBoolean();
    }
    // The existing templates are replaced only after every record was read, so a failure midway
    // leaves them as they were and the partial list is discarded with read.
    templates.Clear();
    for (TTextEditorTemplate* codeTemplate : read)
        templates.Add(codeTemplate);
    // Set after every template is also held by templates, so read gives up ownership of objects
    // that now belong to templates.
    read.OwnsObjects = false;
}

void WriteTemplates(TPacketWriter& writer, const TObjectList<TTextEditorTemplate>& templates) {
    writer.OpenPacket("Templates");
    writer.WriteInteger(0);
    writer.WriteInteger(templates.Count());
    for (const TTextEditorTemplate* codeTemplate : templates) {
        writer.WriteString(codeTemplate->Name);
        writer.WriteString(codeTemplate->Description);
        writer.WriteString(codeTemplate->FileMask);
        writer.WriteString(codeTemplate->Parameter);
        writer.WriteString(codeTemplate->ParameterPrompt);
        writer.WriteString(codeTemplate->DefaultParameter);
        writer.WriteString(codeTemplate->Text);
        writer.WriteBoolean(codeTemplate->ExpandVariables);
    }
    writer.ClosePacket();
}

void ReadPacketContent(const std::string& name, bool full, TPacketReader& reader,
                       TConfiguration& configuration) {
    // Dispatch by packet name; a known name is always read here, even when full is false.
    if (name == "Options")
        ReadOptions(reader, configuration.Shell);
    else if (name == "Editor")
        ReadEditor(reader, configuration);
    else if (name == "Keys")
        ReadKeys(reader, configuration);
    else if (name == "Templates")
        ReadTemplates(reader, configuration.Templates);
    else if (full && configuration.Project)
        configuration.Project->Read(name, reader);
}

void ReadDataPacket(TPacketReader& reader, bool full, TConfiguration& configuration) {
    // A file whose first packet is not "Data" loads nothing and leaves the configuration as it
    // was.
    if (reader.PeekString() != "Data")
        return;
    reader.ReadPacket();
    reader.EnterPacket();
    // Reads inner packets until the Data packet ends or no further packet can be read; each one is
    // entered and left around its reader, so a reader that stops early does not shift the next
    // packet.
    while (reader.InPacket()) {
        const TPacket* packet = reader.ReadPacket();
        if (!packet)
            break;
        reader.EnterPacket();
        ReadPacketContent(packet->Name, full, reader, configuration);
        reader.LeavePacket();
    }
    reader.LeavePacket();
}

} // namespace

void LoadConfiguration(const std::string& fileName, bool full, TConfiguration& configuration) {
    TBufFileStream file(fileName, ConfigurationBufferSize, FileMode::OpenRead);
    char magic[4];
    // Covers both a file shorter than four bytes and one with other leading bytes.
    if (file.Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, Magic, 4) != 0)
        throw Error("Invalid Project File");
    int32_t version = -1;
    // version starts at -1, so a short read that leaves it unset is still rejected.
    if (file.ReadInteger(version) != 4 || version != 0)
        throw Error("Invalid Project Version");
    TPacketReader reader(file);
    try {
        ReadDataPacket(reader, full, configuration);
    } catch (const EConfigurationError&) {
        throw;
    } catch (const Error&) {
        throw Error("Invalid Project File");
    }
}

bool IsConfigurationFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    char magic[sizeof Magic - 1] = {};
    // Only the four magic bytes are checked, not the version; a missing or shorter file gives
    // false.
    return file.read(magic, sizeof magic) && std::memcmp(magic, Magic, sizeof magic) == 0;
}

void SaveConfiguration(const std::string& fileName, bool full, TConfiguration& configuration) {
    TSafeFileWriter file(fileName, ConfigurationBufferSize);
    TKStream& stream = file.Stream();
    stream.WriteText(Magic);
    // The version 0 that LoadConfiguration requires.
    stream.WriteInteger(0);
    TPacketWriter writer(stream);
    writer.OpenPacket("Data");
    WriteOptions(writer, configuration.Shell);
    WriteEditor(writer, configuration);
    // Project packets are written only on a full save, matching the load side, which passes
    // unknown packets to the project only when full is set.
    if (full && configuration.Project)
        configuration.Project->Write(writer);
    // Keys are written after the project packets, and StoreSaveSettingsOnExit inside WriteKeys
    // updates the store before it is listed.
    WriteKeys(writer, configuration);
    WriteTemplates(writer, configuration.Templates);
    writer.ClosePacket();
    writer.Finish();
    // Commit is reached only after every packet was closed and the writer finished.
    file.Commit();
}

} // namespace corvid
