#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace quillet {

// Rows pass from one thread to another in batches, so that reading the ledger or a file and
// what is done with the rows go on at the same time. A few batches at most are under way
// (memory stays bounded whatever the ledger's size), and emptied ones come back with their room.
template <class Row>
class RowPipe {
public:
    struct Batch {
        std::vector<Row> rows;
        size_t used = 0;
    };
    // Thrown on the sending side once the taking side has failed.
    struct Cancelled {};

    RowPipe() {
        for (Batch& b : batches_) free_.push_back(&b);
    }

    // ---- the sending side ----

    // The row to fill next; it keeps its room from an earlier use.
    Row& beginRow() {
        if (!filling_) filling_ = takeFree();
        if (filling_->used == filling_->rows.size()) filling_->rows.emplace_back();
        rowOpen_ = true;
        return filling_->rows[filling_->used++];
    }
    void endRow() {
        rowOpen_ = false;
        if (filling_->used == kBatchRows) send();
    }
    void finish() {
        if (filling_) send();
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    // The rows sent before the fault are still taken first, so that the first fault in the
    // rows' order is the one told; the row in progress is not.
    void fail(std::exception_ptr error) {
        if (filling_ && rowOpen_) --filling_->used;
        std::lock_guard lock(mutex_);
        if (filling_) full_.push_back(std::exchange(filling_, nullptr));
        error_ = std::move(error);
        ended_ = true;
        changed_.notify_all();
    }

    // ---- the taking side ----

    // The next batch of rows, or null once every row has come; rethrows the sending side's
    // fault after the rows sent before it.
    Batch* next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty() || ended_; });
        if (!full_.empty()) {
            Batch* b = full_.front();
            full_.pop_front();
            return b;
        }
        if (error_) std::rethrow_exception(error_);
        return nullptr;
    }
    void giveBack(Batch* b) {
        b->used = 0;
        std::lock_guard lock(mutex_);
        free_.push_back(b);
        changed_.notify_all();
    }
    // The taking side failed: the sending side stops at its next batch.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

private:
    static constexpr size_t kBatchRows = 256;

    Batch* takeFree() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty() || cancelled_; });
        if (cancelled_) throw Cancelled();
        Batch* b = free_.front();
        free_.pop_front();
        return b;
    }
    void send() {
        std::lock_guard lock(mutex_);
        if (cancelled_) throw Cancelled();
        full_.push_back(std::exchange(filling_, nullptr));
        changed_.notify_all();
    }

    std::array<Batch, 8> batches_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch*> free_, full_;
    Batch* filling_ = nullptr;  // the sending side's alone
    bool rowOpen_ = false;
    bool ended_ = false, cancelled_ = false;
    std::exception_ptr error_;
};

}  // namespace quillet
