#include "batch/pool_json.h"

#include <string_view>

#include "batch/design_structures.h"
#include "batch/json_text.h"

namespace loopwright {

std::string PoolPairSecond(const std::vector<PoolAssay>& assays, const PoolPair& pair) {
  return pair.second == ReversePrimerIndex ? "reverse primer" : assays[pair.second].label;
}

void AppendPoolPairJson(const std::vector<PoolAssay>& assays, const PoolPair& pair,
                        std::string& out) {
  out += "{\"first\":";
  AppendJsonString(out, std::string_view(assays[pair.first].label));
  out += ",\"second\":";
  AppendJsonString(out, std::string_view(PoolPairSecond(assays, pair)));
  out += ",\"check\":";
  AppendJsonString(out, PoolCheckName(pair.check));
  out += ",\"tm\":";
  AppendStructureNumber(out, pair.structure.tm);
  out += ",\"dG\":";
  AppendStructureNumber(out, pair.structure.dg);
  out += ",\"fraction\":";
  AppendFraction(out, pair.fraction);
  out += ",\"celsius\":";
  AppendStructureNumber(out, pair.celsius);
  out += pair.extendable ? ",\"extendable\":true" : ",\"extendable\":false";
  out += pair.warns ? ",\"warns\":true" : ",\"warns\":false";
  out += ",\"reason\":";
  AppendJsonString(out, std::string_view(pair.reason));
  out += ",\"pairs\":[";
  for (const auto& [x, y] : pair.structure.pairs) {
    out += '[' + std::to_string(x) + ',' + std::to_string(y) + "],";
  }
  if (out.back() == ',') out.pop_back();
  out += "]}";
}

}  // namespace loopwright
