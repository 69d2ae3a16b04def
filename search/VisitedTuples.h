// VisitedTuples: which of the T tuples of the random driver have been
// searched. Up to denseLimit tuples it is one byte per tuple; beyond that it
// is a hash set of the tuples done, so its memory grows with the work done
// and not with T. Invariant: count() is the number of distinct tuples marked.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class VisitedTuples {
  public:
    static constexpr std::int64_t kDenseLimit = std::int64_t{1} << 26; // 64 MiB of bytes

    explicit VisitedTuples(std::int64_t tupleCount, std::int64_t denseLimit = kDenseLimit)
        : sparse_(tupleCount > denseLimit) {
        if (!sparse_) dense_.assign(static_cast<std::size_t>(tupleCount), 0);
    }

    bool contains(std::int64_t tuple) const {
        return sparse_ ? done_.count(tuple) != 0 : dense_[static_cast<std::size_t>(tuple)] != 0;
    }
    void mark(std::int64_t tuple) {
        if (sparse_) {
            if (done_.insert(tuple).second) ++count_;
        } else if (dense_[static_cast<std::size_t>(tuple)] == 0) {
            dense_[static_cast<std::size_t>(tuple)] = 1;
            ++count_;
        }
    }
    std::int64_t count() const { return count_; }
    bool sparse() const { return sparse_; }

  private:
    bool sparse_;                           // hash set instead of bytes
    std::vector<std::uint8_t> dense_;       // byte t is 1 once tuple t is done
    std::unordered_set<std::int64_t> done_; // tuples done, in the sparse form
    std::int64_t count_ = 0;                // distinct tuples marked
};
