#include "hosts/messages.h"
#include "hosts/host_help.h"
#include "hosts/host_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(Messages, FormatFillsInOrderAndByPosition) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* want;
    };
    const Case cases[] = {
        {"cannot write %s: %s", {"a.png", "No space"}, "cannot write a.png: No space"},
        {"%2$s を %1$s に", {"out.png", "画面"}, "画面 を out.png に"},  // a translation's own order
        {"100%% of %s", {"it"}, "100% of it"},
        {"%s and %s", {"one"}, "one and "},           // a missing argument is nothing
        {"%d and %x stay", {"q"}, "%d and %x stay"},  // only %s is a place
        {"ends in %", {}, "ends in %"},
        {"%1$s%1$s", {"ab"}, "abab"},
    };
    for (const Case& c : cases) { EXPECT_EQ(hosts::Format(c.pattern, c.args), c.want) << c.pattern; }
}

TEST(Messages, EnglishBeforeTheCatalogueIsOpened) {
    // The tests never open the catalogue: every message is the English text.
    EXPECT_STREQ(hosts::Tr("no such day"), "no such day");
}

// Every option's text starts in one column; a text of two lines goes on in
// that column.
TEST(Messages, HelpTextsInOneColumnWithinEightyColumns) {
    std::istringstream help(hosts::HelpText());
    std::string line;
    int rows = 0, continued = 0;
    bool textOnNextLine = false;   // a long option stands alone above its text
    while (std::getline(help, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        if (textOnNextLine) {
            EXPECT_EQ(line.find_first_not_of(' '), 27u) << line;
            textOnNextLine = false;
        }
        if (line.rfind("  --", 0) == 0) {
            ++rows;
            const std::size_t gap = line.find("  ", 2);
            if (gap == std::string::npos) {
                EXPECT_GT(line.size() + 2, 27u) << line;
                textOnNextLine = true;
                continue;
            }
            EXPECT_EQ(line.find_first_not_of(' ', gap), 27u) << line;
        } else if (line.rfind(std::string(27, ' '), 0) == 0) {
            ++continued;
            EXPECT_NE(line[27], ' ') << line;
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(continued, 0);  // --printer's second line
}

}  // namespace
