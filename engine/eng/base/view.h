#pragma once
// The design frame (1080 × 1920) stretched onto the window or screen with
// the exact-fit rule: both directions scale independently.
#include <string>

#include "eng/base/geometry.h"

namespace eng {

class View {
 public:
  static View& instance();

  void setFrameSize(Size frame);  // pixels of the window or headless surface
  Size getFrameSize() const { return frame_; }
  void setFrameZoomFactor(float zoom) { zoom_ = zoom; }
  float getFrameZoomFactor() const { return zoom_; }
  void setDesignResolutionSize(Size design);
  Size getDesignSize() const { return design_; }
  // Exact fit: the whole design frame is visible.
  Size getVisibleSize() const { return design_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  float getScaleX() const { return frame_.width / design_.width; }
  float getScaleY() const { return frame_.height / design_.height; }
  // The part of the design frame clear of cut-outs and system bars.
  void setSafeAreaRect(Rect r) { safe_ = r; safeSet_ = true; }
  Rect getSafeAreaRect() const { return safeSet_ ? safe_ : Rect(Vec2(), design_); }
  // Window pixel (origin top-left, y down) to design units (origin bottom-left).
  Vec2 framePointToDesign(float px, float py) const;
  void setTitle(const std::string& t) { title_ = t; }
  const std::string& getTitle() const { return title_; }

 private:
  Size frame_{1080, 1920};
  Size design_{1080, 1920};
  float zoom_ = 1;
  Rect safe_;
  bool safeSet_ = false;
  std::string title_;
};

// Two-letter language code of the user's locale ("en" when unknown).
std::string deviceLanguageCode();

}  // namespace eng
