#pragma once

#include <string>
#include <vector>

namespace corvid {

// One line of the "Todo" window's check list.
struct TToDoItem {
    std::string Text;
    bool Done = false;

    bool operator==(const TToDoItem&) const = default;
};

// The user's to-do list, kept in a plain text file of the user's settings so that it outlives
// the session and stays readable: one item per line, "[x] " before a ticked one and "[ ] "
// before an open one. A line without such a mark (written by hand) is an open item of the whole
// line, so reading never loses what the file holds.
class TToDoList {
public:
    std::vector<TToDoItem> Items;

    // Reads the file; a missing file is an empty list. Raises EInOutError when the file exists
    // but cannot be read; the list is then unchanged.
    void Load(const std::string& fileName);
    // Replaces the file atomically; on failure (EInOutError) the old file stays as it was.
    void Save(const std::string& fileName) const;

    // The file's text for these items.
    static std::string Text(const std::vector<TToDoItem>& items);
    static std::vector<TToDoItem> Parse(std::string_view text);
};

} // namespace corvid
