# orvane_add_grammar(TARGET GRAMMAR.y SCANNER.l)
# Generates a bison parser and its flex scanner into the binary folder of the grammar's own
# folder and adds them to TARGET. The parser's header is NAME.hpp (NAME from the .y file), the
# scanner's header NAME.hpp (from the .l file): include that one instead of declaring the
# scanner's functions by hand.
find_package(BISON 3.6 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

function(orvane_add_grammar target grammar scanner)
  get_filename_component(grammar_name ${grammar} NAME_WE)
  get_filename_component(scanner_name ${scanner} NAME_WE)
  get_filename_component(folder ${grammar} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  file(MAKE_DIRECTORY ${out})
  bison_target(${grammar_name} ${grammar} ${out}/${grammar_name}.cpp
      DEFINES_FILE ${out}/${grammar_name}.hpp COMPILE_FLAGS "-Wall")
  flex_target(${scanner_name} ${scanner} ${out}/${scanner_name}.cpp
      DEFINES_FILE ${out}/${scanner_name}.hpp)
  add_flex_bison_dependency(${scanner_name} ${grammar_name})
  # Generated scanners compare signed and unsigned sizes and keep functions a scanner with
  # its own error handling never calls.
  set_source_files_properties(${FLEX_${scanner_name}_OUTPUTS}
      PROPERTIES COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function")
  target_sources(${target} PRIVATE ${BISON_${grammar_name}_OUTPUTS} ${FLEX_${scanner_name}_OUTPUTS})
  target_include_directories(${target} PRIVATE ${out})
endfunction()
