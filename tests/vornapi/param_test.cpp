// Parameter strings, the parameter check with its codes, and the queries on declared
// parameters.
#include "query_fixture.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace vornapi_test;

namespace {

// Follows a parameter string such as "width=8 depth=4" through its stages: parsing into a linked
// list, ordering by the declared keys, joining into an estimation key and checking against the
// values a model allows. Entry is a plain copy of one list node, so whole lists can be compared
// after the library's own nodes have been freed. Lists and tables belong to the caller, and each
// has its own free function. The ParamCheckTest cases apply the rules to models of the query
// fixture, where listings arrive through callbacks.
struct Entry {
    std::string key;
    std::string value;
    int kind;
    // The kind takes part, so a reserved word that is parsed as an ordinary key fails the
    // comparison.
    bool operator==(const Entry &o) const {
        return key == o.key && value == o.value && kind == o.kind;
    }
};

// Copies the list in its order. A null value becomes an empty string, so the expectations cannot
// tell "no value" from "empty value".
std::vector<Entry> entries(const vorn_pargv *list) {
    std::vector<Entry> out;
    for (; list; list = list->next)
        out.push_back({list->key, list->value ? list->value : "", list->kind});
    return out;
}

// The entries are copied out before the list is freed, so the result does not point into released
// nodes.
std::vector<Entry> parse(const char *params) {
    vorn_pargv *list = nullptr;
    EXPECT_EQ(vorn_parse_pargv(params, &list), 0);
    std::vector<Entry> out = entries(list);
    vorn_common_free_param_data(list);
    return out;
}

// Words are split at blanks, and each word at its last "=". Two blanks in a row make no empty
// entry, a word without "=" is dropped, "a=b=c" gives key "a=b" with value "c", and an empty key
// or value is kept.
TEST(ParamString, WordsKeysAndKinds) {
    EXPECT_EQ(parse("instance=u0  width=8"),
              (std::vector<Entry>{{"instance", "u0", VORN_PARAM_INSTANCE}, {"width", "8", 0}}));
    EXPECT_EQ(parse("width a=b=c k= =v"),
              (std::vector<Entry>{{"a=b", "c", 0}, {"k", "", 0}, {"", "v", 0}}));
    // A tab is part of the word: one entry, split at its last "=".
    EXPECT_EQ(parse("width=8\tdepth=4"), (std::vector<Entry>{{"width=8\tdepth", "4", 0}}));
    EXPECT_EQ(parse(" testvector=t method_type=m priority=p bit_width=16 namespace=n "),
              (std::vector<Entry>{{"testvector", "t", VORN_PARAM_TESTVECTOR},
                                  {"method_type", "m", VORN_PARAM_METHOD_TYPE},
                                  {"priority", "p", VORN_PARAM_PRIORITY},
                                  {"bit_width", "16", VORN_PARAM_BIT_WIDTH},
                                  {"namespace", "n", VORN_PARAM_NAMESPACE}}));
    EXPECT_TRUE(parse("").empty());
}

constexpr const char *kDeclared =
    "<parameter_value name=\"width\"> <value> 8 </value> </parameter_value>"
    "<parameter_value name=\"depth\"> <value> 4 </value> </parameter_value>"
    "<parameter_value name=\"bit_width\"> <value> 16 </value> </parameter_value>";

// The string gives depth before width, but the result follows the declaration, which has width
// first. The undeclared key is dropped, while instance and priority stay without being declared
// because they are reserved. bit_width is both declared and reserved, and keeps its reserved kind.
TEST(ParamString, OrderedByDeclarationWithReservedEntriesFirst) {
    vorn_pargv *list = nullptr;
    ASSERT_EQ(vorn_common_get_param_list(
                  kDeclared, "depth=4 instance=u0 width=8 undeclared=1 priority=area bit_width=16",
                  &list),
              0);
    EXPECT_EQ(entries(list), (std::vector<Entry>{{"instance", "u0", VORN_PARAM_INSTANCE},
                                                 {"width", "8", 0},
                                                 {"priority", "area", VORN_PARAM_PRIORITY},
                                                 {"depth", "4", 0},
                                                 {"bit_width", "16", VORN_PARAM_BIT_WIDTH}}));
    // The bit width stays out of the estimation key; the caller's buffer as long as the
    // parameter string holds it, and the _alloc form hands out a new string.
    const std::string params = "depth=4 width=8 priority=area bit_width=16";
    // Filled with "#" so that a missing terminator would show in the comparison below.
    std::vector<char> buffer(params.size() + 1, '#');
    char *into = buffer.data();
    ASSERT_EQ(vorn_parse_get_pargv(list, &into), 0);
    EXPECT_EQ(into, buffer.data());
    // Only the values of width and depth are joined, in declared order; instance and priority stay
    // out just as the bit width does.
    EXPECT_STREQ(into, "8,4");
    char *key = nullptr;
    ASSERT_EQ(vorn_parse_get_pargv_alloc(list, &key), 0);
    EXPECT_STREQ(key, "8,4");
    std::free(key);
    char *none = nullptr;
    // This form writes into the caller's buffer and does not allocate one, so a null buffer is an
    // error.
    EXPECT_EQ(vorn_parse_get_pargv(list, &none), VORN_E_MEMORY);
    vorn_common_free_param_data(list);

    // With no declared keys nothing is kept.
    list = nullptr;
    // An empty declaration is no error: the call returns 0 with an empty list, and even the
    // reserved instance entry is gone.
    ASSERT_EQ(vorn_common_get_param_list("", "instance=u0 width=8", &list), 0);
    EXPECT_EQ(list, nullptr);
}

// A table row holds its first allowed value itself and the further ones in a chain under values,
// so a check has to look at both places. Here 8 sits in the row and 16 in the chain.
TEST(ParamString, MatchingAgainstATable) {
    vorn_pargv *table = nullptr;
    ASSERT_EQ(vorn_common_get_param_table(
                  "<parameter_value name=\"width\"><value>8</value><value>16</value>"
                  "</parameter_value><parameter_value name=\"none\"></parameter_value>",
                  &table),
              0);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->value, "8");
    ASSERT_NE(table->values, nullptr);
    EXPECT_STREQ(table->values->value, "16");
    EXPECT_EQ(table->next, nullptr); // a key without values makes no row
    vorn_pargv *given = nullptr;
    ASSERT_EQ(vorn_parse_pargv("width=16", &given), 0);
    // 16 matches only through the chain. The check also writes to the table, marking the row as
    // used.
    EXPECT_EQ(vorn_common_check_parameter(given, table), 0);
    EXPECT_EQ(table->used, 1);
    vorn_common_free_param_data(given);
    // A table has value chains besides its rows and goes to its own free function, not to the one
    // for parameter lists.
    vorn_common_free_param_table(table);
}

using ParamCheckTest = QueryDbTest;

// For the width model, novals is declared without values and counts as an unknown key, and so does
// bit_width, while instance, priority and namespace pass undeclared. For the script model,
// method_type brings in the item's own parameters: synthesis without effort is too short, but
// without instance it is a reserved entry error, as is testvector without its testvector entry.
TEST_F(ParamCheckTest, CodesOfTheCheck) {
    const std::string width = model("width");
    const std::string script = model("script");
    struct Case {
        const std::string *model;
        const char *params;
        int lang;
        int status;
    } cases[] = {
        {&width, "width=16", 0, 0},
        {&width, "width=12", 0, VORN_E_NO_PARAM_VALUE},
        {&width, "depth=4 width=8", 0, VORN_E_NO_PARAM_KEY},
        {&width, "width=8 width=16", 0, VORN_E_PARAM_SURPLUS},
        {&width, "", 0, VORN_E_PARAM_SHORT},
        {&width, "width=8 novals=1", 0, VORN_E_NO_PARAM_KEY},
        {&width, "width=8 bit_width=16", 0, VORN_E_NO_PARAM_KEY},
        {&width, "width=8 instance=u0 priority=area namespace=n", 0, 0},
        // method_type admits the parameters of the item of that method.
        {&script, "width=8 depth=4 method_type=synthesis instance=u0 effort=low", 0, 0},
        {&script, "width=8 depth=4 method_type=synthesis instance=u0", 0, VORN_E_PARAM_SHORT},
        {&script, "width=8 depth=4 effort=low", 0, VORN_E_NO_PARAM_KEY},
        {&script, "width=8 depth=4 method_type=synthesis effort=low", 0, VORN_E_RESERVED_ENTRY},
        {&script, "width=8 depth=4 method_type=testvector testvector=t length=20", 0, 0},
        {&script, "width=8 depth=4 method_type=testvector length=20", 0, VORN_E_RESERVED_ENTRY},
        {&script, "width=8 depth=4 method_type=other", 0, VORN_E_RESERVED_ENTRY},
        // The Verilog design has no testvector item.
        {&script, "width=8 depth=4 method_type=testvector testvector=t", 1, VORN_E_NO_TESTVECTOR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_basic_check_parameter(c.model->c_str(), kRt, c.params, c.lang), c.status)
            << *c.model << ": " << c.params;
    // The noparam and plain models differ for the same empty string: the first is reported as
    // having no parameter, the second is accepted.
    EXPECT_EQ(vorn_basic_check_parameter(model("noparam").c_str(), kRt, "", 0),
              VORN_E_NO_PARAMETER);
    EXPECT_EQ(vorn_basic_check_parameter(model("plain").c_str(), kRt, "", 0), 0);
    EXPECT_EQ(vorn_basic_check_parameter(model("absent").c_str(), kRt, "", 0), VORN_E_NO_FILE);
    EXPECT_EQ(vorn_basic_check_parameter(width.c_str(), 3, "width=8", 0), VORN_E_NO_DESIGN_LEVEL);
}

// Checks one key and one value given apart, without a parameter string. A known key with a wrong
// value and an unknown key have different codes.
TEST_F(ParamCheckTest, AllowedValue) {
    const std::string script = model("script");
    EXPECT_EQ(vorn_basic_parameter(script.c_str(), kRt, "width", "16"), 0);
    EXPECT_EQ(vorn_basic_parameter(script.c_str(), kRt, "width", "4"), VORN_E_NO_PARAM_VALUE);
    EXPECT_EQ(vorn_basic_parameter(script.c_str(), kRt, "size", "4"), VORN_E_NO_PARAM_KEY);
    EXPECT_EQ(vorn_basic_parameter(model("noparam").c_str(), kRt, "width", "8"),
              VORN_E_NO_PARAMETER);
}

// Receives what a listing hands out, through the user pointer of the callbacks. The default limit
// is far above the number of items listed here, so a listing runs to its end unless a test lowers
// it.
struct Collected {
    std::vector<std::string> items;
    int stopAfter = 1000;
};

// The return value tells the listing whether to go on: nonzero continues and 0 stops. With
// stopAfter at 1, the first key makes the size 1, and 1 < 1 gives 0.
int collectKey(const char *, int, const char *key, void *user) {
    auto *c = static_cast<Collected *>(user);
    c->items.push_back(key);
    return static_cast<int>(c->items.size()) < c->stopAfter;
}

// Works as collectKey does, but gets the key as an extra argument and stores the value.
int collectValue(const char *, int, const char *, const char *value, void *user) {
    auto *c = static_cast<Collected *>(user);
    c->items.push_back(value);
    return static_cast<int>(c->items.size()) < c->stopAfter;
}

// novals is listed as a key although it has no values; asking for its values gives a code
// different from the one for an undeclared key.
TEST_F(ParamCheckTest, KeyAndValueListings) {
    const std::string width = model("width");
    Collected keys;
    EXPECT_EQ(vorn_basic_list_parameter_keys(width.c_str(), kRt, collectKey, &keys), 0);
    EXPECT_EQ(keys.items, (std::vector<std::string>{"width", "novals"}));
    Collected first;
    first.stopAfter = 1;
    // Stopping from the callback is not a failure, so the listing still returns 0 after one key.
    EXPECT_EQ(vorn_basic_list_parameter_keys(width.c_str(), kRt, collectKey, &first), 0);
    EXPECT_EQ(first.items.size(), 1u);

    Collected values;
    EXPECT_EQ(vorn_basic_list_parameter_values(width.c_str(), kRt, "width", collectValue, &values),
              0);
    EXPECT_EQ(values.items, (std::vector<std::string>{"8", "16"}));
    EXPECT_EQ(vorn_basic_list_parameter_values(width.c_str(), kRt, "novals", collectValue, &values),
              VORN_E_NO_PARAM_VALUE);
    EXPECT_EQ(vorn_basic_list_parameter_values(width.c_str(), kRt, "size", collectValue, &values),
              VORN_E_NO_PARAM_KEY);
    // A model without parameters gives an error here, not an empty listing with 0.
    EXPECT_EQ(vorn_basic_list_parameter_keys(model("plain").c_str(), kRt, collectKey, &keys),
              VORN_E_NO_PARAM_KEY);
}

} // namespace
