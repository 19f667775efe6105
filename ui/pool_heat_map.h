#pragma once

#include <QColor>
#include <vector>

#include "batch/pool_check.h"

class QTableWidget;

namespace loopwright {

/// The colour of a share of threshold: green at none, yellow at half, red from 1 on, where
/// a pair warns.
QColor SeverityColour(float severity);

/// Fills the table with one row and one column per assay: each cell the highest Tm (°C) of
/// any checked pair of the two, coloured by their worst share of threshold, with that share
/// in its tooltip.
void ShowPoolHeatMap(QTableWidget& table, const std::vector<PoolAssay>& assays,
                     const PoolReport& report);

}  // namespace loopwright
