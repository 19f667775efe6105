#pragma once

#include <cstddef>
#include <functional>

#include "batch/record_design.h"

namespace loopwright {

/// Designs a stream of records on all cores while the next records are read and the finished
/// ones are taken in input order: reading (on the calling thread), designing (on one thread
/// per core) and taking (on a thread of its own) overlap. Records travel in chunks of at most
/// MaxChunkRecords records and about MaxChunkBytes bytes of text, a few chunks at a time, so
/// memory stays flat for inputs of any size and any record length.
class DesignPipeline {
 public:
  static constexpr std::size_t MaxChunkRecords = 1024;
  static constexpr std::size_t MaxChunkBytes = std::size_t{256} << 10;

  /// Fills the record with the next one, reusing its storage; false at the end.
  using ReadRecord = std::function<bool(SequenceRecord& record)>;
  /// Runs on a designing thread right after each successful design, as in DesignRecords.
  using FinishDesign = std::function<void(DesignOutcome& outcome)>;
  /// Takes each record with its outcome, in input order, on one thread.
  using TakeOutcome = std::function<void(const SequenceRecord& record, DesignOutcome& outcome)>;

  /// `threads` designing threads; 0 for one per core.
  DesignPipeline(FinishDesign finish, TakeOutcome take, unsigned threads = 0);

  /// The settings that records read from now on are designed with. Reading may change them,
  /// for instance to give a reference set for names when the first name is read.
  RecordDesignSettings& Settings() { return settings_; }

  /// Reads, designs and takes every record. The first exception thrown by reading or taking
  /// stops the pipeline and is thrown again here once its threads are done; records read
  /// before a reading error are still designed and taken, records after a taking error are
  /// not. A failure of one record's design is that record's error (DesignRecordGuarded).
  void Run(const ReadRecord& read);

 private:
  FinishDesign finish_;
  TakeOutcome take_;
  unsigned threads_;
  RecordDesignSettings settings_;
};

}  // namespace loopwright
