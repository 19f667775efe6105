#pragma once

#include <cstdint>

#include "core/text.h"

namespace loopwright {

/// The state that all design steps share; the sequence operations and CalcTm report
/// through it, the Design command fills it, the export reads its saved values.
struct DesignWorkspace {
  Text CleanSeq;
  std::int16_t CountA = 0;
  std::int16_t CountT = 0;
  std::int16_t CountG = 0;
  std::int16_t CountC = 0;
  std::int16_t SeqLen = 0;
  Text TmText;
  Text ForwardPrimer;
  Text ReversePrimer;
  Text ReverseSeq;
  Text ComplementSeq;
  Text RevCompSeq;
  TextHolder SavedMirna;
  TextHolder SavedRtPrimer;
  TextHolder SavedTemplate;
  TextHolder SavedForward;
  TextHolder SavedReverse;
  TextHolder SavedForwardTm;
  Text SavedReverseTm;
};

}  // namespace loopwright
