// The TSV format: a header line, then one tab-separated row per design.
#include "cli/table_output.h"

namespace loopwright {

extern const OutputFormat TsvFormat{"tsv", ".tsv .tab", "a table with tab-separated columns", false,
                                    MakeWriter<TextTableWriter<AppendTsvLine>>};

}  // namespace loopwright
