// Testbench of a generated SystemC processor with the risc5 memory and interrupt ports, the
// SystemC twin of risc5_tb.v: the same memories, cycles, printed end state and port trace. The
// data memory serves bytes, half words and words in risc5_tb.v's big-endian lanes.
//
// Arguments as risc5_tb.v's plusargs: +image=FILE +halt=HEX [+latency=N] [+irq=1]
// [+trace=FILE] [+maxcycles=N].
// Macros: PROCESSOR names the top-level module (its header PROCESSOR.h, its namespace
// ns_PROCESSOR); PROCESSOR_GPR, PROCESSOR_EPC and PROCESSOR_MSR the register file and the
// saved-address and status registers inside it.
#ifndef PROCESSOR
#define PROCESSOR risc5
#endif
#ifndef PROCESSOR_GPR
#define PROCESSOR_GPR UV_GPR
#endif
#ifndef PROCESSOR_EPC
#define PROCESSOR_EPC UV_EPC
#endif
#ifndef PROCESSOR_MSR
#define PROCESSOR_MSR UV_MSR
#endif

#define TB_TEXT(x) #x
#define TB_HEADER(p) TB_TEXT(p.h)
#define TB_NAMESPACE2(p) ns_##p
#define TB_NAMESPACE(p) TB_NAMESPACE2(p)

#include TB_HEADER(PROCESSOR)

#include <systemc>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Processor = TB_NAMESPACE(PROCESSOR)::PROCESSOR;
using sc_core::sc_signal;
using Word = sc_dt::sc_uint<32>;

constexpr unsigned kWords = 16384;
constexpr uint32_t kIBytes = 4;
// The answered fetches of the halt jump's own loop that end a run (fetched).
constexpr int kHaltFetches = 6;

struct Settings {
    std::string image;
    std::string trace;
    uint32_t halt = 0;
    bool haveHalt = false;
    long latency = 0;
    long maxCycles = 20000;
    bool irq = false;
};

// $readmemh's input: hexadecimal words separated by white space, `@ADDRESS' moves on, `//'
// starts a comment.
bool readImage(const std::string &path, std::vector<uint32_t> &memory) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    size_t address = 0;
    while (std::getline(in, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        size_t pos = 0;
        while ((pos = line.find_first_not_of(" \t\r", pos)) != std::string::npos) {
            const size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
            const std::string token = line.substr(pos, end - pos);
            pos = end;
            char *rest = nullptr;
            const bool isAddress = token[0] == '@';
            const unsigned long value = std::strtoul(token.c_str() + isAddress, &rest, 16);
            if (*rest != '\0')
                return false;
            if (isAddress)
                address = value;
            else if (address < memory.size())
                memory[address++] = static_cast<uint32_t>(value);
        }
    }
    return true;
}

// A byte's (dm_mode 0) or half word's (1) shift in its word, big endian: the byte at a word's
// address is its most significant; and its bits, in the low bits.
unsigned laneShift(uint32_t address, unsigned mode) {
    return mode == 0 ? (3 - (address & 3)) * 8 : (1 - ((address >> 1) & 1)) * 16;
}
uint32_t laneMask(unsigned mode) { return mode == 0 ? 0xffu : 0xffffu; }

// What a load of `word' returns: the whole word (mode 2, 3), or the addressed lanes in the low
// bits, sign-extended with `ext' and zero-extended without.
uint32_t loaded(uint32_t word, uint32_t address, unsigned mode, bool ext) {
    if (mode & 2)
        return word;
    const uint32_t mask = laneMask(mode);
    const uint32_t part = (word >> laneShift(address, mode)) & mask;
    return ext && (part & ~(mask >> 1)) != 0 ? part | ~mask : part;
}

// `word' after a store of `data': the whole word, or data's low byte or half word in its lanes.
uint32_t stored(uint32_t word, uint32_t data, uint32_t address, unsigned mode) {
    if (mode & 2)
        return data;
    const uint32_t lanes = laneMask(mode) << laneShift(address, mode);
    return (word & ~lanes) | ((data << laneShift(address, mode)) & lanes);
}

SC_MODULE(Bench) {
    sc_core::sc_clock clk;
    sc_signal<bool> rst, irq, im_req, im_cancel, im_ack, im_err, dm_req, dm_rw, dm_ext, dm_cancel,
        dm_ack, dm_err;
    sc_signal<Word> im_addr, im_rdata, dm_addr, dm_wdata, dm_rdata;
    sc_signal<sc_dt::sc_uint<2>> dm_mode;
    Processor dut;

    SC_HAS_PROCESS(Bench);
    Bench(sc_core::sc_module_name name, const Settings &settings,
          const std::vector<uint32_t> &image)
        : sc_core::sc_module(name), clk("clk", 10, sc_core::SC_NS, 0.5, 5, sc_core::SC_NS, true),
          rst("rst", true), dut("dut"), settings_(settings), imem_(image), dmem_(image),
          written_(kWords, false), gpr_(32, 0) {
        dut.clk(clk);
        dut.rst(rst);
#ifndef NO_IRQ
        dut.irq(irq);
#endif
        dut.im_addr(im_addr);
        dut.im_req(im_req);
        dut.im_cancel(im_cancel);
        dut.im_rdata(im_rdata);
        dut.im_ack(im_ack);
        dut.im_err(im_err);
        dut.dm_addr(dm_addr);
        dut.dm_wdata(dm_wdata);
        dut.dm_req(dm_req);
        dut.dm_rw(dm_rw);
        dut.dm_mode(dm_mode);
        dut.dm_ext(dm_ext);
        dut.dm_cancel(dm_cancel);
        dut.dm_rdata(dm_rdata);
        dut.dm_ack(dm_ack);
        dut.dm_err(dm_err);
        if (!settings.trace.empty()) {
            trace_.reset(std::fopen(settings.trace.c_str(), "w"));
            if (!trace_)
                SC_REPORT_FATAL("risc5_tb", ("cannot write " + settings.trace).c_str());
            std::fputs("cycle rst irq im_addr im_req im_cancel im_rdata im_ack im_err dm_addr "
                       "dm_wdata dm_req dm_rw dm_mode dm_ext dm_cancel dm_rdata dm_ack dm_err\n",
                       trace_.get());
        }

        SC_THREAD(releaseReset);
        SC_METHOD(instructionAnswer);
        sensitive << rst << im_req << im_cancel << im_addr << imAckQ_ << imRdataQ_;
        SC_METHOD(memories);
        sensitive << clk.posedge_event();
        dont_initialize();
        SC_METHOD(registers);
        sensitive << clk.posedge_event() << rst;
        SC_METHOD(endOfCycle);
        sensitive << clk.negedge_event();
        dont_initialize();
    }

private:
    struct FileCloser {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };

    void releaseReset() {
        wait(16, sc_core::SC_NS);
        rst.write(false);
        if (settings_.irq)
            irq.write(true);
    }

    // With latency 0 the instruction memory answers a request in the cycle it sees it.
    bool answersAtOnce() const { return settings_.latency == 0 && !rst.read() && im_req.read(); }

    void instructionAnswer() {
        if (answersAtOnce()) {
            im_ack.write(true);
            im_rdata.write(imem_[(static_cast<uint32_t>(im_addr.read()) / kIBytes) % kWords]);
        } else {
            im_ack.write(imAckQ_.read());
            im_rdata.write(imRdataQ_.read());
        }
    }

    // The registered answers: the instruction memory's when latency is not 0, the data
    // memory's after `latency' waiting cycles; a write stores on its acknowledge, into the lanes
    // that dm_mode and the address select.
    void memories() {
        imAckQ_.write(false);
        if (answersAtOnce()) {
            fetched(static_cast<uint32_t>(im_addr.read()), true);
        } else if (!rst.read() && im_req.read() && !imAckQ_.read() && !im_cancel.read()) {
            if (icount_ + 1 >= settings_.latency) {
                const uint32_t address = im_addr.read();
                imAckQ_.write(true);
                imRdataQ_.write(imem_[(address / kIBytes) % kWords]);
                icount_ = 0;
                fetched(address, true);
            } else
                ++icount_;
        } else {
            if (!rst.read() && im_req.read() && im_cancel.read())
                fetched(static_cast<uint32_t>(im_addr.read()), false);
            icount_ = 0;
        }

        dm_ack.write(false);
        if (!rst.read() && dm_req.read() && !dm_ack.read() && !dm_cancel.read()) {
            if (dcount_ >= settings_.latency) {
                const uint32_t address = dm_addr.read();
                const unsigned index = (address >> 2) % kWords;
                const unsigned mode = dm_mode.read();
                dm_ack.write(true);
                dcount_ = 0;
                if (dm_rw.read()) {
                    dmem_[index] =
                        stored(dmem_[index], static_cast<uint32_t>(dm_wdata.read()), address, mode);
                    written_[index] = true;
                } else
                    dm_rdata.write(loaded(dmem_[index], address, mode, dm_ext.read()));
            } else
                ++dcount_;
        } else
            dcount_ = 0;
    }

    // The halt jump's own loop, from the fetches: an answered fetch of the halt address counts
    // when the words fetched since the one before it each follow the last (the jump's delay
    // slots and what it fetches, or starts to fetch and cancels, before it takes effect). The
    // same word again (the fetch stage held) changes nothing, any other word starts the count
    // again: a halt jump fetched behind a loop's last delay slot, which the loop's branch
    // flushes, counts once and no more.
    void fetched(uint32_t address, bool answered) {
        if (!fetching_ || address != last_) {
            if (answered && address == settings_.halt)
                ++halts_;
            else if (!fetching_ || address != last_ + kIBytes)
                halts_ = 0;
        }
        last_ = address;
        fetching_ = true;
    }

    // The register file's contents, replayed from its write port as it clocks them in.
    void registers() {
        auto &file = dut.PROCESSOR_GPR;
        if (rst.read())
            std::fill(gpr_.begin(), gpr_.end(), 0);
        else if (clk.posedge() && file.we.read() && file.wa.read() != 0)
            gpr_[file.wa.read() % gpr_.size()] = static_cast<uint32_t>(file.wd.read());
    }

    // The ports once per cycle, after the inputs of the next edge have settled.
    void endOfCycle() {
        if (trace_) {
            const unsigned mode = dm_mode.read();
            std::fprintf(trace_.get(),
                         "%ld %d %d %08x %d %d %08x %d %d %08x %08x %d %d %d%d %d %d %08x %d %d\n",
                         cycle_, rst.read(), irq.read(), static_cast<unsigned>(im_addr.read()),
                         im_req.read(), im_cancel.read(), static_cast<unsigned>(im_rdata.read()),
                         im_ack.read(), im_err.read(), static_cast<unsigned>(dm_addr.read()),
                         static_cast<unsigned>(dm_wdata.read()), dm_req.read(), dm_rw.read(),
                         (mode >> 1) & 1, mode & 1, dm_ext.read(), dm_cancel.read(),
                         static_cast<unsigned>(dm_rdata.read()), dm_ack.read(), dm_err.read());
        }
        ++cycle_;
        // The final self-jump run several times: every older instruction has retired.
        if (halts_ < kHaltFetches && cycle_ < settings_.maxCycles)
            return;
        if (halts_ < kHaltFetches)
            std::printf("timeout\n");
        for (unsigned r = 1; r < gpr_.size(); ++r)
            std::printf("r%u %08x\n", r, gpr_[r]);
        for (unsigned i = 0; i < kWords; ++i)
            if (written_[i])
                std::printf("mem %08x %08x\n", i * 4, dmem_[i]);
#ifndef NO_IRQ
        std::printf("epc %08x\n", static_cast<unsigned>(dut.PROCESSOR_EPC.dout.read()));
        std::printf("msr %08x\n", static_cast<unsigned>(dut.PROCESSOR_MSR.dout.read()));
#endif
        std::fflush(stdout);
        trace_.reset();
        sc_core::sc_stop();
    }

    sc_signal<bool> imAckQ_;
    sc_signal<Word> imRdataQ_;
    Settings settings_;
    std::vector<uint32_t> imem_, dmem_;
    std::vector<bool> written_;
    std::vector<uint32_t> gpr_;
    std::unique_ptr<std::FILE, FileCloser> trace_;
    long cycle_ = 0, icount_ = 0, dcount_ = 0;
    int halts_ = 0;
    uint32_t last_ = 0; // the address of the last fetch, once fetching_
    bool fetching_ = false;
};

bool parseNumber(const std::string &text, int base, long &value) {
    char *rest = nullptr;
    value = std::strtol(text.c_str(), &rest, base);
    return !text.empty() && *rest == '\0' && value >= 0;
}

} // namespace

int sc_main(int argc, char **argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        const std::string key = arg.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        long number = 0;
        bool good = true;
        if (key == "+image")
            settings.image = value;
        else if (key == "+trace")
            settings.trace = value;
        else if (key == "+halt") {
            good = parseNumber(value, 16, number);
            settings.halt = static_cast<uint32_t>(number);
            settings.haveHalt = good;
        } else if (key == "+latency") {
            good = parseNumber(value, 10, number);
            settings.latency = number;
        } else if (key == "+maxcycles") {
            good = parseNumber(value, 10, number);
            settings.maxCycles = number;
        } else if (arg == "+irq=1")
            settings.irq = true;
        else
            good = false;
        if (!good) {
            std::fprintf(stderr, "risc5_tb: bad argument `%s'\n", arg.c_str());
            return 2;
        }
    }
    if (settings.image.empty() || !settings.haveHalt) {
        std::fprintf(stderr, "usage: risc5_tb +image=FILE +halt=HEX [+latency=N] [+irq=1] "
                             "[+trace=FILE] [+maxcycles=N]\n");
        return 2;
    }
    std::vector<uint32_t> image(kWords, 0);
    if (!readImage(settings.image, image)) {
        std::fprintf(stderr, "risc5_tb: cannot read `%s'\n", settings.image.c_str());
        return 1;
    }
    Bench bench("tb", settings, image);
    sc_core::sc_start();
    return 0;
}
