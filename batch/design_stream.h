#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/record_design.h"

namespace loopwright {

/// The CPUs this process may run on (its affinity, which taskset and batch systems' job slots
/// set), at least 1; the machine's count where the system does not say.
unsigned UsableCpus();

/// The batching core of every front end: designs a stream of records on all usable CPUs and gives
/// their outcomes back in input order, in bounded memory.
///
/// Records go in by chunks: the feeding side takes a free chunk (Fill or TryFill), adds records
/// to it and submits it; designing threads of the stream's own design each submitted chunk;
/// the taking side takes the oldest chunk (Take), reads its outcomes and releases it. A few
/// chunks are in flight at once, so the next ones are designed while the taker reads one. One
/// thread feeds and one takes: the same thread, as a generator pulling designs does, or two,
/// as a reader and a writer do (Run).
class DesignStream {
 public:
  /// A chunk holds at most this many records and stops taking more past this much text, so
  /// that memory stays flat for inputs of any size and any record length.
  static constexpr std::size_t MaxChunkRecords = 1024;
  static constexpr std::size_t MaxChunkBytes = std::size_t{256} << 10;

  /// Records and, once designed, their outcomes; its storage is kept from use to use.
  class Chunk {
   public:
    /// The records added, from records()[0], whose input index is FirstIndex().
    std::size_t Count() const { return count_; }
    std::uint64_t FirstIndex() const { return first_index_; }
    const SequenceRecord& Record(std::size_t i) const { return records_[i]; }
    DesignOutcome& Outcome(std::size_t i) { return outcomes_[i]; }

    /// Whether the chunk takes no more records.
    bool Full() const { return count_ == MaxChunkRecords || bytes_ >= MaxChunkBytes; }
    /// The place of the next record, holding an earlier one's storage; Add counts it in.
    SequenceRecord& Next();
    void Add();

   private:
    friend class DesignStream;
    enum class State { Free, Filling, Submitted, Designed, Taken };

    std::vector<SequenceRecord> records_;
    std::vector<DesignOutcome> outcomes_;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    std::uint64_t first_index_ = 0;
    RecordDesignSettings settings_;
    State state_ = State::Free;
  };

  /// Runs on a designing thread right after each successful design, so that formatting runs
  /// in parallel too. What it throws is that record's refusal.
  using FinishDesign = std::function<void(DesignOutcome& outcome)>;

  /// Starts `threads` designing threads; 0 for one per CPU the process may run on
  /// (UsableCpus).
  explicit DesignStream(FinishDesign finish = {}, unsigned threads = 0);
  /// Cancels what is in flight and waits for the designing threads.
  ~DesignStream();
  DesignStream(const DesignStream&) = delete;
  DesignStream& operator=(const DesignStream&) = delete;

  /// The settings that chunks submitted from now on are designed with; the feeding side's.
  RecordDesignSettings& Settings() { return settings_; }

  /// A free chunk, emptied, to add records to; waits while every chunk is in flight. Null
  /// once the stream is cancelled.
  Chunk* Fill();
  /// A free chunk as Fill gives one, or null at once when none is free.
  Chunk* TryFill();
  /// Hands the filled chunk over for designing; an empty one is just given back.
  void Submit(Chunk& chunk);
  /// Says that no more chunks come.
  void Close();

  /// The oldest chunk submitted and not yet taken, once designed: waits for it. Null when the
  /// stream is closed and every chunk taken, or cancelled. Take only while a chunk is in
  /// flight or the stream is closed, or it waits for ever.
  Chunk* Take();
  /// The oldest chunk as Take gives it when it is designed already, or null at once: for a
  /// taker that must not wait, such as a window polling between its events.
  Chunk* TryTake();
  /// Gives a taken chunk back for filling.
  void Release(Chunk& chunk);
  /// Chunks submitted and not yet released.
  std::size_t InFlight() const;

  /// Stops the stream: waiting Fill and Take give null, and chunks not designed yet stay so.
  void Cancel();

  /// Adds the next record to `record`, reusing its storage; false at the end.
  using ReadRecord = std::function<bool(SequenceRecord& record)>;
  /// Takes each record with its outcome, in input order.
  using TakeOutcome = std::function<void(const SequenceRecord& record, DesignOutcome& outcome)>;

  /// Feeds every record `read` gives from a reading thread and takes each outcome on the
  /// calling thread: reading, designing and taking overlap. The first exception that reading
  /// or taking throws is thrown again here once the reading thread is done; records read
  /// before a reading failure are still designed and taken, records after a taking failure
  /// are not. `read` may change Settings() (it runs on the feeding side).
  void Run(const ReadRecord& read, const TakeOutcome& take);

 private:
  void Design();
  Chunk& At(std::uint64_t sequence) { return chunks_[sequence % chunks_.size()]; }

  FinishDesign finish_;
  RecordDesignSettings settings_;
  std::vector<Chunk> chunks_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Chunks by their place in the stream: filled, submitted, designing and taken so far.
  std::uint64_t filled_ = 0;
  std::uint64_t submitted_ = 0;
  std::uint64_t designing_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t next_index_ = 0;
  bool closed_ = false;
  bool cancelled_ = false;
  std::vector<std::jthread> designers_;  ///< last: joined before the rest goes
};

}  // namespace loopwright
