#include "foundation/case_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace corvid {
namespace {

// Every byte value, at every place within and after the eight-byte steps of the fold.
TEST(CaseFoldTest, UpperCaseFoldsOnlyTheAsciiLettersOfEveryByteValue) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    for (size_t shift = 0; shift < 9; ++shift) {
        const std::string text = std::string(shift, 'q') + all;
        const std::string folded = UpperCase(text);
        ASSERT_EQ(folded.size(), text.size());
        for (size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(folded[i], UpCase(text[i]))
                << "byte " << int(static_cast<unsigned char>(text[i])) << " at " << i;
    }
    EXPECT_EQ(UpperCase("ldaa #$1f ; Zz{}`@"), "LDAA #$1F ; ZZ{}`@");
    EXPECT_EQ(LowerCase("LDAA #$1F"), "ldaa #$1f");
}

} // namespace
} // namespace corvid
