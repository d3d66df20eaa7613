// The user guide that F1 opens, corvidhelp.htm, checked against the command table: a command
// added to a menu without a line in the guide, or given another key, fails here; and against
// the assembler: every mnemonic and directive has its entry in the reference, where F1 leads.
// The guide must also work offline in any browser: its links stay inside the page and lead
// somewhere.

#include "assembler/hc11_assembler.h"
#include "foundation/case_fold.h"
#include "parsing/asm_tokens.h"
#include "workspace/command_table.h"
#include "workspace/languages.h"
#include "workspace/word_hint.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {
namespace {

const std::string HelpFileName = CORVID_SOURCE_DIR "/data/corvidhelp.htm";

std::string ReadFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + fileName);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every capture of the pattern's first group, in order.
std::vector<std::string> Captures(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
         match != std::sregex_iterator(); ++match)
        found.push_back((*match)[1].str());
    return found;
}

std::string WithoutAmpersands(std::string_view caption) {
    std::string text;
    for (const char c : caption)
        if (c != '&')
            text += c;
    return text;
}

// The text a reader sees in a piece of markup: tags dropped, the entities the guide uses
// replaced, every run of white space one blank.
std::string VisibleText(std::string_view markup) {
    static const std::map<std::string, std::string, std::less<>> entities = {
        {"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&hellip;", "..."}};
    std::string text;
    for (size_t index = 0; index < markup.size();) {
        const char c = markup[index];
        if (c == '<') {
            const size_t end = markup.find('>', index);
            index = end == std::string_view::npos ? markup.size() : end + 1;
            continue;
        }
        if (c == '&') {
            const size_t end = markup.find(';', index);
            if (end != std::string_view::npos) {
                const auto entity = entities.find(markup.substr(index, end - index + 1));
                if (entity != entities.end()) {
                    text += entity->second;
                    index = end + 1;
                    continue;
                }
            }
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += c;
        }
        ++index;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The visible text of each cell of each table row.
using TTableRow = std::vector<std::string>;

std::vector<TTableRow> TableRows(const std::string& markup) {
    std::vector<TTableRow> rows;
    for (const std::string& row : Captures(markup, R"(<tr>([\s\S]*?)</tr>)")) {
        TTableRow cells;
        for (const std::string& cell : Captures(row, R"(<t[dh][^>]*>([\s\S]*?)</t[dh]>)"))
            cells.push_back(VisibleText(cell));
        rows.push_back(cells);
    }
    return rows;
}

// The section of each menu carries the id "menu-" and the menu's name in lower case with
// blanks as '-': "menu-file", "menu-project-files".
std::string MenuSectionId(std::string_view menuPath) {
    std::string id = "menu-";
    for (const char c : WithoutAmpersands(menuPath.substr(0, menuPath.find('/'))))
        id += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

// How the guide names a command in the first cell of its menu's table: the submenus below the
// menu, then the caption, as "HC11 > Buffalo > Connect > Comm 1".
std::string GuideName(const TCommandRow& row) {
    std::string name;
    const size_t slash = row.MenuPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rest = row.MenuPath.substr(slash + 1);
        for (size_t next; (next = rest.find('/')) != std::string_view::npos;
             rest = rest.substr(next + 1))
            name += WithoutAmpersands(rest.substr(0, next)) + " > ";
        name += WithoutAmpersands(rest) + " > ";
    }
    return name + WithoutAmpersands(row.Caption);
}

std::string GuideKeys(const TCommandRow& row) {
    std::string keys(row.Shortcut);
    if (!row.AlternateShortcut.empty())
        keys += ", " + std::string(row.AlternateShortcut);
    return keys;
}

class HelpFile : public ::testing::Test {
protected:
    const std::string Text = ReadFile(HelpFileName);

    // The markup from the element with that id to the next heading.
    std::string Section(const std::string& id) const {
        const size_t start = Text.find("id=\"" + id + "\"");
        if (start == std::string::npos)
            return {};
        const size_t end = Text.find("<h", Text.find('>', start));
        return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(HelpFile, EveryLinkStaysInThePageAndLeadsToAnElement) {
    std::set<std::string> ids;
    for (const std::string& id : Captures(Text, R"re(\sid="([^"]*)")re"))
        EXPECT_TRUE(ids.insert(id).second) << "two elements with the id " << id;
    const std::vector<std::string> links = Captures(Text, R"re(\shref="([^"]*)")re");
    EXPECT_GT(links.size(), 50u);
    for (const std::string& link : links) {
        ASSERT_TRUE(link.starts_with("#")) << link << " leads out of the page";
        EXPECT_TRUE(ids.contains(link.substr(1))) << link << " leads nowhere";
    }
}

TEST_F(HelpFile, LoadsNothingFromElsewhere) {
    const char* const outside[] = {"http:", "https:",  "src=",    "<script", "<link",
                                   "url(",  "@import", "<iframe", "<object", "<embed"};
    for (const char* fragment : outside)
        EXPECT_EQ(Text.find(fragment), std::string::npos) << fragment;
}

TEST_F(HelpFile, TheContentsLeadToEveryChapter) {
    const std::vector<std::string> chapters = Captures(Text, R"re(<h2 id="([^"]*)")re");
    EXPECT_EQ(chapters.size(), Captures(Text, R"re(<h2([^>]*)>)re").size())
        << "a chapter without an id";
    const size_t start = Text.find("<nav>");
    const size_t end = Text.find("</nav>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
    const std::string contents = Text.substr(start, end - start);
    for (const std::string& chapter : chapters) {
        if (chapter == "contents")
            continue;
        EXPECT_NE(contents.find("href=\"#" + chapter + "\""), std::string::npos)
            << chapter << " is missing from the contents";
    }
}

TEST_F(HelpFile, EveryCommandIsListedUnderItsMenuWithItsKeys) {
    std::map<std::string, std::vector<TTableRow>> sections; // by id
    int checked = 0;
    for (const TCommandRow& row : CommandTable()) {
        if (row.Kind != TCommandKind::Command)
            continue;
        const std::string name = GuideName(row);
        SCOPED_TRACE(std::string(row.Id) + ": " + name);
        const std::string id = MenuSectionId(row.MenuPath);
        if (!sections.contains(id)) {
            const std::string section = Section(id);
            ASSERT_FALSE(section.empty()) << "no section " << id;
            sections[id] = TableRows(section);
        }
        int listed = 0;
        for (const TTableRow& cells : sections[id]) {
            if (cells.empty() || cells[0] != name)
                continue;
            ++listed;
            ASSERT_GE(cells.size(), 3u) << "command, keys, what it does";
            EXPECT_EQ(cells[1], GuideKeys(row));
            EXPECT_FALSE(cells[2].empty());
        }
        EXPECT_EQ(listed, 1);
        ++checked;
    }
    EXPECT_GT(checked, 140);
}

// The words of the assembler, lower case: its instruction table's mnemonics and its directives.
std::set<std::string> AssemblerWords() {
    std::map<int, std::string> names;
    std::set<std::string> words;
    for (const TParserReservedWord* word : TAsmIdentifierReservedParserObject().Words) {
        names[word->Id] = LowerCase(word->Name);
        if (word->Id >= AsmDirectiveOrg && word->Id <= AsmDirectiveEnd)
            words.insert(LowerCase(word->Name));
    }
    for (const TIns* instruction : THC11Assembler().Instructions)
        words.insert(names.at(instruction->Mnemonic));
    return words;
}

// F1 on an instruction or directive opens the guide at its entry: every word the assembler
// knows has one, under the anchor F1 goes to and naming the word; and the words F1 and the
// hint take for instructions are exactly these.
TEST_F(HelpFile, TheReferenceHasAnEntryForEveryMnemonicAndDirective) {
    const std::set<std::string> words = AssemblerWords();
    ASSERT_EQ(words.size(), 146u + 7u);
    for (const std::string& word : words) {
        const std::string entry =
            "<td id=\"" + ReferenceAnchor(word) + "\"><code>" + UpperCase(word) + "</code></td>";
        EXPECT_NE(Text.find(entry), std::string::npos) << "no entry for " << word;
    }
    const TLanguageTable languages(nullptr);
    const std::vector<std::string>& instructions = languages.ForFile("prog.asm")->Instructions;
    EXPECT_EQ(std::set<std::string>(instructions.begin(), instructions.end()), words);
}

} // namespace
} // namespace corvid
