/*
 * Presents the buffer list as the lines of a dialog, one per buffer in tab order, each line being
 * "*" for an unsaved buffer (otherwise a blank) followed by the short name. A line's number is the
 * buffer's index, so viewing a line selects that buffer. Save and Close turn line numbers into
 * buffer pointers, dropping numbers outside the list, and then hand them to SaveBuffers and
 * CloseBuffers.
 */
#include "workspace/buffer_list_dialog.h"

#include "editor/text_editor_file.h"
#include "workspace/buffer_list.h"

namespace corvid {

std::vector<std::string> TBufferListDialog::Lines() const {
    std::vector<std::string> lines;
    for (int index = 0; index < Buffers.Count(); ++index) {
        const TTextEditorFile& buffer = Buffers.Buffer(index);
        lines.push_back((buffer.Modified() ? "*" : " ") + TBufferList::ShortName(buffer));
    }
    return lines;
}

int TBufferListDialog::CurrentLine() const {
    return Buffers.CurrentIndex();
}

void TBufferListDialog::View(int line) {
    Buffers.Select(line);
}

// The pointers are all collected before any close runs, so removing one buffer does not shift
// which buffers the other lines name.
std::vector<TTextEditorFile*> TBufferListDialog::BuffersAt(const std::vector<int>& lines) const {
    std::vector<TTextEditorFile*> buffers;
    for (const int line : lines)
        if (line >= 0 && line < Buffers.Count())
            buffers.push_back(&Buffers.Buffer(line));
    return buffers;
}

void TBufferListDialog::Save(const std::vector<int>& lines) {
    Buffers.SaveBuffers(BuffersAt(lines));
}

void TBufferListDialog::Close(const std::vector<int>& lines) {
    Buffers.CloseBuffers(BuffersAt(lines));
}

} // namespace corvid
