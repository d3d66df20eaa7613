/*
 * Builds a TSourceFile from a file or an in-memory byte range. It rejects input that starts with
 * EncryptedStreamMark by throwing EProtectedFile, and otherwise feeds the bytes into a TLoadedText
 * with the tab size. FromLoaded then splits that text into line views and takes over the buffer
 * they point into.
 */
#include "parsing/source_file.h"

#include "foundation/encrypted_stream.h"
#include "foundation/file_stream.h"
#include "foundation/loaded_text.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr int FileBufferSize = 64 * 1024;

bool IsEncrypted(std::string_view firstBytes) {
    return firstBytes.starts_with(EncryptedStreamMark);
}

} // namespace

TSourceFile TSourceFile::Load(const std::string& fileName, int tabSize) {
    TBufFileStream file(fileName, FileBufferSize, FileMode::OpenRead);
    const int64_t expected = file.Size();
    // A negative tab size is treated as 0. A file size of 0 or less, when it is not known, gives
    // no size hint.
    TLoadedText loaded(static_cast<size_t>(std::max(tabSize, 0)),
                       expected > 0 ? static_cast<size_t>(expected) : 0);
    std::vector<char> block(FileBufferSize);
    bool first = true;
    while (const size_t got = file.Read(block.data(), block.size())) {
        // A whole block comes at once but at the end of the file, so the mark is in the first.
        if (first && IsEncrypted(std::string_view(block.data(), got)))
            throw EProtectedFile(fileName);
        first = false;
        loaded.Add(std::string_view(block.data(), got));
    }
    return FromLoaded(loaded);
}

TSourceFile TSourceFile::FromBytes(std::string_view bytes, int tabSize, const std::string& name) {
    if (IsEncrypted(bytes))
        throw EProtectedFile(name);
    TLoadedText loaded(static_cast<size_t>(std::max(tabSize, 0)), bytes.size());
    loaded.Add(bytes);
    return FromLoaded(loaded);
}

TSourceFile TSourceFile::FromLoaded(TLoadedText& loaded) {
    TSourceFile source;
    // The split runs while loaded still holds the text. Text then keeps alive, for the life of the
    // source, the bytes that the Lines views point into.
    SplitLoadedLines(loaded.Text(), true,
                     [&](std::string_view line) { source.Lines.push_back(line); });
    source.Text = loaded.TakeBuffer();
    return source;
}

} // namespace corvid
