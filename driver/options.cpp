// Not built yet: options are ignored until the parser is written.
#include "driver/options.h"

namespace tavelin {

void parse_options(ConversionRun&, const std::vector<std::string>&) {}

}  // namespace tavelin
