#!/usr/bin/env python3
"""Writes COUNT random programs for late4 (quad4's encoding) into DIR, the same for a seed.

    random_programs.py SEED COUNT DIR

Registers r1..r7 get fixed values at the start and are only read after that; the other
instructions write r8..r31 only, so no instruction reads a register that one shortly before it
writes. Branches and jumps go forward, past their two delay slots, or to the end, two
instructions before the closing self-jump, so every program ends (with at most two delay
slots). Stores and loads use the words from 0x400 on.
"""
import random
import sys

ALU = ["ADD", "SUB", "AND", "OR", "XOR", "SLT"]
LENGTH = 40


def source(rng):
    lines = ["; tb: latency=1", "        .org 0x0"]
    for r in range(1, 8):
        lines.append(f"        ADDI %r{r}, %r0, ${rng.randint(-3, 3)}")
    lines += ["        ADD  %r0, %r0, %r0"] * 3
    for i in range(LENGTH):
        kind = rng.choices(["alu", "addi", "lw", "sw", "bne", "j"], [4, 3, 2, 2, 3, 1])[0]
        last = rng.randint(i + 3, LENGTH) if i + 3 <= LENGTH else LENGTH
        target = "end" if last == LENGTH else f"l{last}"
        rd = rng.randint(8, 31)
        rs, rt = rng.randint(0, 7), rng.randint(0, 7)
        word = 0x400 + 4 * rng.randint(0, 15)
        body = {
            "alu": f"{rng.choice(ALU):4} %r{rd}, %r{rs}, %r{rt}",
            "addi": f"ADDI %r{rd}, %r{rs}, ${rng.randint(-100, 100)}",
            "lw": f"LW   %r{rd}, {word:#x}(%r0)",
            "sw": f"SW   %r{rs}, {word:#x}(%r0)",
            "bne": f"BNE  %r{rs}, %r{rt}, $({target} - .) / 4",
            "j": f"J    ${target} / 4",
        }[kind]
        lines.append(f"l{i}:{' ' * (6 - len(str(i)))}{body}")
    # Two instructions without a branch before the closing self-jump: when it executes, no
    # earlier branch is still waiting for its slots, so its own slots follow it.
    lines += ["end:    ADD  %r0, %r0, %r0", "        ADD  %r0, %r0, %r0", "halt:   J    $halt / 4"]
    lines += [f"        ADDI %r{r}, %r0, ${r}" for r in (8, 9)]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: random_programs.py SEED COUNT DIR")
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    for n in range(count):
        with open(f"{out}/random{n}.s", "w") as f:
            f.write(source(rng))


if __name__ == "__main__":
    main()
