#!/usr/bin/env python3
"""Writes module_behaviour.tbl: the step tables that every simulator's testbench of the
generated register, selector and processor state-machine modules replays.

The reference behaviour lives here; rerun this script after changing it:
    python3 tests/support/behaviour/make_table.py > tests/support/behaviour/module_behaviour.tbl
"""

out = []


def line(*fields):
    out.append(" ".join(str(f) for f in fields))


def bits(value, width):
    return format(value & ((1 << width) - 1), "0%db" % width)


out.append("""# Behaviour of the generated building blocks, one step per line, shared by the testbenches
# of every output language. Lines starting with '#' and empty lines are ignored; fields are
# separated by single blanks; vectors are binary, most significant bit first; X is unknown.
#
# register ACTION RST ENB DIN[7:0] DIN1 DOUT[7:0] DOUT1
#   An 8-bit and a 1-bit register on the same CLK, RST and ENB. Apply the inputs, wait;
#   on ACTION "tick" give one rising clock edge; then both outputs must hold the values.
# mux2 SEL DIN0 DIN1 DOUT                                   (8-bit data, 1-bit select)
# mux3 SEL[1:0] DIN0 DIN1 DIN2 DOUT                         (8-bit data)
# mux8 SEL[2:0] DIN0 DIN1 DIN2 DIN3 DIN4 DIN5 DIN6 DIN7 DOUT (4-bit data)
#   Apply the select code and the data, wait, then DOUT must hold the value.
# fsm ACTION RST INTR_REQ INTR_DETECT INTR_CANCEL INTR_HANDLING INTR_PENDING FETCH_ENB
#   The processor state machine. Apply the inputs, wait; on "tick" give one rising clock
#   edge; then the three outputs must hold the values.""")

# Registers: asynchronous reset to zero, load on the rising edge only while ENB is 1.
out.append("")
out.append("# register: reset acts without a clock edge and wins over enable")
state = 0


def reg(action, rst, enb, din, expect):
    line("register", action, rst, enb, bits(din, 8), din & 1, bits(expect, 8), expect & 1)


reg("set", 1, 0, 0x00, 0x00)
reg("tick", 1, 1, 0xAA, 0x00)
out.append("# register: without enable nothing loads")
reg("tick", 0, 0, 0xAA, 0x00)
out.append("# register: every bit loads on the edge, not before it (walking ones and zeros)")
values = [1 << i for i in range(8)] + [0xFF ^ (1 << i) for i in range(8)] + [0x00, 0xFF, 0x55, 0xAA]
state = 0
for v in values:
    reg("set", 0, 1, v, state)
    reg("tick", 0, 1, v, v)
    state = v
out.append("# register: hold while disabled over several edges, then load again")
reg("tick", 0, 0, 0x5A, state)
reg("tick", 0, 0, 0x5A, state)
reg("tick", 0, 1, 0x5A, 0x5A)
out.append("# register: reset between edges clears at once")
reg("set", 1, 1, 0x5A, 0x00)
reg("set", 0, 0, 0x5A, 0x00)

# Selectors: every select code passes its input; codes without an input give all X.
rounds = [(0x11, 0xEE, 0x5A), (0x3C, 0xC3, 0x0F), (0xA5, 0x5A, 0xF0)]
out.append("")
out.append("# mux2: both select codes, with distinct data on every input")
for a0, a1, _ in rounds:
    for code in range(2):
        line("mux2", code, bits(a0, 8), bits(a1, 8), bits([a0, a1][code], 8))
out.append("# mux3: three codes pass their input, the fourth gives all X")
for a0, a1, a2 in rounds:
    for code in range(4):
        want = bits([a0, a1, a2][code], 8) if code < 3 else "X" * 8
        line("mux3", bits(code, 2), bits(a0, 8), bits(a1, 8), bits(a2, 8), want)
out.append("# mux8: every code, with distinct data on every input")
for base in (0, 9):
    data = [(base + i) % 16 for i in range(8)]
    for code in range(8):
        line("mux8", bits(code, 3), *[bits(d, 4) for d in data], bits(data[code], 4))

# Processor state machine: from every state, every combination of the four inputs gives the
# next state of the transition table; outputs depend on the state only.
RESET, HANDLE, NORMAL, PENDING = range(4)
NAMES = ["ST_RESET", "ST_INTRHANDLE", "ST_NORMALEXEC", "ST_INTRPENDING"]
OUTPUTS = {RESET: (0, 0, 0), HANDLE: (1, 0, 0), NORMAL: (0, 0, 1), PENDING: (0, 1, 0)}


def next_state(state, rst, req, det, can):
    if rst:
        return RESET
    if state == RESET:
        return HANDLE
    if state == HANDLE:
        return NORMAL
    if state == NORMAL:
        return HANDLE if req else PENDING if det else NORMAL
    return HANDLE if req else NORMAL if can else PENDING


def fsm(action, rst, req, det, can, state):
    line("fsm", action, rst, req, det, can, *OUTPUTS[state])


# Inputs that lead from reset to each state, one clock edge each.
PATHS = {RESET: [], HANDLE: [(0, 0, 0)], NORMAL: [(0, 0, 0)] * 2,
         PENDING: [(0, 0, 0), (0, 0, 0), (0, 1, 0)]}
for s in range(4):
    out.append("")
    out.append("# fsm: from %s" % NAMES[s])
    for inputs in range(16):
        rst, req, det, can = (inputs >> 3) & 1, (inputs >> 2) & 1, (inputs >> 1) & 1, inputs & 1
        fsm("set", 1, 0, 0, 0, RESET)
        cur = RESET
        for i, (q, d, c) in enumerate(PATHS[s]):
            if i == 0:
                fsm("set", 0, 0, 0, 0, cur)
            cur = next_state(cur, 0, q, d, c)
            fsm("tick", 0, q, d, c, cur)
        assert cur == s
        # Moore outputs: input changes alone do not change them.
        fsm("set", 0, req, det, can, s)
        fsm("tick", rst, req, det, can, next_state(s, rst, req, det, can))

print("\n".join(out))
