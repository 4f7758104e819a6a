// Drives wide_top (written by plg_systemc_write_samples) and checks the values beyond 64 bits,
// the chunked literal and the binary constant, and a target assigned whole and then in part.
// Prints PASS, or one FAIL line per differing output.
#include "wide_top.h"

#include <systemc>

#include <iostream>
#include <string>

namespace {

int errors = 0;

template <class T> void expect(const char *what, const T &got, const T &want) {
    if (got == want)
        return;
    std::cout << "FAIL " << what << ": got " << got.to_string(sc_dt::SC_HEX) << ", expected "
              << want.to_string(sc_dt::SC_HEX) << "\n";
    ++errors;
}

} // namespace

int sc_main(int, char **) {
    using namespace sc_dt;
    sc_core::sc_signal<sc_biguint<100>> wide, all;
    sc_core::sc_signal<sc_biguint<108>> joined;
    sc_core::sc_signal<sc_biguint<72>> big;
    sc_core::sc_signal<sc_uint<8>> a, low, mixed;
    sc_core::sc_signal<sc_uint<4>> nibble;
    sc_core::sc_signal<bool> s, flag;
    ns_sample_top::wide_top top("top");
    top.WIDE(wide);
    top.A(a);
    top.S(s);
    top.LOW(low);
    top.ALL(all);
    top.JOINED(joined);
    top.MIXED(mixed);
    top.FLAG(flag);
    top.BIG(big);
    top.NIBBLE(nibble);

    // WIDE = 0xAB << 64 | 0x55: bits 71..64 are AB, bits 7..0 are 55.
    sc_biguint<100> w = sc_biguint<100>(0xAB) << 64;
    w += 0x55;
    wide.write(w);
    a.write(0x3C);
    s.write(true);
    sc_core::sc_start(1, sc_core::SC_NS);
    expect("LOW", low.read(), sc_uint<8>(0xAB));
    expect("ALL", all.read(), w);
    // WIDE, A[7:2], A[1], S
    expect("JOINED", joined.read(), sc_biguint<108>((sc_biguint<108>(w) << 8) + 0x3D));
    // S, K_ON, 0, A[0]
    expect("NIBBLE", nibble.read(), sc_uint<4>(0xC));
    expect("BIG (chunked literal)", big.read(), sc_biguint<72>(sc_biguint<72>(1) << 64));
    // ~3C = C3, bits 3..0 from K_TEN (A), bit 7 from S.
    expect("MIXED", mixed.read(), sc_uint<8>(0xCA));
    expect("FLAG", sc_uint<1>(flag.read()), sc_uint<1>(0));

    // Bits 99..92 all ones make the second comparison hold.
    w |= sc_biguint<100>(0xFF) << 92;
    wide.write(w);
    s.write(false);
    sc_core::sc_start(1, sc_core::SC_NS);
    expect("BIG (binary constant)", big.read(), sc_biguint<72>((sc_biguint<73>(1) << 72) - 1));
    expect("MIXED", mixed.read(), sc_uint<8>(0x4A));
    expect("NIBBLE", nibble.read(), sc_uint<4>(0x4));
    expect("FLAG", sc_uint<1>(flag.read()), sc_uint<1>(1));

    std::cout << (errors == 0 ? "PASS" : "FAIL: " + std::to_string(errors) + " errors") << "\n";
    return errors == 0 ? 0 : 1;
}
