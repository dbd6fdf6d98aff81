// How many processors this process may use: those of its affinity mask, fewer
// where a CPU quota (a container's limit) allows less, else the number the
// hardware has. Asked of the system once; at least 1.
#pragma once

namespace tavelin {

[[nodiscard]] unsigned usable_processors();

}  // namespace tavelin
