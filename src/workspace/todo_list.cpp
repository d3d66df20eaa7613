/*
 * Converts the to-do list to and from its one-line-per-item text, and loads and saves that text.
 * Parse reads back what Text writes, apart from line breaks inside an item, which Text turns into
 * spaces. Load reads the whole file before replacing Items, and Save writes the text through a
 * writer that must be committed.
 */
#include "workspace/todo_list.h"

#include "foundation/errors.h"
#include "foundation/file_stream.h"
#include "workspace/disk_file.h"

namespace corvid {

namespace {

constexpr std::string_view DoneMark = "[x] ";
constexpr std::string_view OpenMark = "[ ] ";

} // namespace

std::string TToDoList::Text(const std::vector<TToDoItem>& items) {
    std::string text;
    for (const TToDoItem& item : items) {
        // "[x] " before a ticked item, "[ ] " before an open one.
        text += item.Done ? DoneMark : OpenMark;
        // An item is one line of the file, whatever was pasted into it.
        for (const char character : item.Text)
            text += character == '\n' || character == '\r' ? ' ' : character;
        text += '\n';
    }
    return text;
}

std::vector<TToDoItem> TToDoList::Parse(std::string_view text) {
    std::vector<TToDoItem> items;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Empty lines are skipped, but a line of spaces is kept as an item.
        if (line.empty())
            continue;
        TToDoItem item;
        // "[X] " is accepted too. It has the same length as DoneMark, so removing DoneMark.size()
        // strips either form.
        if (line.starts_with(DoneMark) || line.starts_with("[X] ")) {
            item.Done = true;
            line.remove_prefix(DoneMark.size());
        } else if (line.starts_with(OpenMark)) {
            line.remove_prefix(OpenMark.size());
        }
        item.Text = line;
        items.push_back(std::move(item));
    }
    return items;
}

void TToDoList::Load(const std::string& fileName) {
    const auto found = StatDiskFile(fileName);
    if (!found)
        return;
    if (!found->IsRegular)
        throw EInOutError("Cannot read \"" + fileName + "\": not a file", 0);
    TFileStream file(fileName, FileMode::OpenRead);
    std::string text;
    char chunk[65536];
    while (const size_t got = file.Read(chunk, sizeof chunk))
        text.append(chunk, got);
    // Items are replaced only after the whole file has been read.
    Items = Parse(text);
}

void TToDoList::Save(const std::string& fileName) const {
    TSafeFileWriter writer(fileName, 4096);
    writer.Stream().WriteText(Text(Items));
    writer.Commit();
}

} // namespace corvid
