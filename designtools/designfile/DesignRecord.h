// The design record: what the conversion reads out of a design tree and the writers use.
// Texts that a design may leave out are optional; lists keep the order of the design file.
#ifndef ORVANE_DESIGNTOOLS_DESIGNRECORD_H
#define ORVANE_DESIGNTOOLS_DESIGNRECORD_H

#include <optional>
#include <string>
#include <vector>

namespace dt {

using Text = std::optional<std::string>;

// The text, or `fallback` where the design gives none.
inline const char *textOr(const Text &text, const char *fallback = "") {
    return text ? text->c_str() : fallback;
}

struct rw_pipeline_stage {
    Text text; // the stage name, then comma-separated parts, the last of which are attributes
};

struct rw_arch_parameter {
    int stage = 0;
    std::vector<rw_pipeline_stage> stages;
    int gen_multi_cycle_interlock = 0;
    int gen_data_hazard_interlock = 0;
    int gen_forwarding = 0;
    int num_of_exec_delay_slot = 0;
    Text workname;
};

enum PortDirection { kDirUndefined = 0, kDirIn = 1, kDirOut = 2, kDirInout = 3 };

struct rw_entity_port {
    Text name;
    int io = kDirUndefined;
    Text attribute; // none for "$"
    int msb = 0;
    int lsb = 0;
    int is_vector = 0;
};

struct rw_entity {
    Text name; // as written, quotes kept
    std::vector<rw_entity_port> ports;
};

enum FieldKind {
    kFieldOpcode = 1,
    kFieldOperand = 2,
    kFieldBinary = 3,
    kFieldReserved = 4,
    kFieldDontCare = 5
};
enum BitDirection { kTo = 1, kDownto = 2 };

struct rw_instruction_field {
    int kind = 0;
    Text name; // exactly one of name and binary is set
    Text binary;
    int msb = 0;
    int lsb = 0;
    int direction = 0;
};

struct rw_width {
    int msb = 0;
    int lsb = 0;
    int direction = 0;
};

struct rw_instr_type {
    Text name;
    std::vector<rw_instruction_field> opcode;
    std::vector<rw_instruction_field> operand;
    std::vector<rw_instruction_field> reserved;
    std::vector<rw_instruction_field> dont_care;
};

struct rw_instruction_type {
    Text field_name;
    rw_width width;
    std::vector<rw_instr_type> types;
};

struct rw_instruction {
    Text name;
    Text type_name;
    std::vector<rw_instruction_field> operand;
    std::vector<rw_instruction_field> opcode;
};

struct rw_instructions {
    Text kind;
    std::vector<rw_instruction> list;
};

enum LevelCode { kBehavior = 1, kRT = 2, kGate = 3, kNetlist = 4 };

struct rw_parameter {
    Text name;
    Text value;
    int line = 0; // where the value stands in the design
};

struct rw_resource {
    Text name;
    Text model; // the class: the database model name
    Text classpath;
    Text use;
    int sim_level = 0;
    int syn_level = 0;
    std::vector<rw_parameter> parameters;
};

struct rw_clock_step {
    int clock = 0;
    Text description;
};

struct rw_mot {
    Text name;
    Text text;
    std::vector<rw_clock_step> steps;
};

enum ExceptionType { kNoException = 0, kReset = 1, kNMI = 2, kInternal = 3, kExternal = 4 };
enum ConditionKind { kCondOther = 0, kCondDecodeError = 1, kCondInstrSpecific = 2, kCondPort = 3 };

struct rw_exception_mask {
    int maskable = 1;
    Text register_name;
    int position = 0;
    Text register_value;
};

struct rw_exception_condition {
    int kind = kCondOther;
    Text port;
    Text active_value;
};

struct rw_exception {
    Text name;
    std::optional<rw_exception_mask> mask;
    std::optional<rw_exception_condition> condition;
    int type = kNoException;
    int cycle = 0;
    Text variable;
    std::vector<rw_clock_step> handler;
};

struct rw_design {
    int stage_count = 0;
    std::optional<rw_arch_parameter> arch;
    std::optional<rw_entity> entity;
    std::optional<rw_instruction_type> instruction_type;
    std::optional<rw_instructions> instructions;
    std::optional<std::vector<rw_resource>> resources;
    std::optional<std::vector<rw_mot>> mot;
    std::optional<std::vector<rw_exception>> exceptions;
};

} // namespace dt

#endif
