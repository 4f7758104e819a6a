// The tag scanner through its exported operations.
#include "vornapi/vornapi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The ids 36 and 43 both stand for the library tag; 47 stands for a CDATA section rather than a
// named tag, which changes some statuses. The tests also try 48, one past it, and -1.
constexpr int kVersion = 4, kModel = 2, kDesignLang = 14, kInstance = 15, kLibrary = 43,
              kStructLibrary = 36, kCData = 47;

// An absent text shows as an empty string here, so the status has to tell a failed scan from an
// empty element.
struct Content {
    int status;
    std::string text;
};

// The content of the first element of id in the whole of text.
Content contentOf(int id, const std::string &text) {
    char *content = nullptr;
    // The range is half open: its end is one past the last character. The content comes back in a
    // buffer that the caller frees, and a content left null is fine for free too.
    const int rc = vorn_parse_tag_info(id, text.c_str(), text.c_str() + text.size(), &content);
    Content result{rc, content ? content : ""};
    std::free(content);
    return result;
}

// Offset of pos in text, or -1 when pos lies outside.
long offsetIn(const std::string &text, const char *pos) {
    // A position equal to the end is accepted and gives text.size(); what lies beyond it or before
    // the text, or is null, becomes -1.
    if (!pos || pos < text.c_str() || pos > text.c_str() + text.size())
        return -1;
    return pos - text.c_str();
}

// The rows pin down the scan's rules: blanks are allowed around a tag's name, names are
// case-sensitive, and a missing start or end tag gives status 2.
TEST(TagScanner, ContentOfPlainTags) {
    // Nesting is not followed: the first end tag closes the element, so the nested row stops at
    // the inner b. A comment before the element is skipped, while one inside it hides the end tag
    // it holds but stays in the content. An unclosed comment gives 1, not 2. Trimming drops
    // spaces, tabs and newlines but not a carriage return, which is why one row keeps its \r.
    struct Case {
        const char *text;
        int status;
        const char *content;
    } cases[] = {
        {"<version>  1.0  </version>", 0, "1.0"},
        {"<version></version>", 0, ""},
        {"<version> \t\n  \t</version>", 0, ""},
        {"< version >1.0</ version >", 0, "1.0"},
        {"<\tversion\n>x</version>", 0, "x"},
        {"<Version>x</Version>", 2, ""},
        {"<version>x", 2, ""},
        {"<author>x</author>", 2, ""},
        {"<!-- c --><version>2</version>", 0, "2"},
        {"<!-- <version>1</version> --><version>2</version>", 0, "2"},
        {"<version>a<!-- </version> -->b</version>", 0, "a<!-- </version> -->b"},
        {"<!-- never closed <version>1</version>", 1, ""},
        {"<version>1.0\r\n</version>", 0, "1.0\r"},
        {"<model>a<model>b</model>c</model>", 0, "a<model>b"},
        {"<model_name> m </model_name><model> x </model>", 0, "x"},
    };
    for (const Case &c : cases) {
        // A text that mentions model anywhere is scanned for the model tag, the others for
        // version. The model_name row thus shows that a longer tag name beginning with model is
        // not taken for it.
        const int id = std::string(c.text).find("model") != std::string::npos ? kModel : kVersion;
        const Content got = contentOf(id, c.text);
        EXPECT_EQ(got.status, c.status) << c.text;
        EXPECT_EQ(got.text, c.content) << c.text;
    }
}

// End positions are inclusive: in this text the start tag covers 3 to 11, the content 12 to 13 and
// the end tag 14 to 23, so an epos operation gives the > itself or the last content character, not
// one past it.
TEST(TagScanner, PositionsOfAnElement) {
    const std::string text = "<a><version>12</version></a>";
    const char *b = text.c_str();
    const char *e = b + text.size();
    const char *pos = nullptr;
    ASSERT_EQ(vorn_parse_spos_tag_start(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 3);
    ASSERT_EQ(vorn_parse_epos_tag_start(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 11);
    ASSERT_EQ(vorn_parse_spos_tag_info(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 12);
    ASSERT_EQ(vorn_parse_epos_tag_info(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 13);
    ASSERT_EQ(vorn_parse_spos_tag_end(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 14);
    ASSERT_EQ(vorn_parse_epos_tag_end(kVersion, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 23);
    const char *first = nullptr;
    const char *last = nullptr;
    ASSERT_EQ(vorn_parse_pos_tag_info(kVersion, b, e, &first, &last), 0);
    EXPECT_EQ(offsetIn(text, first), 12);
    EXPECT_EQ(offsetIn(text, last), 13);
}

TEST(TagScanner, EndTagAtTheRangeEnd) {
    const std::string text = "x</version>";
    const char *b = text.c_str();
    const char *pos = nullptr;
    // The character at end is never looked at: the end tag must end before it.
    EXPECT_EQ(vorn_parse_spos_tag_end(kVersion, b, b + text.size(), &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 1);
    // The end tag covers offsets 1 to 10 of the 11 characters, so it is found with the end at 11
    // and lost with the end at 10, which cuts off its >.
    EXPECT_EQ(vorn_parse_spos_tag_end(kVersion, b, b + text.size() - 1, &pos), 2);
    EXPECT_EQ(vorn_parse_spos_tag_end(kVersion, b, b + 1, &pos), 2);
    // A start tag must lie wholly before end.
    const std::string start = "<version>";
    // The tag is 9 characters long: an end at 8 hides the closing >, an end at 9 takes it in.
    EXPECT_EQ(vorn_parse_epos_tag_start(kVersion, start.c_str(), start.c_str() + 8, &pos), 2);
    EXPECT_EQ(vorn_parse_epos_tag_start(kVersion, start.c_str(), start.c_str() + 9, &pos), 0);
}

// The same absent tag gives 1 from the search for its first character and 2 from the search for
// its last, so codes cannot be compared across operations. A CDATA section gives 2 where a named
// tag gives 1; the ids 48 and -1 and an empty range give 1.
TEST(TagScanner, MissingStartTagStatusByOperation) {
    const std::string text = "<author>x</author>";
    const char *b = text.c_str();
    const char *e = b + text.size();
    const char *pos = nullptr;
    EXPECT_EQ(vorn_parse_spos_tag_start(kVersion, b, e, &pos), 1);
    EXPECT_EQ(vorn_parse_epos_tag_start(kVersion, b, e, &pos), 2);
    EXPECT_EQ(vorn_parse_spos_tag_start(kCData, b, e, &pos), 2);
    EXPECT_EQ(vorn_parse_spos_tag_start(48, b, e, &pos), 1);
    EXPECT_EQ(vorn_parse_spos_tag_start(-1, b, e, &pos), 1);
    EXPECT_EQ(vorn_parse_spos_tag_attr(kVersion, b, e, &pos), 1);
    EXPECT_EQ(vorn_parse_spos_tag_start(kVersion, b, b, &pos), 1);
}

TEST(TagScanner, SecondElementFromTheEndOfTheFirst) {
    const std::string text = "<model> first </model>\n<model> second </model>\n";
    const char *b = text.c_str();
    const char *e = b + text.size();
    char *content = nullptr;
    const char *next = nullptr;
    ASSERT_EQ(vorn_parse_tag_einfo(kModel, b, e, &content, &next), 0);
    EXPECT_STREQ(content, "first");
    // The next position is the < of the first element's end tag, not the character after the
    // element. A scan can still go on from there, since an end tag is not taken for a start tag.
    EXPECT_EQ(offsetIn(text, next), 14);
    // A successful call hands over a new buffer, so the old one is freed before content is
    // overwritten.
    std::free(content);
    ASSERT_EQ(vorn_parse_tag_einfo(kModel, next, e, &content, &next), 0);
    EXPECT_STREQ(content, "second");
    std::free(content);
    const char *endOfFirst = nullptr;
    ASSERT_EQ(vorn_parse_epos_tag_end(kModel, b, e, &endOfFirst), 0);
    // This is the closing > of the first element, so the scan that starts here begins on a stray >
    // and passes over it to the second element.
    EXPECT_EQ(offsetIn(text, endOfFirst), 21);
    ASSERT_EQ(vorn_parse_tag_info(kModel, endOfFirst, e, &content), 0);
    EXPECT_STREQ(content, "second");
    std::free(content);
    // A failed scan hands back its begin as the next position.
    content = nullptr;
    EXPECT_EQ(vorn_parse_tag_einfo(kVersion, b + 3, e, &content, &next), 2);
    EXPECT_EQ(next, b + 3);
    EXPECT_EQ(content, nullptr);
}

TEST(TagScanner, AttributeTags) {
    // The character just before the > is dropped as the closing quote: in the second row that is
    // the blank, so the quote stays in the value. Several spaces after the tag's name are skipped,
    // but a tab there gives 2. A missing attribute or an unquoted value gives 1, and an empty
    // value is accepted.
    struct Case {
        const char *text;
        int status;
        const char *key;
        const char *value;
    } cases[] = {
        {"<library name=\"std\"> x </library>", 0, "name", "std"},
        {"<library name=\"std\" > x </library>", 0, "name", "std\""},
        {"<library  name=\"a b\">", 0, "name", "a b"},
        {"<library\tname=\"std\"> x </library>", 2, "", ""},
        {"<library> x </library>", 1, "", ""},
        {"<library name=std> x </library>", 1, "", ""},
        {"<library id=\"\">", 0, "id", ""},
    };
    for (const Case &c : cases) {
        const std::string text = c.text;
        char *key = nullptr;
        char *value = nullptr;
        const int rc =
            vorn_parse_tag_attr(kLibrary, text.c_str(), text.c_str() + text.size(), &key, &value);
        EXPECT_EQ(rc, c.status) << c.text;
        // Null and empty count as the same here, so a failing row does not tell whether the
        // outputs were left untouched.
        EXPECT_STREQ(key ? key : "", c.key) << c.text;
        EXPECT_STREQ(value ? value : "", c.value) << c.text;
        std::free(key);
        std::free(value);
    }
    // The structure file's id names the same tag.
    const std::string text = "<library name=\"std\"> <class name=\"alu\"> </class> </library>";
    char *value = nullptr;
    // A null key pointer is allowed when just the value is wanted.
    ASSERT_EQ(vorn_parse_tag_attr(kStructLibrary, text.c_str(), text.c_str() + text.size(), nullptr,
                                  &value),
              0);
    EXPECT_STREQ(value, "std");
    std::free(value);
    EXPECT_EQ(contentOf(kLibrary, text).text, "<class name=\"alu\"> </class>");
    // Attribute positions: first character after the name, character before ">".
    const std::string spaced = "<library  name=\"std\">";
    const char *pos = nullptr;
    ASSERT_EQ(
        vorn_parse_spos_tag_attr(kLibrary, spaced.c_str(), spaced.c_str() + spaced.size(), &pos),
        0);
    // The blanks at 8 and 9 are skipped, so the attribute begins with the n at 10 and ends with
    // its closing quote at 19, the > being at 20.
    EXPECT_EQ(offsetIn(spaced, pos), 10);
    ASSERT_EQ(
        vorn_parse_epos_tag_attr(kLibrary, spaced.c_str(), spaced.c_str() + spaced.size(), &pos),
        0);
    EXPECT_EQ(offsetIn(spaced, pos), 19);
    EXPECT_EQ(vorn_parse_tag_attr(kVersion, spaced.c_str(), spaced.c_str() + spaced.size(), nullptr,
                                  nullptr),
              1);
}

TEST(TagScanner, CDataSections) {
    // Blanks around the word CDATA are accepted. The first ]]> closes the section, so the second
    // one belongs to the instance's content, which keeps the section's markup as it stands.
    const std::string text = "<instance><![ CDATA [ x < y ]]> z]]></instance>";
    const char *b = text.c_str();
    const char *e = b + text.size();
    EXPECT_EQ(contentOf(kCData, text).text, "x < y");
    const char *pos = nullptr;
    ASSERT_EQ(vorn_parse_spos_tag_start(kCData, b, e, &pos), 0);
    // The opening runs from the < at 10 to the second [ at 20, the close from the first ] at 28 to
    // the > at 30; both ends are inclusive, as for tags.
    EXPECT_EQ(offsetIn(text, pos), 10);
    ASSERT_EQ(vorn_parse_epos_tag_start(kCData, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 20);
    ASSERT_EQ(vorn_parse_spos_tag_end(kCData, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 28);
    ASSERT_EQ(vorn_parse_epos_tag_end(kCData, b, e, &pos), 0);
    EXPECT_EQ(offsetIn(text, pos), 30);
    // The section's close is looked for inside the range only.
    char *content = nullptr;
    // An end at 30 leaves out the > at offset 30, so the close is incomplete; 31 takes it in.
    EXPECT_EQ(vorn_parse_tag_info(kCData, b, b + 30, &content), 2);
    ASSERT_EQ(vorn_parse_tag_info(kCData, b, b + 31, &content), 0);
    EXPECT_STREQ(content, "x < y");
    std::free(content);
    EXPECT_EQ(contentOf(kCData, "<![CDATA[ open").status, 2);
    EXPECT_EQ(contentOf(kInstance, text).text, "<![ CDATA [ x < y ]]> z]]>");
}

// Every operation on a range that is not terminated: the text sits at the very end of a heap
// block, so that a read at or past end is caught by AddressSanitizer. Each text is cut at
// every length and must end its scan inside the range.
TEST(TagScanner, ReadsStayInsideTheRange) {
    const std::vector<std::string> texts = {
        "<model><version> 1.0 </version></model>",
        "<!-- open <version>x</version> --",
        "<instance><![CDATA[ x ]]></instance>",
        "<instance><![CDATA[ x ]",
        "<library name=\"std\"><class name=\"c\">m</class></library>",
        "<est_type name=\"timing\"><est_index name=\"delay\"></est_index></est_type>",
        "<design_lang>vhdl</design_lang><design_lang>Verilog</design_lang><",
        "x</version",
    };
    const int ids[] = {kVersion, kModel, kDesignLang, kInstance, kLibrary, kStructLibrary, kCData};
    for (const std::string &text : texts) {
        // Length 0 gives an empty range, whose begin and end may both be null; the last length
        // gives the complete text.
        for (size_t length = 0; length <= text.size(); ++length) {
            std::vector<char> block(text.begin(), text.begin() + static_cast<long>(length));
            // Spare capacity could let a read past the end land in memory the block still owns,
            // unnoticed; this asks the vector to give it up.
            block.shrink_to_fit();
            const char *b = block.data();
            const char *e = b + block.size();
            for (const int id : ids) {
                const char *pos = nullptr;
                const char *last = nullptr;
                char *content = nullptr;
                char *key = nullptr;
                // No status is compared in this loop: a cut text may well fail its scan, and what
                // counts is that no call reads outside the block.
                vorn_parse_spos_tag_start(id, b, e, &pos);
                vorn_parse_epos_tag_start(id, b, e, &pos);
                vorn_parse_spos_tag_end(id, b, e, &pos);
                vorn_parse_epos_tag_end(id, b, e, &pos);
                vorn_parse_pos_tag_info(id, b, e, &pos, &last);
                vorn_parse_spos_tag_attr(id, b, e, &pos);
                vorn_parse_epos_tag_attr(id, b, e, &pos);
                if (vorn_parse_tag_info(id, b, e, &content) == 0)
                    std::free(content);
                // The buffer may just have been freed, and a later call that fails could leave the
                // stale pointer in place.
                content = nullptr;
                if (vorn_parse_tag_einfo(id, b, e, &content, &pos) == 0)
                    std::free(content);
                content = nullptr;
                // Success hands over two buffers, the key and the value, and both are the caller's
                // to free.
                if (vorn_parse_tag_attr(id, b, e, &key, &content) == 0) {
                    std::free(key);
                    std::free(content);
                }
                vorn_node *list = nullptr;
                // The list starts null for each id and is freed whatever the status, so a call
                // that builds nothing passes null to the freeing function.
                vorn_parse_get_list(id, b, e, &list);
                vorn_common_free_data(list);
                vorn_parse_check_over_entry(id, "vhdl", b, e);
                vorn_parse_check_over_entry2(id, "std", b, e);
            }
            const char *spos = nullptr;
            const char *epos = nullptr;
            vorn_parse_get_est_type("timing", b, e, &spos, &epos);
        }
    }
    // A whole element at the end of an unterminated block is still found.
    const std::string whole = "<design_lang>vhdl</design_lang>";
    // The vector holds the characters without the string's terminator, and the closing > is its
    // last byte, so success must not depend on anything after it.
    std::vector<char> block(whole.begin(), whole.end());
    char *content = nullptr;
    ASSERT_EQ(vorn_parse_tag_info(kDesignLang, block.data(), block.data() + block.size(), &content),
              0);
    EXPECT_STREQ(content, "vhdl");
    std::free(content);
}

TEST(TagScanner, ListsAndEntryChecks) {
    const std::string lang =
        "<VORN_LANG>\n\t<design_lang> vhdl </design_lang>\n"
        "\t<!-- <design_lang> old </design_lang> -->\n\t<design_lang>Verilog</design_lang>\n"
        "</VORN_LANG>\n";
    const char *b = lang.c_str();
    const char *e = b + lang.size();
    vorn_node *list = nullptr;
    ASSERT_EQ(vorn_parse_get_list(kDesignLang, b, e, &list), 0);
    std::vector<std::string> names;
    for (const vorn_node *n = list; n; n = n->next)
        names.emplace_back(n->text);
    vorn_common_free_data(list);
    // The element inside the comment is skipped, so old is missing; the other two come trimmed and
    // in document order.
    EXPECT_EQ(names, (std::vector<std::string>{"vhdl", "Verilog"}));

    list = nullptr;
    // No matching element is a success with an empty list, so a caller has to look at the list,
    // not the status, to learn that there was none.
    EXPECT_EQ(vorn_parse_get_list(kVersion, b, e, &list), 0);
    EXPECT_EQ(list, nullptr);
    // The first element is complete, but the open comment after it makes the search for the next
    // one fail, and the whole call returns 34.
    const std::string broken = "<design_lang> a </design_lang><!-- ";
    EXPECT_EQ(
        vorn_parse_get_list(kDesignLang, broken.c_str(), broken.c_str() + broken.size(), &list),
        34);
    vorn_common_free_data(list);

    // A 3 means that the name is already there. The comparison is case-sensitive, and a name
    // inside a comment does not count.
    EXPECT_EQ(vorn_parse_check_over_entry(kDesignLang, "Verilog", b, e), 3);
    EXPECT_EQ(vorn_parse_check_over_entry(kDesignLang, "old", b, e), 0);
    EXPECT_EQ(vorn_parse_check_over_entry(kDesignLang, "verilog", b, e), 0);

    const std::string structure =
        "<library name=\"std\"> </library>\n<library name=\"ext\"> </library>\n";
    const char *sb = structure.c_str();
    const char *se = sb + structure.size();
    // This variant compares the name attribute instead of the content, and as a whole: std does
    // not match std2.
    EXPECT_EQ(vorn_parse_check_over_entry2(kLibrary, "ext", sb, se), 3);
    EXPECT_EQ(vorn_parse_check_over_entry2(kLibrary, "std2", sb, se), 0);
}

TEST(TagScanner, EstTypeByName) {
    const std::string text = "<est_type name=\"shape\"> s </est_type>\n"
                             "<est_type name=\"timing\"> t </est_type>\n";
    const char *b = text.c_str();
    const char *e = b + text.size();
    const char *spos = nullptr;
    const char *epos = nullptr;
    ASSERT_EQ(vorn_parse_get_est_type("timing", b, e, &spos, &epos), 0);
    // The first element and its newline fill offsets 0 to 37, so the timing one starts at 38. Its
    // last character is the > at the size less 2, because a newline follows it.
    EXPECT_EQ(offsetIn(text, spos), 38);
    EXPECT_EQ(offsetIn(text, epos), static_cast<long>(text.size()) - 2);
    EXPECT_EQ(vorn_parse_get_est_type("power", b, e, &spos, &epos), 2);
}

TEST(TagScanner, TagIdsOfItemKinds) {
    // Indexed by kind, 0 to 26, with -1 for a kind without a tag id. Several kinds share one id: 8
    // to 12 give 22, and 19 to 23 give 23.
    const int expected[] = {-1, -1, -1, 8,  9,  15, 17, -1, 22, 22, 22, 22, 22, 10,
                            11, -1, 20, 12, 16, 23, 23, 23, 23, 23, 3,  21, -1};
    for (int kind = 0; kind < 27; ++kind)
        EXPECT_EQ(vorn_parse_get_tag_id(kind), expected[kind]) << kind;
}

TEST(TagScanner, TrimsAStringInPlace) {
    // The function gets the address of the pointer, and the test frees whatever that pointer holds
    // afterwards, so the string must come from malloc.
    char *text = static_cast<char *>(std::malloc(16));
    std::snprintf(text, 16, " \t a b \n");
    ASSERT_EQ(vorn_parse_get_string(&text), 0);
    EXPECT_STREQ(text, "a b");
    std::free(text);
    char *null = nullptr;
    // The address is valid but the string behind it is null, which is refused with 1.
    EXPECT_EQ(vorn_parse_get_string(&null), 1);
}

} // namespace
