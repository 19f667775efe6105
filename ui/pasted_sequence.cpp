/*
 * Splits pasted text on any line ending and collects every trimmed line that starts with '>', in
 * order. Only the lines between the first and second header are kept as text; with no header, the
 * text comes back unchanged.
 */
#include "ui/pasted_sequence.h"

#include <QRegularExpression>

namespace loopwright {

PastedSequence LeaveOutHeaders(const QString& pasted) {
  static const QRegularExpression LineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = pasted.split(LineEnd);
  PastedSequence result;
  QStringList first_record;
  for (const QString& line : lines) {
    if (line.trimmed().startsWith(u'>')) {
      result.headers.append(line.trimmed());
    } else if (result.headers.size() == 1) {
      first_record.append(line);
    }
  }
  // The kept lines are joined with '\n', whatever line endings the paste used.
  result.text = result.headers.isEmpty() ? pasted : first_record.join(u'\n');
  return result;
}

}  // namespace loopwright
