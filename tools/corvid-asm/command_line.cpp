/*
 * Holds the text shown for --help and turns the program's arguments into a TAsmCommandLine,
 * reading them left to right. A flag sets its boolean, and an option that takes a value consumes
 * the argument after it through one shared helper. Any other word beginning with '-' is refused,
 * except "-" alone, and the first remaining word becomes the source file. A second source word, a
 * bad tab size, a missing value, or no source without --help or --version stops parsing: nothing
 * is returned and the error text is set.
 */
#include "command_line.h"

#include <charconv>

namespace corvid {

const char* const AsmUsageText =
    R"(Usage: corvid-asm [OPTIONS] FILE.asm

Assembles 68HC11 source into a Motorola S19 file, exactly as Corvid's IDE does. FILE '-'
reads the source from standard input (its S19 then goes to standard output).

Options:
  -o, --output FILE     write the S19 file here (default: beside the source, named after
                        the source up to its first '.', with the extension .s19); '-' writes
                        it to standard output. A plain file is replaced only once the new one
                        is complete; a device, FIFO or terminal is written as it is. A failed
                        assembly or a source without code writes none (nothing at all to
                        standard output), and removes an S19 file left under that name by an
                        earlier build.
  -l, --listing FILE    write the listing (source with addresses and code, and the label
                        section) to FILE; '-' writes it to standard output
      --line-map FILE   write one line per statement that produced code, in the form build
                        scripts report addresses: "0012 F800  86 05" (source line, address,
                        code bytes); '-' writes to standard output
      --compat          compatibility mode, for sources written for the Motorola-style
                        assemblers: one statement per line, whose operand field ends at
                        the first blank (the rest is a comment); their directives, number
                        forms, 6800 mnemonics and conditional assembly; the bit operations
                        also take the comma form: BRCLR 0,X,#$01,LOOP. Whatever cannot be
                        assembled exactly is an error
      --case-sensitive  labels that differ only in case are different labels
      --tab-size N      spaces per tab when reading the source (default 2, as the editor);
                        message columns count in these spaces; 1 counts a tab as one column
  -I, --include DIR     look for INCLUDE files in DIR after the including file's directory;
                        may be given more than once, the directories tried in turn
  -h, --help            show this text
      --version         show the version

No output may be the source file itself, and only one output may go to standard output.

Messages go to standard error as FILE:LINE:COLUMN: followed by the assembler's text, which
starts with its category ("Error:", "Warning:", "Hint:", "Unsupported:" or "EVIL:"), one
whole line at a time; a source from standard input is named <stdin>.

Exit status: 0 when no error was raised (warnings and hints allowed), 1 when the assembly
failed, 2 on a usage or file error.
)";

namespace {

// Succeeds only when from_chars consumes the whole text and the value is within 1 to 16: "4" gives
// 4, while "4x", "" and "17" fail.
bool ParseTabSize(const std::string& text, int& tabSize) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), tabSize);
    return problem == std::errc() && end == text.data() + text.size() && tabSize >= 1 &&
           tabSize <= 16;
}

} // namespace

std::optional<TAsmCommandLine> ParseAsmCommandLine(const std::vector<std::string>& arguments,
                                                   std::string& error) {
    TAsmCommandLine line;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Captures index by reference, so taking the value advances the outer loop past it. Given
        // {"-o"} alone, it sets "option -o needs a value" and the parse fails.
        const auto value = [&](std::string& target) {
            if (index + 1 >= arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            target = arguments[++index];
            return true;
        };
        if (argument == "-h" || argument == "--help") {
            line.ShowHelp = true;
        } else if (argument == "--version") {
            line.ShowVersion = true;
        } else if (argument == "--compat") {
            line.CompatibilityMode = true;
        } else if (argument == "--case-sensitive") {
            line.CaseSensitiveSymbols = true;
        } else if (argument == "-o" || argument == "--output") {
            if (!value(line.OutputFile))
                return std::nullopt;
        } else if (argument == "-l" || argument == "--listing") {
            if (!value(line.ListingFile))
                return std::nullopt;
        } else if (argument == "-I" || argument == "--include") {
            // Each -I appends an empty entry, and the value then fills it, so the directories keep
            // their order on the command line; on failure the whole result is dropped.
            if (!value(line.IncludeDirectories.emplace_back()))
                return std::nullopt;
        } else if (argument == "--line-map") {
            if (!value(line.LineMapFile))
                return std::nullopt;
        } else if (argument == "--tab-size") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            if (!ParseTabSize(text, line.TabSize)) {
                error = "--tab-size needs a number from 1 to 16, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (!line.SourceFile.empty()) {
            error = "only one source file can be assembled at a time";
            return std::nullopt;
        } else {
            line.SourceFile = argument;
        }
    }
    // With --help or --version no source is needed, but every argument was still checked, so
    // "--help --bogus" is still an error.
    if (line.SourceFile.empty() && !line.ShowHelp && !line.ShowVersion) {
        error = "no source file given";
        return std::nullopt;
    }
    return line;
}

} // namespace corvid
