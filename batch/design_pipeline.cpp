/*
 * Runs DesignPipeline: the calling thread reads records into a ring of threads_ + 2 chunks, each
 * designing thread claims read chunks in order and designs them, and a single taking thread hands
 * their outcomes on in read order. One mutex and one condition variable guard the counters
 * chunks_read and chunks_designing and each chunk's state, which moves Free, Read, Designing,
 * Designed and back to Free. A chunk's place is its sequence number modulo the ring size, so the
 * reader waits until the taker has freed the place it reuses. The first exception from reading or
 * taking is kept and thrown again once every thread has joined.
 */
#include "batch/design_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace loopwright {

namespace {

/// A record whose storage grew beyond this gives it back once taken, so that long records
/// met now and then do not leave every place of every chunk holding their size.
constexpr std::size_t LargeRecordBytes = std::size_t{16} << 10;

// A place is refilled only when Free, so records are never overwritten while they are designed or
// taken.
struct Chunk {
  enum class State { Free, Read, Designing, Designed };

  std::vector<SequenceRecord> records;
  std::vector<DesignOutcome> outcomes;
  std::size_t count = 0;
  RecordDesignSettings settings;
  State state = State::Free;
};

// Capacity, not size, is checked because a cleared string keeps its storage; the formatted text
// may grow to 64 KiB against 16 KiB for the record's strings.
bool IsLarge(const SequenceRecord& record, const DesignOutcome& outcome) {
  return record.text.capacity() > LargeRecordBytes || record.name.capacity() > LargeRecordBytes ||
         outcome.formatted.capacity() > 4 * LargeRecordBytes;
}

}  // namespace

DesignPipeline::DesignPipeline(FinishDesign finish, TakeOutcome take, unsigned threads)
    : finish_(std::move(finish)),
      take_(std::move(take)),
      threads_(threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency())) {}

void DesignPipeline::Run(const ReadRecord& read) {
  // One chunk being read, one being taken, one being designed on each thread.
  std::vector<Chunk> chunks(threads_ + 2);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t chunks_read = 0;
  std::size_t chunks_designing = 0;
  bool input_done = false;
  bool stopped = false;
  std::exception_ptr failure;
  // Only the first exception is kept; later ones are dropped.
  const auto fail = [&] {
    const std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
  };

  const auto design = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopped || input_done || chunks_designing < chunks_read; });
      // chunks_designing counts chunks claimed, not finished: designers leave once input is done
      // and every read chunk has been claimed.
      if (stopped || chunks_designing == chunks_read) return;
      // Chunks are claimed in order but may finish out of order, which is why the taker waits on
      // each chunk's own state.
      Chunk& chunk = chunks[chunks_designing++ % chunks.size()];
      chunk.state = Chunk::State::Designing;
      lock.unlock();
      for (std::size_t i = 0; i < chunk.count; ++i) {
        DesignRecordGuarded(chunk.records[i], chunk.settings, chunk.outcomes[i], finish_);
      }
      lock.lock();
      chunk.state = Chunk::State::Designed;
      changed.notify_all();
    }
  };

  const auto take = [&] {
    for (std::size_t taken = 0;; ++taken) {
      Chunk& chunk = chunks[taken % chunks.size()];
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
          // taken < chunks_read ensures the chunk was read in this round of the ring; the taker
          // ends once input is done and every read chunk has been taken.
          return (taken < chunks_read && chunk.state == Chunk::State::Designed) ||
                 (input_done && taken == chunks_read);
        });
        if (taken == chunks_read) return;
      }
      try {
        for (std::size_t i = 0; i < chunk.count; ++i) {
          take_(chunk.records[i], chunk.outcomes[i]);
          // Only oversized storage is dropped; ordinary places keep theirs for the next round.
          if (IsLarge(chunk.records[i], chunk.outcomes[i])) {
            chunk.records[i] = SequenceRecord();
            chunk.outcomes[i] = DesignOutcome();
          }
        }
      } catch (...) {
        // After a taking failure, stopped makes the reader and designers quit; chunks not yet
        // taken are dropped.
        fail();
        const std::lock_guard lock(mutex);
        stopped = true;
        changed.notify_all();
        return;
      }
      const std::lock_guard lock(mutex);
      chunk.state = Chunk::State::Free;
      changed.notify_all();
    }
  };

  {
    // The jthreads join when this block ends, so failure is read only after every thread has
    // finished.
    std::vector<std::jthread> threads;
    threads.emplace_back(take);
    for (unsigned i = 0; i < threads_; ++i) threads.emplace_back(design);

    for (std::size_t next = 0;; ++next) {
      Chunk& chunk = chunks[next % chunks.size()];
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopped || chunk.state == Chunk::State::Free; });
        if (stopped) break;
      }
      bool end = false;
      chunk.count = 0;
      try {
        // The byte limit is checked before each read, so the last record may overshoot it: with
        // 100 KiB records, bytes reach 100, 200 and then 300 KiB, and the chunk holds 3.
        for (std::size_t bytes = 0; chunk.count < MaxChunkRecords && bytes < MaxChunkBytes;
             ++chunk.count) {
          // The vectors grow only up to the largest count ever read, and are reused after that.
          if (chunk.count == chunk.records.size()) {
            chunk.records.emplace_back();
            chunk.outcomes.emplace_back();
          }
          SequenceRecord& record = chunk.records[chunk.count];
          if (!read(record)) {
            end = true;
            break;
          }
          bytes += record.text.size() + record.name.size();
        }
      } catch (...) {
        fail();
        end = true;
      }
      // The settings are copied after the chunk is read, so changes that read makes apply to the
      // whole chunk.
      chunk.settings = settings_;
      const std::lock_guard lock(mutex);
      // An empty chunk arises only at the end of input; it stays Free and is not counted.
      if (chunk.count > 0) {
        chunk.state = Chunk::State::Read;
        ++chunks_read;
      }
      input_done = end;
      changed.notify_all();
      if (end) break;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace loopwright
