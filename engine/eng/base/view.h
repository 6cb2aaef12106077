#pragma once
// The design frame (1080 × 1920) shown whole on the window or screen at one
// scale on both axes, centred. What the window has beyond it (the margins)
// is still drawn into: a scene's backdrop reaches out over it, so the
// visible area in design units is larger than the design frame on any
// screen of another aspect.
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
  // The whole window in design units: the design frame and its margins.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Pixels per design unit, the same on both axes.
  float getScaleX() const { return fitScale(frame_); }
  float getScaleY() const { return fitScale(frame_); }
  // The one scale and the centring on an output of `pixels` (the window, or
  // the renderer's output where it has more pixels than the window).
  float fitScale(Size pixels) const;
  // Design units (origin bottom-left) to pixels of `pixels` (origin top-left).
  Affine designToPixels(Size pixels) const;
  // The part of the design frame clear of cut-outs and system bars.
  void setSafeAreaRect(Rect r) { safe_ = r; safeSet_ = true; }
  Rect getSafeAreaRect() const { return safeSet_ ? safe_ : Rect(Vec2(), design_); }
  // Window pixel (origin top-left, y down) to design units (origin
  // bottom-left), through the same scale and centring as the drawing.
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

}  // namespace eng
