#pragma once

#include "foundation/errors.h"
#include "parsing/source_lines.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TLoadedText;

// A file that is stored enciphered under a password: only the IDE, which asks for the password,
// can read it.
class EProtectedFile : public Error {
public:
    explicit EProtectedFile(const std::string& fileName)
        : Error(fileName + " is password-protected") {}
};

// Source read from a file on disk or from bytes, without an editor: split into lines exactly as
// the editor splits a file it opens, tabs expanded to tabSize spaces and trailing blanks
// removed, so that lines and columns are those the IDE shows.
//
//     const TSourceFile source = TSourceFile::Load("main.asm", 2);
class TSourceFile : public TSourceLines {
public:
    // Raises EInOutError when the file cannot be read, EProtectedFile when it is enciphered.
    static TSourceFile Load(const std::string& fileName, int tabSize);
    // The name is the one an EProtectedFile error gives.
    static TSourceFile FromBytes(std::string_view bytes, int tabSize,
                                 const std::string& name = "<text>");

    int LineCount() const override { return static_cast<int>(Lines.size()); }
    std::string_view LineText(int index) const override {
        return Lines[static_cast<size_t>(index)];
    }

private:
    static TSourceFile FromLoaded(TLoadedText& loaded);

    std::unique_ptr<char[]> Text; // the lines view it
    std::vector<std::string_view> Lines;
};

} // namespace corvid
