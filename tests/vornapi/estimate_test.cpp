// Estimates from data and from scripts, their lookup codes, function walks, the full-path
// delay text, units, translation factors and translated estimates.
#include "query_fixture.h"

#include "vornapi/vornapi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace vornapi_test;

namespace {

using EstimateTest = QueryDbTest;
using Triple = std::array<double, 3>;

// The width and depth for which the est model has stored data; tests append the priority and bit
// width.
constexpr const char *kBase = "width=8 depth=4";

// Keeps the status next to the numbers, so that one call can be checked for both its code and what
// it wrote. The values stand in the order maximum, typical, minimum.
struct Estimate {
    int status;
    Triple values;
};

// Shape, timing and power queries share one signature, so the function under test is passed in and
// a table of cases can mix them.
Estimate estimate(int (*fn)(double *, int, const char *, int, const char *), int index,
                  const std::string &modelPath, const std::string &params) {
    // The -1 values are a marker: a failing call has to leave all three as they are, and a real
    // result would replace them.
    Estimate e{0, {-1, -1, -1}};
    e.status = fn(e.values.data(), index, modelPath.c_str(), kRt, params.c_str());
    return e;
}

TEST_F(EstimateTest, StoredTriplesAndPriorityNames) {
    const std::string est = model("est");
    // Priority names are matched by exact spelling, with two accepted words for each stored
    // priority. "area" and "Area" both give {10, 8, 6}, "Performance" and "delay" both give {10,
    // 7, 6}, but "performance" in lower case is refused.
    struct Case {
        const char *params;
        int status;
        Triple values;
    } cases[] = {
        {"priority=area bit_width=16", 0, {10, 8, 6}},
        {"priority=Area bit_width=16", 0, {10, 8, 6}},
        {"priority=Performance bit_width=16", 0, {10, 7, 6}},
        {"priority=delay bit_width=16", 0, {10, 7, 6}},
        {"priority=performance bit_width=16", VORN_E_NO_PRIORITY, {-1, -1, -1}},
        {"priority=Power bit_width=16", VORN_E_NO_PRIORITY, {-1, -1, -1}},
        {"bit_width=16", VORN_E_RESERVED_ENTRY, {-1, -1, -1}},
        {"priority=area", VORN_E_PARAM_SHORT, {-1, -1, -1}}, // a declared bit width is required
    };
    for (const Case &c : cases) {
        const Estimate e = estimate(vorn_basic_shape, 0, est, std::string(kBase) + " " + c.params);
        EXPECT_EQ(e.status, c.status) << c.params;
        EXPECT_EQ(e.values, c.values) << c.params;
    }
    // The same parameters as the first case, asked of the timing query, lead to a separate triple.
    // A call that failed without writing would leave the -1 markers and not match.
    const Estimate t =
        estimate(vorn_basic_timing, 0, est, "width=8 depth=4 priority=area bit_width=16");
    EXPECT_EQ(t.values, (Triple{3, 2, 1}));
}

TEST_F(EstimateTest, LookupCodes) {
    const std::string est = model("est");
    const std::string full = std::string(kBase) + " priority=area bit_width=16";
    // These parameters succeed for shape index 0, as the previous test shows, so the rows that use
    // them fail because of the index alone.
    struct Case {
        int (*fn)(double *, int, const char *, int, const char *);
        int index;
        const std::string modelPath;
        std::string params;
        int status;
    } cases[] = {
        {vorn_basic_shape, 1, est, full, VORN_E_BROKEN_TAGS},  // <parameters> without <max>
        {vorn_basic_shape, 2, est, full, VORN_E_NO_EST_INDEX}, // no gate_count index
        {vorn_basic_shape, 9, est, full, VORN_E_NO_EST_INDEX}, // outside the index table
        {vorn_basic_shape, 0, est, "width=16 depth=8 priority=area bit_width=16",
         VORN_E_RESERVED_ENTRY}, // no <parameters> for 16,8
        {vorn_basic_shape, 0, est, "width=8 depth=8 priority=area bit_width=16",
         VORN_E_BROKEN_TAGS}, // a damaged <data> tag is not taken for a missing one
        {vorn_basic_shape, 0, est, "width=16 depth=4 priority=area bit_width=16",
         VORN_E_BROKEN_TAGS}, // stored maximum is no number
        {vorn_basic_shape, 0, est, "width=16 depth=4 priority=area bit_width=32",
         VORN_E_NO_EST_METHOD}, // no data, no script
        {vorn_basic_timing, 0, est, "width=8 depth=4 priority=area bit_width=32",
         VORN_E_NO_EST_METHOD},
        {vorn_basic_power, 0, est, "width=8 depth=4 priority=power bit_width=32",
         VORN_E_SCRIPT_EXIT}, // the script exits with 100
        {vorn_basic_shape, 0, model("nobw"), "width=8 priority=area", VORN_E_NO_ITEM},
        {vorn_basic_shape, 0, model("plain"), "priority=area", VORN_E_NO_ESTIMATION},
        {vorn_basic_shape, 0, est, "width=8 depth=4 priority=area bit_width=12",
         VORN_E_NO_PARAM_VALUE},
    };
    // Every failure, whether it comes from a tag, a parameter or the script, must leave the
    // caller's three numbers untouched.
    for (const Case &c : cases) {
        const Estimate e = estimate(c.fn, c.index, c.modelPath, c.params);
        EXPECT_EQ(e.status, c.status) << c.params << " index " << c.index;
        EXPECT_EQ(e.values, (Triple{-1, -1, -1})) << c.params;
    }
    // The arguments are a query known to succeed, so the two codes below depend on the variable
    // alone: first it is unset, then it names a library that cannot be found.
    unsetEnv("VORN_EST_DEFAULT_LIBRARY");
    EXPECT_EQ(estimate(vorn_basic_shape, 0, est, full).status, VORN_E_NO_EST_LIBRARY_ENV);
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib9");
    EXPECT_EQ(estimate(vorn_basic_shape, 0, est, full).status, VORN_E_NO_LIBRARY);
}

TEST_F(EstimateTest, ScriptComputesMissingBitWidth) {
    const std::string log = scratch("log");
    // The estimation script reads the log path from its environment, so the variable has to be set
    // before the query starts it.
    setEnv("VORN_TEST_LOG", log);
    // Depth is given first and width last, yet the log shows 8|4, so the order of the caller's
    // words does not reach the script.
    const Estimate e =
        estimate(vorn_basic_shape, 0, model("est"), "depth=4 priority=Area bit_width=32 width=8");
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.values, (Triple{30, 20, 15}));
    // The script's own mode (its owner's only), the selector, values in declaration order, bit
    // width; the data file holds the block the value was looked for in.
    EXPECT_EQ(readFile(log), "600|max|8|4|32# <data name=\"16\"> 10 </data> \n"
                             "600|min|8|4|32# <data name=\"16\"> 6 </data> \n"
                             "600|typ|8|4|32# <data name=\"16\"> 8 </data> \n");
    // A model declaring only the bit width uses the empty key and the index's own script.
    const Estimate bw =
        estimate(vorn_basic_shape, 0, model("bwonly"), "priority=area bit_width=32");
    EXPECT_EQ(bw.status, 0);
    // One value for all three selectors is a valid estimate; 1.5 also shows that fractions survive
    // the trip from the script's text.
    EXPECT_EQ(bw.values, (Triple{1.5, 1.5, 1.5}));
    EXPECT_EQ(estimate(vorn_basic_shape, 0, model("bwonly"), "priority=area bit_width=16").values,
              (Triple{4, 3, 2}));
}

// Collects the results of both kinds of function walk. Cycle counts stay as the text the callback
// receives, while power arrives as three doubles. Only collectCycle looks at stopAfter.
struct Functions {
    std::vector<std::pair<std::string, std::string>> cycles;
    std::vector<std::pair<std::string, Triple>> power;
    int stopAfter = 1000;
};

int collectCycle(int, const char *, int, const char *, const char *name, const char *value,
                 void *user) {
    auto *f = static_cast<Functions *>(user);
    f->cycles.emplace_back(name, value);
    // The cast keeps the comparison between signed values. The result turns 0, which ends the
    // walk, once stopAfter entries are held.
    return static_cast<int>(f->cycles.size()) < f->stopAfter;
}

int collectPower(int, const char *, int, const char *, const char *name, const double *est,
                 void *user) {
    auto *f = static_cast<Functions *>(user);
    // The three numbers are copied into the Triple, so the collected entry does not depend on the
    // pointer after the callback returns.
    f->power.emplace_back(name, Triple{est[0], est[1], est[2]});
    return 1;
}

TEST_F(EstimateTest, FunctionWalks) {
    const std::string est = model("est");
    const char *params = "width=8 depth=4 priority=area bit_width=16";
    Functions all;
    EXPECT_EQ(vorn_basic_function_cycle(1, est.c_str(), kRt, params, collectCycle, &all), 0);
    // The entries are compared as a sequence, so the walk's order is part of what is checked, and
    // "all" is delivered like an ordinary function name.
    EXPECT_EQ(all.cycles, (std::vector<std::pair<std::string, std::string>>{
                              {"add", "2"}, {"all", "4"}, {"mul", "5"}}));
    Functions first;
    // After the first entry the callback returns 0; the walk must stop there and still report
    // success.
    first.stopAfter = 1;
    EXPECT_EQ(vorn_basic_function_cycle(1, est.c_str(), kRt, params, collectCycle, &first), 0);
    EXPECT_EQ(first.cycles.size(), 1u);
    Functions power;
    EXPECT_EQ(vorn_basic_function_power(0, est.c_str(), kRt, params, collectPower, &power), 0);
    EXPECT_EQ(power.power, (std::vector<std::pair<std::string, Triple>>{{"add", {3, 2, 1}},
                                                                        {"mul", {9, 8, 7}}}));

    int cycles = -1;
    EXPECT_EQ(vorn_a_function_cycle(&cycles, 0, est.c_str(), kRt, params, "add"), 0);
    EXPECT_EQ(cycles, 2);
    // A lookup by name need not agree with the entry a walk shows: the walk above lists mul with 5
    // at index 1, while this lookup at index 0 answers 4.
    EXPECT_EQ(vorn_a_function_cycle(&cycles, 0, est.c_str(), kRt, params, "mul"), 0);
    EXPECT_EQ(cycles, 4); // "all" comes first
    const std::string bw = model("bwonly");
    // The same model and index with two bit widths: 16 has no usable entry for mul and fails,
    // while 32 is answered by the script.
    EXPECT_EQ(
        vorn_a_function_cycle(&cycles, 0, bw.c_str(), kRt, "priority=area bit_width=16", "mul"),
        VORN_E_NO_ESTIMATION_DATA);
    EXPECT_EQ(
        vorn_a_function_cycle(&cycles, 0, bw.c_str(), kRt, "priority=area bit_width=32", "add"), 0);
    EXPECT_EQ(cycles, 7); // from the script
}

TEST_F(EstimateTest, FullPathDelayText) {
    const std::string est = model("est");
    // This query wants the priority spelled "Performance". The word "delay", which
    // vorn_basic_shape takes as an equal, is refused at the end of the test.
    const char *params = "width=8 depth=4 priority=Performance bit_width=16";
    // Each value is followed by a line holding only @, the last one included. That makes three
    // groups of 4 characters, 12 in all.
    const std::string expected = "5\n@\n4\n@\n3\n@\n";
    const std::string out = scratch("delay");
    ASSERT_EQ(vorn_basic_fdelay_fullpath(out.c_str(), est.c_str(), kRt, params), 0);
    EXPECT_EQ(readFile(out), expected);
    int size = 0;
    // The size must be right before going on, because it sets the length of the buffer that the
    // unsized call fills without knowing its limit; a failure here has to end the test.
    ASSERT_EQ(vorn_basic_get_size_of_object(&size, VORN_METHOD_DELAY_FULLPATH, est.c_str(), kRt, 0,
                                            params),
              0);
    // The reported size counts the terminator: 12 characters and one more make 13.
    EXPECT_EQ(size, static_cast<int>(expected.size()) + 1);
    // The calling form without a size fills a buffer of the size the query gave.
    std::vector<char> buf(static_cast<size_t>(size), '#');
    // The buffer starts full of '#', so the comparison below also needs the terminator to be
    // written in the right place.
    ASSERT_EQ(vorn_basic_delay_fullpath(buf.data(), est.c_str(), kRt, params), 0);
    EXPECT_EQ(std::string(buf.data()), expected);
    EXPECT_EQ(vorn_basic_delay_fullpath(nullptr, est.c_str(), kRt, params), VORN_E_BUFFER_SIZE);
    // Wiping the first result makes sure that the text compared next was written by the sized
    // call.
    std::fill(buf.begin(), buf.end(), '#');
    ASSERT_EQ(vorn_basic_delay_fullpath_sized(buf.data(), size, est.c_str(), kRt, params), 0);
    EXPECT_EQ(std::string(buf.data()), expected);
    // 12 bytes would hold the characters but not the terminator, so the call must refuse.
    EXPECT_EQ(vorn_basic_delay_fullpath_sized(buf.data(), size - 1, est.c_str(), kRt, params),
              VORN_E_BUFFER_SIZE);
    // The priority is not mapped here.
    EXPECT_EQ(vorn_basic_fdelay_fullpath(out.c_str(), est.c_str(), kRt,
                                         "width=8 depth=4 priority=delay bit_width=16"),
              VORN_E_NO_PRIORITY);
}

TEST_F(EstimateTest, UnitsAndTranslation) {
    const std::string est = model("est");
    // The unit queries take the index by address. Both indexes are 0, so it is the kind argument
    // that separates shape, which has a unit here, from timing, which has none.
    const int area = 0;
    const int delay = 0;
    char unit[8] = "";
    EXPECT_EQ(vorn_basic_get_unit(unit, VORN_EST_SHAPE, &area, est.c_str(), kRt), 0);
    EXPECT_STREQ(unit, "um2");
    EXPECT_EQ(vorn_basic_get_unit(nullptr, VORN_EST_SHAPE, &area, est.c_str(), kRt),
              VORN_E_BUFFER_SIZE);
    // Cleared so that the unit left by the earlier call cannot pass for the result of the sized
    // one.
    std::strcpy(unit, "");
    EXPECT_EQ(vorn_basic_get_unit_sized(unit, sizeof unit, VORN_EST_SHAPE, &area, est.c_str(), kRt),
              0);
    EXPECT_STREQ(unit, "um2");
    // "um2" needs 4 bytes with its terminator, so 3 is one short.
    EXPECT_EQ(vorn_basic_get_unit_sized(unit, 3, VORN_EST_SHAPE, &area, est.c_str(), kRt),
              VORN_E_BUFFER_SIZE);
    EXPECT_EQ(vorn_basic_get_unit(unit, VORN_EST_TIMING, &delay, est.c_str(), kRt),
              VORN_E_NO_EST_UNIT);
    EXPECT_EQ(vorn_basic_get_unit(unit, 5, &area, est.c_str(), kRt), VORN_E_BAD_EST_KIND);
    const std::string out = scratch("unit");
    EXPECT_EQ(vorn_basic_fget_unit(out.c_str(), VORN_EST_SHAPE, &area, est.c_str(), kRt), 0);
    EXPECT_EQ(readFile(out), "um2");
    // A failed query keeps the older file.
    EXPECT_EQ(vorn_basic_fget_unit(out.c_str(), VORN_EST_TIMING, &delay, est.c_str(), kRt),
              VORN_E_NO_EST_UNIT);
    EXPECT_EQ(readFile(out), "um2");

    Functions keys;
    // The lambda captures nothing, which lets it convert to a plain function pointer; the
    // collector therefore comes in through user. Only the name is of interest, so the second half
    // of each pair stays empty.
    auto collect = [](int, const int *, const char *, int, const char *name, void *user) {
        static_cast<Functions *>(user)->cycles.emplace_back(name, "");
        return 1;
    };
    EXPECT_EQ(
        vorn_basic_list_translate_keys(VORN_EST_SHAPE, &area, est.c_str(), kRt, collect, &keys), 0);
    // The lines below index up to element 2, so a shorter list has to end the test here.
    ASSERT_EQ(keys.cycles.size(), 3u);
    EXPECT_EQ(keys.cycles[0].first, "gate");
    EXPECT_EQ(keys.cycles[2].first, "odd");
    // Shape index 1 fails in both translation calls but with different codes: listing its keys
    // gives VORN_E_NO_EST_UNIT, while asking for a factor gives VORN_E_BROKEN_TAGS.
    const int ratio = 1;
    EXPECT_EQ(
        vorn_basic_list_translate_keys(VORN_EST_SHAPE, &ratio, est.c_str(), kRt, collect, &keys),
        VORN_E_NO_EST_UNIT);

    // Being listed as a key does not promise a factor: "odd" is among the keys above, yet its
    // lookup fails. A unit that is not known at all, such as "mm", gets a different code from one
    // whose factor cannot be used.
    struct Case {
        const char *unit;
        int status;
        double factor;
    } cases[] = {{"gate", 0, 2},
                 {"nand", VORN_E_EMPTY_TRANSLATE, -1},
                 {"odd", VORN_E_EMPTY_TRANSLATE, -1},
                 {"mm", VORN_E_NO_EST_UNIT, -1}};
    for (const Case &c : cases) {
        // Reset for each case, so that a failing lookup can be seen to leave it at -1.
        double factor = -1;
        EXPECT_EQ(vorn_basic_get_translate_value(&factor, VORN_EST_SHAPE, &area, c.unit,
                                                 est.c_str(), kRt),
                  c.status)
            << c.unit;
        EXPECT_EQ(factor, c.factor) << c.unit;
    }
    double factor = -1;
    EXPECT_EQ(
        vorn_basic_get_translate_value(&factor, VORN_EST_SHAPE, &ratio, "gate", est.c_str(), kRt),
        VORN_E_BROKEN_TAGS); // no <translate>
}

TEST_F(EstimateTest, TranslatedEstimates) {
    const std::string est = model("est");
    const char *params = "width=8 depth=4 priority=area bit_width=16";
    Triple out{-1, -1, -1};
    EXPECT_EQ(vorn_translated_shape(out.data(), "gate", 0, est.c_str(), kRt, params), 0);
    // The stored area triple {10, 8, 6} times the gate factor 2.
    EXPECT_EQ(out, (Triple{20, 16, 12}));
    out = {-1, -1, -1};
    // The timing translation depends on the default design language, so it fails until one is set;
    // the shape translation above worked without it.
    EXPECT_EQ(vorn_translated_timing(out.data(), "ps", 0, est.c_str(), kRt, params),
              VORN_E_NO_DEFAULT_LANG);
    EXPECT_EQ(out, (Triple{-1, -1, -1}));
    ASSERT_EQ(vorn_basic_set_design_lang("Verilog"), 0);
    EXPECT_EQ(vorn_translated_timing(out.data(), "ps", 0, est.c_str(), kRt, params), 0);
    // The stored timing {3, 2, 1} comes out multiplied by 1000 for "ps".
    EXPECT_EQ(out, (Triple{3000, 2000, 1000}));
    EXPECT_EQ(vorn_translated_shape(out.data(), "nand", 0, est.c_str(), kRt, params),
              VORN_E_EMPTY_TRANSLATE);
}

TEST(EstimateText, WordsInAnyOrder) {
    // The words come as typ, min, max with blanks around them, but the results go to fixed places:
    // 3.5 first, then 2, then 1.
    char text[] = "  typ=2 min=1 max=3.5 \n";
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(vorn_parse_get_estimate_value(text, out), 0);
    EXPECT_EQ(out[0], 3.5);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 1);
    char partial[] = "max=3 min=1";
    // With typ absent the parser reports 1, so an incomplete triple is not taken for a full one.
    EXPECT_EQ(vorn_parse_get_estimate_value(partial, out), 1);
}

} // namespace
