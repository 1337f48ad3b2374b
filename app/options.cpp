#include "options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {
bool ParseSeconds(std::string_view text, double& out) {
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out >= 0;
}
}  // namespace

const char* UsageText() {
  return "usage: palmgrove [--headless] [--seconds N] [--data-dir DIR] [--input FILE] [--time-step S]\n"
         "  --headless      run without a window, stepping the clock as fast as it can\n"
         "  --seconds N     run N game seconds, then quit cleanly\n"
         "  --data-dir DIR  keep the preference store and save files in DIR\n"
         "  --input FILE    play a timed script of input events (see README.md)\n"
         "  --time-step S   seconds per headless frame (default 1/60)\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(v)) return false;
      if (!ParseSeconds(v, s)) {
        error = "--seconds needs a number of seconds, not '" + std::string(v) + "'";
        return false;
      }
      out.seconds = s;
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = std::string(v);
    } else if (arg == "--input") {
      if (!value(v)) return false;
      out.inputScript = std::string(v);
    } else if (arg == "--time-step") {
      double s = 0;
      if (!value(v)) return false;
      if (!ParseSeconds(v, s) || s <= 0 || s > 1) {
        error = "--time-step needs seconds between 0 and 1, not '" + std::string(v) + "'";
        return false;
      }
      out.timeStep = s;
    } else {
      error = "unknown argument '" + std::string(arg) + "'";
      return false;
    }
  }
  return true;
}
