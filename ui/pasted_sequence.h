#pragma once

#include <QString>
#include <QStringList>

namespace loopwright {

/// A text pasted into the microRNA box, with the header lines of FASTA records left out.
struct PastedSequence {
  /// The first record's sequence lines when the text holds a header, else the whole text.
  QString text;
  /// The header lines (each starting with ">") of the records pasted, in their order.
  QStringList headers;
};

/// Leaves the header lines of FASTA records out of a pasted text, so that a record pasted
/// whole gives its sequence alone: the filter would keep a header's A, C, G and U (those of
/// "hsa-miR-21-5p" among them) in front of it. Of several records only the first is kept,
/// since their sequences run together would make one microRNA that none of them is.
PastedSequence LeaveOutHeaders(const QString& pasted);

}  // namespace loopwright
