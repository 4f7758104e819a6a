// The scan that bounds a description before the XML parser builds its tree: what it counts,
// what it leaves alone, and where it says the document went too far.
#include "compilergen/model/DocumentBounds.h"
#include "QuillonTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iconv.h>
#include <iterator>
#include <memory>

namespace {

std::string repeat(const std::string &text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// Each byte of `text` as one character of `width` bytes in the given byte order.
std::string wide(const std::string &text, std::size_t width, bool big) {
    std::string result;
    for (const char c : text) {
        std::string unit(width, '\0');
        unit[big ? width - 1 : 0] = c;
        result += unit;
    }
    return result;
}
std::string utf16(const std::string &text, bool big) { return wide(text, 2, big); }
std::string ucs4(const std::string &text, bool big) { return wide(text, 4, big); }

// `text` in the EBCDIC code page 37, converted by the C library.
std::string ebcdic(const std::string &text) {
    const std::unique_ptr<void, int (*)(iconv_t)> cd(iconv_open("IBM037", "UTF-8"), iconv_close);
    if (cd.get() == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no IBM037 converter");
    std::string in = text, out(text.size(), '\0'); // one byte for each character
    char *from = in.data(), *to = out.data();
    std::size_t left = in.size(), room = out.size();
    if (iconv(cd.get(), &from, &left, &to, &room) == static_cast<std::size_t>(-1))
        throw std::runtime_error("not in IBM037: " + text.substr(0, 60));
    out.resize(out.size() - room);
    return out;
}

std::string attributes(std::size_t count, const char *name = "a") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += " " + std::string(name) + std::to_string(i) + "='v'";
    return text;
}

TEST(DocumentBounds, CountsElementsAttributesAndNamespacesOfTheMarkupOnly) {
    // The root and 63 levels below it make the 64 levels allowed.
    const std::string deep = repeat("<a>", 63) + repeat("</a>", 63);
    const struct {
        std::string text;
        const char *message; // "" when the document keeps the bounds
        std::size_t line, column;
    } cases[] = {
        {"<P>" + deep + deep + "</P>", "", 0, 0}, // siblings do not add up
        {"<P>" + repeat("<a/>", 100) + "</P>", "", 0, 0},
        {"<P" + attributes(64) + "/>", "", 0, 0},
        {"<P xmlns='u'" + attributes(63, "xmlns:p") + "/>", "", 0, 0},
        // Markup characters in comments, CDATA, instructions, values and the document type
        // declaration are no elements.
        {"<?xml version='1.0'?><!DOCTYPE P [<!-- ] > <a> --><!ENTITY e '<a><a>'>]>"
         "<P x='<a>' y=\"/>\"><!-- <a><a> --><![CDATA[<a><a>]]><?pi <a> ?></P>",
         "", 0, 0},
        {"<P>" + repeat("<a>", 64), "elements nest deeper than 64 levels", 1, 3 + 63 * 3 + 1},
        {"<P>\n  <q" + attributes(65) + ">", "an element has more than 64 attributes", 2, 3},
        {"<P xmlns:a='u'>" + repeat("<a xmlns:b='u'>", 64),
         "the document declares more than 64 namespaces", 1, 15 + 63 * 15 + 1},
        {"<P>" + repeat(" ", qg::kMaxDocumentBytes), "the document is larger than 16 MiB", 0, 0},
        // UTF-16 and UCS-4, with or without a byte order mark, are counted by characters.
        {"\xfe\xff" + utf16("<?xml version='1.0' encoding='UTF-16'?><P>" +
                                repeat("<a>\xe9</a>", 100) + "</P>",
                            true),
         "", 0, 0},
        {utf16("<?xml version='1.0'?><P" + attributes(64) + ">\xe9</P>", false), "", 0, 0},
        {"\xff\xfe" + utf16("<P>\n" + repeat("<a>", 64), false),
         "elements nest deeper than 64 levels", 2, 63 * 3 + 1},
        {ucs4("<?xml version='1.0'?><P>" + repeat("<a/>", 100) + "</P>", true), "", 0, 0},
        {ucs4("<?xml version='1.0'?><P" + attributes(65) + "/>", false),
         "an element has more than 64 attributes", 1, 22},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const auto violation = qg::check_document_bounds(c.text);
        if (!*c.message) {
            EXPECT_FALSE(violation) << violation->message;
            continue;
        }
        ASSERT_TRUE(violation);
        EXPECT_EQ(violation->message, c.message);
        EXPECT_EQ(violation->line, c.line);
        EXPECT_EQ(violation->column, c.column);
    }
}

// A document in an encoding whose markup characters are no ASCII bytes is counted on the
// characters the parser decodes, from its XML declaration's encoding on.
TEST(DocumentBounds, EbcdicDocumentsAreCountedLikeTheirUtf8Form) {
    const std::string bodies[] = {
        "<P>\n" + repeat("<a>", 64),
        "<P>\n  <q" + attributes(65) + ">",
        "<P>\n<![CDATA[ ]]><!-- <a> -->" + repeat("<a>", 63) + repeat("</a>", 63) + "</P>",
    };
    for (const char *name : {"IBM037", "ebcdic-cp-us"}) {
        for (const auto &body : bodies) {
            const std::string utf8 = "<?xml version='1.0'?>" + body;
            const std::string text =
                ebcdic("<?xml version='1.0' encoding='" + std::string(name) + "'?>" + body);
            SCOPED_TRACE(std::string(name) + ": " + body.substr(0, 40));
            const auto expected = qg::check_document_bounds(utf8);
            const auto violation = qg::check_document_bounds(text);
            ASSERT_EQ(bool(violation), bool(expected));
            if (!expected)
                continue;
            EXPECT_EQ(violation->message, expected->message);
            EXPECT_EQ(violation->line, expected->line);
            EXPECT_EQ(violation->column, expected->column);
        }
    }
    // An encoding the parser does not know, or a name that names none, is left to the parser
    // to refuse.
    for (const std::string &name : {std::string("x-none"), repeat("\xc3\xa9", 20)})
        EXPECT_FALSE(
            qg::check_document_bounds("<?xml version='1.0' encoding='" + name + "'?>" + bodies[0]));
}

TEST(DocumentBounds, Risc5InEbcdicReadsLikeTheUtf8Original) {
    std::ifstream in(QG_RISC5_XML, std::ios::binary);
    const std::string risc5{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(risc5.empty());
    const std::string converted = ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?>\n" + risc5);
    EXPECT_FALSE(qg::check_document_bounds(converted));
    const auto original = qgtest::runQuillon(risc5, {"--html"});
    const auto run = qgtest::runQuillon(converted, {"--html"});
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, original.out);
}

} // namespace
