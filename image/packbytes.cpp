#include "image/packbytes.h"

#include <algorithm>

namespace tavelin {

UnpackResult unpack_bytes(std::span<const std::uint8_t> packed, std::span<std::uint8_t> output) {
    UnpackResult result;
    std::size_t in = 0;
    while (in < packed.size()) {
        const std::uint8_t flag = packed[in++];
        const std::size_t count = (flag & 0x3F) + 1u;
        const int kind = flag >> 6;
        // Bytes the run reads after its flag, and bytes it makes.
        const std::size_t reads = kind == 0 ? count : kind == 2 ? 4 : 1;
        const std::size_t makes = kind == 0 || kind == 1 ? count : 4 * count;
        if (packed.size() - in < reads) {
            result.status = UnpackStatus::past_end;
            return result;
        }
        if (output.size() - result.produced < makes) {
            result.status = UnpackStatus::overflow;
            return result;
        }
        std::uint8_t* out = output.data() + result.produced;
        const std::uint8_t* pattern = packed.data() + in;
        if (kind == 0) {
            std::copy_n(pattern, count, out);
        } else {
            for (std::size_t i = 0; i < makes; ++i) out[i] = pattern[i % reads];
        }
        in += reads;
        result.produced += makes;
    }
    return result;
}

}  // namespace tavelin
