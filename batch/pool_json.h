#pragma once

#include <string>
#include <vector>

#include "batch/pool_check.h"

namespace loopwright {

/// How the outputs name a pair's second assay: its label, or "reverse primer".
std::string PoolPairSecond(const std::vector<PoolAssay>& assays, const PoolPair& pair);

/// Appends a pool's pair as a JSON object, without a line end: the assays' labels, the check,
/// Primer3's Tm and ΔG, the share held at the step's temperature, the verdict and its reason,
/// and the structure's pairs. The command line's JSON Lines and the page both come from here.
void AppendPoolPairJson(const std::vector<PoolAssay>& assays, const PoolPair& pair,
                        std::string& out);

}  // namespace loopwright
