#include "workspace/search_path.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

struct TAdviceCase {
    const char* SearchPath;
    std::vector<std::string> Advice;
};

// The mistakes users make: a bare "." or directory name with no ";" is no prefix at all, and a
// prefix without its final "/" is glued to the file name.
TEST(SearchPathTest, AdviceNamesWhereQuickOpenLooksAndWhatWillNotWork) {
    const TAdviceCase cases[] = {
        {"", {"Looks in: nothing"}},
        {".", {"Looks in: nothing", "\".\" is not looked in: end it with \";\""}},
        {"include", {"Looks in: nothing", "\"include\" is not looked in: end it with \";\""}},
        {"/usr/share/hc11/;./lib/;", {"Looks in: \"/usr/share/hc11/\", \"./lib/\""}},
        {"lib;src/",
         {"Looks in: \"lib\"",
          "\"lib\" is put before the name as it stands: end a directory with \"/\", as in "
          "\"lib/;\"",
          "\"src/\" is not looked in: end it with \";\""}},
    };
    for (const TAdviceCase& test : cases)
        EXPECT_EQ(SearchPathAdvice(test.SearchPath), test.Advice) << test.SearchPath;
}

TEST(SearchPathTest, PrefixesEndAtEachSemicolon) {
    EXPECT_EQ(SearchPathPrefixes("a/;;b/;c/"), (std::vector<std::string>{"a/", "", "b/"}));
}

} // namespace
} // namespace corvid
