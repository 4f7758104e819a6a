// The processor's pipeline controller, the generated module "plg_controller": its ports, the
// control values it must drive and the assembly of its logic.
#ifndef PLG_CONTROLLERCOMPONENT_H
#define PLG_CONTROLLERCOMPONENT_H

#include "generator/controller/ControllerPartSource.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/KeyHash.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Pair.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/Set.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"
#include "generator/hdl/Component.h"
#include "generator/hdl/HDLElement.h"
#include "generator/hdl/HDLNamedObject.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Plg {

namespace ctrl {
template <class T> T at(const List<T> &family, int k);
} // namespace ctrl

// Objects of the data-flow graph. The controller only keeps plain pointers to them; the graph
// converts its own objects into the plain records below (generator/datapath/
// ControllerDataPathLinks.h), so that the controller builds and tests without the graph.
class DFGResource;
class DFGSelectorResource;
class DFGRegisterResource;

class SelectorComponent;
class RegisterComponent;

// Where a condition bit comes from: the resource port that produces the condition variable,
// the stage of its assignment (source stage) and the stage that uses it. Interrupt routines
// use -1 for both stages.
struct ControlInputSource {
    DFGResource *resource = nullptr;
    HDLPort *port = nullptr;
    int sourceStage = 0;
    int useStage = 0;
    bool operator==(const ControlInputSource &o) const {
        return resource == o.resource && port == o.port && sourceStage == o.sourceStage &&
               useStage == o.useStage;
    }
};
std::size_t hashValue(const ControlInputSource &source);

// A condition variable's binding as the controller sees it: the resource, its name, the
// output port and the stage of the assignment.
struct ConditionBinding {
    DFGResource *resource = nullptr;
    String resourceName;
    String descriptionName; // the resource as the description names it; empty: graph-made
    // The name the description's tables know the resource by.
    const String &tableName() const {
        return descriptionName.length() != 0 ? descriptionName : resourceName;
    }
    HDLPort *port = nullptr;
    int stage = 0;
};

// The controller's read access to the data path's variable bindings (its own copies of the
// per-instruction and per-routine tables).
class ConditionBindings {
public:
    virtual ~ConditionBindings() = default;
    // False when the data path made no tables for the instruction.
    virtual bool hasInstruction(const String &instruction) const = 0;
    // The binding of a variable as the instruction's stage `stage` sees it (stage table, then
    // global table); false when there is none.
    virtual bool findVariable(const String &instruction, const String &variable, int stage,
                              ConditionBinding &out) const = 0;
};

// One condition of a selector input: the binding (resource, port, assignment stage) of the
// condition variable; the same fields as the data path's DFGSource.
struct SelectCondition {
    DFGResource *resource = nullptr;
    HDLPort *port = nullptr;
    int stage = 0;
    bool operator==(const SelectCondition &o) const {
        return resource == o.resource && port == o.port && stage == o.stage;
    }
};
// Instruction (or routine) name -> its conditions on one edge; empty: unconditional.
using SelectInstructions = Map<String, List<SelectCondition>>;

// A selector or register instance that the controller drives.
struct SelectRequest {
    DFGSelectorResource *resource = nullptr;
    SelectorComponent *component = nullptr;
    bool operator==(const SelectRequest &o) const {
        return resource == o.resource && component == o.component;
    }
};
struct RegisterRequest {
    DFGRegisterResource *resource = nullptr;
    RegisterComponent *component = nullptr;
    int stage = 0; // the stage the data path gave the register, 1-based
    bool operator==(const RegisterRequest &o) const {
        return resource == o.resource && component == o.component && stage == o.stage;
    }
};

// The handshake ports of a multi-cycle function, keyed by its start port.
struct MultiCycleRecord {
    String finPort;
    bool finActive = true;
    HDLInPort *finInput = nullptr;
    String cancelPort;
    bool cancelActive = true;
    HDLOutPort *cancelOutput = nullptr;
};

// (instruction or routine name, condition input or null when unconditional).
using ControlRequester = Pair<String, HDLInPort *>;
using ControlValueMap = Map<String, List<ControlRequester>>;
// (resource, port) -> stage -> value -> requesters.
using InstrControlValueTable = Map<ResrcPortPair, Map<int, ControlValueMap>>;
// (resource, port) -> value -> requesters.
using XcptControlValueTable = Map<ResrcPortPair, ControlValueMap>;
// (resource, start port) -> stage -> "1"/"0" -> condition input -> (instructions, signal).
using MultiCycleStartTable =
    Map<ResrcPortPair, Map<int, Map<String, Map<HDLInPort *, Pair<Set<String>, HDLSignal *>>>>>;
// A signal that is 1 in a stage while the instruction there is one of the set.
using StageCondition = Pair<HDLSignal *, Set<String>>;
// stage -> its instruction-in-stage signals, in the order the sections add them.
using StageConditionTable = Map<int, List<StageCondition>>;
// (instructions, asgn_ signal) of one conditional setting.
using ConditionalSetting = Pair<Set<String>, HDLSignal *>;
// (resource, port) -> stage -> value -> condition input -> its setting.
using ConditionalAssignmentTable =
    Map<ResrcPortPair, Map<int, Map<String, Map<HDLInPort *, ConditionalSetting>>>>;
// The signal that drives each control port, by resource port.
using PortSignals = Map<ResrcPortPair, HDLSignal *>;

// value -> condition input -> its setting: one stage of a port's conditional settings.
using ConditionalValueMap = Map<String, Map<HDLInPort *, ConditionalSetting>>;

class ControllerComponent : public AutoGenComponent {
public:
    using ParameterTable = Map<int, String>;

    // The variable bindings are read behind an interface (null: no bindings).
    ControllerComponent(const String &name, const ParameterTable *parameters,
                        const StageInfoTable *stages, const ResourceMap *resources,
                        const InstrMap *instructions, std::unique_ptr<ConditionBindings> bindings,
                        const InterruptBehaviorMap *interruptBehaviors,
                        const InterruptMap *interrupts);
    ~ControllerComponent() override;

    // Builds the body and generates each distinct sub-component once.
    void generate() override;

    // The register and state-machine components to instantiate; without a source the
    // controller makes its own.
    void setPartSource(std::unique_ptr<ControllerPartSource> source);

    // Per-stage lookups (stages 1..N). The values are computed once per controller.
    int stageCount();
    const String &stageName(int i) const;
    int decodeStageIndex();
    bool useInterrupt() const;
    int numDelayedSlots() const;

    // Resource lookups.
    const String &pcResourceName();
    const MultiCycleProtocol *functionProtocol(const String &resource,
                                               const String &function) const;
    const PortInfo *findResourcePort(const String &resource, const String &port) const;
    // True when the resource has a clock port.
    bool isClocked(const String &resource) const;
    bool functionHasOutput(const String &resource, const String &function,
                           const String &port) const;
    void functionControlValues(const String &resource, const String &function,
                               Map<String, String> &out) const;
    int nopValue(const String &resource, const String &port, String &out) const;
    void controlOutputType(const ResrcPortPair &key, Type &out) const;

    // Condition inputs.
    void addConditionInput(const String &variable, const String &instruction, int useStage);
    HDLInPort *findConditionInput(const String &variable, const String &instruction,
                                  int useStage) const;
    void addControlOutput(const ResrcPortPair &key);

    // Requests of the data path while it inserts selectors and pipeline registers. Each adds
    // one CTRLOUT_ output at the end of the port list. The selector's or register's parts
    // come apart from the graph object, which is only kept.
    // inputs: one instruction (or routine) map per selector input, in input order.
    // stages: use stage -> edges of that stage; the k-th stage entry feeds selector input k.
    void requestMergeSelectControl(const String &name, const SelectRequest &selector);
    void requestRegisterEnableControl(const String &name, const RegisterRequest &reg);
    void requestStageSelectControl(const String &name, const SelectRequest &selector,
                                   const List<SelectInstructions> &inputs, int stage);
    void requestInstrSelectControl(const String &name, const SelectRequest &selector,
                                   const Map<int, List<SelectInstructions>> &stages);
    void requestXcptSelectControl(const String &name, const SelectRequest &selector,
                                  const List<SelectInstructions> &inputs);

    // What the data path and the writers read.
    HDLInPort *clkPort() const { return clkPort_; }
    HDLInPort *rstPort() const { return rstPort_; }
    const Map<HDLInPort *, ControlInputSource> &controlInputs() const { return conditionInputs_; }
    HDLOutPort *savedPcOutput() const { return savedPcOutput_; }
    HDLOutPort *dsOffsetOutput() const { return dsOffsetOutput_; }
    const Map<HDLInPort *, ResrcPortPair> &interruptRequestInputs() const {
        return intrRequestInputs_;
    }
    const Pair<HDLInPort *, ResrcPortPair> &pcReadInput() const { return pcInput_; }
    const Pair<HDLInPort *, ResrcPortPair> &irReadInput() const { return irInput_; }
    const Map<HDLInPort *, ResrcPortPair> &maskRegisterInputs() const {
        return maskRegisterInputs_;
    }
    const Map<HDLOutPort *, ResrcPortPair> &controlOutputs() const { return controlOutputs_; }
    const Map<HDLPort *, ResrcPortPair> &controlPorts() const { return controlPorts_; }
    const Map<ResrcPortPair, MultiCycleRecord> &multiCycleFunctions() const {
        return multiCycleFunctions_;
    }
    const MultiCycleStartTable &multiCycleStartRequests() const { return multiCycleStartRequests_; }
    const InstrControlValueTable &instrControlValues() const { return instrControlValues_; }
    const XcptControlValueTable &xcptControlValues() const { return xcptControlValues_; }
    const Map<ResrcPortPair, SelectRequest> &instrSelectRequests() const {
        return instrSelectRequests_;
    }
    const Map<ResrcPortPair, SelectRequest> &xcptSelectRequests() const {
        return xcptSelectRequests_;
    }
    const Map<ResrcPortPair, SelectRequest> &mergeSelectRequests() const {
        return mergeSelectRequests_;
    }
    const Map<ResrcPortPair, RegisterRequest> &registerEnableRequests() const {
        return registerEnableRequests_;
    }
    const List<HDLStatement *> &statements() const { return statements_; }

    // The selection condition of a set of instructions: decoded_<I> == '1' joined by ||, in
    // ascending name order; null for an empty set.
    HDLBooleanExp *instructionSetCondition(const Set<String> &instructions) const;
    // What the pipeline, decode, conflict and stall sections leave for the later ones.
    const StageConditionTable &stageConditions() const { return stageConditions_; }
    const ConditionalAssignmentTable &conditionalAssignments() const {
        return conditionalAssignments_;
    }
    const Map<String, HDLSignal *> &decodedSignals() const { return decodedSignals_; }
    const InstrControlValueTable &sharedPortControlValues() const {
        return sharedPortControlValues_;
    }
    const Map<ResrcPortPair, Map<int, HDLSignal *>> &hazardSignals() const {
        return hazardSignals_;
    }
    const Map<int, HDLSignal *> &conflictStallSignals() const { return conflictStallSignals_; }
    const List<HDLSignal *> &resconfSolvedSignals() const { return resconfSolvedSignals_; }
    const Map<ResrcPortPair, Map<int, HDLSignal *>> &multiCycleReadySignals() const {
        return multiCycleReadySignals_;
    }

private:
    // Entry k (0-based) of a per-stage list; out of range: InternalError. Reached only through
    // ctrl::at, so that every access counts the stages alike.
    template <class T> static T listAt(const List<T> &list, int k);
    template <class T> friend T ctrl::at(const List<T> &family, int k);

    void construct();

    // Constructor makers, in port order.
    void makeConditionInputs();
    // Calls visit(instruction, stage, exec, condition) for each function execution of each
    // instruction in order, with the condition input of a conditional one (else null);
    // `missingStage` is the InternalError line of a stage without its list.
    template <class Visit> void forEachInstrFuncExec(int missingStage, Visit visit);
    void makeMultiCycleSignals();
    void makePcInput();
    void makeSavedPcOutput();
    void makeDSOffsetOutput();
    void makeIrInput();
    void collectInstrControlValues();
    void collectXcptControlValues();
    void makeControlOutputs();
    void makeRegisterDataInput(int usage, const char *noRead, const char *badRead,
                               int noResourceLine, int noPortLine,
                               Pair<HDLInPort *, ResrcPortPair> &out);

    void recordInstrControlValue(const String &resource, const String &port, int stage,
                                 const String &value, const String &instruction,
                                 HDLInPort *condition);
    void recordXcptControlValue(const String &resource, const String &port, const String &value,
                                const String &routine, HDLInPort *condition);
    bool conditionSource(const String &variable, const String &instruction, int useStage,
                         int noTableLine, int noBindingLine, ControlInputSource &source,
                         String &resourceName) const;

    // Records a control port (or output) for its key; the first one of a key stays the
    // key's port in the index.
    void registerControlPort(HDLPort *port, const ResrcPortPair &key);
    void registerControlOutput(HDLOutPort *output, const ResrcPortPair &key);

    // The output of a request: CTRLOUT_<instance>_<port>, no duplicate check on the key.
    void makeRequestOutput(const ResrcPortPair &key, const Type &type);
    void appendRequesters(const SelectInstructions &instructions, int useStage, int errorLine,
                          List<ControlRequester> &out) const;

    // Port, signal and constant makers that keep every generated name distinct, also
    // without regard to case; a clash is a generation error.
    HDLInPort *newInPort(String name, const Type &type, int kind);
    HDLOutPort *newOutPort(String name, const Type &type, int kind);
    HDLSignal *newSignal(const String &name, const Type &type);
    void claimName(const String &name);
    HDLConstant *newConstant(String name, const Type &type, const String &value);

    // Interrupt ports and constants, made by the constructor (ControllerInterrupts.cpp).
    void makeInterruptRequestInputs();
    void makeInterruptRequestInput(const String &interruptName, const String &causePort);
    void makeInterruptCodes();
    void makeMaskRegisterInputs();
    // Interrupt detection sections.
    void makeResetInterruptDetection();
    void makeNonMaskableInterruptDetection();
    void makeExternalInterruptDetection();
    void makeInternalInterruptDetection();
    struct InternalDetection;
    void collectInternalInterrupts(InternalDetection &detection);
    void collectThrowSites(const String &name, const InternalIntrSpecificInfo &info,
                           Map<HDLInPort *, Pair<Set<String>, HDLSignal *>> &causes);
    void appendInternalDetection(const InternalDetection &detection);
    void appendInternalStageRequests(const InternalDetection &detection);
    HDLExpression *maskTerm(const MaskCondition &mask, int missingInputLine) const;
    HDLExpression *requestTerm(const String &interruptName, bool activeValue,
                               int missingInputLine) const;
    const Type &interruptCodeType(int line) const;
    HDLConstant *interruptCode(const String &interruptName, int line) const;

    // Processor state machine and interrupt pipeline (ControllerInterruptPipeline.cpp).
    void makeProcessorFsmInstance();
    void makeInterruptPipeline();
    void makeInterruptPipelineSignals();
    void makeInterruptRequestLogic();
    void makeSlotRequestSignals();
    void makeInterruptCodeInputs();
    void makeInterruptRequestChain();
    void makeSavedPcAndOffset();
    // The writes of the program counter and the stages of the branches with delay slots,
    // found together once (ControllerPcWrites.cpp).
    struct PcWrite {
        String instruction;
        int stage;
        const FuncExecInfo *call;
    };
    struct PcWrites {
        // Each instruction's writes, in stage order.
        std::vector<PcWrite> writes;
        // With delay slots, the stages after the first where a branch has slots behind it,
        // ascending; empty without delay slots.
        std::vector<int> slotBranchStages;
        // The last stage whose instruction can be a delay slot, the one ahead of the last of
        // them (0: none).
        int lastSlotStage() const {
            return slotBranchStages.empty() ? 0 : slotBranchStages.back() - 1;
        }
    };
    const PcWrites &pcWrites();
    // What an instruction in a delay slot saves when an interrupt stops it
    // (ControllerSlotMarks.cpp).
    HDLExpression *heldBit(int k);
    HDLBooleanExp *heldTest(int k);
    HDLExpression *atLeastHeld(int count, int from, int to, bool &always);
    HDLExpression *amongSlots(HDLExpression *term, int k, int j);
    HDLExpression *slotRequests(int j);
    HDLExpression *slotNumber(int count, int from, int to);
    HDLLiteral *offsetLiteral(int value) const;
    HDLBooleanExp *unmarked(int k) const;
    void makeSlotMarks();
    HDLExpression *currentSavedPc(int k);
    HDLExpression *currentOffset(int k);
    void makeSlotMarkInputs();
    HDLSignal *slotMarkEnable(int k, HDLSignal *last);
    void makeInterruptPipelineRegisters(HDLSignal *handlingX);
    void makeProcessorFsmInputs();
    void makeRegister(const String &instanceName, HDLSignal *enable, HDLSignal *din,
                      HDLSignal *dout);
    ControllerPartSource &partSource();

    // Decoder outputs (ControllerDecoderOutputs.cpp).
    void makeDecoderOutputs();
    struct DecoderLayout;
    void collectDecoderFields(DecoderLayout &layout);
    void encodeControlWord(DecoderLayout &layout);
    void carryControlWord(const DecoderLayout &layout);
    void extractControlFields(const DecoderLayout &layout);

    // Resource control (ControllerResourceControl.cpp).
    void makeResourceControl();
    void makeSingleStagePortControl(PortSignals &instSignals);
    void makeSharedPortControl(PortSignals &instSignals);
    void makeMultiCycleStartControl(PortSignals &instSignals);
    void makeInterruptValueControl(PortSignals &intrSignals);
    void driveControlOutputs(const PortSignals &instSignals, const PortSignals &intrSignals);
    void driveMergeSelects();
    void drivePipelineRegisterEnables();
    void checkHoldLoops();
    HDLExpression *instrValueChain(const ResrcPortPair &key, ConditionalValueMap::Iterator pos,
                                   int stage);
    HDLExpression *sharedStageValueChain(const ResrcPortPair &key,
                                         ConditionalValueMap::Iterator pos, int stage);
    HDLExpression *intrValueChain(const ResrcPortPair &key, ControlValueMap::Iterator pos);
    HDLExpression *conditionalValueChain(const ResrcPortPair &key,
                                         ConditionalValueMap::Iterator pos, int stage,
                                         HDLExpression *end);
    void uniformStageValue(const ResrcPortPair &key, int stage, String &out) const;
    HDLExpression *valueChainEnd(const ResrcPortPair &key, HDLSignal *decoded, int stage);
    HDLExpression *multiCycleControl(const ResrcPortPair &start, const MultiCycleRecord &record,
                                     bool cancel, HDLSignal *previous);
    HDLExpression *holdNop(const ResrcPortPair &key, int stage, HDLExpression *value);
    std::string heldPortOf(const String &resource, const String &function) const;
    void checkHeldMultiCycleInputs();
    // Refuses two multi-cycle functions in one stage of one instruction
    // (ControllerMultiCycleChecks.cpp).
    void checkMultiCycleCalls();
    std::string multiCycleFeed(const String &instruction, int stage, const FuncExecInfo &producer,
                               const FuncExecInfo &consumer) const;

    // generate's sections.
    void emitFetchEnable();
    void checkResetInterrupt() const;
    // Refuses throws before the decode stage and routines that call a multi-cycle function or
    // do not write the program counter (ControllerInterruptChecks.cpp).
    void checkInterruptRoutines();
    void emitInterruptFallback();
    void appendStatement(HDLStatement *statement);
    void generateSubComponents();

    // Pipeline control (ControllerPipelineControl.cpp).
    void checkDelayedSlots();
    void makePipelineControl();
    void makeRequestPriority();
    void makeRequestArbitration();
    void makeStallAndFlush();
    void makeStageRegisters();
    void makeAdvanceStage();
    HDLSignal *newStageSignal(const char *prefix, int stage, List<HDLSignal *> &family);
    void addRegisterInstance(const String &name, const Type &type, HDLReadableNamedObject *enb,
                             HDLReadableNamedObject *din, HDLWritableNamedObject *dout);
    void appendAssignment(HDLWritableNamedObject *target, HDLExpression *value);
    void appendComment(const char *text);
    void appendEmptyLine();
    // Delay slots of branches that write the program counter after the fetch stage
    // (ControllerLateBranches.cpp).
    void findLateBranches();
    void makeLateBranchSignals();
    void makeLateBranchHolds();
    void addLastSlotWait(int j, std::vector<std::pair<int, HDLSignal *>> &waits);
    void makeLastSlotReady();
    int slotWaitStage(int branchStage);
    HDLExpression *lateBranchFlushTerms(int stage, bool accepted);
    HDLExpression *atLeastValid(int count, int from, int to);
    HDLExpression *noMoreSlots(HDLExpression *ready, int w);
    // Branch, multi-cycle and stall detection (ControllerStallBranch.cpp).
    void makeBranchDetection();
    void makeMultiCycleDetection();
    int lastStallingStage() const;
    void makeStallDetection();
    void addStageCondition(HDLSignal *signal, const Set<String> &instructions, int stage);
    // The stage that writes the instruction register (ControllerDecodeChecks.cpp).
    void checkInstructionRegisterWrites();
    // Instruction decode and assignment conditions (ControllerDecode.cpp).
    void makeInstructionDecode();
    void makeAssignmentConditions();
    // Stage conditions of stages before the decode stage: no control word carries them.
    void drivePreDecodeConditions();
    bool coversAllInstructions(const Set<String> &instructions) const;
    // Resource conflicts (ControllerConflicts.cpp).
    void makeResourceConflictDetection();
    // Refuses a control value whose width differs from its port's (ControllerValueChecks.cpp).
    void checkControlValueWidths() const;

    const ParameterTable *parameters_;
    const StageInfoTable *stages_;
    const ResourceMap *resources_;
    const InstrMap *instructions_;
    std::unique_ptr<ConditionBindings> bindings_;
    const InterruptBehaviorMap *interruptBehaviors_;
    const InterruptMap *interrupts_;

    HDLInPort *rstPort_ = nullptr;
    HDLInPort *clkPort_ = nullptr;
    Pair<HDLInPort *, ResrcPortPair> pcInput_;
    HDLOutPort *savedPcOutput_ = nullptr;
    HDLOutPort *dsOffsetOutput_ = nullptr;
    Pair<HDLInPort *, ResrcPortPair> irInput_;
    Map<HDLInPort *, ControlInputSource> conditionInputs_;
    Map<ControlInputSource, HDLInPort *> conditionInputIndex_;
    Map<HDLOutPort *, ResrcPortPair> controlOutputs_;
    Map<ResrcPortPair, HDLOutPort *> controlOutputIndex_; // first output of each key
    Map<HDLPort *, ResrcPortPair> controlPorts_;
    Map<ResrcPortPair, HDLPort *> controlPortIndex_; // first port of each key
    Map<HDLInPort *, ResrcPortPair> intrRequestInputs_;
    Map<ResrcPortPair, MultiCycleRecord> multiCycleFunctions_;
    Map<HDLInPort *, ResrcPortPair> maskRegisterInputs_;
    InstrControlValueTable instrControlValues_;
    XcptControlValueTable xcptControlValues_;
    Map<ResrcPortPair, SelectRequest> instrSelectRequests_;
    Map<ResrcPortPair, SelectRequest> xcptSelectRequests_;
    Map<ResrcPortPair, SelectRequest> mergeSelectRequests_;
    Map<ResrcPortPair, RegisterRequest> registerEnableRequests_;
    MultiCycleStartTable multiCycleStartRequests_;
    List<HDLStatement *> statements_;

    List<HDLSignal *> intrReqSignals_;
    List<List<HDLSignal *>> stallSources_;
    HDLSignal *fetchEnbSignal_ = nullptr;

    // Pipeline control, per stage (entry k-1 for stage k).
    List<HDLSignal *> internalIntrReqSignals_;
    List<HDLSignal *> stallReqSignals_, branchReqSignals_;
    List<HDLSignal *> intrNreqSignals_, stallNreqSignals_, branchNreqSignals_;
    List<HDLSignal *> intrAccSignals_, stallAccSignals_, branchAccSignals_;
    List<HDLSignal *> doStallSignals_, doFlushSignals_, advanceStageSignals_;
    List<HDLSignal *> validStageSignals_, piperegEnbSignals_, firstCycleSignals_;
    List<HDLSignal *> prevDoStallSignals_;
    HDLSignal *constBit1Signal_ = nullptr;
    HDLSignal *constBit0Signal_ = nullptr;

    // Decode, conditions, conflicts and multi-cycle operations.
    StageConditionTable stageConditions_;
    Map<String, HDLSignal *> decodedSignals_;
    HDLSignal *decodeErrorSignal_ = nullptr; // made by internal interrupt detection
    ConditionalAssignmentTable conditionalAssignments_;
    InstrControlValueTable sharedPortControlValues_;
    Map<ResrcPortPair, Map<int, HDLSignal *>> hazardSignals_;
    Map<int, List<HDLSignal *>> hazardRequestSignals_;
    Map<int, HDLSignal *> conflictStallSignals_; // stage index k-1 -> strchzd_stall_
    List<HDLSignal *> resconfSolvedSignals_;     // null where a stage has no conflict stall
    Map<ResrcPortPair, Map<int, HDLSignal *>> multiCycleReadySignals_;

    std::unique_ptr<ControllerPartSource> partSource_;

    // Interrupt ports, constants and detection signals.
    Map<String, HDLConstant *> intrCodeConstants_;
    Map<String, HDLInPort *> intrRequestInputIndex_; // interrupt name -> its INTREQ_ input
    String resetIntrName_;
    HDLSignal *resetIntrDetected_ = nullptr;
    String nonMaskableIntrName_;
    HDLSignal *nonMaskableIntrDetected_ = nullptr;
    String externalIntrName_;
    HDLSignal *externalIntrDetected_ = nullptr;
    Map<String, HDLSignal *> internalIntrDetected_;
    List<HDLSignal *> intrCodeDetectedSignals_;

    // The processor state machine's signals and the interrupt pipeline.
    HDLSignal *interruptHandlingSignal_ = nullptr;
    HDLSignal *intrDetectedSignal_ = nullptr;
    HDLSignal *intrPendingSignal_ = nullptr;
    HDLSignal *intrCancelSignal_ = nullptr;
    HDLSignal *intrRequestSignal_ = nullptr;
    HDLSignal *intrCodeSignal_ = nullptr;
    // The interrupt pipeline's families, one entry per stage and behind the last; the first
    // stage's request is null where nothing drives and reads it.
    List<HDLSignal *> intrpipeCodeInSignals_, intrpipeCodeSignals_;
    List<HDLSignal *> intrpipeReqInSignals_, intrpipeReqSignals_;
    // Read only ahead of a branch with delay slots: the requests of the stages before the
    // last such branch's (none without delay slots), and per such branch's stage, a request
    // among its slots.
    List<HDLSignal *> anyIntrReqSignals_;
    std::map<int, HDLSignal *> intrReqInsideDbsSignals_;
    List<HDLSignal *> intrpipeSavedPcInSignals_, intrpipeSavedPcSignals_;
    List<HDLSignal *> intrpipeDsOffsetInSignals_, intrpipeDsOffsetSignals_;

    // Decoder outputs.
    Map<ResrcPortPair, HDLSignal *> decoderOutputSignals_;
    Map<ResrcPortPair, Map<int, HDLSignal *>> stageDecoderOutputSignals_;
    ConditionalAssignmentTable sharedConditionalAssignments_;
    Map<ResrcPortPair, List<int>> sharedUnconditionalStages_;

    // Resource control.
    Map<ResrcPortPair, Map<int, HDLSignal *>> resctrlSignalMap_;

    // Resource name -> its ports by name (the first of each name), made on first use.
    mutable Map<String, Map<String, const PortInfo *>> resourcePortIndex_;

    // Every generated port, signal and constant name: upper-cased -> as made.
    Map<String, String> usedNames_;

    ResourceMap emptyResources_;
    InstrMap emptyInstructions_;

    // Computed on first use (-1 / empty: not yet).
    int stageCount_ = -1;
    int decodeStageIndex_ = -1;
    String pcResourceName_;
    PcWrites pcWrites_;
    bool pcWritesFound_ = false;
    // Stage -> the instructions that write the program counter there, for stages after fetch
    // when there are delay slots; and, per stage, the hold that keeps such a branch in or
    // before that stage until its delay slots are fetched (null: never held) and the
    // stall-yield signal (null: nothing to yield to).
    std::map<int, Set<String>> lateBranches_;
    std::map<int, HDLSignal *> slotHoldSignals_, slotYieldSignals_;
    // For a branch whose last delay slot is the fetch stage's instruction: that the branch
    // moves on taken, and that the slots behind it can move on with it (null: no such branch).
    HDLSignal *slotPassSignal_ = nullptr;
    HDLSignal *slotFetchReadySignal_ = nullptr;
    // The restart address of the branch accepted now and, per stage, that the stage's
    // instruction becomes its delay slot now, the slot's number and the enable that loads the
    // mark into the registers of a stage that keeps its instruction.
    HDLSignal *slotBranchPcSignal_ = nullptr;
    std::map<int, HDLSignal *> slotMarkSignals_, slotNumberSignals_, slotMarkEnableSignals_;
};

template <class T> T ControllerComponent::listAt(const List<T> &list, int k) {
    if (k < 0 || k >= list.size())
        throw InternalError("Plg_ControllerComponent", 141);
    auto it = list.begin();
    for (int i = 0; i < k; ++i)
        it.next();
    return *it.get();
}

namespace ctrl {

// Stage k's signal of a family (k is 1-based; k = N + 1 is the entry behind the last stage of
// the families that have one): the controller's one access to its per-stage lists.
template <class T> T at(const List<T> &family, int k) {
    return ControllerComponent::listAt(family, k - 1);
}

} // namespace ctrl

} // namespace Plg

#endif
