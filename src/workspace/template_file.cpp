/*
 * Parses the template file's text form line by line into editor templates. The reader keeps the
 * template being built in Current and has three states: outside a template, where only a template
 * line is accepted; inside before the body, where each field may be given once; and in the body,
 * where further fields are refused. ReadTemplateFile reads the whole file into memory first and
 * puts the file name in front of any parse error.
 */
#include "workspace/template_file.h"

#include "foundation/file_stream.h"
#include "foundation/text_fields.h"

#include <algorithm>
#include <optional>
#include <set>

namespace corvid {

namespace {

constexpr int TemplateFileBufferSize = 4096;
constexpr char BodyMark = '|';
constexpr char CommentMark = '#';
// Template bodies keep their lines apart as the configuration file does.
constexpr char BodyLineEnd = '\r';

// An empty line counts as blank too.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A field line: the key, then after one blank or tab the value, taken as it stands.
struct TField {
    std::string_view Key;
    std::string_view Value;
};

// Only the first blank splits: "description  Load A" gives key "description" and value " Load A",
// with the second blank kept. A line without a blank is all key, with an empty value.
TField SplitField(std::string_view line) {
    const size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos)
        return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

class TTemplateTextReader {
public:
    std::vector<TTextEditorTemplate> Read(std::string_view text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // The last line may have no newline.
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            // A CRLF line loses its CR here, before the control-character check would refuse it.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            ++LineNumber;
            Line(line);
            start = end + 1;
        }
        // A template still open at the end of the text is reported at its own template line.
        if (Current)
            throw ETemplateFileError(StartLine,
                                     "the template " + Quoted(Current->Name) + " has no \"end\"");
        return std::move(Templates);
    }

private:
    std::vector<TTextEditorTemplate> Templates;
    std::optional<TTextEditorTemplate> Current;
    std::set<std::string, std::less<>> Fields; // given for the current template
    // Once set, fields are refused and every further body line is preceded by BodyLineEnd.
    bool HasBody = false;
    int LineNumber = 0;
    int StartLine = 0;

    [[noreturn]] void Fail(const std::string& problem) const {
        throw ETemplateFileError(LineNumber, problem);
    }

    void Line(std::string_view line) {
        // Any byte below 32 except tab is refused. Bytes of 128 and above pass, because of the
        // cast to unsigned char.
        const auto control = std::find_if(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 && c != '\t';
        });
        if (control != line.end())
            Fail("a control character (code " +
                 std::to_string(static_cast<unsigned char>(*control)) + ") is not allowed");
        // Body lines are tested before blanks and comments, so "|# x" is body text and a lone "|"
        // is an empty body line. Outside a template, a "|" line falls through and fails as not
        // "template".
        if (Current && !line.empty() && line.front() == BodyMark)
            return BodyLine(line.substr(1));
        // IsBlank comes first, so front() is never read on an empty line.
        if (IsBlank(line) || line.front() == CommentMark)
            return;
        const TField field = SplitField(line);
        if (!Current) {
            if (field.Key != "template")
                Fail("expected \"template\" and its shortcut name, found " + Quoted(line));
            Current.emplace();
            Current->Name = std::string(field.Value);
            Current->Description.clear();
            // "files" defaults to "*.*" when the template does not give it.
            Current->FileMask = "*.*";
            Current->Text.clear();
            Fields.clear();
            HasBody = false;
            // Kept so later errors can name the line where this template began.
            StartLine = LineNumber;
            return;
        }
        // "end" with anything after it is not an end. It goes to Field and fails as an unknown
        // field, or as a field after the body.
        if (field.Key == "end" && field.Value.empty())
            return End();
        if (field.Key == "template")
            Fail("the template " + Quoted(Current->Name) + " (line " + std::to_string(StartLine) +
                 ") has no \"end\" before the next one");
        Field(field);
    }

    void BodyLine(std::string_view text) {
        // Lines are joined, not ended: "|a" then "|b" gives "a\rb", and an empty first line
        // followed by "|x" gives "\rx".
        if (HasBody)
            Current->Text += BodyLineEnd;
        Current->Text += text;
        HasBody = true;
    }

    void Field(const TField& field) {
        if (HasBody)
            Fail("the field " + Quoted(field.Key) + " comes after the body; fields go first");
        if (!Fields.insert(std::string(field.Key)).second)
            Fail("the field " + Quoted(field.Key) + " is given twice");
        const std::string value(field.Value);
        if (field.Key == "description")
            Current->Description = value;
        else if (field.Key == "files")
            Current->FileMask = value;
        else if (field.Key == "parameter")
            Current->ParameterPrompt = value;
        else if (field.Key == "default")
            Current->DefaultParameter = value;
        else if (field.Key == "variables")
            Current->ExpandVariables = Switch(value);
        else
            Fail("unknown field " + Quoted(field.Key) +
                 " (body lines start with \"|\", a template closes with \"end\")");
    }

    bool Switch(std::string_view value) const {
        // Only the exact lower-case words count.
        if (value == "on")
            return true;
        if (value == "off")
            return false;
        Fail("\"variables\" is \"on\" or \"off\", not " + Quoted(value));
    }

    void End() {
        // A description is required, and a default parameter needs a parameter prompt.
        if (Current->Description.empty())
            Fail("the template " + Quoted(Current->Name) + " has no description");
        if (!Current->DefaultParameter.empty() && Current->ParameterPrompt.empty())
            Fail("the template " + Quoted(Current->Name) +
                 " has a default parameter but no \"parameter\" name");
        Templates.push_back(std::move(*Current));
        Current.reset();
    }
};

} // namespace

std::vector<TTextEditorTemplate> ReadTemplateText(std::string_view text) {
    return TTemplateTextReader().Read(text);
}

std::vector<TTextEditorTemplate> ReadTemplateFile(const std::string& fileName) {
    std::string text;
    {
        // The stream is closed at the end of this block, before parsing. Errors from reading
        // propagate unchanged, because they are raised outside the try below.
        TBufFileStream file(fileName, TemplateFileBufferSize, FileMode::OpenRead);
        char block[TemplateFileBufferSize];
        // Reads blocks until Read returns 0.
        for (size_t got; (got = file.Read(block, sizeof block)) > 0;)
            text.append(block, got);
    }
    try {
        return ReadTemplateText(text);
    } catch (const ETemplateFileError& error) {
        // Only parse errors are rewrapped, as a plain Error naming the file and then the line.
        throw Error(Quoted(fileName) + ", " + error.what());
    }
}

} // namespace corvid
