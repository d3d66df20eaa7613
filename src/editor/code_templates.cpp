/*
 * Expands a code template's text and types it into an editor. ExpandTemplate builds a context from
 * the editor's caret, file name and active language, plus a moment that CurrentMoment captured.
 * ExpandTemplateText then replaces the $...$ variables on a copy of the template text, followed by
 * the parameter markers. The result is typed at the caret. A $cursor$ mark is dropped from the
 * typed text, and the caret is put back where the mark stood.
 */
#include "editor/code_templates.h"

#include "editor/language_info.h"
#include "editor/text_editor.h"
#include "foundation/case_fold.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "foundation/text_search.h"

#include <array>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string_view>

namespace corvid {

namespace {

constexpr std::string_view CursorMark = "$cursor$";
constexpr int ParameterWords = 9;

// std::locale("") throws std::runtime_error when the environment names a locale the library cannot
// build; the classic C locale is used then.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

// Because the stream is imbued with the user's locale, %x and %X give that locale's date and time
// layout.
std::string Formatted(const std::tm& moment, const char* format) {
    std::ostringstream text;
    text.imbue(UserLocale());
    text << std::put_time(&moment, format);
    return text.str();
}

// Case-insensitive, each replacement resuming after the text it inserted.
void Replace(std::string& text, std::string_view variable, std::string_view value) {
    ReplaceAllText(text, variable, value, 0);
}

void ReplaceVariables(std::string& text, const TTemplateContext& context) {
    // Used when the context has no language, so the comment and block variables read the fields of
    // a default-constructed language instead of a null pointer.
    static const TTextEditorMultiFileInfo noLanguage;
    const TTextEditorMultiFileInfo& language = context.Language ? *context.Language : noLanguage;
    const std::array<std::pair<std::string_view, std::string>, 13> variables{{
        {"$line$", std::to_string(context.CaretLine + 1)},
        {"$column$", std::to_string(context.CaretColumn + 1)},
        {"$name$", FileNameOnly(context.FileName)},
        {"$path$", DirectoryOf(context.FileName)},
        {"$time$", context.Moment.Time},
        {"$date$", context.Moment.Date},
        {"$startcomment$", language.BlockCommentStart[0]},
        {"$endcomment$", language.BlockCommentEnd[0]},
        {"$linecomment$", language.LineCommentStart[0]},
        {"$startblock$", language.BlockStart},
        {"$endblock$", language.BlockEnd},
        {"$tab$", "\t"},
        {"$backspace$", "\b"},
    }};
    // Variables are replaced in table order, so a value that contains a later variable's name,
    // such as a file name with "$tab$" in it, is changed by that later pass.
    for (const auto& [variable, value] : variables)
        Replace(text, variable, value);
}

void ReplaceParameters(std::string& text, const std::string& parameter) {
    // The upper and lower forms are matched case-sensitively, because the case-insensitive Replace
    // would let $PARAM$ also catch $param$. $Param$ comes last and takes every remaining case mix,
    // with the value unchanged.
    ReplaceAllText(text, "$PARAM$", UpperCase(parameter), soCaseSensitive);
    ReplaceAllText(text, "$param$", LowerCase(parameter), soCaseSensitive);
    Replace(text, "$Param$", parameter);
    // $param1$ to $param9$ take GetParam's result for that number. $param10$ is left as written,
    // since "$param1$" needs a "$" right after the 1.
    for (int word = 1; word <= ParameterWords; ++word)
        Replace(text, "$param" + std::to_string(word) + "$", GetParam(parameter, word));
}

} // namespace

// The date (%x) and time (%X) are taken once, and ExpandTemplate receives the moment as an
// argument. localtime_r fills the caller's std::tm.
TTemplateMoment CurrentMoment() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {Formatted(local, "%x"), Formatted(local, "%X")};
}

std::string ExpandTemplateText(const TTextEditorTemplate& codeTemplate,
                               const TTemplateContext& context) {
    // Parameters are substituted only when the template has a prompt, so a template without one
    // keeps its $param$ markers as written.
    std::string text = codeTemplate.Text;
    if (codeTemplate.ExpandVariables)
        ReplaceVariables(text, context);
    if (!codeTemplate.ParameterPrompt.empty())
        ReplaceParameters(text, codeTemplate.Parameter);
    return text;
}

void ExpandTemplate(const TTextEditorTemplate& codeTemplate, TTextEditor& editor,
                    const TTemplateMoment& moment) {
    // One repaint and one undo step for the whole expansion.
    editor.Updating([&] {
        editor.InUndoGroup([&] {
            const TTemplateContext context{editor.CaretLine(), editor.CaretColumn(),
                                           editor.File().FileName, &editor.ActiveLanguage(),
                                           moment};
            const std::string text = ExpandTemplateText(codeTemplate, context);
            // SearchText gives a 1-based position, or less than 1 when the mark is absent. Without
            // a mark the whole text is typed and the caret ends after it.
            const int cursor = SearchText(CursorMark, text, 1, 0);
            if (cursor < 1) {
                editor.TypeText(text);
                return;
            }
            // The text before the mark is typed and the caret recorded, then the rest is typed and
            // the caret moved back: for "if ($cursor$)" the caret ends between the parentheses.
            // Only the first mark is removed; a later one is typed as it stands.
            const size_t mark = static_cast<size_t>(cursor - 1);
            editor.TypeText(std::string_view(text).substr(0, mark));
            const int line = editor.CaretLine();
            const int column = editor.CaretColumn();
            editor.TypeText(std::string_view(text).substr(mark + CursorMark.size()));
            editor.PlaceCaret(line, column);
        });
    });
}

} // namespace corvid
