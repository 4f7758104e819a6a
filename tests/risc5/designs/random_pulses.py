#!/usr/bin/env python3
"""Random programs for kite5 (two delay slots) that interrupt requests may hit anywhere, and the
request maps that hit them: the same for a seed.

    random_pulses.py program SEED DIR        writes DIR/pulsesSEED.s
    random_pulses.py map SEED CYCLES GAP FILE
                                             writes FILE, one-cycle pulses (+irqmap) from cycle
                                             10 to CYCLES - 10, GAP to 2 * GAP cycles apart

Registers r1..r7 get fixed values at the start and are only read after that, the other
instructions write r8..r27 only, and stores write r1..r7: every instruction computes the same
each time it runs, also a first delay slot that runs again when the second one's interrupt
returns to the branch. Branches and jumps go forward past their two delay slots, none stands in
a delay slot, and loads and stores use the words from 0x3000 on. SYS stands alone or in a slot,
with r29 set to the address after it four instructions before and no branch target between;
its routine at 0x200 counts in r28 and goes on there (a branch it stopped in its slot is
dropped, in the model too). The routine at 0x100 counts the requests in r31 and returns. Both
routines enable the external request again in their jump's second slot, after which it can stop
no slot of that jump.
"""
import random
import sys

ALU = ["ADD", "SUB", "AND", "OR", "SLT"]
LENGTH = 300


def body(rng):
    """The body's instructions, labelled l0, l1, ...; (index, text) pairs before labelling."""
    texts = []
    targets = set()
    last_branch = -3
    for i in range(LENGTH):
        kinds = ["alu", "addi", "lw", "sw", "mul", "sys"]
        weights = [4, 3, 2, 2, 1, 1]
        if i - last_branch > 2 and i + 3 <= LENGTH:
            kinds += ["beq", "bne", "j"]
            weights += [2, 2, 1]
        kind = rng.choices(kinds, weights)[0]
        # SYS needs r29 set four instructions before, by an instruction that is no branch and
        # no slot, with no other SYS and no branch target between.
        if kind == "sys" and (i < 6 or any(t.startswith(("BEQ", "BNE", "J "))
                                           for t in texts[i - 6:i - 3]) or
                              any(t.startswith(("SYS", "ADDI %r29")) for t in texts[i - 4:i]) or
                              any(k in targets for k in range(i - 3, i + 1))):
            kind = "alu"
        if kind in ("beq", "bne", "j"):
            last_branch = i
            far = rng.randint(i + 3, min(i + 12, LENGTH))
            targets.add(far)
        else:
            far = i
        target = "end" if far == LENGTH else f"l{far}"
        rd = rng.randint(8, 27)
        rs, rt = rng.randint(0, 7), rng.randint(0, 7)
        word = 0x3000 + 4 * rng.randint(0, 15)
        text = {
            "alu": f"{rng.choice(ALU):4} %r{rd}, %r{rs}, %r{rt}",
            "addi": f"ADDI %r{rd}, %r{rs}, ${rng.randint(-100, 100)}",
            "lw": f"LW   %r{rd}, {word:#x}(%r0)",
            "sw": f"SW   %r{rng.randint(1, 7)}, {word:#x}(%r0)",
            "mul": f"MUL  %r{rd}, %r{rs}, %r{rt}",
            "sys": "SYS",
            "beq": f"BEQ  %r{rs}, %r{rt}, $({target} - . - 4) / 4",
            "bne": f"BNE  %r{rs}, %r{rt}, $({target} - . - 4) / 4",
            "j": f"J    ${target} / 4",
        }[kind]
        if kind == "sys":
            after = "end" if i + 1 == LENGTH else f"l{i + 1}"
            texts[i - 4] = f"ADDI %r29, %r0, ${after}"
        texts.append(text)
    return [f"l{i}:{' ' * (6 - len(str(i)))}{text}" for i, text in enumerate(texts)]


def program(seed):
    rng = random.Random(seed)
    lines = [
        f"; Random program {seed} (random_pulses.py) for request pulses.",
        "        .org 0x0",
        "        J    $main / 4",
        "        ADD  %r0, %r0, %r0",
        "        ADD  %r0, %r0, %r0",
        "        .org 0x100",
        "        ADDI %r31, %r31, $1",
        "        RFE",
        "        ADD  %r0, %r0, %r0",
        "        MTSR %r30",
        "        .org 0x200",
        "        ADDI %r28, %r28, $1",
        "        JR   %r29",
        "        ADD  %r0, %r0, %r0",
        "        MTSR %r30",
        "main:   LW   %r30, enable(%r0)",
    ]
    for r in range(1, 8):
        lines.append(f"        ADDI %r{r}, %r0, ${rng.randint(-3, 3)}")
    lines += ["        MTSR %r30"]
    lines += body(rng)
    lines += [
        "end:    ADD  %r0, %r0, %r0",
        "halt:   J    $halt / 4",
        "        ADD  %r0, %r0, %r0",
        "        ADD  %r0, %r0, %r0",
        "enable: .data.32 0x80000000",
    ]
    return "\n".join(lines) + "\n"


def request_map(seed, cycles, gap):
    rng = random.Random(seed)
    pulses = []
    cycle = 10 + rng.randint(0, gap)
    while cycle < cycles - 10:
        pulses.append(cycle)
        cycle += rng.randint(gap, 2 * gap)
    return "".join("1\n" if c in pulses else "0\n" for c in range(cycles))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "program":
        seed, out = int(sys.argv[2]), sys.argv[3]
        with open(f"{out}/pulses{seed}.s", "w") as f:
            f.write(program(seed))
    elif len(sys.argv) == 6 and sys.argv[1] == "map":
        seed, cycles, gap = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
        with open(sys.argv[5], "w") as f:
            f.write(request_map(seed, cycles, gap))
    else:
        sys.exit("usage: random_pulses.py program SEED DIR | map SEED CYCLES GAP FILE")


if __name__ == "__main__":
    main()
