#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would: a C program built
# with pkg-config's flags against the installed libvornapi runs on the example database, and
# the installed ordo-qln and quillon turn the bundled architecture file into an HTML reference.
#   check_install.sh BUILD SOURCE [extra C flags, e.g. the build's sanitizers]
# CC names the C compiler (default cc).
set -euo pipefail
build=$1
source=$2
shift 2
extra_flags=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for program in vorn_client pilgo-verilog pilgo-vhdl pilgo-systemc tessar estimator ordo-qln \
    ordo-asm zorp quillon zorp-readmemh.sh processor.xsd; do
  [ -e "$prefix/bin/$program" ] || { echo "missing: bin/$program"; exit 1; }
done
for file in lib/libvornapi.so lib/libvornapi.so.1.3 include/vornapi/vornapi.h \
    lib/cmake/vornapi/vornapiConfig.cmake; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
read -r -a cflags <<<"$(pkg-config --cflags vornapi)"
read -r -a libs <<<"$(pkg-config --libs vornapi)"
"${CC:-cc}" -std=c99 -Wall -Wextra -Werror "${extra_flags[@]}" "${cflags[@]}" \
    "$source/tests/install/list_models.c" -o "$work/list_models" "${libs[@]}" \
    -Wl,-rpath,"$prefix/lib"

export VORNROOT=$source/examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32'
"$work/list_models" alu32 >"$work/models.txt"
grep -q "^found .*/alu32" "$work/models.txt" || { cat "$work/models.txt"; exit 1; }
# The program took the installed library, not the build's.
libraries=$(ldd "$work/list_models")
grep -q "$prefix/lib/libvornapi.so.1.3" <<<"$libraries" || { echo "$libraries"; exit 1; }

# The same program through the CMake package file.
mkdir "$work/user"
cat >"$work/user/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(user C)
find_package(vornapi 1.3 REQUIRED CONFIG)
add_executable(list_models $source/tests/install/list_models.c)
target_compile_options(list_models PRIVATE ${extra_flags[*]})
target_link_options(list_models PRIVATE ${extra_flags[*]})
target_link_libraries(list_models PRIVATE vornapi::vornapi)
CMAKE
cmake -S "$work/user" -B "$work/user/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/user/build" >/dev/null
"$work/user/build/list_models" alu32 | cmp - "$work/models.txt"

cp "$source/examples/processor/risc5.tr" "$work/"
(cd "$work" && "$prefix/bin/ordo-qln" -i risc5.tr >/dev/null)
(cd "$work" && "$prefix/bin/quillon" --html risc5.xml >risc5.html)
grep -q "ADD" "$work/risc5.html" || { echo "no ADD in the reference"; exit 1; }
echo "install: programs, library, headers and pkg-config file work from $prefix"
