/*
 * DesignStream keeps a ring of chunks addressed by the ever-growing counters filled_, submitted_,
 * designing_ and taken_, each taken modulo the ring size, all under mutex_ and signalled through
 * changed_. A chunk goes from the feeder (Fill, Next, Add, Submit) to the designing threads
 * started by the constructor (Design), then to the taker (Take or TryTake, then Release), and back
 * to Free. Counters advance strictly in order, so chunks leave in the order they were submitted.
 * Run puts feeding on a reader thread and taking on the caller. Cancel wakes every wait, after
 * which Fill and Take return null and designers exit.
 */
#include "batch/design_stream.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace loopwright {

namespace {

/// A record whose storage grew beyond this gives it back once taken, so that long records
/// met now and then do not leave every place of every chunk holding their size.
constexpr std::size_t LargeRecordBytes = std::size_t{16} << 10;

bool IsLarge(const SequenceRecord& record, const DesignOutcome& outcome) {
  return record.text.capacity() > LargeRecordBytes || record.name.capacity() > LargeRecordBytes ||
         outcome.formatted.capacity() > 4 * LargeRecordBytes;
}

}  // namespace

SequenceRecord& DesignStream::Chunk::Next() {
  // The vectors grow only when every existing place is in use, so later fills reuse the earlier
  // records' storage.
  if (count_ == records_.size()) {
    records_.emplace_back();
    outcomes_.emplace_back();
  }
  return records_[count_];
}

void DesignStream::Chunk::Add() {
  // Bytes are counted after the record is filled, so Full can trip only after a record pushes the
  // total to 256 KiB or more.
  bytes_ += records_[count_].text.size() + records_[count_].name.size();
  ++count_;
}

unsigned UsableCpus() {
  // The mask grows until it holds every CPU the system numbers.
  for (int cpus = CPU_SETSIZE;; cpus *= 2) {
    cpu_set_t* const set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const int result = sched_getaffinity(0, size, set);
    const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (result == 0) return static_cast<unsigned>(std::max(1, count));
    // Any other error, or a failed allocation, falls back to hardware_concurrency, with at least
    // 1.
    if (errno != EINVAL) break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

DesignStream::DesignStream(FinishDesign finish, unsigned threads) : finish_(std::move(finish)) {
  const unsigned designers = threads > 0 ? threads : UsableCpus();
  // One chunk being filled and one being taken besides one being designed on each thread.
  chunks_.resize(designers + 2);
  designers_.reserve(designers);
  // Designers wait in Design until something is submitted, closed or cancelled.
  for (unsigned i = 0; i < designers; ++i) designers_.emplace_back([this] { Design(); });
}

DesignStream::~DesignStream() { Cancel(); }

DesignStream::Chunk* DesignStream::Fill() {
  std::unique_lock lock(mutex_);
  // Places are freed by Release in submission order, so the place at filled_ is the next one to
  // come free.
  changed_.wait(lock, [&] { return cancelled_ || At(filled_).state_ == Chunk::State::Free; });
  if (cancelled_) return nullptr;
  Chunk& chunk = At(filled_++);
  chunk.state_ = Chunk::State::Filling;
  chunk.count_ = 0;
  chunk.bytes_ = 0;
  // first_index_ counts the records in every chunk submitted so far.
  chunk.first_index_ = next_index_;
  return &chunk;
}

DesignStream::Chunk* DesignStream::TryFill() {
  {
    const std::lock_guard lock(mutex_);
    if (cancelled_ || At(filled_).state_ != Chunk::State::Free) return nullptr;
  }
  // Only Fill takes a place out of Free, so a place seen Free stays so; a Cancel in between makes
  // Fill return null.
  return Fill();
}

void DesignStream::Submit(Chunk& chunk) {
  // The settings are copied at submit, so those in force then apply to every record in the chunk.
  chunk.settings_ = settings_;
  const std::lock_guard lock(mutex_);
  if (chunk.count_ == 0) {
    // The place is filled again next, so the chunks stay in the order of the input.
    chunk.state_ = Chunk::State::Free;
    // This undoes Fill's increment.
    --filled_;
    return;
  }
  chunk.state_ = Chunk::State::Submitted;
  // Only submitted records advance next_index_, so first indices are contiguous across chunks.
  next_index_ += chunk.count_;
  ++submitted_;
  changed_.notify_all();
}

void DesignStream::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

DesignStream::Chunk* DesignStream::Take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return cancelled_ || (taken_ < submitted_ && At(taken_).state_ == Chunk::State::Designed) ||
           (closed_ && taken_ == submitted_);
  });
  // Once cancelled, even designed chunks are not handed out.
  if (cancelled_ || taken_ == submitted_) return nullptr;
  Chunk& chunk = At(taken_);
  // The Taken state stops TryTake from handing out the same chunk again, because taken_ advances
  // only in Release.
  chunk.state_ = Chunk::State::Taken;
  return &chunk;
}

DesignStream::Chunk* DesignStream::TryTake() {
  const std::lock_guard lock(mutex_);
  if (cancelled_ || taken_ == submitted_ || At(taken_).state_ != Chunk::State::Designed) {
    return nullptr;
  }
  Chunk& chunk = At(taken_);
  chunk.state_ = Chunk::State::Taken;
  return &chunk;
}

void DesignStream::Release(Chunk& chunk) {
  for (std::size_t i = 0; i < chunk.count_; ++i) {
    if (IsLarge(chunk.records_[i], chunk.outcomes_[i])) {
      chunk.records_[i] = SequenceRecord();
      chunk.outcomes_[i] = DesignOutcome();
    }
  }
  const std::lock_guard lock(mutex_);
  chunk.state_ = Chunk::State::Free;
  // Because taken_ advances only here, InFlight still counts a chunk that is taken but not yet
  // released.
  ++taken_;
  changed_.notify_all();
}

std::size_t DesignStream::InFlight() const {
  const std::lock_guard lock(mutex_);
  return submitted_ - taken_;
}

void DesignStream::Cancel() {
  const std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

void DesignStream::Design() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return cancelled_ || closed_ || designing_ < submitted_; });
    // A closed stream lets designers leave once every submitted chunk has been claimed; a
    // cancelled one, at once.
    if (cancelled_ || designing_ == submitted_) return;
    Chunk& chunk = At(designing_++);
    lock.unlock();
    for (std::size_t i = 0; i < chunk.count_; ++i) {
      DesignRecordGuarded(chunk.records_[i], chunk.settings_, chunk.outcomes_[i], finish_);
    }
    lock.lock();
    chunk.state_ = Chunk::State::Designed;
    changed_.notify_all();
  }
}

void DesignStream::Run(const ReadRecord& read, const TakeOutcome& take) {
  std::exception_ptr read_failure;
  std::jthread reader([&] {
    Chunk* chunk = nullptr;
    try {
      for (bool more = true; more;) {
        chunk = Fill();
        if (chunk == nullptr) return;
        while (!chunk->Full()) {
          if (!read(chunk->Next())) {
            more = false;
            break;
          }
          chunk->Add();
        }
        // chunk is nulled so that the catch block does not submit it a second time.
        Submit(*std::exchange(chunk, nullptr));
      }
    } catch (...) {
      read_failure = std::current_exception();
      // What was read before the failure is still designed and taken.
      if (chunk != nullptr) Submit(*chunk);
    }
    // Close runs on every path, so the taker's Take ends with null.
    Close();
  });

  try {
    while (Chunk* chunk = Take()) {
      for (std::size_t i = 0; i < chunk->Count(); ++i) take(chunk->Record(i), chunk->Outcome(i));
      Release(*chunk);
    }
  } catch (...) {
    // Cancel makes the reader's Fill return null, so the reader's join in the jthread destructor
    // ends.
    Cancel();
    throw;  // the reader is joined on the way out
  }
  // read_failure is written by the reader, so it is read only after the join.
  reader.join();
  if (read_failure) std::rethrow_exception(read_failure);
}

}  // namespace loopwright
