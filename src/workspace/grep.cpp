#include "workspace/grep.h"

#include "editor/text_editor_file.h"
#include "foundation/errors.h"
#include "foundation/file_stream.h"
#include "foundation/text_fields.h"
#include "foundation/text_search.h"
#include "workspace/grep_text.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace corvid {
namespace {

constexpr int GrepTabSpaces = 2;
// A file of one huge line (a binary, a generated table) would otherwise be copied once for
// every match in it.
constexpr size_t ListedLineLength = 4096;

std::string ListedText(std::string_view line) {
    return ExpandTabs(line.substr(0, ListedLineLength), GrepTabSpaces);
}

// The whole file into the start of buffer, which only grows, so that a search of many files
// reuses one block of memory; its length, or none when there is no such file. A file that
// exists but cannot be read raises EInOutError.
std::optional<size_t> ReadWholeFile(const std::string& fileName, std::vector<char>& buffer) {
    try {
        TFileStream file(fileName, FileMode::OpenRead);
        // One byte more than the size, so that the read that finds the end needs no second call
        // unless the file grew meanwhile.
        const size_t expected = static_cast<size_t>(std::max<int64_t>(file.Size(), 0)) + 1;
        if (buffer.size() < expected)
            buffer.resize(expected);
        size_t length = file.Read(buffer.data(), expected);
        while (length == buffer.size()) {
            buffer.resize(2 * buffer.size());
            length += file.Read(buffer.data() + length, buffer.size() - length);
        }
        return length;
    } catch (const EInOutError& failure) {
        if (failure.ErrorCode == ENOENT || failure.ErrorCode == ENOTDIR)
            return std::nullopt;
        throw;
    }
}

} // namespace

void TGrep::AddFile(const std::string& fileName) {
    auto* file = new TGrepFile;
    file->FileName = fileName;
    Files.Add(file);
}

void TGrep::AddBuffer(const TTextEditorFile& buffer) {
    auto* file = new TGrepFile;
    file->FileName = buffer.FileName;
    for (int i = 0; i < buffer.LineCount(); ++i)
        file->Lines.Add(new TGrepLine{std::string(buffer.LineText(i))});
    Files.Add(file);
}

int TGrep::Search(std::string_view text, unsigned options) {
    int searched = 0;
    for (int index = 0; index < Files.Count(); ++index) {
        bool continueSearch = true;
        if (BeforeFile)
            BeforeFile(*this, index, continueSearch);
        if (!continueSearch)
            break;
        SearchFile(*Files[index], text, options);
        ++searched;
        if (AfterFile)
            AfterFile(*this, index, continueSearch);
        if (!continueSearch)
            break;
    }
    return searched;
}

void TGrep::SearchFile(TGrepFile& file, std::string_view text, unsigned options) {
    if (file.Lines.IsEmpty()) {
        SearchDisk(file, text, options);
        return;
    }
    for (int i = 0; i < file.Lines.Count(); ++i) {
        const bool more =
            SearchLine(text, file.Lines[i]->Text, i + 1, options, [&](const TLineMatch& match) {
                file.Results.Add(new TGrepResult{file.FileName, ListedText(match.Line),
                                                 match.LineNumber, match.Column});
                return MaxResultsPerFile <= 0 || file.Results.Count() < MaxResultsPerFile;
            });
        if (!more)
            return;
    }
}

void TGrep::SearchDisk(TGrepFile& file, std::string_view text, unsigned options) {
    std::optional<size_t> length;
    try {
        length = ReadWholeFile(file.FileName, ReadBuffer);
    } catch (const EInOutError&) {
        file.AccessError = true;
        return;
    }
    if (!length)
        return;
    SearchFileText(text, std::string_view(ReadBuffer.data(), *length), options,
                   [&](const TLineMatch& match) {
                       auto* result = new TGrepResult{file.FileName, ListedText(match.Line),
                                                      match.LineNumber, match.Column};
                       for (char c : match.Line.substr(0, static_cast<size_t>(match.Column - 1))) {
                           if (c == '\t')
                               ++result->TabsBefore;
                           else if (static_cast<unsigned char>(c) < 32)
                               ++result->DroppedBefore;
                       }
                       file.Results.Add(result);
                       return MaxResultsPerFile <= 0 || file.Results.Count() < MaxResultsPerFile;
                   });
}

} // namespace corvid
