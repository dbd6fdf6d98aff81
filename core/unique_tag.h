// The tags that give a file a name of its own: the temporary and backup names
// of the outputs (write/pending_outputs.h), the probe of an output folder.
// Every such name is made here, so that one rule keeps them apart.
#pragma once

#include <cstddef>
#include <string>

namespace tavelin {

// `digits` hexadecimal digits (1 to 16). No two calls of the process return
// the same tag, from whatever thread, until 16^digits tags have been made; the
// tags of another process start from other random bits and another time, so
// runs side by side in one folder pick other names too. A name that must not
// be shared is still created only where nothing has it yet.
[[nodiscard]] std::string unique_tag(std::size_t digits);

}  // namespace tavelin
