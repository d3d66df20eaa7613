/*
 * Builds the editor's language table: four languages, each a name, a ';'-separated mask list and a
 * TTextEditorMultiFileInfo filled with comment, block, string, number and reserved-word settings,
 * and, for C++ and HC11, a token parser. The constructor adds the languages in the order ForFile
 * tries them, with the "*.*" language last, and keeps the HC11 one as Assembly for ForBuffer.
 * Attach points a buffer at the matched language's settings and at the table's single shared
 * highlighter, then rescans the buffer. OpenFilter joins the Extensions into one pipe-separated
 * filter string.
 */
#include "workspace/languages.h"

#include "editor/editor_file_parser.h"
#include "editor/text_editor_file.h"
#include "foundation/file_names.h"
#include "foundation/text_search.h"
#include "parsing/asm_tokens.h"
#include "parsing/c_tokens.h"

#include <algorithm>
#include <initializer_list>

namespace corvid {

namespace {

constexpr TColourPair WhiteOnNavy{WhiteColor, NavyColor};
constexpr TColourPair AquaOnNavy{AquaColor, NavyColor};

// Sets the single reserved-word colour slot of the settings, so a later call replaces an earlier
// one's colours, then adds each word.
void AddWords(TTextEditorMultiFileInfo& settings, TColourPair colours,
              std::initializer_list<const char*> words) {
    settings.Colors[ccReservedWord] = colours;
    for (const char* word : words)
        settings.AddReservedWord(word);
}

// Digits plus the hex letters in both cases; withX also admits 'X' and 'x', so a C-style "0x1F"
// stays inside one number. The C++ and Default languages pass true; Pascal and HC11 pass false.
TCharSet NumberCharacters(bool withX) {
    TCharSet set = TCharSet::Digits();
    set.AddRange('A', 'F');
    set.AddRange('a', 'f');
    if (withX)
        set.Add("Xx");
    return set;
}

// Used as Digits for Pascal, HC11 and Default, where '$' may appear in number text alongside the
// digits.
TCharSet DigitsAndDollar() {
    TCharSet set = TCharSet::Digits();
    set.Add('$');
    return set;
}

// The C++ token parser: whitespace skipping first, then identifiers and reserved words, symbols,
// numbers, strings and comments, in the order they are added.
std::unique_ptr<TEditorFileParser> CSymbolScanner() {
    auto parser = std::make_unique<TEditorFileParser>();
    parser->ParserObjects.Add(new TSkipWhitespaceParserObject);
    parser->ParserObjects.Add(new TCIdentifierReservedParserObject);
    parser->ParserObjects.Add(new TCSymbolParserObject);
    parser->ParserObjects.Add(new TCNumberParserObject);
    parser->ParserObjects.Add(new TCStringParserObject);
    parser->ParserObjects.Add(new TCCommentParserObject);
    return parser;
}

// The HC11 token parser reuses the C number object and has no string or symbol object.
std::unique_ptr<TEditorFileParser> AsmSymbolScanner() {
    auto parser = std::make_unique<TEditorFileParser>();
    parser->ParserObjects.Add(new TSkipWhitespaceParserObject);
    parser->ParserObjects.Add(new TAsmIdentifierReservedParserObject);
    parser->ParserObjects.Add(new TCNumberParserObject);
    parser->ParserObjects.Add(new TAsmCommentParserObject);
    return parser;
}

// Returns a new language that no one owns until it is added to Languages. Every language shares
// the same identifier-start and word-character sets.
TLanguage* NewLanguage(const char* name, const char* masks) {
    auto* language = new TLanguage;
    language->Name = name;
    language->FileMasks = masks;
    language->Settings.IdentifierStarts = TCharSet::IdentifierStarts();
    language->Settings.WordCharacters = TCharSet::WordCharacters();
    return language;
}

// Besides C and C++ sources, the masks also cover several other extensions, so those files are
// coloured as C++ too. Only this language sets CaseSensitive; the preprocessor words are stored
// with their leading '#'.
TLanguage* CppLanguage(TTextEditorReservedWordList* extraWords) {
    TLanguage* language =
        NewLanguage("C++", "*.cpp;*.c;*.hpp;*.h;*.twk;*.cmd;*.cas;*.pat;*.lnk;*.mak");
    TTextEditorMultiFileInfo& settings = language->Settings;
    settings.BlockStart = "{";
    settings.BlockEnd = "}";
    settings.LineCommentStart = {"//", ""};
    settings.BlockCommentStart = {"/*", ""};
    settings.BlockCommentEnd = {"*/", ""};
    settings.StringQuote = '"';
    settings.StringEscape = '\\';
    settings.CaseSensitive = true;
    settings.ExtraWords = extraWords;
    settings.Digits = TCharSet::Digits();
    settings.NumberCharacters = NumberCharacters(true);
    AddWords(settings, AquaOnNavy,
             {"#define", "#undef", "#include", "#if", "#ifdef", "#ifndef", "#else", "#elif",
              "#endif", "#error", "#line", "#pragma"});
    AddWords(settings, WhiteOnNavy,
             {"asm",    "auto",     "break",    "case",   "catch",    "char",    "class",
              "const",  "continue", "default",  "delete", "do",       "double",  "else",
              "enum",   "extern",   "float",    "for",    "friend",   "goto",    "if",
              "inline", "int",      "long",     "new",    "operator", "private", "protected",
              "public", "register", "return",   "short",  "signed",   "sizeof",  "static",
              "struct", "switch",   "template", "this",   "throw",    "try",     "typedef",
              "union",  "unsigned", "virtual",  "void",   "volatile", "while"});
    settings.Parser = CSymbolScanner();
    return language;
}

// Pascal gets no ExtraWords and no Parser. "''" marks a quote doubled inside a string, and '#'
// prefixes a character constant such as #13.
TLanguage* PascalLanguage() {
    TLanguage* language = NewLanguage("Pascal", "*.pas");
    TTextEditorMultiFileInfo& settings = language->Settings;
    settings.BlockStart = "begin";
    settings.BlockEnd = "end";
    settings.LineCommentStart = {"//", ""};
    settings.BlockCommentStart = {"{", "(*"};
    settings.BlockCommentEnd = {"}", "*)"};
    settings.InStringSequence = "''";
    settings.StringQuote = '\'';
    settings.ConstantPrefix = '#';
    settings.Digits = DigitsAndDollar();
    settings.NumberCharacters = NumberCharacters(false);
    AddWords(settings, WhiteOnNavy,
             {"and",
              "array",
              "as",
              "asm",
              "begin",
              "case",
              "class",
              "const",
              "constructor",
              "destructor",
              "dispinterface",
              "div",
              "do",
              "downto",
              "else",
              "end",
              "except",
              "exports",
              "file",
              "finalization",
              "finally",
              "for",
              "function",
              "goto",
              "if",
              "implementation",
              "in",
              "inherited",
              "initialization",
              "inline",
              "interface",
              "is",
              "label",
              "library",
              "mod",
              "nil",
              "not",
              "object",
              "of",
              "or",
              "out",
              "packed",
              "procedure",
              "program",
              "property",
              "raise",
              "record",
              "repeat",
              "resourcestring",
              "set",
              "shl",
              "shr",
              "string",
              "stringresource",
              "then",
              "threadvar",
              "to",
              "try",
              "type",
              "unit",
              "until",
              "uses",
              "var",
              "while",
              "with",
              "xor"});
    return language;
}

TLanguage* Hc11Language(TTextEditorReservedWordList* extraWords) {
    TLanguage* language = NewLanguage("HC11", "*.asm");
    TTextEditorMultiFileInfo& settings = language->Settings;
    // Each LineCommentColumn entry pairs with the start at the same index: '*' gets column 1 and
    // ';' gets 0.
    settings.LineCommentStart = {"*", ";"};
    settings.LineCommentColumn = {1, 0};
    settings.BlockCommentStart = {"{", "/*"};
    settings.BlockCommentEnd = {"}", "*/"};
    settings.StringQuote = '\'';
    settings.ExtraWords = extraWords;
    settings.Digits = DigitsAndDollar();
    settings.NumberCharacters = NumberCharacters(false);
    settings.Colors[ccReservedWord] = WhiteOnNavy;
    settings.AddReservedWord("rmb");
    // Every mnemonic of the assembler, in its word table's order; they and the directives are
    // what the help explains.
    const TAsmIdentifierReservedParserObject words;
    for (const TParserReservedWord* word : words.Words) {
        // Mnemonics are both coloured and listed; directives between AsmDirectiveOrg and
        // AsmDirectiveEnd are only listed, and any other word is neither.
        const bool mnemonic = word->Id >= AsmFirstMnemonic && word->Id <= AsmLastMnemonic;
        if (mnemonic)
            settings.AddReservedWord(LowerCase(word->Name));
        if (mnemonic || (word->Id >= AsmDirectiveOrg && word->Id <= AsmDirectiveEnd))
            language->Instructions.push_back(LowerCase(word->Name));
    }
    // IsInstruction relies on a binary search, so the names must be sorted here whatever order the
    // word table holds them in.
    std::sort(language->Instructions.begin(), language->Instructions.end());
    settings.Parser = AsmSymbolScanner();
    return language;
}

// No reserved words and no parser; "rem" is a second line-comment start beside "//".
TLanguage* DefaultLanguage() {
    TLanguage* language = NewLanguage("Default", "*.*");
    TTextEditorMultiFileInfo& settings = language->Settings;
    settings.LineCommentStart = {"//", "rem"};
    settings.Digits = DigitsAndDollar();
    settings.NumberCharacters = NumberCharacters(true);
    return language;
}

} // namespace

// The word is lower-cased to match the lower-case entries, so one written in capitals finds its
// entry. Languages other than HC11 have empty Instructions and always answer false.
bool TLanguage::IsInstruction(std::string_view word) const {
    return std::binary_search(Instructions.begin(), Instructions.end(), LowerCase(word));
}

// Assembly is taken before it is handed to Languages, which then owns it. "Default" is added last
// because ForFile returns the first language that matches.
TLanguageTable::TLanguageTable(TTextEditorReservedWordList* extraWords) {
    Languages.Add(CppLanguage(extraWords));
    Languages.Add(PascalLanguage());
    Assembly = Hc11Language(extraWords);
    Languages.Add(Assembly);
    Languages.Add(DefaultLanguage());
    Extensions.Add(new TExtension{"Source Files", "*.asm"});
    Extensions.Add(new TExtension{"Text Files", "*.txt"});
    Extensions.Add(new TExtension{"All Files", "*.*"});
}

// Disabled languages are skipped, and only a MatchesMaskList result of exactly 1 counts as a
// match. Returns nullptr when nothing matches.
TLanguage* TLanguageTable::ForFile(std::string_view fileName) const {
    for (TLanguage* language : Languages)
        if (language->Enabled && MatchesMaskList(fileName, language->FileMasks) == 1)
            return language;
    return nullptr;
}

// An unnamed buffer gets Assembly whether or not that language is Enabled; a named one may get
// nullptr from ForFile.
const TLanguage* TLanguageTable::ForBuffer(const TTextEditorFile& buffer) const {
    return buffer.FileName.empty() ? Assembly : ForFile(buffer.FileName);
}

// Language and Highlighter are both set, or both null when no language matches; the rescan runs
// only when a language was found.
void TLanguageTable::Attach(TTextEditorFile& buffer) {
    TLanguage* language = ForFile(buffer.FileName);
    buffer.Language = language ? &language->Settings : nullptr;
    buffer.Highlighter = language ? &Highlighter : nullptr;
    if (buffer.Highlighter)
        buffer.Highlighter->RescanAll(buffer);
}

// Each entry adds, for example, "Text Files (*.txt)|*.txt|", so the string ends with '|'.
std::string TLanguageTable::OpenFilter() const {
    std::string filter;
    for (const TExtension* extension : Extensions)
        filter += extension->Description + " (" + extension->Mask + ")|" + extension->Mask + "|";
    return filter;
}

} // namespace corvid
