// The shared library as other programs see it: its soname and its exported symbols.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs the command through the shell and returns its standard output. A failed start gives an
// empty string and the exit status is not looked at, so callers must judge by the text.
std::string runCommand(const std::string &command) {
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    // fread does not terminate the buffer, so exactly n bytes are appended; 0 marks the end of the
    // output.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

std::set<std::string> exportedSymbols() {
    // The single quotes keep a library path with blanks in one piece when the shell splits the
    // command.
    std::istringstream lines(
        runCommand(std::string("nm -D --defined-only '") + VORNAPI_LIBRARY_FILE + "'"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        // The symbol name is the last column of an nm line: "0000000000001139 T vorn_basic_fsize"
        // yields "vorn_basic_fsize".
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            names.insert(line.substr(space + 1));
    }
    return names;
}

TEST(SharedLibrary, SonameIsOnePointThree) {
    const std::string dynamic =
        runCommand(std::string("readelf -d '") + VORNAPI_LIBRARY_FILE + "'");
    // Programs linked against the library record this soname and the loader searches for it, so a
    // changed name would keep them from starting.
    EXPECT_NE(dynamic.find("Library soname: [libvornapi.so.1.3]"), std::string::npos) << dynamic;
}

TEST(SharedLibrary, ExportsTheApiAndNothingElse) {
    const std::set<std::string> names = exportedSymbols();
    // An empty set means that nm gave nothing usable; stopping here avoids one failure for each
    // expected name.
    ASSERT_FALSE(names.empty());
    // Each of these names must be exported, the data object Vorn_finfo_table as well as the
    // functions. Names outside the list are judged only by the prefix checks below.
    const char *expected[] = {
        "Vorn_finfo_table",
        "vorn_make_tmp_file",
        "vorn_common_get_design_lang",
        "vorn_common_add_data",
        "vorn_common_free_data",
        "vorn_parse_spos_tag_start",
        "vorn_parse_epos_tag_start",
        "vorn_parse_spos_tag_end",
        "vorn_parse_epos_tag_end",
        "vorn_parse_spos_tag_info",
        "vorn_parse_epos_tag_info",
        "vorn_parse_pos_tag_info",
        "vorn_parse_tag_info",
        "vorn_parse_tag_einfo",
        "vorn_parse_spos_tag_attr",
        "vorn_parse_epos_tag_attr",
        "vorn_parse_tag_attr",
        "vorn_parse_get_string",
        "vorn_parse_get_list",
        "vorn_parse_get_est_type",
        "vorn_parse_check_over_entry",
        "vorn_parse_check_over_entry2",
        "vorn_parse_get_tag_id",
        "vorn_basic_opendb",
        "vorn_basic_readdb",
        "vorn_basic_closedb",
        "vorn_basic_open_dbstruct",
        "vorn_basic_open_dbcell",
        "vorn_basic_open_dblang",
        "vorn_basic_read_dbstruct",
        "vorn_basic_read_dbcell",
        "vorn_basic_read_dblang",
        "vorn_basic_write_dbstruct",
        "vorn_basic_write_dbcell",
        "vorn_basic_write_dblang",
        "vorn_basic_close_dbstruct",
        "vorn_basic_close_dbcell",
        "vorn_basic_close_dblang",
        "vorn_basic_fsize",
        "vorn_basic_get_version",
        "vorn_basic_get_author",
        "vorn_basic_get_affiliation",
        "vorn_basic_get_param_info",
        "vorn_basic_get_instance",
        "vorn_basic_get_testvector",
        "vorn_basic_get_synthesis_script",
        "vorn_basic_get_function_description",
        "vorn_basic_get_function_conv",
        "vorn_basic_get_portinfo",
        "vorn_basic_get_entityinfo",
        "vorn_basic_get_shape",
        "vorn_basic_get_timing",
        "vorn_basic_get_power",
        "vorn_basic_get_function_cycle",
        "vorn_basic_get_function_power",
        "vorn_basic_get_shape_method",
        "vorn_basic_get_timing_method",
        "vorn_basic_get_power_method",
        "vorn_basic_get_function_cycle_method",
        "vorn_basic_get_function_power_method",
        "vorn_basic_search",
        "vorn_basic_list_model_path",
        "vorn_basic_list_model_path_proc",
        "vorn_basic_list_models",
        "vorn_basic_list_models_proc",
        "vorn_basic_convert_design_level_str",
    };
    for (const char *name : expected)
        EXPECT_EQ(names.count(name), 1u) << name;
    // Internal units stay hidden: no C++ symbols and no internal helpers.
    for (const std::string &name : names) {
        // C++ symbols start with _Z under the usual mangling, so an API function that loses its C
        // linkage shows up here. Calling rfind with position 0 tests only the start of the name.
        EXPECT_NE(name.rfind("_Z", 0), 0u) << name;
        EXPECT_TRUE(name.rfind("vorn", 0) == 0 || name.rfind("Vorn", 0) == 0) << name;
    }
    // The prefix check alone would let vorn_local_handle through, so internal names have to be
    // ruled out one by one.
    for (const char *hidden : {"print_local_error", "printGenerator", "vorn_local_handle"})
        EXPECT_EQ(names.count(hidden), 0u) << hidden;
}

} // namespace
