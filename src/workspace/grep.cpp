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

namespace corvid {
namespace {

constexpr int GrepTabSpaces = 2;

// The whole file, or none when there is no such file. A file that exists but cannot be read
// raises EInOutError.
std::optional<std::string> ReadWholeFile(const std::string& fileName) {
    try {
        TFileStream file(fileName, FileMode::OpenRead);
        std::string bytes(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)), '\0');
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        // A file that grew since its size was taken is read to its end.
        char block[64 * 1024];
        while (const size_t got = file.Read(block, sizeof block))
            bytes.append(block, got);
        return bytes;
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

void TGrep::SearchFile(TGrepFile& file, std::string_view text, unsigned options) const {
    if (file.Lines.IsEmpty()) {
        SearchDisk(file, text, options);
        return;
    }
    for (int i = 0; i < file.Lines.Count(); ++i) {
        const bool more =
            SearchLine(text, file.Lines[i]->Text, i + 1, options, [&](const TLineMatch& match) {
                file.Results.Add(new TGrepResult{file.FileName,
                                                 ExpandTabs(match.Line, GrepTabSpaces),
                                                 match.LineNumber, match.Column});
                return MaxResultsPerFile <= 0 || file.Results.Count() < MaxResultsPerFile;
            });
        if (!more)
            return;
    }
}

void TGrep::SearchDisk(TGrepFile& file, std::string_view text, unsigned options) const {
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(file.FileName);
    } catch (const EInOutError&) {
        file.AccessError = true;
        return;
    }
    if (!bytes)
        return;
    SearchFileText(text, *bytes, options, [&](const TLineMatch& match) {
        auto* result = new TGrepResult{file.FileName, ExpandTabs(match.Line, GrepTabSpaces),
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
