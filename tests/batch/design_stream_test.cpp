#include "batch/design_stream.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace loopwright {
namespace {

constexpr std::size_t ChunkRecords = DesignStream::MaxChunkRecords;

/// Random microRNAs of 6-40 letters, with a refused record at each of the given indices.
std::vector<SequenceRecord> Records(std::size_t count,
                                    const std::vector<std::size_t>& refused = {}) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter(0, 3), length(6, 40);
  std::vector<SequenceRecord> records(count);
  for (std::size_t i = 0; i < count; ++i) {
    char name[24];  // not "r" + number, which GCC 12 warns about wrongly (-Wrestrict)
    std::snprintf(name, sizeof name, "r%zu", i);
    records[i].name = name;
    for (int n = length(random); n > 0; --n) records[i].text += "ACGU"[letter(random)];
  }
  for (const std::size_t i : refused) records[i].text = "ACGXU";
  return records;
}

/// What a test compares of an outcome: the forward primer, or the refusal's kind and message.
std::string Summary(const DesignOutcome& outcome) {
  if (outcome.refusal) {
    return std::string(KindName(outcome.refusal->kind)) + ": " + outcome.refusal->message;
  }
  return outcome.name + " " + ToUtf8(outcome.design.forward_primer);
}

std::vector<std::string> OneByOne(const std::vector<SequenceRecord>& records) {
  std::vector<std::string> summaries;
  DesignOutcome outcome;
  for (const SequenceRecord& record : records) {
    DesignRecord(record, {}, outcome);
    summaries.push_back(Summary(outcome));
  }
  return summaries;
}

/// Runs the stream over the records, reading from a reading thread and taking in order.
struct Taken {
  std::vector<std::string> summaries;
  std::size_t most_ahead = 0;  ///< the most records read and not yet taken
};

Taken RunOver(const std::vector<SequenceRecord>& records, unsigned threads,
              DesignStream::FinishDesign finish = {}) {
  DesignStream stream(std::move(finish), threads);
  std::atomic<std::size_t> read{0};
  Taken taken;
  stream.Run(
      [&](SequenceRecord& record) {
        const std::size_t next = read.load();
        if (next == records.size()) return false;
        record = records[next];
        read.store(next + 1);
        return true;
      },
      [&](const SequenceRecord& record, DesignOutcome& outcome) {
        EXPECT_EQ(record.name, records[taken.summaries.size()].name);
        taken.summaries.push_back(Summary(outcome));
        taken.most_ahead = std::max(taken.most_ahead, read.load() - taken.summaries.size());
      });
  return taken;
}

TEST(DesignStream, GivesEveryOutcomeInInputOrderOnAnyNumberOfThreads) {
  // Refusals at both edges of chunks and at the ends of the input.
  const std::vector<SequenceRecord> records =
      Records(4 * ChunkRecords + 17,
              {0, ChunkRecords - 1, ChunkRecords, 2 * ChunkRecords + 1, 4 * ChunkRecords + 16});
  const std::vector<std::string> expected = OneByOne(records);
  for (const unsigned threads : {1u, 2u, 5u}) {
    const Taken taken = RunOver(records, threads);
    EXPECT_EQ(taken.summaries, expected) << threads << " threads";
    // Bounded memory: no more records are read ahead than the chunks in flight hold.
    EXPECT_LE(taken.most_ahead, (threads + 2) * ChunkRecords) << threads << " threads";
  }
  EXPECT_EQ(RunOver({}, 2).summaries, std::vector<std::string>());
}

TEST(DesignStream, LongRecordsMakeSmallChunks) {
  std::vector<SequenceRecord> records = Records(40);
  for (SequenceRecord& record : records) record.text += std::string(100'000, 'A');
  const Taken taken = RunOver(records, 2);
  EXPECT_EQ(taken.summaries, OneByOne(records));
  // Each chunk stops at about MaxChunkBytes of text: 3 records of 100,000 letters.
  const std::size_t per_chunk = DesignStream::MaxChunkBytes / 100'000 + 1;
  EXPECT_LE(taken.most_ahead, 4 * per_chunk);
}

TEST(DesignStream, WhatFinishingADesignThrowsIsThatRecordsRefusalAlone) {
  const std::vector<SequenceRecord> records = Records(3 * ChunkRecords);
  std::vector<std::string> expected = OneByOne(records);
  expected[ChunkRecords + 5] = "unexpected: cannot format r1029";
  const Taken taken = RunOver(records, 2, [](DesignOutcome& outcome) {
    if (outcome.name == "r1029") throw std::runtime_error("cannot format " + outcome.name);
  });
  EXPECT_EQ(taken.summaries, expected);
}

TEST(DesignStream, AReadingFailureComesAfterEveryRecordReadBeforeIt) {
  const std::vector<SequenceRecord> records = Records(ChunkRecords + 500);
  for (const std::size_t fails_at : {std::size_t{0}, ChunkRecords, ChunkRecords + 500}) {
    DesignStream stream({}, 2);
    std::size_t read = 0;
    std::vector<std::string> taken;
    EXPECT_THROW(stream.Run(
                     [&](SequenceRecord& record) {
                       if (read == fails_at) throw std::runtime_error("the disk went away");
                       record = records[read++];
                       return true;
                     },
                     [&](const SequenceRecord&, DesignOutcome& outcome) {
                       taken.push_back(Summary(outcome));
                     }),
                 std::runtime_error);
    const std::vector<SequenceRecord> before(records.begin(),
                                             records.begin() + static_cast<long>(fails_at));
    EXPECT_EQ(taken, OneByOne(before)) << fails_at;
  }
}

TEST(DesignStream, ATakingFailureStopsTheReadingSoon) {
  const std::vector<SequenceRecord> records = Records(20 * ChunkRecords);
  DesignStream stream({}, 2);
  std::atomic<std::size_t> read{0};
  std::size_t taken = 0;
  EXPECT_THROW(stream.Run(
                   [&](SequenceRecord& record) {
                     if (read == records.size()) return false;
                     record = records[read++];
                     return true;
                   },
                   [&](const SequenceRecord&, DesignOutcome&) {
                     if (++taken == 1500) throw std::runtime_error("the output is full");
                   }),
               std::runtime_error);
  EXPECT_EQ(taken, 1500u);
  EXPECT_LE(read.load(), 1500 + 5 * ChunkRecords);
}

TEST(DesignStream, AGeneratorFeedsAndTakesOnOneThreadAndMayStopEarly) {
  const std::vector<SequenceRecord> records = Records(5 * ChunkRecords + 3, {7});
  const std::vector<std::string> expected = OneByOne(records);
  std::vector<std::string> taken;
  std::size_t fed = 0;
  {
    DesignStream stream({}, 2);
    while (taken.size() < 3 * ChunkRecords) {
      // Feeds every free chunk, then takes the oldest, as design_many's iterator does.
      while (fed < records.size()) {
        DesignStream::Chunk* chunk = stream.TryFill();
        if (chunk == nullptr) break;
        for (; fed < records.size() && !chunk->Full(); ++fed) {
          chunk->Next() = records[fed];
          chunk->Add();
        }
        stream.Submit(*chunk);
      }
      EXPECT_LE(fed - taken.size(), 4 * ChunkRecords);
      ASSERT_GT(stream.InFlight(), 0u);
      DesignStream::Chunk* chunk = stream.Take();
      ASSERT_NE(chunk, nullptr);
      EXPECT_EQ(chunk->FirstIndex(), taken.size());
      for (std::size_t i = 0; i < chunk->Count(); ++i) taken.push_back(Summary(chunk->Outcome(i)));
      stream.Release(*chunk);
    }
    // Leaving with chunks in flight cancels them.
    EXPECT_GT(stream.InFlight(), 0u);
  }
  EXPECT_EQ(taken, std::vector<std::string>(expected.begin(),
                                            expected.begin() + static_cast<long>(taken.size())));
}

TEST(DesignStream, APollingTakerGetsOnlyDesignedChunksInInputOrder) {
  // Four chunks of 7, every chunk of two threads' stream: a window submits small ones so that
  // a cancel waits for few designs.
  const std::vector<SequenceRecord> records = Records(28, {0, 27});
  DesignStream stream({}, 2);
  EXPECT_EQ(stream.TryTake(), nullptr);
  for (std::size_t fed = 0; fed < records.size();) {
    DesignStream::Chunk* chunk = stream.TryFill();
    ASSERT_NE(chunk, nullptr);
    for (const std::size_t end = fed + 7; fed < end; ++fed) {
      chunk->Next() = records[fed];
      chunk->Add();
    }
    stream.Submit(*chunk);
  }
  std::vector<std::string> taken;
  while (stream.InFlight() > 0) {
    DesignStream::Chunk* chunk = stream.TryTake();
    if (chunk == nullptr) {
      std::this_thread::yield();
      continue;
    }
    EXPECT_EQ(chunk->FirstIndex(), taken.size());
    for (std::size_t i = 0; i < chunk->Count(); ++i) taken.push_back(Summary(chunk->Outcome(i)));
    stream.Release(*chunk);
  }
  EXPECT_EQ(taken, OneByOne(records));
  EXPECT_EQ(stream.TryTake(), nullptr);
}

TEST(DesignStream, AnEmptyChunkKeepsItsPlaceAndClosingEndsTheTaking) {
  DesignStream stream({}, 1);
  DesignStream::Chunk* empty = stream.Fill();
  ASSERT_NE(empty, nullptr);
  stream.Submit(*empty);
  EXPECT_EQ(stream.InFlight(), 0u);
  DesignStream::Chunk* chunk = stream.Fill();
  ASSERT_EQ(chunk, empty);
  chunk->Next() = Records(1)[0];
  chunk->Add();
  stream.Submit(*chunk);
  stream.Close();
  DesignStream::Chunk* designed = stream.Take();
  ASSERT_NE(designed, nullptr);
  EXPECT_EQ(designed->Count(), 1u);
  EXPECT_FALSE(designed->Outcome(0).refusal);
  stream.Release(*designed);
  EXPECT_EQ(stream.Take(), nullptr);
}

TEST(DesignStream, TryTakeGivesNothingUntilTheOldestChunkIsDesigned) {
  // The design of the first record waits until the test lets it finish.
  std::atomic<bool> let_finish{false};
  DesignStream stream(
      [&](DesignOutcome&) {
        while (!let_finish) std::this_thread::yield();
      },
      1);
  const std::vector<SequenceRecord> records = Records(2, {1});
  for (const SequenceRecord& record : records) {
    DesignStream::Chunk* chunk = stream.Fill();
    ASSERT_NE(chunk, nullptr);
    chunk->Next() = record;
    chunk->Add();
    stream.Submit(*chunk);
  }
  EXPECT_EQ(stream.TryTake(), nullptr);
  let_finish = true;
  std::vector<std::string> taken;
  while (taken.size() < records.size()) {
    DesignStream::Chunk* chunk = stream.TryTake();
    if (chunk == nullptr) {
      std::this_thread::yield();
      continue;
    }
    taken.push_back(Summary(chunk->Outcome(0)));
    stream.Release(*chunk);
  }
  EXPECT_EQ(taken, OneByOne(records));
  EXPECT_EQ(stream.TryTake(), nullptr);
}

TEST(DesignStream, TheUsableCpusAreThoseTheProcessMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(UsableCpus(), static_cast<unsigned>(CPU_COUNT(&allowed)));
  // Bound to one of them, as taskset -c binds a command.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned usable = UsableCpus();
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(usable, 1u);
}

}  // namespace
}  // namespace loopwright
