#include "batch/pool_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "batch/record_design.h"
#include "thermo/assay_structures.h"

namespace loopwright {
namespace {

const PoolChecker& Checker() {
  static const thermo::ThermoParameters parameters = thermo::ThermoParameters::Load();
  static const PoolChecker checker(parameters, StructureOptions{});
  return checker;
}

/// The assays of microRNAs as the pool command designs them.
std::vector<PoolAssay> Assays(const std::vector<std::string>& mirnas) {
  std::vector<PoolAssay> assays;
  for (const std::string& mirna : mirnas) {
    DesignOutcome outcome;
    DesignRecord({"", "", mirna}, {}, outcome);
    EXPECT_FALSE(outcome.refusal) << mirna;
    assays.push_back(PoolAssayOf(outcome));
  }
  return assays;
}

std::vector<std::string> Warned(const PoolReport& report, PoolCheck check) {
  std::vector<std::string> found;
  for (const PoolPair& pair : report.pairs) {
    if (pair.check == check && pair.warns) {
      found.push_back(std::to_string(pair.first) + "-" + std::to_string(pair.second));
    }
  }
  return found;
}

// The anchors GCCGCG and CGCGGC are each other's reverse complement, so the RT primers'
// tails pair; GACCGGCGCC and GGCGCCGGUC, before the anchors, end two forward primers.
const std::vector<std::string> Planted = {
    "UAUUAUAUUAAUUGACCGGCGCCAUAUUA",  // 0: forward primer ends GACCGGCGCC
    "UUAAUAUAUUAUAGGCGCCGGUCUAUAAU",  // 1: its forward primer pairs with 0's at the 3' ends
    "AUUAUUUAAUAUAUAAUUAGCCGCG",      // 2: RT primer tail CGCGGC
    "UAAUUAUAUUUAUAUUAUACGCGGC",      // 3: RT primer tail GCCGCG, pairs with 2's
};

TEST(PoolCheck, PlantedPairsAreFlaggedByTheirCheck) {
  const std::vector<PoolAssay> assays = Assays(Planted);
  const PoolReport plain = Checker().Check(assays, false, 2);
  EXPECT_EQ(Warned(plain, PoolCheck::RtRt), std::vector<std::string>{"2-3"});
  EXPECT_TRUE(Warned(plain, PoolCheck::ForwardForward).empty());
  const PoolReport preamp = Checker().Check(assays, true, 2);
  EXPECT_EQ(Warned(preamp, PoolCheck::ForwardForward), std::vector<std::string>{"0-1"});
  EXPECT_EQ(Warned(preamp, PoolCheck::RtRt), Warned(plain, PoolCheck::RtRt));

  for (const PoolPair& pair : preamp.pairs) {
    if (!pair.warns) {
      EXPECT_TRUE(pair.reason.empty());
      continue;
    }
    EXPECT_TRUE(pair.extendable);
    EXPECT_FALSE(pair.structure.pairs.empty());
    EXPECT_NE(pair.reason.find(assays[pair.first].label), std::string::npos) << pair.reason;
    EXPECT_GE(preamp.Severity(pair.first, pair.second), 1);
    EXPECT_EQ(preamp.Severity(pair.first, pair.second), preamp.Severity(pair.second, pair.first));
  }
  // The RT primers' tails pair within their single-stranded 3' ends.
  const auto rt = std::find_if(plain.pairs.begin(), plain.pairs.end(),
                               [](const PoolPair& p) { return p.check == PoolCheck::RtRt; });
  ASSERT_NE(rt, plain.pairs.end());
  EXPECT_EQ(rt->celsius, 16);
  for (const auto& [x, y] : rt->structure.pairs) {
    EXPECT_GE(x, 44);
    EXPECT_GE(y, 44);
  }
}

TEST(PoolCheck, RandomPanelsWithoutPlantedPairsGiveNoRtWarning) {
  std::mt19937 random(48);
  std::vector<std::string> mirnas;
  for (int k = 0; k < 48; ++k) {
    std::string mirna;
    for (int n = 18 + static_cast<int>(random() % 8); n > 0; --n) mirna += "ACGU"[random() % 4];
    mirnas.push_back(mirna);
  }
  const PoolReport report = Checker().Check(Assays(mirnas), false, 2);
  EXPECT_TRUE(Warned(report, PoolCheck::RtRt).empty());
  // Every pair listed warns or comes within a tenth of its threshold with a 3' end to extend.
  for (const PoolPair& pair : report.pairs) {
    EXPECT_TRUE(pair.extendable) << PoolCheckName(pair.check);
    EXPECT_GE(pair.fraction * PoolNearFactor, 0.01) << PoolCheckName(pair.check);
  }
}

PoolReport Conflicts(std::size_t n, const std::vector<std::pair<std::size_t, std::size_t>>& edges) {
  PoolReport report;
  report.assays = n;
  report.severity.assign(n * n, 0);
  report.worst_tm.assign(n * n, 0);
  for (const auto& [i, j] : edges) report.severity[i * n + j] = report.severity[j * n + i] = 2;
  return report;
}

TEST(SplitPools, ConflictsGoToDifferentPoolsWhenTheSizeAllows) {
  // A triangle and a path: three pools of two would do, but pools of three need a third pool
  // only if the conflicts cannot be split otherwise.
  const PoolReport report = Conflicts(6, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}});
  for (const std::size_t max_size : {3u, 4u, 6u}) {
    const std::vector<std::size_t> pools = SplitPools(report, max_size);
    ASSERT_EQ(pools.size(), 6u);
    const std::size_t count = *std::max_element(pools.begin(), pools.end());
    std::vector<std::size_t> sizes(count + 1, 0);
    for (const std::size_t p : pools) ++sizes[p];
    for (std::size_t p = 1; p <= count; ++p) {
      EXPECT_LE(sizes[p], max_size);
      EXPECT_GE(sizes[p] + 1, 6 / count) << "balanced";
    }
    for (std::size_t i = 0; i < 6; ++i) {
      for (std::size_t j = i + 1; j < 6; ++j) {
        if (report.Severity(i, j) > 0) {
          EXPECT_NE(pools[i], pools[j]) << i << '-' << j;
        }
      }
    }
    // The triangle needs three pools, whatever the size.
    EXPECT_EQ(count, std::max<std::size_t>(3, (6 + max_size - 1) / max_size)) << max_size;
  }
  // Fixed at two pools, one conflict of the triangle stays, the weakest way.
  const std::vector<std::size_t> two = SplitPools(report, 0, 2);
  EXPECT_EQ(*std::max_element(two.begin(), two.end()), 2u);
  int inside = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = i + 1; j < 6; ++j) inside += report.Severity(i, j) > 0 && two[i] == two[j];
  }
  EXPECT_EQ(inside, 1);
}

}  // namespace
}  // namespace loopwright
