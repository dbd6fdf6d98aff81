// How the screens and 3200-colour pictures of a run are stored (--format).
#pragma once

namespace tavelin {

// raw: the files as the hardware's memory holds them ($C1/$0000, $C1/$0002);
// packed: the screens packed with PackBytes ($C0/$0001), 3200-colour files raw;
// apf: every picture a picture file of blocks ($C0/$0002).
enum class OutputFormat { raw, packed, apf };

}  // namespace tavelin
