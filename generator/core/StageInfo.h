// The pipeline stages of a description.
#ifndef PLG_STAGEINFO_H
#define PLG_STAGEINFO_H

#include "generator/core/String.h"

#include <memory>

namespace Plg {

// Stage kinds, as bits of StageAttributes.
constexpr int STAGE_FETCH = 0x01;
constexpr int STAGE_DECODE = 0x02;
constexpr int STAGE_EXEC = 0x04;
constexpr int STAGE_REGISTER_READ = 0x08;
constexpr int STAGE_REGISTER_WRITE = 0x10;
constexpr int STAGE_MEMORY_READ = 0x20;
constexpr int STAGE_MEMORY_WRITE = 0x40;

// The kinds of a stage as a bit set.
class StageAttributes {
public:
    StageAttributes() = default;
    explicit StageAttributes(int bits) : bits_(bits) {}

    int value() const { return bits_; }
    void set(int bits) { bits_ = bits; }
    // True when every bit of the argument is set (has(0) is true).
    bool has(int bits) const { return (bits_ & bits) == bits; }

private:
    int bits_ = 0;
};

struct StageInfo {
    String name;
    StageAttributes attributes;
};

// A fixed number of stages, numbered from 1.
class StageInfoTable {
public:
    static constexpr int kDefaultCount = 20;

    explicit StageInfoTable(int count = kDefaultCount);
    StageInfoTable(const StageInfoTable &other);
    StageInfoTable &operator=(const StageInfoTable &other);

    // Entry i, or null when i < 1 or i > count.
    StageInfo *get(int i);
    const StageInfo *get(int i) const;
    // Copies name and attributes into entry i; nothing when i is out of range.
    void set(int i, const StageInfo &info);
    int count() const { return count_; }

private:
    std::unique_ptr<StageInfo[]> entries_;
    int count_;
};

} // namespace Plg

#endif
