/*
 * Turns the command line into an AppOptions, or into one error message for the user. ParseOptions
 * walks the arguments once from left to right, pulling each option's values from the arguments
 * after it and checking them through the small parsers at the top. Checks that involve two options
 * wait until the walk is done. Nothing is printed and no file is opened here: the caller shows the
 * message and the usage text.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <string_view>

namespace {
// %g keeps up to six significant digits and drops trailing zeros, so the message says 12 or 2.5 as
// a user would type it, where std::to_string would give 12.000000.
std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// The whole text must be the number: "5s" fails because parsing stops at the s. from_chars also
// reads "inf" and "nan", which the isfinite test turns away. Zero passes; callers with a narrower
// range test it themselves.
bool ParseSeconds(std::string_view text, double& out) {
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

// "1280x720", each side 64..16384 pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
  // Splits at the first x. In "1280x720x2" the second part is "720x2", whose leftover text fails
  // the side check, and "x720" fails on its empty first part.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto side = [](std::string_view part, int& out) {
    const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && p == part.data() + part.size() && out >= 64 && out <= 16384;
  };
  // The width may already be written when the height fails, so the outputs count only on true.
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}
}  // namespace

const char* UsageText() {
  return "usage: palmgrove [--headless] [--seconds N] [--data-dir DIR] [--input FILE] [--time-step S]\n"
         "                 [--window-size WxH] [--screenshot-at SECONDS FILE] [--controls pc|mobile]\n"
         "                 [--scene Main|Farm|TreeBlast]\n"
         "  --headless      run without a window, stepping the clock as fast as it can\n"
         "  --seconds N     run N game seconds, then quit cleanly\n"
         "  --data-dir DIR  keep the preference store and save files in DIR\n"
         "  --input FILE    play a timed script of input events (see README.md)\n"
         "  --time-step S   seconds per headless frame (default 1/60); given with a window, each\n"
         "                  window frame steps the clock by S instead of the wall clock's time\n"
         "  --window-size WxH               the window's size in pixels (default 1280x720)\n"
         "  --screenshot-at SECONDS FILE    save the window as a PNG once SECONDS of game time have passed\n"
         "                                  (may be given several times)\n"
         "  --controls pc|mobile            keyboard and mouse, or the on-screen controls (F2 switches)\n"
         "  --scene NAME    open on this scene: Main (the title, the default), Farm, TreeBlast\n";
}

// Stops at the first bad argument, leaving `out` partly filled. A repeated option overwrites its
// earlier value, except --screenshot-at, which adds a picture each time. --help doesn't end the
// walk, so a wrong argument after it still gives an error.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves the loop's own index on, so the value isn't read again as an option. It takes the next
    // argument whatever it looks like: "--data-dir --headless" names a folder. The view points
    // into argv and needs no copy until it is stored.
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
      // Below a ten-thousandth of a second a run of --seconds would take ages of frames.
      if (!ParseSeconds(v, s) || s < 1e-4 || s > 1) {
        error = "--time-step needs seconds between 0.0001 and 1, not '" + std::string(v) + "'";
        return false;
      }
      out.timeStep = s;
      // Set even when S equals the default, since asking for a fixed step is what matters to a
      // window run.
      out.timeStepGiven = true;
    } else if (arg == "--window-size") {
      if (!value(v)) return false;
      if (!ParseSize(v, out.windowWidth, out.windowHeight)) {
        error = "--window-size needs WIDTHxHEIGHT in pixels, not '" + std::string(v) + "'";
        return false;
      }
    } else if (arg == "--screenshot-at") {
      double s = 0;
      if (!value(v)) return false;
      if (!ParseSeconds(v, s)) {
        error = "--screenshot-at needs a number of seconds, not '" + std::string(v) + "'";
        return false;
      }
      // The second value reuses `v`; the time is already in `s`. "--screenshot-at 2.5 a.png"
      // stores {2.5, a.png}.
      if (!value(v)) return false;
      out.screenshots.push_back({s, std::string(v)});
    } else if (arg == "--scene") {
      if (!value(v)) return false;
      // Only an empty name is refused here; whether the scene exists comes out when main starts
      // the game.
      if (v.empty()) {
        error = "--scene needs a scene's name";
        return false;
      }
      out.scene = std::string(v);
    } else if (arg == "--controls") {
      if (!value(v)) return false;
      // The match is exact, so "PC" or an empty value is refused, and an empty `controls`
      // afterwards means the option wasn't given.
      if (v != "pc" && v != "mobile") {
        error = "--controls needs pc or mobile, not '" + std::string(v) + "'";
        return false;
      }
      out.controls = std::string(v);
    } else {
      error = "unknown argument '" + std::string(arg) + "'";
      return false;
    }
  }
  // Runs after the walk so that --seconds may stand before or after the screenshots. With
  // --seconds 10 a picture at 10 is accepted and one at 10.5 refused; without --seconds no time is
  // too late.
  for (const AppOptions::Screenshot& shot : out.screenshots) {
    if (out.seconds && shot.at > *out.seconds) {
      error = "--screenshot-at " + FormatSeconds(shot.at) + " " + shot.file.string() + " comes after the run ends (--seconds " +
              FormatSeconds(*out.seconds) + "), so it would never be taken";
      return false;
    }
  }
  return true;
}
