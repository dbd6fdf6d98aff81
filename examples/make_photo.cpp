// Writes examples/photo.png: a 600 x 400 picture (3:2, like a camera's) of a
// sky ramp over hills with a sun, drawn here so the project ships no picture
// from elsewhere. Converting it shows a picture of another size and format
// fitted to the screen.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace {

constexpr int width = 600, height = 400;

std::vector<std::uint8_t> draw() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double hill = 260 + 40 * std::sin(x / 70.0) + 20 * std::sin(x / 23.0 + 1);
            const double sun = std::hypot(x - 430.0, y - 110.0);
            double r, g, b;
            if (y > hill) {  // grass, darker further down
                const double shade = 1.0 - (y - hill) / 300.0;
                r = 40 * shade, g = (120 + 60 * std::sin(x / 9.0 + y / 7.0) * 0.3) * shade, b = 30 * shade;
            } else if (sun < 45) {
                r = 255, g = 230, b = 120;
            } else {  // sky from deep blue to pale near the hills, glowing round the sun
                const double t = y / hill;
                const double glow = std::max(0.0, 1.0 - sun / 160.0);
                r = 40 + 150 * t + 90 * glow, g = 90 + 120 * t + 60 * glow, b = 200 + 40 * t;
            }
            std::uint8_t* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            px[0] = static_cast<std::uint8_t>(std::min(255.0, r));
            px[1] = static_cast<std::uint8_t>(std::min(255.0, g));
            px[2] = static_cast<std::uint8_t>(std::min(255.0, b));
        }
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "photo.png";
    const std::vector<std::uint8_t> rgb = draw();
    // libpng's simplified interface reports failure by its return value.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        return 1;
    }
    std::printf("%s written\n", path.c_str());
    return 0;
}
