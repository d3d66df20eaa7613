/*
 * Turns a source into the lines the assembler scans and lists: INCLUDE or #include lines are
 * replaced by the included file's lines and, in compatibility mode, MACRO…ENDM definitions are
 * taken out and each later invocation is replaced by the substituted body. TExpander walks the
 * lines recursively and appends each result line to the expansion's Lines with its place (file,
 * line, and, for expanded macro text, the macro and the body line's own file and line). The two
 * TView objects then show either those lines or the untouched source. The stored lines are string
 * views, so the source, the loaded include files and the substituted text must outlive them.
 * Expand resets all of this state, so results stay valid only until it is called again.
 */
#include "assembler/source_expander.h"

#include "foundation/case_fold.h"
#include "parsing/scanning.h"

#include <filesystem>
#include <functional>
#include <set>

namespace corvid {

namespace {

namespace fs = std::filesystem;

// A leading '.' or '_' counts as a name start, so local labels and names such as _loop are taken
// as labels or operations.
bool IsNameStart(char c) {
    return c == '.' || c == '_' || IsAsciiLetter(static_cast<unsigned char>(c));
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(static_cast<unsigned char>(c));
}

size_t SkipBlanks(std::string_view text, size_t position) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    return position;
}

size_t NameEnd(std::string_view text, size_t position) {
    while (position < text.size() && IsNameChar(text[position]))
        ++position;
    return position;
}

// The end of the "..." string, '...' string or character constant 'c that starts at the position.
size_t QuotedEnd(std::string_view text, size_t position) {
    // An unclosed "..." runs to the end of the text, so the rest of the line becomes part of the
    // operand.
    if (text[position] == '"') {
        const size_t close = text.find('"', position + 1);
        return close == std::string_view::npos ? text.size() : close + 1;
    }
    // Example: in "'a'," the quote at 0 has a quote at 2, so the constant is 3 characters long; in
    // "'a," it is 2. The result is capped at the text size, so a lone quote at the end cannot run
    // past it.
    return std::min(text.size(),
                    position + (position + 2 < text.size() && text[position + 2] == '\'' ? 3 : 2));
}

// The operand field ends at the first blank that is not inside a string or character constant.
size_t OperandEnd(std::string_view text, size_t position) {
    // A blank inside quotes does not end the field, so "a b.asm" stays one operand.
    while (position < text.size() && text[position] != ' ' && text[position] != '\t') {
        if (text[position] == '"' || text[position] == '\'')
            position = QuotedEnd(text, position);
        else
            ++position;
    }
    return position;
}

// The fields of a statement line, as far as includes and macros need them.
struct TFields {
    std::string_view Label; // with its ':'
    std::string_view Operation;
    size_t OperationColumn = 0; // 0-based
    std::string_view Operand;
    std::string_view Rest; // after the operand
};

// Example: "loop: LDA #1 ;c" gives Label "loop:", Operation "LDA" at column 6, Operand "#1" and
// Rest " ;c". A blank line, or one whose first non-blank is '*', ';' or "//", gives all fields
// empty.
TFields FieldsOf(std::string_view text) {
    TFields fields;
    size_t position = SkipBlanks(text, 0);
    if (position == text.size() || text[position] == '*' || text[position] == ';' ||
        text.substr(position, 2) == "//")
        return fields;
    if (IsNameStart(text[position])) {
        // A name in the first column is a label; elsewhere only with a ':' right after it.
        size_t end = NameEnd(text, position);
        const bool colon = end < text.size() && text[end] == ':';
        // A name without a colon counts as a label only at column 0; an indented name without one
        // is read as the operation.
        if (position == 0 || colon) {
            end += colon ? 1 : 0;
            fields.Label = text.substr(position, end - position);
            position = SkipBlanks(text, end);
        }
    }
    size_t end = position;
    // Lets a '#' directly before a name belong to the operation, so "#include" is one word. A '#'
    // that is not followed by a name start gives an empty operation.
    if (end + 1 < text.size() && text[end] == '#' && IsNameStart(text[end + 1]))
        ++end;
    // When no name starts here the operation is empty and the operand scan begins at the same
    // place.
    if (end < text.size() && IsNameStart(text[end]))
        end = NameEnd(text, end);
    else
        end = position;
    fields.Operation = text.substr(position, end - position);
    fields.OperationColumn = position;
    position = SkipBlanks(text, end);
    const size_t operandEnd = OperandEnd(text, position);
    fields.Operand = text.substr(position, operandEnd - position);
    fields.Rest = text.substr(operandEnd);
    return fields;
}

bool IsInclude(std::string_view operation) {
    // INCLUDE matches in any case, but "#include" only in lower case.
    return SameText(operation, "INCLUDE") || operation == "#include";
}

// The macro arguments: the operand field split at the commas outside strings.
std::vector<std::string_view> ArgumentsOf(std::string_view operand) {
    std::vector<std::string_view> arguments;
    // No operand means no arguments, so \1 in the body then expands to nothing rather than to an
    // empty first argument.
    if (operand.empty())
        return arguments;
    size_t start = 0;
    size_t position = 0;
    while (position < operand.size()) {
        const char c = operand[position];
        if (c == ',') {
            arguments.push_back(operand.substr(start, position - start));
            start = ++position;
        } else if (c == '"' || c == '\'') {
            position = QuotedEnd(operand, position);
        } else {
            ++position;
        }
    }
    // The text after the last comma is always pushed, so "1,,2" gives "1", "" and "2", and a
    // trailing comma gives a final empty argument.
    arguments.push_back(operand.substr(start));
    return arguments;
}

// \1 to \9 become the arguments (a missing one nothing), \@ the label suffix of the expansion.
std::string Substitute(std::string_view body, const std::vector<std::string_view>& arguments,
                       std::string_view suffix) {
    std::string text;
    text.reserve(body.size());
    for (size_t position = 0; position < body.size(); ++position) {
        const char c = body[position];
        const char next = position + 1 < body.size() ? body[position + 1] : '\0';
        // Only \1 to \9 are parameters: with arguments {"#5"}, "LDA \1" becomes "LDA #5", while
        // "\0" and other backslashes are copied unchanged.
        if (c == '\\' && next >= '1' && next <= '9') {
            const auto index = static_cast<size_t>(next - '1');
            // A parameter with no matching argument is dropped, but its two characters are still
            // skipped.
            if (index < arguments.size())
                text += arguments[index];
            ++position;
        } else if (c == '\\' && next == '@') {
            text += suffix;
            ++position;
        } else {
            text += c;
        }
    }
    return text;
}

// Example: expansion 7 gives "_007" and 1234 gives "_1234"; the padding only makes numbers below
// 100 three digits long.
std::string ExpansionSuffix(int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "_" + digits;
}

} // namespace

// Either the expanded lines or, when nothing was expanded, the source itself.
class TSourceExpansion::TView : public TSourceLines {
public:
    TView(const TSourceExpansion& expansion, bool listed) : Expansion(expansion), Listed(listed) {}
    // Without a source, the unexpanded view has no lines.
    int LineCount() const override {
        if (!Expansion.Expanded())
            return Expansion.Source ? Expansion.Source->LineCount() : 0;
        return static_cast<int>(Expansion.Lines.size());
    }
    std::string_view LineText(int index) const override {
        if (!Expansion.Expanded())
            return Expansion.Source->LineText(index);
        const TExpandedLine& line = Expansion.Lines[static_cast<size_t>(index)];
        // Scanned and listed text differ only for the lines that Include, Define and Invoke emit:
        // the listing shows the whole line while the scanner sees only the label, or nothing
        // inside a definition.
        return Listed ? line.Listed : line.Scanned;
    }

private:
    const TSourceExpansion& Expansion;
    bool Listed;
};

class TSourceExpansion::TExpander {
public:
    TExpander(TSourceExpansion& expansion, const std::string& fileName,
              const std::vector<std::string>& directories, int tabSize, bool compatibilityMode)
        : Expansion(expansion), Directories(directories), TabSize(tabSize),
          CompatibilityMode(compatibilityMode) {
        // Paths is indexed like Expansion.Files: entry 0 is the main file, and Include appends to
        // both together so their indices match.
        Paths.push_back(fileName);
        if (!fileName.empty())
            Chain.insert(CanonicalName(fileName));
    }

    // Whether the source needs expanding at all: most sources do not, and are read as they are.
    bool Needed(const TSourceLines& source) const {
        // Only INCLUDE and, in compatibility mode, MACRO or ENDM make expansion needed; a macro
        // can only be invoked after a MACRO line, so this test finds every source that has
        // invocations.
        for (int index = 0; index < source.LineCount(); ++index) {
            const std::string_view operation = FieldsOf(source.LineText(index)).Operation;
            if (IsInclude(operation) || (CompatibilityMode && (SameText(operation, "MACRO") ||
                                                               SameText(operation, "ENDM"))))
                return true;
        }
        return false;
    }

    // The main source is file 0 and starts at depth 0 of both kinds of nesting.
    void ExpandMain(const TSourceLines& source) { ExpandLines(FileLines(source, 0), 0, 0); }

private:
    // The lines of a file or of one macro expansion, each with its place.
    struct TLines {
        int Count = 0;
        std::function<std::string_view(int index)> Text;
        std::function<TLineOrigin(int index)> Origin;
    };
    // File and Line give where the body line was written, even when the definition came from a
    // macro expansion, so messages and includes inside the body refer back to it.
    struct TMacroLine {
        std::string Text;
        int File;
        int Line;
    };
    struct TMacro {
        std::string Name;
        std::vector<TMacroLine> Body;
    };

    TSourceExpansion& Expansion;
    const std::vector<std::string>& Directories;
    int TabSize;
    bool CompatibilityMode;
    std::vector<std::string> Paths; // of each file, for the files it includes
    // Only the files on the current include path are kept, since Include erases each one after its
    // lines are done. The same file may therefore be included twice in a row, but never from
    // inside itself.
    std::set<std::string> Chain;    // the files being included, by their canonical names
    std::vector<TMacro> Macros;
    int Expansions = 0;

    static std::string CanonicalName(const std::string& path) {
        std::error_code ignored;
        // Errors are ignored here instead of thrown, so a file that cannot be resolved still
        // yields a name.
        return fs::weakly_canonical(path, ignored).string();
    }

    static TLines FileLines(const TSourceLines& source, int file) {
        // The text function holds the source by reference, so the source must stay alive while
        // these lines are expanded; the origin gives 1-based line numbers.
        return {source.LineCount(), [&source](int index) { return source.LineText(index); },
                [file](int index) {
                    return TLineOrigin{file, index + 1};
                }};
    }

    // A message about a word of a line is placed at the word; on a line of a macro expansion,
    // at the invocation.
    static TLineOrigin At(TLineOrigin origin, size_t column, size_t length) {
        // A line from a macro expansion keeps the invocation's column and length, which At already
        // set when the invocation was placed.
        if (origin.Macro < 0) {
            origin.Column = static_cast<int>(column) + 1;
            origin.Length = static_cast<int>(length);
        }
        return origin;
    }

    void Emit(std::string_view scanned, std::string_view listed, const TLineOrigin& origin) {
        // Only views are stored, so the text must live in the source, in IncludedFiles or in
        // MadeText.
        Expansion.Lines.push_back({scanned, listed, origin});
    }

    void ExpandLines(const TLines& lines, int includeDepth, int macroDepth) {
        for (int index = 0; index < lines.Count; ++index) {
            const std::string_view text = lines.Text(index);
            const TLineOrigin origin = lines.Origin(index);
            const TFields fields = FieldsOf(text);
            const std::string_view operation = fields.Operation;
            // INCLUDE is checked before macros, so a macro named INCLUDE can never be invoked. A
            // name is looked up only when its line is reached, so an invocation above its
            // definition is emitted unchanged.
            if (IsInclude(operation)) {
                Include(fields, text, origin, includeDepth, macroDepth);
            } else if (CompatibilityMode && SameText(operation, "MACRO")) {
                // Define returns the index of its ENDM line, and the loop's increment continues
                // after it.
                index = Define(lines, index, fields);
            } else if (CompatibilityMode && SameText(operation, "ENDM")) {
                throw EExpansionError("Error:ENDM without MACRO",
                                      At(origin, fields.OperationColumn, operation.size()));
            } else if (const TMacro* macro = CompatibilityMode ? FindMacro(operation) : nullptr) {
                Invoke(*macro, fields, text, origin, includeDepth, macroDepth);
            } else {
                Emit(text, text, origin);
            }
        }
    }

    const TMacro* FindMacro(std::string_view name) const {
        if (name.empty())
            return nullptr;
        // The search ignores case and stops at the first match; Define rejects duplicates, so
        // there is at most one.
        for (const TMacro& macro : Macros)
            if (SameText(macro.Name, name))
                return &macro;
        return nullptr;
    }

    // ---- INCLUDE ------------------------------------------------------------------------

    std::string IncludedName(const TFields& fields, const TLineOrigin& place) const {
        std::string_view name = fields.Operand;
        // Only a quoted name has its quotes removed; an unquoted operand is taken as the name
        // exactly as written.
        if (name.starts_with('"')) {
            if (name.size() < 2 || !name.ends_with('"'))
                throw EExpansionError("Error:INCLUDE without closing quote", place);
            name = name.substr(1, name.size() - 2);
        }
        if (name.empty())
            throw EExpansionError("Error:INCLUDE needs a file name", place);
        // By default statements are delimited by tokens: anything but a comment after the name
        // would be lost.
        const std::string_view rest = fields.Rest.substr(SkipBlanks(fields.Rest, 0));
        if (!CompatibilityMode && !rest.empty() && !rest.starts_with(';') &&
            !rest.starts_with("//") && !rest.starts_with("/*"))
            throw EExpansionError("Error:Unexpected text after the INCLUDE file name", place);
        return std::string(name);
    }

    // Beside the including file, then in each directory in turn; empty when nowhere.
    std::string FindFile(const std::string& name, const std::string& includingPath) const {
        std::error_code ignored;
        // An absolute name is looked for only at that path; the include directories are not
        // searched.
        if (fs::path(name).is_absolute())
            return fs::is_regular_file(name, ignored) ? name : std::string();
        // For the main file without a name, the parent path is empty, so the name is tried
        // relative to the current directory first.
        std::vector<fs::path> candidates{fs::path(includingPath).parent_path() / name};
        for (const std::string& directory : Directories)
            candidates.push_back(fs::path(directory) / name);
        for (const fs::path& candidate : candidates)
            if (fs::is_regular_file(candidate, ignored))
                return candidate.string();
        return {};
    }

    void Include(const TFields& fields, std::string_view text, const TLineOrigin& origin,
                 int includeDepth, int macroDepth) {
        const TLineOrigin place = At(origin, fields.OperationColumn, fields.Operation.size());
        const std::string name = IncludedName(fields, place);
        if (includeDepth >= MostNesting)
            throw EExpansionError("Error:INCLUDE nested deeper than " +
                                      std::to_string(MostNesting) + " files",
                                  place);
        // An INCLUDE written in a macro body is resolved next to the file where that body line was
        // written, not next to the invocation's file.
        const int includingFile = origin.Macro >= 0 ? origin.MacroFile : origin.File;
        const std::string path = FindFile(name, Paths[static_cast<size_t>(includingFile)]);
        if (path.empty())
            throw EExpansionError("Error:Include file \"" + name + "\" not found", place);
        const std::string canonical = CanonicalName(path);
        if (Chain.contains(canonical))
            throw EExpansionError("Error:\"" + name + "\" includes itself", place);
        std::unique_ptr<TSourceFile> file;
        try {
            file = std::make_unique<TSourceFile>(TSourceFile::Load(path, TabSize));
        } catch (const EProtectedFile&) {
            throw EExpansionError("Error:Include file \"" + name + "\" is password-protected",
                                  place);
        } catch (const Error& error) {
            throw EExpansionError(
                "Error:Cannot read include file \"" + name + "\": " + error.what(), place);
        }
        // The INCLUDE line goes before the included lines, and its label is kept in the scanned
        // text so it is still defined there.
        Emit(fields.Label, text, origin);
        // Files starts with one entry for the main file, so the first included file gets index 1.
        const int index = static_cast<int>(Expansion.Files.size());
        Expansion.Files.push_back(path);
        Paths.push_back(path);
        // IncludedFiles keeps each loaded file alive, because the lines emitted from it are views
        // into its text.
        const TSourceFile& lines = *Expansion.IncludedFiles.emplace_back(std::move(file));
        Chain.insert(canonical);
        ExpandLines(FileLines(lines, index), includeDepth + 1, macroDepth);
        Chain.erase(canonical);
    }

    // ---- MACRO --------------------------------------------------------------------------

    // Takes the definition that starts at the line; returns the index of its ENDM line.
    int Define(const TLines& lines, int start, const TFields& fields) {
        const TLineOrigin origin = lines.Origin(start);
        const TLineOrigin place = At(origin, fields.OperationColumn, fields.Operation.size());
        // A macro's name is its label without the colon; "SHIFT: MACRO" defines SHIFT.
        std::string_view name = fields.Label;
        if (name.ends_with(':'))
            name.remove_suffix(1);
        if (name.empty())
            throw EExpansionError("Error:MACRO needs a name in the label field", place);
        if (FindMacro(name))
            throw EExpansionError("Error:Macro \"" + std::string(name) + "\" defined twice", place);
        int end = start + 1;
        // Only the operation field is compared, so the first ENDM line after MACRO closes the
        // definition, whatever lies between.
        while (end < lines.Count && !SameText(FieldsOf(lines.Text(end)).Operation, "ENDM"))
            ++end;
        if (end == lines.Count)
            throw EExpansionError("Error:MACRO without ENDM", place);
        TMacro macro{std::string(name), {}};
        for (int index = start + 1; index < end; ++index) {
            const TLineOrigin body = lines.Origin(index);
            const bool inMacro = body.Macro >= 0;
            macro.Body.push_back({std::string(lines.Text(index)),
                                  inMacro ? body.MacroFile : body.File,
                                  inMacro ? body.MacroLine : body.Line});
        }
        Macros.push_back(std::move(macro));
        Expansion.Macros.emplace_back(name);
        // The whole definition, MACRO and ENDM included, is listed but scanned as empty lines, so
        // it produces no code where it stands.
        for (int index = start; index <= end; ++index)
            Emit({}, lines.Text(index), lines.Origin(index));
        return end;
    }

    void Invoke(const TMacro& macro, const TFields& fields, std::string_view text,
                const TLineOrigin& origin, int includeDepth, int macroDepth) {
        const TLineOrigin invocation = At(origin, fields.OperationColumn, fields.Operation.size());
        if (macroDepth >= MostNesting)
            throw EExpansionError("Error:Macro expansions nested deeper than " +
                                      std::to_string(MostNesting),
                                  invocation);
        const std::vector<std::string_view> arguments = ArgumentsOf(fields.Operand);
        // The counter is advanced before use, so the first expansion gets "_001"; each expansion
        // gets its own suffix, so \@ labels do not clash between expansions.
        const std::string suffix = ExpansionSuffix(++Expansions);
        Emit(fields.Label, text, origin);
        // An index is stored instead of the pointer, because a definition inside the expansion
        // appends to Macros and may move it.
        const int macroIndex = static_cast<int>(&macro - Macros.data());
        std::vector<std::string_view> expanded;
        for (const TMacroLine& line : macro.Body)
            expanded.push_back(
                Expansion.MadeText.emplace_back(Substitute(line.Text, arguments, suffix)));
        // The lambdas hold expanded and invocation by reference, which is safe only because
        // ExpandLines finishes before this function returns.
        const TLines lines{
            static_cast<int>(expanded.size()),
            [&expanded](int index) { return expanded[static_cast<size_t>(index)]; },
            // By index: a definition inside the expansion may move the macros.
            [this, &invocation, macroIndex](int index) {
                const TMacroLine& line =
                    Macros[static_cast<size_t>(macroIndex)].Body[static_cast<size_t>(index)];
                TLineOrigin place = invocation;
                place.Macro = macroIndex;
                place.MacroFile = line.File;
                place.MacroLine = line.Line;
                return place;
            }};
        // The body is expanded like any other lines, so it can itself include files, define macros
        // and invoke them, up to MostNesting levels.
        ExpandLines(lines, includeDepth, macroDepth + 1);
    }
};

TSourceExpansion::TSourceExpansion()
    : ScannedView(std::make_unique<TView>(*this, false)),
      ListedView(std::make_unique<TView>(*this, true)) {}

TSourceExpansion::~TSourceExpansion() = default;

void TSourceExpansion::Expand(const TSourceLines& source, const std::string& fileName,
                              const std::vector<std::string>& includeDirectories, int tabSize,
                              bool compatibilityMode) {
    Source = &source;
    Lines.clear();
    // Entry 0 stands for the main source and is left empty; the main file's path is kept only in
    // the expander's Paths.
    Files.assign(1, std::string());
    Macros.clear();
    MadeText.clear();
    IncludedFiles.clear();
    TExpander expander(*this, fileName, includeDirectories, tabSize, compatibilityMode);
    // When no expansion is needed, Lines stays empty and both views pass the source through
    // unchanged.
    if (expander.Needed(source))
        expander.ExpandMain(source);
}

const TSourceLines& TSourceExpansion::Scanned() const {
    return *ScannedView;
}

const TSourceLines& TSourceExpansion::Listed() const {
    return *ListedView;
}

TLineOrigin TSourceExpansion::Origin(int line) const {
    // Out-of-range lines, and every line of an unexpanded source, map to the same line number in
    // file 0, the main source.
    if (!Expanded() || line < 1 || line > static_cast<int>(Lines.size()))
        return TLineOrigin{0, line};
    return Lines[static_cast<size_t>(line - 1)].Origin;
}

} // namespace corvid
