// Whether this build has the picture libraries: the PNG, JPEG and GIF readers,
// colour profiles, the PNG writer (previews, the viewer). The build without
// them (TAVELIN_PICTURE_LIBRARIES=OFF, the minimal preset) reads BMP pictures
// only; CMake picks libraries_present.cpp or libraries_absent.cpp.
#pragma once

namespace tavelin {

[[nodiscard]] bool picture_libraries_built();

}  // namespace tavelin
