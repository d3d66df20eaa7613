/*
 * Holds the open project: its file tree, its saved desktops and its note files, and the commands
 * of the Project Files and Desktop panes. Write and Read exchange named packets with a packet
 * file, each beginning with version 0, except "Project Files". Read returns false for a name it
 * does not handle. The tree's file mask follows a configuration store setting through a
 * subscription, kept in MaskSetting for as long as the project exists. Pane commands work on
 * SelectedItems and SelectedDesktop, indexes into the current item lists. Most commands that
 * change the tree set Modified, and each change is announced through Changed.
 */
#include "workspace/project.h"

#include "editor/text_editor_file.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/packet_file.h"
#include "foundation/text_fields.h"
#include "workspace/buffer_list.h"
#include "workspace/command_router.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"

#include <filesystem>
#include <memory>

namespace corvid {

namespace {

namespace fs = std::filesystem;

// Lower bounds on how many bytes one record occupies. ReadCount uses them to reject counts the
// rest of the packet cannot hold.
constexpr int SmallestDesktopRecord = 4; // a version 0 record
constexpr int SmallestNote = 4;

[[noreturn]] void InvalidVersion(const std::string& packet) {
    throw EConfigurationError("Invalid \"" + packet + "\" Version");
}

// The product is taken in 64 bits so that a huge count cannot overflow int. For example, 1000
// desktops with only 100 bytes left needs at least 4000 bytes and is rejected before any reading
// or allocation happens.
int ReadCount(TPacketReader& reader, int smallestRecord, const std::string& packet) {
    const int count = reader.ReadInteger();
    if (count < 0 || static_cast<int64_t>(count) * smallestRecord > reader.BytesLeft())
        InvalidVersion(packet);
    return count;
}

void WriteDesktopPacket(TPacketWriter& writer, const char* name, const TDesktop& desktop) {
    writer.OpenPacket(name);
    writer.WriteInteger(0);
    desktop.Write(writer);
    writer.ClosePacket();
}

} // namespace

TProject::TProject(TBufferList& buffers, const TWorkspaceHost& host, TShellOptions& options,
                   TConfigurationStore& settings)
    : Buffers(buffers), Host(host), Options(options), Settings(settings),
      MaskSetting(settings.Subscribe([this] { FollowMaskSetting(); })) {
    // The tree takes the stored mask at construction as well, without waiting for the first
    // notification.
    FollowMaskSetting();
}

void TProject::Clear() {
    Tree.Clear();
    // Both fixed desktops are emptied in place rather than replaced, and their current index goes
    // back to the first file.
    for (TDesktop* desktop : {&Desktops.ProjectDesktop, &Desktops.AutosavedDesktop}) {
        desktop->Files.Clear();
        desktop->CurrentIndex = 0;
    }
    Desktops.Named.Clear();
    Notes.Files.clear();
    SelectedItems.clear();
    SelectedDesktop = -1;
    Modified = false;
    Changed.Notify();
}

void TProject::SetMask(std::string_view mask) {
    // An empty mask is stored as "*.*", so the store never holds a mask that would match nothing.
    Settings.SetString(ProjectFilesMaskKey, mask.empty() ? "*.*" : mask);
}

// A store without the setting (a configuration written before there was one) shows
// everything.
void TProject::FollowMaskSetting() {
    std::string mask = Settings.PeekString(ProjectFilesMaskKey).value_or("*.*");
    if (mask.empty())
        mask = "*.*";
    // Returning when the mask is unchanged keeps the selection and avoids a Changed notice for
    // store changes that concern other keys.
    if (mask == Tree.Mask)
        return;
    Tree.Mask = std::move(mask);
    // Selection indexes refer to the list under the old mask, so they are dropped.
    SelectedItems.clear();
    Changed.Notify();
}

// ---- the project packets -----------------------------------------------------------------

void TProject::Write(TPacketWriter& writer) {
    // The project desktop is refreshed from the open buffers only when autosave is on. Otherwise
    // the saved desktop stays as it was last read or set. The "Last Desktop" is captured on every
    // write.
    if (Options.AutosaveDesktop)
        Desktops.ProjectDesktop.Capture(Buffers);
    Desktops.AutosavedDesktop.Capture(Buffers);
    WriteDesktopPacket(writer, "Desktop", Desktops.ProjectDesktop);
    WriteDesktopPacket(writer, "Last Desktop", Desktops.AutosavedDesktop);
    writer.OpenPacket("Desktops");
    writer.WriteInteger(0);
    writer.WriteInteger(Desktops.Named.Count());
    for (const TDesktop* desktop : Desktops.Named)
        desktop->Write(writer);
    writer.ClosePacket();
    // The notes and file-tree packets are omitted when empty. An older reader that skips unknown
    // packets therefore sees nothing unfamiliar for a project without them.
    if (!Notes.Files.empty()) {
        writer.OpenPacket("Note Files");
        writer.WriteInteger(0);
        writer.WriteInteger(static_cast<int>(Notes.Files.size()));
        for (const std::string& name : Notes.Files)
            writer.WriteString(name);
        writer.ClosePacket();
    }
    if (!Tree.IsEmpty()) {
        writer.OpenPacket("Project Files");
        Tree.Write(writer);
        writer.ClosePacket();
    }
}

bool TProject::Read(const std::string& name, TPacketReader& reader) {
    // Each packet except "Project Files" begins with version 0, and any other version throws
    // EConfigurationError.
    const auto packetVersion = [&] {
        if (reader.ReadInteger() != 0)
            InvalidVersion(name);
    };
    if (name == "Desktop") {
        packetVersion();
        Desktops.ProjectDesktop.Read(reader);
        // Opening the desktop right after reading it restores the files, and reading continues
        // even if some of them fail.
        OpenProjectDesktop();
    } else if (name == "Last Desktop") {
        packetVersion();
        Desktops.AutosavedDesktop.Read(reader);
    } else if (name == "Desktops") {
        packetVersion();
        const int count = ReadCount(reader, SmallestDesktopRecord, name);
        // The desktops are read into a local list before any is added to Named. If a read throws
        // partway, Named is left unchanged. OwnsObjects is switched off only after every desktop
        // has been handed over.
        TObjectList<TDesktop> read;
        for (int index = 0; index < count; ++index)
            read.Add(new TDesktop)->Read(reader);
        for (TDesktop* desktop : read)
            Desktops.Named.Add(desktop);
        read.OwnsObjects = false;
    } else if (name == "Note Files") {
        packetVersion();
        const int count = ReadCount(reader, SmallestNote, name);
        // Names are collected first and appended to Notes only once the whole packet has been
        // read.
        std::vector<std::string> names;
        for (int index = 0; index < count; ++index)
            reader.ReadString(names.emplace_back());
        Notes.Files.insert(Notes.Files.end(), names.begin(), names.end());
    } else if (name == "Project Files") {
        // Relative names in the tree are resolved against the project file's folder. A project
        // without a path passes an empty base directory.
        Tree.Read(reader, Path.empty() ? std::string() : DirectoryOf(FullPath(Path)));
    } else {
        return false;
    }
    Changed.Notify();
    return true;
}

// A file of the desktop that cannot be opened is no fault of the project file: it is reported,
// and the rest of the project is read.
void TProject::OpenProjectDesktop() {
    try {
        Desktops.ProjectDesktop.Open(Buffers);
    } catch (const std::exception& error) {
        Host.Dialogs.ShowError("Error", error.what());
    }
}

// ---- "Project Files" pane ----------------------------------------------------------------

std::vector<TProjectItem> TProject::Selection() const {
    // Stale or out-of-range indexes are skipped, so a selection that outlived a tree change yields
    // fewer items rather than failing.
    const std::vector<TProjectItem> items = Tree.Items();
    std::vector<TProjectItem> selected;
    for (const int index : SelectedItems)
        if (index >= 0 && index < static_cast<int>(items.size()))
            selected.push_back(items[static_cast<size_t>(index)]);
    return selected;
}

void TProject::Refresh() {
    // Every structural change passes through here, because indexes into the old item list must not
    // survive it.
    SelectedItems.clear();
    Changed.Notify();
}

void TProject::AddCurrentFile() {
    const TTextEditorFile& buffer = Buffers.CurrentBuffer();
    if (buffer.FileName.empty())
        return Host.Status.ShowStatus("Cannot add and unnamed file to project");
    Tree.AddFile(buffer.FileName, Tree.CurrentGroup);
    Modified = true;
    Refresh();
    Host.Status.ShowStatus(Quoted(buffer.FileName) + " Added To Project");
}

void TProject::AddFiles() {
    const auto names = Host.Dialogs.AskOpenNames(Options.InitialDirectory);
    if (!names)
        return Host.Status.ShowStatus("Add Files To Project Canceled");
    AddFiles(*names);
}

void TProject::AddFiles(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames)
        Tree.AddFile(FullPath(name), Tree.CurrentGroup);
    Modified = true;
    Refresh();
    Host.Status.ShowStatus(std::to_string(fileNames.size()) + " File(s) Added To Project");
}

void TProject::NewFolder() {
    Tree.NewFolder("New Folder");
    Modified = true;
    Refresh();
}

void TProject::RenameFolder(TProjectGroup& group, const std::string& name) {
    group.Name = name;
    Modified = true;
    Refresh();
}

void TProject::Back() {
    Tree.Back();
    Refresh();
}

void TProject::ShowFile(const std::string& fileName) {
    std::error_code error;
    // An already open buffer is brought forward. Otherwise the file is opened only if it exists.
    // The error_code overload reports a failed check as false instead of throwing.
    if (!Buffers.ActivateByPath(fileName) && fs::exists(fileName, error))
        Buffers.OpenAndShow(fileName);
}

void TProject::EditSelectedFiles() {
    const std::vector<TProjectItem> selected = Selection();
    // If any selected item is a folder, the first one opened wins and no files are shown. Files
    // are opened only when the selection holds no folder.
    for (const TProjectItem& item : selected)
        if (Tree.OpenFolder(item))
            return Refresh();
    for (const std::string& name : TProjectTree::FileNamesOf(selected))
        ShowFile(name);
}

void TProject::FindLinkedFile() {
    const std::vector<TProjectItem> selected = Selection();
    // Only the first selected item is looked at.
    if (selected.empty() || !Tree.FindLinkedFile(selected.front()))
        return Host.Status.ShowStatus("Selected Item Is Not A Link");
    Refresh();
    Host.Status.ShowStatus("Linked File Found");
}

void TProject::TagSelectedItems() {
    Tree.SetTagged(Selection(), true);
    Changed.Notify();
    Host.Status.ShowStatus("Tagged Selected Items");
}

void TProject::UntagSelectedItems() {
    Tree.SetTagged(Selection(), false);
    Changed.Notify();
    Host.Status.ShowStatus("Untagged Selected Items");
}

void TProject::UntagAllItems() {
    Tree.UntagAll();
    Changed.Notify();
}

void TProject::MoveTaggedFilesHere() {
    const std::optional<int> moved = Tree.MoveTaggedHere();
    if (!moved)
        return; // the current folder is tagged: it cannot move into itself
    Modified = true;
    Refresh();
    Host.Status.ShowStatus("Moved " + std::to_string(*moved) + " Tagged Item(s)");
}

void TProject::RemoveSelectedItems() {
    const std::vector<TProjectItem> selected = Selection();
    if (selected.empty())
        return Host.Status.ShowStatus("No Items Selected To Remove");
    // The question defaults to No, so dismissing it removes nothing.
    if (!Host.Dialogs.AskYesNo("Confirm", "Remove Selected Items From Project?", TAnswer::No))
        return Host.Status.ShowStatus("Remove Selected Items From Project Canceled");
    Tree.RemoveItems(selected);
    Modified = true;
    Refresh();
    Host.Status.ShowStatus("Removed Selected Items From Project");
}

void TProject::OpenFiles(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames)
        Buffers.Edit(FullPath(name));
}

// ---- "Desktop" pane ----------------------------------------------------------------------

TDesktop* TProject::SelectedDesktopItem() {
    const std::vector<TDesktop*> items = Desktops.Items();
    // The index refers to Desktops.Items() as it is now. A negative or stale index gives null, and
    // each desktop command then does nothing.
    if (SelectedDesktop < 0 || SelectedDesktop >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<size_t>(SelectedDesktop)];
}

void TProject::AddDesktop() {
    Desktops.Add(Buffers, Host.Status);
    Changed.Notify();
}

void TProject::SetDesktopFiles() {
    if (TDesktop* desktop = SelectedDesktopItem())
        Desktops.SetFiles(*desktop, Buffers, Host.Status);
}

void TProject::DeleteDesktop() {
    if (TDesktop* desktop = SelectedDesktopItem()) {
        Desktops.Delete(*desktop, Host.Status);
        // The selection is cleared because the index would now point at the item after the deleted
        // one.
        SelectedDesktop = -1;
        Changed.Notify();
    }
}

void TProject::OpenDesktop() {
    if (TDesktop* desktop = SelectedDesktopItem())
        Desktops.Open(*desktop, Buffers, Host.Status);
}

void TProject::RenameDesktop(TDesktop& desktop, const std::string& name) {
    Desktops.Rename(desktop, name);
    Changed.Notify();
}

void TProject::BindCommands(TCommandRouter& router) {
    // The "add file" commands sit on two menus, and both names are bound to the same action.
    for (const std::string_view menu : {"Project.", "ProjectFiles."}) {
        router.Bind(std::string(menu) + "AddCurrentFile", [this] { AddCurrentFile(); });
        router.Bind(std::string(menu) + "AddFiles", [this] { AddFiles(); });
    }
    router.Bind("View.Notes", [this] { Host.Dialogs.ShowNotes(Notes, Buffers); });
    router.Bind("ProjectFiles.NewFolder", [this] { NewFolder(); });
    router.Bind("ProjectFiles.Back", [this] { Back(); });
    router.Bind("ProjectFiles.EditSelectedFiles", [this] { EditSelectedFiles(); });
    router.Bind("ProjectFiles.FindLinkedFile", [this] { FindLinkedFile(); });
    router.Bind("ProjectFiles.TagSelectedItems", [this] { TagSelectedItems(); });
    router.Bind("ProjectFiles.UntagSelectedItems", [this] { UntagSelectedItems(); });
    router.Bind("ProjectFiles.UntagAllItems", [this] { UntagAllItems(); });
    router.Bind("ProjectFiles.MoveTaggedFilesHere", [this] { MoveTaggedFilesHere(); });
    router.Bind("ProjectFiles.RemoveSelectedItems", [this] { RemoveSelectedItems(); });
    router.Bind("Desktop.AddDesktop", [this] { AddDesktop(); });
    router.Bind("Desktop.SetDesktopFiles", [this] { SetDesktopFiles(); });
    router.Bind("Desktop.DeleteDesktop", [this] { DeleteDesktop(); });
    router.Bind("Desktop.OpenDesktop", [this] { OpenDesktop(); });
}

} // namespace corvid
