// The CSV format: a header line, then one row per design, quoted as RFC 4180 asks.
#include "cli/table_output.h"

namespace loopwright {

extern const OutputFormat CsvFormat{
    "csv", ".csv", "a table with comma-separated columns (RFC 4180, CR LF line ends)", false,
    MakeWriter<TextTableWriter<AppendCsvLine>>};

}  // namespace loopwright
