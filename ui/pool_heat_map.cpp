/*
 * Paints a square table of assays against each other, a heat map of the pool report.
 * SeverityColour maps a share of threshold onto a three-stop scale through Between's linear mix.
 * ShowPoolHeatMap fills every off-diagonal cell with that pair's worst Tm, coloured by the pair's
 * severity, and leaves the diagonal cells unset.
 */
#include "ui/pool_heat_map.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace loopwright {

namespace {

QColor Between(const QColor& from, const QColor& to, float share) {
  // Each channel moves linearly from a to b and is truncated toward zero: at share 0.5 a channel
  // going from 0 to 255 gives 127.
  const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

}  // namespace

QColor SeverityColour(float severity) {
  // The three colours of the pool workbook's scale, so the window and the sheet agree.
  const QColor cool(0x63, 0xBE, 0x7B);
  const QColor middle(0xFF, 0xEB, 0x84);
  const QColor hot(0xF8, 0x69, 0x6B);
  const float share = std::clamp(severity, 0.0F, 1.0F);
  // The clamped share picks a half of the scale and is stretched to 0..1 within it. Severity 0.25
  // gives 0.5, halfway from cool to middle. Severity 0.75 gives 0.5, halfway from middle to hot.
  // Exactly 0.5 takes the second branch at 0, which is middle. Anything from 1 up is hot, and
  // anything below 0 is cool.
  return share < 0.5F ? Between(cool, middle, share * 2) : Between(middle, hot, share * 2 - 1);
}

void ShowPoolHeatMap(QTableWidget& table, const std::vector<PoolAssay>& assays,
                     const PoolReport& report) {
  const int n = static_cast<int>(assays.size());
  // clear() deletes the old items and header labels before the table is resized, so no cell from a
  // previous pool survives.
  table.clear();
  table.setRowCount(n);
  table.setColumnCount(n);
  QStringList labels;
  for (const PoolAssay& assay : assays) labels << QString::fromStdString(assay.label);
  table.setHorizontalHeaderLabels(labels);
  table.setVerticalHeaderLabels(labels);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      const auto at = [](int k) { return static_cast<std::size_t>(k); };
      const float severity = report.Severity(at(i), at(j));
      // The Tm is shown with one decimal. The tooltip below reuses this text, so both always
      // agree.
      auto* cell = new QTableWidgetItem(QString::number(report.WorstTm(at(i), at(j)), 'f', 1));
      cell->setBackground(SeverityColour(severity));
      cell->setForeground(Qt::black);
      cell->setTextAlignment(Qt::AlignCenter);
      cell->setToolTip(QCoreApplication::translate("loopwright::PoolHeatMap",
                                                   "%1 × %2：最高 Tm %3 ℃，占阈值 %4%")
                           .arg(labels[i], labels[j], cell->text())
                           .arg(static_cast<double>(severity) * 100, 0, 'f', 1));
      // The table takes ownership of the item.
      table.setItem(i, j, cell);
    }
  }
  table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

}  // namespace loopwright
