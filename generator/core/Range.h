// A bit range {msb, lsb}, most significant bit first.
#ifndef PLG_RANGE_H
#define PLG_RANGE_H

#include <cstdint>

namespace Plg {

// Nothing enforces msb >= lsb; a reversed range simply has width 0.
class Range {
public:
    Range() : msb_(0), lsb_(0) {}
    Range(std::int32_t msb, std::int32_t lsb) : msb_(msb), lsb_(lsb) {}

    std::int32_t msb() const { return msb_; }
    std::int32_t lsb() const { return lsb_; }
    void setMsb(std::int32_t msb) { msb_ = msb; }
    void setLsb(std::int32_t lsb) { lsb_ = lsb; }

    // msb - lsb + 1, 0 when negative; computed in 64 bits and saturated at the largest int,
    // so extreme bounds never overflow.
    std::int32_t width() const {
        const std::int64_t w = static_cast<std::int64_t>(msb_) - lsb_ + 1;
        if (w < 0)
            return 0;
        return w > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(w);
    }

    bool operator==(const Range &other) const { return msb_ == other.msb_ && lsb_ == other.lsb_; }
    bool operator!=(const Range &other) const { return !(*this == other); }

private:
    std::int32_t msb_;
    std::int32_t lsb_;
};

} // namespace Plg

#endif
