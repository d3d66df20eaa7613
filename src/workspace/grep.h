#pragma once

#include "foundation/object_list.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TTextEditorFile;
class TGrep;

class TGrepLine {
public:
    std::string Text;
};

// One match: the line is listed with every tab as two blanks, and no more than its first 4096
// characters; the column counts the bytes of the line as searched.
class TGrepResult {
public:
    std::string FileName;
    std::string LineText;
    int LineNumber = 0; // from 1
    int Column = 0;     // from 1
    // In a line read from disk, what before the match the editor's loader changes: each tab
    // becomes blanks and other control bytes are dropped. Both 0 for lines of an open buffer.
    int TabsBefore = 0;
    int DroppedBefore = 0;

    // The caret column (from 0) of the match in the file as the editor loads it.
    int EditorColumn(int tabSize) const {
        return Column - 1 + TabsBefore * (tabSize - 1) - DroppedBefore;
    }
};

class TGrepFile {
public:
    std::string FileName; // the full path
    TObjectList<TGrepResult> Results;
    bool AccessError = false; // the file exists but could not be read
    // The lines of an open buffer; empty when the file is read from disk.
    TObjectList<TGrepLine> Lines;
};

// (grep, file index, continue): clearing continue stops the search after this event.
using TGrepEvent = std::function<void(TGrep&, int, bool&)>;

// Find in files: a list of files, each searched from its open buffer's lines or from disk, and
// the matches found in each.
class TGrep {
public:
    TObjectList<TGrepFile> Files;
    TGrepEvent BeforeFile;
    TGrepEvent AfterFile;
    int MaxResultsPerFile = 0; // 0: no limit

    // A file to read from disk when searched.
    void AddFile(const std::string& fileName);
    // An open buffer's lines as they are now, unsaved edits included, under its file name.
    void AddBuffer(const TTextEditorFile& buffer);

    // Searches every file in order for text with the options of SearchText (case, word start,
    // word end, wildcards); a match never runs across a line end. A file missing on disk gives
    // no results; one that cannot be read gets AccessError. Returns how many files were
    // searched: fewer than Files when an event stopped the search.
    int Search(std::string_view text, unsigned options);

private:
    std::vector<char> ReadBuffer; // each file read from disk in turn

    void SearchFile(TGrepFile& file, std::string_view text, unsigned options);
    void SearchDisk(TGrepFile& file, std::string_view text, unsigned options);
};

} // namespace corvid
