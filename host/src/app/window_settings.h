// The main window's configuration.
#pragma once

namespace app {

struct WindowSettings {
  const char* label;
  int width;  // inner size, logical pixels
  int height;
  int min_width;  // no maximum
  int min_height;
  const char* background;  // painted before the page's first frame
};

inline constexpr WindowSettings kWindow{"main", 1360, 880, 1024, 680, "#F5F7F8"};

}  // namespace app
