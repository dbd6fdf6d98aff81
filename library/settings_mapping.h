// Between the public options and results (tavelin/tavelin.hpp) and the run
// inside: settings, names and the files a run kept.
#pragma once

#include <string>

#include "core/conversion_run.h"
#include "core/fit_settings.h"
#include "core/output_format.h"
#include "core/tool_options.h"
#include "tavelin/tavelin.hpp"

namespace tavelin::api {

// Empty when the options can be taken; otherwise the message refusing them.
[[nodiscard]] std::string options_problem(const Options& options);

// The settings the cascade's letters would have set, on the run.
void apply_cascade_settings(ConversionRun& run, const CascadeSettings& settings);

[[nodiscard]] FitSettings fit_settings_of(const Options& options);
[[nodiscard]] PictureMode picture_mode_of(Mode mode);
[[nodiscard]] DitherChoice dither_of(Dither dither);

// The names the run's messages give, from the options' names.
[[nodiscard]] FileNames names_of(const Options& options);

[[nodiscard]] OutputFormat output_format_of(Format format);

// A file the run kept, by what its name says it is; its bytes are taken over.
[[nodiscard]] File file_of(const FileNames& names, OutputFormat format, CapturedFile& kept);

}  // namespace tavelin::api
