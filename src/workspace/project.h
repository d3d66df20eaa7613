#pragma once

#include "foundation/notifier.h"
#include "workspace/configuration_file.h"
#include "workspace/desktops.h"
#include "workspace/project_tree.h"
#include "workspace/workspace_host.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TCommandRouter;
class TBufferList;
class TConfigurationStore;

// The setting that holds the "Project Files" pane's mask (`ProjectFilesMask`).
inline constexpr std::string_view ProjectFilesMaskKey = "Configuration\\Editor\\ProjectFilesMask";

// The project without its window: the tree of the "Project Files" pane, the desktops of the
// "Desktop" pane, the notes, and the commands of those panes. It reads and writes the project
// packets of a project file. The panes tell it what is selected (indexes into the items they
// show) and rebuild on Changed. All calls belong to the window thread.
class TProject : public TProjectPackets {
public:
    // The settings must outlive the project.
    TProject(TBufferList& buffers, const TWorkspaceHost& host, TShellOptions& options,
             TConfigurationStore& settings);

    TProjectTree Tree;
    TDesktopList Desktops;
    TNoteList Notes;
    // The project file being read: bare file names in it are taken relative to its folder.
    std::string Path;
    // Set by the commands that change the tree; exit offers to save an unnamed project then.
    bool Modified = false;
    // The tree, the current folder or the desktops changed: the panes show them anew.
    TNotifier<> Changed;

    void Write(TPacketWriter& writer) override;
    bool Read(const std::string& name, TPacketReader& reader) override;
    // Forgets the tree, the desktops and the notes.
    void Clear();

    // --- "Project Files" pane and Project menu ----------------------------------------------

    // Indexes into Tree.Items() of the items the pane has selected.
    std::vector<int> SelectedItems;
    // The pane lists only the folders whose name followed by "." matches the mask, and the files
    // whose name does; an empty mask is reset to "*.*". The mask is a setting, kept with
    // default.cfg and with the project; the tree follows every change of it, the Options
    // dialog's included.
    void SetMask(std::string_view mask);
    void AddCurrentFile();
    void AddFiles();
    // Adds the files chosen in the "File Manager" pane (absolute names).
    void AddFiles(const std::vector<std::string>& fileNames);
    void NewFolder();
    void RenameFolder(TProjectGroup& group, const std::string& name);
    void Back();
    void EditSelectedFiles();
    void FindLinkedFile();
    void TagSelectedItems();
    void UntagSelectedItems();
    void UntagAllItems();
    void MoveTaggedFilesHere();
    void RemoveSelectedItems();
    // The "File Manager" pane's Open: each file made current when open, else opened.
    void OpenFiles(const std::vector<std::string>& fileNames);

    // --- "Desktop" pane -------------------------------------------------------------------

    // The index into Desktops.Items() of the selected desktop; -1 for none.
    int SelectedDesktop = -1;
    void AddDesktop();
    void SetDesktopFiles();
    void DeleteDesktop();
    void OpenDesktop();
    void RenameDesktop(TDesktop& desktop, const std::string& name);

    // The Project menu's tree commands, the notes, and the "Project Files" and
    // "Desktop" panes' menus.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TWorkspaceHost Host;
    TShellOptions& Options;
    TConfigurationStore& Settings;
    TSubscription MaskSetting;

    void FollowMaskSetting();
    std::vector<TProjectItem> Selection() const;
    TDesktop* SelectedDesktopItem();
    void Refresh();
    void ShowFile(const std::string& fileName);
    void OpenProjectDesktop();
};

} // namespace corvid
