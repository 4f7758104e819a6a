# cmake --install BUILD --prefix P: the programs in P/bin (quillon's schema beside it), libvornapi
# with its version links in P/lib, its headers in P/include/vornapi, and the pkg-config and CMake
# package files that let another program build against it.
include(CMakePackageConfigHelpers)

# Installed programs find libvornapi in the prefix they were installed into.
set_target_properties(vorn_client pilgo-verilog pilgo-vhdl pilgo-systemc tessar estimator
    ordo-qln ordo-asm zorp quillon PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS vorn_client pilgo-verilog pilgo-vhdl pilgo-systemc tessar estimator
    ordo-qln ordo-asm zorp quillon RUNTIME DESTINATION bin)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/assembler/tools/zorp-readmemh.sh DESTINATION bin)
# quillon validates every description against the schema beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/compilergen/processor.xsd DESTINATION bin)

install(TARGETS vornapi LIBRARY DESTINATION lib)
install(FILES
    ${PROJECT_SOURCE_DIR}/vornapi/vornapi.h
    ${PROJECT_SOURCE_DIR}/vornapi/vornapi_core.h
    ${PROJECT_SOURCE_DIR}/vornapi/vornapi_query.h
    ${PROJECT_SOURCE_DIR}/vornapi/vornapi_maint.h
    DESTINATION include/vornapi)

get_target_property(VORNAPI_VERSION vornapi VERSION)
get_target_property(VORNAPI_SOVERSION vornapi SOVERSION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vornapi.pc.in ${PROJECT_BINARY_DIR}/vornapi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vornapi.pc DESTINATION lib/pkgconfig)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vornapiConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vornapiConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornapiConfigVersion.cmake
    VERSION ${VORNAPI_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vornapiConfig.cmake
    ${PROJECT_BINARY_DIR}/vornapiConfigVersion.cmake DESTINATION lib/cmake/vornapi)
