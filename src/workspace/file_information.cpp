/*
 * Backs the file information dialog for one or more buffers: one listing line per buffer with its
 * name, size on disk and time, plus the password, line end type, read-only and hidden settings.
 * The constructor takes the password from the current buffer and the other settings from the first
 * target that exists on disk. Accept checks the password against its confirmation, writes password
 * and line ends into each target buffer, and then, when read-only is enabled, changes the owner
 * write permission of the target files on disk.
 */
#include "workspace/file_information.h"

#include "editor/text_editor_file.h"
#include "foundation/file_names.h"
#include "workspace/buffer_list.h"
#include "workspace/disk_file.h"

namespace corvid {

namespace {

constexpr size_t NameWidth = 32;
constexpr size_t SizeWidth = 8;

// Pads with spaces up to width; longer text is left as it is.
std::string PaddedRight(std::string text, size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// Right-aligns within width: "1234" at width 8 becomes four spaces and "1234".
std::string PaddedLeft(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Builds e.g. the name padded to 32, the size right-aligned in 8, a space and the formatted time;
// a file missing on disk ends in "not on disk" instead.
std::string InformationLine(const TTextEditorFile& buffer,
                            const std::function<std::string(int64_t)>& formatTime) {
    const std::string name = TBufferList::DisplayName(buffer);
    std::string line = PaddedRight(name, NameWidth);
    // Full paths are often longer than the column: keep them apart from what follows.
    if (name.size() >= NameWidth)
        line += ' ';
    const auto onDisk = StatDiskFile(buffer.FileName);
    if (!onDisk)
        return line + "not on disk";
    return line + PaddedLeft(std::to_string(onDisk->Size), SizeWidth) + " " +
           formatTime(onDisk->Time);
}

} // namespace

TFileInformation::TFileInformation(std::vector<TTextEditorFile*> targets,
                                   const TTextEditorFile& current,
                                   const std::function<std::string(int64_t)>& formatTime)
    : Password(current.Password), Confirmation(current.Password), Targets(std::move(targets)) {
    const TTextEditorFile* shown = &current;
    bool foundOnDisk = false;
    for (const TTextEditorFile* buffer : Targets) {
        Lines.push_back(InformationLine(*buffer, formatTime));
        const auto onDisk = StatDiskFile(buffer->FileName);
        // Only the first target found on disk sets the read-only, hidden and line end choices;
        // when none is on disk, read-only and hidden keep their defaults and the line ends come
        // from the current buffer.
        if (!onDisk || foundOnDisk)
            continue;
        foundOnDisk = true;
        shown = buffer;
        ReadOnly = {!onDisk->OwnerWritable, true};
        Hidden = {FileNameOnly(buffer->FileName).starts_with('.'), false};
    }
    FileType = shown->UnixLineEnds ? TFileType::Unix : TFileType::Dos;
}

bool TFileInformation::Accept() {
    // A confirmation that differs only in letter case is a typing slip, and a file
    // enciphered under it could not be opened again.
    if (Password != Confirmation) {
        // Both entries are cleared and nothing is applied, neither to the buffers nor on disk.
        Password.clear();
        Confirmation.clear();
        return false;
    }
    // The buffers are updated before any permission on disk is changed.
    for (TTextEditorFile* buffer : Targets)
        ApplyToBuffer(*buffer);
    if (!ReadOnly.Enabled)
        return true;
    for (const TTextEditorFile* buffer : Targets) {
        const auto onDisk = StatDiskFile(buffer->FileName);
        // Touches only files whose write bit disagrees with the choice: a writable file with Read
        // Only checked loses owner write, and a read-only file with it unchecked gains it.
        if (onDisk && onDisk->OwnerWritable == ReadOnly.Checked)
            SetOwnerWritable(buffer->FileName, !ReadOnly.Checked);
    }
    return true;
}

void TFileInformation::ApplyToBuffer(TTextEditorFile& buffer) const {
    const bool unixLineEnds = FileType == TFileType::Unix;
    // Unchanged buffers return early, so they are not marked modified by an OK that changed
    // nothing.
    if (buffer.Password == Password && buffer.UnixLineEnds == unixLineEnds)
        return;
    buffer.Password = Password;
    buffer.UnixLineEnds = unixLineEnds;
    buffer.MarkModified();
}

} // namespace corvid
