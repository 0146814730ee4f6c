// PNG screenshots of windows as they are on the screen: the window's
// rectangle copied from the screen into a bitmap (BitBlt), saved through GDI+.
#pragma once
#include <windows.h>

#include <string>

class Screenshots {
 public:
  // PNGs go into folder (made when missing).
  explicit Screenshots(const std::string& folder);
  ~Screenshots();
  Screenshots(const Screenshots&) = delete;
  Screenshots& operator=(const Screenshots&) = delete;

  // Saves the window (and whatever lies on top of it within its rectangle,
  // such as an open drop-down or a pop-up) as NAME.png; false when it fails.
  bool Save(HWND window, const char* name);
  // The same for a screen rectangle.
  bool SaveArea(const RECT& area, const char* name);
  int Saved() const { return saved_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  ULONG_PTR token_ = 0;
  CLSID png_{};
  bool ready_ = false;
  int saved_ = 0;
};
