#pragma once

#include "foundation/object_list.h"

#include <string>
#include <vector>

namespace corvid {

class TBufferList;
class TPacketReader;
class TPacketWriter;
class TStatusLine;

// One open file of a desktop and where it was looked at; lines and columns count from 0, and
// a selection of (-1, -1) is none.
class TDesktopFile {
public:
    std::string FileName;
    int CaretLine = 0;
    int CaretColumn = 0;
    int TopLine = 0;
    int LeftColumn = 0;
    int SelectionStartLine = -1;
    int SelectionStartColumn = -1;
    int SelectionEndLine = -1;
    int SelectionEndColumn = -1;
};

// A remembered arrangement of open files.
class TDesktop {
public:
    explicit TDesktop(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;
    int CurrentIndex = 0;
    TObjectList<TDesktopFile> Files;

    // Replaces the files with the open buffers, in tab order, and remembers the current one.
    void Capture(const TBufferList& buffers);
    // Closes every buffer (false when the user kept one), then opens the files at the end of
    // the list, unmodified, where they were looked at, and selects the current one. A file
    // missing on disk opens as an empty, unmodified buffer. Stored positions are untrusted:
    // lines are clamped into the document, columns to 0..65535.
    bool Open(TBufferList& buffers) const;

    // The desktop record, version 2. Reading accepts versions 0 to 2 and raises "Invalid
    // TDesktop Packet" for any other or for a count the packet cannot hold; the desktop
    // changes only when the whole record was read. Version 1 holds only file names.
    void Read(TPacketReader& reader);
    void Write(TPacketWriter& writer) const;
};

inline constexpr char ProjectDesktopName[] = "Project Desktop";
inline constexpr char AutosavedDesktopName[] = "Autosaved Desktop";

// The project desktop, the autosaved desktop and the named ones, and the commands of the
// "Desktop" pane. The pane lists Items(), sorted by name; a command acts on one of them.
class TDesktopList {
public:
    TDesktop ProjectDesktop{ProjectDesktopName};
    TDesktop AutosavedDesktop{AutosavedDesktopName};
    TObjectList<TDesktop> Named;

    // Every desktop, sorted by name ignoring case.
    std::vector<TDesktop*> Items();
    bool IsRenamable(const TDesktop& desktop) const { return &desktop != &ProjectDesktop; }

    void Add(const TBufferList& buffers, TStatusLine& status);
    void SetFiles(TDesktop& desktop, const TBufferList& buffers, TStatusLine& status);
    void Delete(TDesktop& desktop, TStatusLine& status);
    void Open(const TDesktop& desktop, TBufferList& buffers, TStatusLine& status);
    // The project desktop keeps its name.
    void Rename(TDesktop& desktop, const std::string& name);
};

// The "Note Files" of the Notes dialog: names of files to keep at hand.
class TNoteList {
public:
    std::vector<std::string> Files;

    // Appends the names of the target buffers, from the last to the first; untitled ones are
    // skipped.
    void Add(const TBufferList& buffers);
    // Shows the note's file: the open buffer of that name, else the file opened.
    void View(int index, TBufferList& buffers) const;
    void Remove(int index);
};

} // namespace corvid
