// Instruction-set model of the bundled processors risc5, tiny3 and quad4: runs a memory image
// and prints the architectural end state in the format the RTL testbench prints.
//
//   risc5_isa IMAGE.hex [--irq | --pulses] [--nmi] [--no-delay-slot] [--delay-slots N] [--mul]
//             [--no-interrupts] [--write-distance N] [--quad4] [--split-store] [--subword]
//             [--traps] [--rfe] [--max-steps N]
//
// The image is loaded into the instruction memory and, as a separate copy, into the data
// memory. A taken branch or jump takes effect after the instruction behind it (its delay
// slot); --delay-slots N makes that the N instructions behind it, --no-delay-slot is
// --delay-slots 0. The program ends when a jump to its own address has executed its delay
// slots (or has executed, without delay slots). --irq holds the external interrupt request
// active from the start. --pulses runs the program once for each instruction N (counted from 0)
// of its run without a request, with a request that comes while N is the next instruction to
// execute and is gone after it: it prints "pulse N" and that run's end state, or "pulse N
// masked" when the status register masks the request there (the end state is then the one
// without a request). --nmi makes the request non-maskable: taken whatever the status register
// holds. tiny3 is --no-delay-slot --mul --no-interrupts --write-distance 2:
// branches take effect at once, MUL exists, there is neither MTSR nor any interrupt (an
// undefined instruction is an error of the program) nor the EPC and MSR of the end state,
// and a register written by one instruction is seen from the second instruction after it.
// quad4 adds --quad4 (its own encoding, XOR, and BNE instead of BEQ; branch and jump
// targets from the instruction's own address) to tiny3's options without --mul, with
// --write-distance 3. --traps adds kite5's instructions to risc5's: SUBV (traps to 0x280 when
// the difference overflows), SYS (traps to 0x200), BNE (as BEQ), JR rs and RFE (to the saved
// address), each jump with its delay slots, and MFEPC rd and MFSR rd (rd = the saved address or
// the status register). A trap or interrupt in a taken branch's delay slot saves the address of the
// oldest branch whose slots are executing (or, when that one stands in an older branch's slot,
// the older one's) and, in the status register, the slot's number behind it (1 for the first).
// --rfe adds RFE alone of these (irq4, which has no delay slot). --split-store, with --quad4, is
// split4's SW: the stored register in [15:11] and the displacement split over [25:21] (its high
// five bits) and [10:0]. --subword, with --quad4, adds lane4's byte and half-word loads and
// stores: LB, LH, LBU, LHU, SB and SH, in quad4's I format as LW and SW. The data memory's byte
// order is big endian, as the assembler's images and the compiler description have it: the
// byte at a word's address is its most significant. A loaded byte or half word is sign-extended
// (LB, LH) or zero-extended (LBU, LHU); a store writes the low byte or half word of its
// register into its lanes and leaves the other lanes of the word.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr uint32_t IRQ_ENTRY = 0x100;
constexpr uint32_t ILLEGAL_ENTRY = 0x180;
constexpr uint32_t SYS_ENTRY = 0x200;
constexpr uint32_t OVF_ENTRY = 0x280;
constexpr uint32_t IRQ_ENABLE = 0x80000000u;

enum class Op {
    ADD,
    SUB,
    AND,
    OR,
    XOR,
    SLT,
    MUL,
    ADDI,
    LW,
    SW,
    LB,
    LH,
    LBU,
    LHU,
    SB,
    SH,
    BEQ,
    BNE,
    J,
    MTSR,
    SUBV,
    SYS,
    JR,
    RFE,
    MFEPC,
    MFSR,
    UNDEFINED
};

struct Encoding {
    uint32_t op;
    int fn; // -1: not an R-format instruction
    Op kind;
};

// Decoded by the opcode fields only, like the processor's decoder.
const Encoding ENCODINGS[] = {
    {0x00, 0x20, Op::ADD},
    {0x00, 0x22, Op::SUB},
    {0x00, 0x24, Op::AND},
    {0x00, 0x25, Op::OR},
    {0x00, 0x2a, Op::SLT},
    {0x00, 0x11, Op::MTSR},
    {0x08, -1, Op::ADDI},
    {0x23, -1, Op::LW},
    {0x2b, -1, Op::SW},
    {0x04, -1, Op::BEQ},
    {0x02, -1, Op::J},
    {0x1c, 0x02, Op::MUL},
    // --traps only
    {0x00, 0x23, Op::SUBV},
    {0x00, 0x0c, Op::SYS},
    {0x00, 0x08, Op::JR},
    {0x05, -1, Op::BNE},
    {0x10, 0x18, Op::RFE},
    {0x00, 0x12, Op::MFEPC},
    {0x00, 0x13, Op::MFSR},
};

bool isTrapsInstruction(Op op) {
    return op == Op::SUBV || op == Op::SYS || op == Op::JR || op == Op::BNE || op == Op::RFE ||
           op == Op::MFEPC || op == Op::MFSR;
}

// quad4: op [31:26]; R: rd [25:21], rs [20:16], rt [15:11], pad [10:4] = 0, fn [3:0];
// I: rd [25:21], rs [20:16], imm [15:0]; J: target [25:0]. Its decoder checks the pad bits.
// LB to SH (opcodes 0x08 to 0x0d) with --subword only.
const Encoding QUAD4_ENCODINGS[] = {
    {0x01, 0x0, Op::ADD}, {0x01, 0x1, Op::SUB}, {0x01, 0x2, Op::AND}, {0x01, 0x3, Op::OR},
    {0x01, 0x4, Op::XOR}, {0x01, 0x6, Op::SLT}, {0x02, -1, Op::ADDI}, {0x04, -1, Op::LW},
    {0x05, -1, Op::SW},   {0x06, -1, Op::BNE},  {0x07, -1, Op::J},    {0x08, -1, Op::LB},
    {0x09, -1, Op::LH},   {0x0a, -1, Op::LBU},  {0x0b, -1, Op::LHU},  {0x0c, -1, Op::SB},
    {0x0d, -1, Op::SH},
};

bool isSubwordInstruction(Op op) {
    return op == Op::LB || op == Op::LH || op == Op::LBU || op == Op::LHU || op == Op::SB ||
           op == Op::SH;
}

// What the modelled processor has.
struct Features {
    long delaySlots = 1;
    bool mul = false;
    bool interrupts = true; // and with them MTSR, EPC and MSR
    bool quad4 = false;
    bool splitStore = false;
    bool subword = false; // lane4's byte and half-word loads and stores
    bool traps = false;
    bool rfe = false; // RFE without the other --traps instructions
};

// An instruction's kind and register fields in risc5's roles: rs the first source, rt the
// second source or an immediate instruction's destination (the stored register of SW), rd an
// R-format destination.
struct Decoded {
    Op op = Op::UNDEFINED;
    int rs = 0, rt = 0, rd = 0;
};

Decoded decodeQuad4(uint32_t word, const Features &features) {
    const uint32_t op = word >> 26;
    const int fn = static_cast<int>(word & 0xf);
    const bool padClear = (word & 0x7f0) == 0;
    const int field1 = (word >> 21) & 31, field2 = (word >> 16) & 31, field3 = (word >> 11) & 31;
    for (const Encoding &e : QUAD4_ENCODINGS)
        if (e.op == op && (e.fn < 0 || (e.fn == fn && padClear))) {
            if (isSubwordInstruction(e.kind) && !features.subword)
                return {};
            if (e.fn >= 0)
                return {e.kind, field2, field3, field1};
            if (e.kind == Op::SW && features.splitStore)
                return {e.kind, field2, field3, 0};
            return {e.kind, field2, field1, 0};
        }
    return {};
}

Decoded decode(uint32_t word, const Features &features) {
    if (features.quad4)
        return decodeQuad4(word, features);
    const uint32_t op = word >> 26;
    const int fn = static_cast<int>(word & 0x3f);
    const int rs = (word >> 21) & 31, rt = (word >> 16) & 31, rd = (word >> 11) & 31;
    for (const Encoding &e : ENCODINGS)
        if (e.op == op && (e.fn < 0 || e.fn == fn)) {
            if ((e.kind == Op::MUL && !features.mul) ||
                (e.kind == Op::MTSR && !features.interrupts) ||
                (isTrapsInstruction(e.kind) && !features.traps &&
                 !(e.kind == Op::RFE && features.rfe)))
                return {};
            return {e.kind, rs, rt, rd};
        }
    return {};
}

// The processor has no interlock and no bypass on registers: a register written by one
// instruction is seen by the fourth instruction after it and later ones (it is written in the
// last of five stages, read in the second); --write-distance changes the four.
constexpr long kRegisterWriteDistance = 4;

struct PendingWrite {
    int r;
    uint32_t value;
    long due; // the first instruction count that sees it
};

struct Machine {
    uint32_t reg[32] = {};
    std::deque<PendingWrite> pending;
    long count = 0; // instructions started
    long writeDistance = kRegisterWriteDistance;
    std::map<uint32_t, uint32_t> imem, dmem; // word address -> word
    std::map<uint32_t, uint32_t> written;    // data words stored, by byte address
    uint32_t pc = 0, epc = 0, msr = 0;

    uint32_t load(const std::map<uint32_t, uint32_t> &mem, uint32_t address) const {
        auto it = mem.find(address >> 2);
        return it == mem.end() ? 0 : it->second;
    }
    // A byte (2 bytes: a half word) of the data memory, big endian: the shift of its lanes in
    // their word. A half word's address is even.
    static unsigned laneShift(uint32_t address, unsigned bytes) {
        return (4 - bytes - (address & 3)) * 8;
    }
    uint32_t loadPart(uint32_t address, unsigned bytes, bool signExtended) const {
        const unsigned bits = bytes * 8;
        const uint32_t part =
            (load(dmem, address) >> laneShift(address, bytes)) & ((1u << bits) - 1);
        const uint32_t sign = 1u << (bits - 1);
        return signExtended && (part & sign) ? part | ~((1u << bits) - 1) : part;
    }
    void storePart(uint32_t address, unsigned bytes, uint32_t value) {
        const uint32_t lanes = ((1u << bytes * 8) - 1) << laneShift(address, bytes);
        const uint32_t word =
            (load(dmem, address) & ~lanes) | ((value << laneShift(address, bytes)) & lanes);
        dmem[address >> 2] = word;
        written[address & ~3u] = word;
    }
    void set(int r, uint32_t value) {
        if (r != 0)
            pending.push_back({r, value, count + writeDistance});
    }
    // Makes visible the writes due by now; with `all', every write (the pipeline drained).
    void retire(bool all) {
        while (!pending.empty() && (all || pending.front().due <= count)) {
            reg[pending.front().r] = pending.front().value;
            pending.pop_front();
        }
    }
};

bool readImage(const char *path, Machine &m) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string token;
    uint32_t address = 0; // word address
    while (in >> token) {
        if (token[0] == '@') {
            address = static_cast<uint32_t>(std::strtoul(token.c_str() + 1, nullptr, 16));
            continue;
        }
        const uint32_t word = static_cast<uint32_t>(std::strtoul(token.c_str(), nullptr, 16));
        m.imem[address] = word;
        m.dmem[address] = word;
        ++address;
    }
    return true;
}

// A taken branch or jump whose target is loaded once its delay slots have executed. A
// trap in its slots restarts at `restart': its own address, or where the branch in whose delay
// slot it stands restarts.
struct PendingBranch {
    uint32_t address;
    uint32_t restart;
    uint32_t target;
    long slotsLeft;
};

int32_t signExtend16(uint32_t word) { return static_cast<int16_t>(word & 0xffff); }

// The interrupt request of a run: held active from the start (--irq), or a pulse that comes
// while instruction `pulseStep' is the next to execute and is gone after it.
struct Request {
    bool held = false;
    long pulseStep = -1;
    bool nonMaskable = false;
};

struct Outcome {
    bool ended = false; // false: an undefined instruction without interrupts stopped the model
    std::string state;  // the end state's lines
    long steps = 0;     // the instructions run, the ones an interrupt stopped included
    bool pulseTaken = false;
};

void appendLine(std::string &text, const char *format, uint32_t a, uint32_t b = 0) {
    char line[64];
    std::snprintf(line, sizeof line, format, a, b);
    text += line;
}

Outcome run(Machine m, const Features &features, const Request &request, long maxSteps) {
    Outcome outcome;
    // The taken branches and jumps whose delay slots are executing, oldest first.
    std::deque<PendingBranch> branchesInFlight;
    long step = 0;
    for (;; ++step) {
        if (step >= maxSteps) {
            outcome.state = "timeout\n";
            break;
        }
        const uint32_t address = m.pc;
        const uint32_t word = m.load(m.imem, address);
        const Decoded decoded = decode(word, features);
        const Op op = decoded.op;
        // An interrupt stops the instruction before it executes; in a delay slot it stops
        // the branch, and the status register's low bits give the slot's number.
        ++m.count;
        m.retire(false);
        const bool inDelaySlot = !branchesInFlight.empty();
        const uint32_t restart = inDelaySlot ? branchesInFlight.front().restart : address;
        auto trap = [&](uint32_t entry) {
            m.retire(true);
            m.epc = restart;
            m.msr = inDelaySlot ? static_cast<uint32_t>(features.delaySlots -
                                                        branchesInFlight.front().slotsLeft + 1)
                                : 0;
            m.pc = entry;
            branchesInFlight.clear();
        };
        const bool requested = request.held || step == request.pulseStep;
        if (requested && (request.nonMaskable || (m.msr & IRQ_ENABLE))) {
            outcome.pulseTaken = outcome.pulseTaken || step == request.pulseStep;
            trap(IRQ_ENTRY);
            continue;
        }
        if (op == Op::UNDEFINED) {
            if (!features.interrupts) {
                std::fprintf(stderr, "risc5_isa: undefined instruction %08x at %08x\n", word,
                             address);
                return outcome;
            }
            trap(ILLEGAL_ENTRY);
            continue;
        }
        const int rs = decoded.rs, rt = decoded.rt, rd = decoded.rd;
        const uint32_t a = m.reg[rs], b = m.reg[rt];
        uint32_t next = address + 4;
        bool branches = false;
        uint32_t newTarget = 0;
        switch (op) {
        case Op::ADD:
            m.set(rd, a + b);
            break;
        case Op::SUB:
            m.set(rd, a - b);
            break;
        case Op::SUBV: {
            const uint32_t y = a - b;
            if (((a ^ b) & (a ^ y)) >> 31) {
                trap(OVF_ENTRY);
                continue;
            }
            m.set(rd, y);
            break;
        }
        case Op::SYS:
            trap(SYS_ENTRY);
            continue;
        case Op::AND:
            m.set(rd, a & b);
            break;
        case Op::OR:
            m.set(rd, a | b);
            break;
        case Op::XOR:
            m.set(rd, a ^ b);
            break;
        case Op::SLT:
            m.set(rd, static_cast<int32_t>(a) < static_cast<int32_t>(b) ? 1 : 0);
            break;
        case Op::MUL:
            m.set(rd, a * b);
            break;
        case Op::ADDI:
            m.set(rt, a + static_cast<uint32_t>(signExtend16(word)));
            break;
        case Op::LW:
            m.set(rt, m.load(m.dmem, a + static_cast<uint32_t>(signExtend16(word))));
            break;
        case Op::LB:
        case Op::LH:
        case Op::LBU:
        case Op::LHU:
        case Op::SB:
        case Op::SH: {
            const uint32_t at = a + static_cast<uint32_t>(signExtend16(word));
            const bool half = op == Op::LH || op == Op::LHU || op == Op::SH;
            if (half && (at & 1)) {
                std::fprintf(stderr, "risc5_isa: half word at the odd address %08x (at %08x)\n", at,
                             address);
                return outcome;
            }
            const unsigned bytes = half ? 2 : 1;
            if (op == Op::SB || op == Op::SH)
                m.storePart(at, bytes, b);
            else
                m.set(rt, m.loadPart(at, bytes, op == Op::LB || op == Op::LH));
            break;
        }
        case Op::SW: {
            const uint32_t offset =
                features.splitStore ? ((word >> 21) & 0x1f) << 11 | (word & 0x7ff) : word;
            const uint32_t at = (a + static_cast<uint32_t>(signExtend16(offset))) & ~3u;
            m.dmem[at >> 2] = b;
            m.written[at] = b;
            break;
        }
        case Op::BEQ:
            if (a == b) {
                branches = true;
                newTarget = address + 4 + (static_cast<uint32_t>(signExtend16(word)) << 2);
            }
            break;
        case Op::BNE: // quad4: from the branch's own address
            if (a != b) {
                branches = true;
                newTarget = (features.quad4 ? address : address + 4) +
                            (static_cast<uint32_t>(signExtend16(word)) << 2);
            }
            break;
        case Op::JR:
            branches = true;
            newTarget = a;
            break;
        case Op::RFE:
            branches = true;
            newTarget = m.epc;
            break;
        case Op::MFEPC:
            m.set(rd, m.epc);
            break;
        case Op::MFSR:
            m.set(rd, m.msr);
            break;
        case Op::J: {
            const uint32_t base = features.quad4 ? address : address + 4;
            branches = true;
            newTarget = (base & 0xf0000000u) | ((word & 0x3ffffff) << 2);
            break;
        }
        case Op::MTSR:
            m.msr = a;
            break;
        case Op::UNDEFINED:
            break;
        }
        bool halted = false;
        for (PendingBranch &b : branchesInFlight)
            --b.slotsLeft;
        if (!branchesInFlight.empty() && branchesInFlight.front().slotsLeft == 0) {
            next = branchesInFlight.front().target;
            halted = branchesInFlight.front().target == branchesInFlight.front().address;
            branchesInFlight.pop_front();
        }
        if (halted)
            break;
        if (branches && features.delaySlots == 0) {
            if (newTarget == address)
                break;
            next = newTarget;
        } else if (branches) {
            branchesInFlight.push_back({address, restart, newTarget, features.delaySlots});
        }
        m.pc = next;
    }

    outcome.steps = step + 1;
    m.retire(true);
    for (int r = 1; r < 32; ++r)
        appendLine(outcome.state, "r%d %08x\n", static_cast<uint32_t>(r), m.reg[r]);
    for (const auto &w : m.written)
        appendLine(outcome.state, "mem %08x %08x\n", w.first, w.second);
    if (features.interrupts) {
        appendLine(outcome.state, "epc %08x\n", m.epc);
        appendLine(outcome.state, "msr %08x\n", m.msr);
    }
    outcome.ended = true;
    return outcome;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: risc5_isa IMAGE.hex [--irq | --pulses] [--nmi] "
                             "[--no-delay-slot] [--delay-slots N] [--mul] [--no-interrupts] "
                             "[--write-distance N] [--quad4] [--split-store] [--subword] "
                             "[--traps] [--rfe] [--max-steps N]\n");
        return 2;
    }
    bool irq = false;
    bool pulses = false;
    bool nmi = false;
    Features features;
    long writeDistance = kRegisterWriteDistance;
    long maxSteps = 100000;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--irq") == 0)
            irq = true;
        else if (std::strcmp(argv[i], "--pulses") == 0)
            pulses = true;
        else if (std::strcmp(argv[i], "--nmi") == 0)
            nmi = true;
        else if (std::strcmp(argv[i], "--no-delay-slot") == 0)
            features.delaySlots = 0;
        else if (std::strcmp(argv[i], "--delay-slots") == 0 && i + 1 < argc) {
            char *end = nullptr;
            features.delaySlots = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || features.delaySlots < 0) {
                std::fprintf(stderr, "risc5_isa: the delay slots must be a number, 0 or more\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--mul") == 0)
            features.mul = true;
        else if (std::strcmp(argv[i], "--no-interrupts") == 0)
            features.interrupts = false;
        else if (std::strcmp(argv[i], "--quad4") == 0)
            features.quad4 = true;
        else if (std::strcmp(argv[i], "--split-store") == 0)
            features.splitStore = true;
        else if (std::strcmp(argv[i], "--subword") == 0)
            features.subword = true;
        else if (std::strcmp(argv[i], "--traps") == 0)
            features.traps = true;
        else if (std::strcmp(argv[i], "--rfe") == 0)
            features.rfe = true;
        else if (std::strcmp(argv[i], "--write-distance") == 0 && i + 1 < argc) {
            writeDistance = std::strtol(argv[++i], nullptr, 10);
            if (writeDistance < 1) {
                std::fprintf(stderr, "risc5_isa: the write distance must be 1 or more\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--max-steps") == 0 && i + 1 < argc)
            maxSteps = std::strtol(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "risc5_isa: unknown argument `%s'\n", argv[i]);
            return 2;
        }
    }
    if ((irq || pulses || nmi || features.rfe) && !features.interrupts) {
        std::fprintf(stderr, "risc5_isa: --irq, --pulses, --nmi and --rfe need interrupts\n");
        return 2;
    }
    if (irq && pulses) {
        std::fprintf(stderr, "risc5_isa: --irq and --pulses exclude each other\n");
        return 2;
    }
    if (features.subword && !features.quad4) {
        std::fprintf(stderr, "risc5_isa: --subword needs quad4's encoding\n");
        return 2;
    }
    if (features.traps && (!features.interrupts || features.quad4)) {
        std::fprintf(stderr, "risc5_isa: --traps needs interrupts and risc5's encoding\n");
        return 2;
    }
    Machine m;
    m.writeDistance = writeDistance;
    if (!readImage(argv[1], m)) {
        std::fprintf(stderr, "risc5_isa: cannot read `%s'\n", argv[1]);
        return 2;
    }

    if (!pulses) {
        const Outcome outcome = run(m, features, {irq, -1, nmi}, maxSteps);
        std::fputs(outcome.state.c_str(), stdout);
        return outcome.ended ? 0 : 1;
    }
    // A pulse at each instruction of the run without a request.
    const Outcome plain = run(m, features, {}, maxSteps);
    if (!plain.ended)
        return 1;
    for (long step = 0; step < plain.steps; ++step) {
        const Outcome pulsed = run(m, features, {false, step, nmi}, maxSteps);
        if (!pulsed.ended)
            return 1;
        if (pulsed.pulseTaken)
            std::printf("pulse %ld\n%s", step, pulsed.state.c_str());
        else
            std::printf("pulse %ld masked\n", step);
    }
    return 0;
}
