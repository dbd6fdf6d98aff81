// A picture handed over in pieces is read where its holder keeps it: no
// byte is copied, and the bytes between pieces read as missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "core/picture_bytes.h"

namespace tavelin {

TEST(PictureBytes, PiecesThatViewBytesAreReadInPlace) {
    const std::array<std::uint8_t, 6> head{1, 2, 3, 4, 5, 6};
    const std::array<std::uint8_t, 4> rows{7, 8, 9, 10};
    PictureBytes p;
    p.present = true;
    p.file_size = 100;
    p.pieces.push_back(PictureBytes::Piece::viewing(0, head.data(), head.size()));
    p.pieces.push_back(PictureBytes::Piece::viewing(90, rows.data(), rows.size()));
    EXPECT_EQ(p.view_at(2, 3), head.data() + 2);
    EXPECT_EQ(p.view_at(91, 3), rows.data() + 1);
    std::array<std::uint8_t, 2> got{};
    ASSERT_TRUE(p.read_at(92, got.data(), got.size()));
    EXPECT_EQ(got, (std::array<std::uint8_t, 2>{9, 10}));
    EXPECT_FALSE(p.read_at(5, got.data(), got.size()));  // runs past the first piece
    EXPECT_EQ(p.view_at(50, 1), nullptr);
    EXPECT_EQ(p.held_bytes(), head.size() + rows.size());
}

}  // namespace tavelin
