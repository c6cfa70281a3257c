#pragma once
// PageSwiper: a strip of UI pages moved one page width at a time. The strip
// follows the finger while dragged; on release it moves to the page the drag
// reached (at least percentThreshold of a page width, whole pages beyond
// that) or snaps back, smoothly. A tap in the left or right quarter of the
// screen steps one page. Every smooth move raises PageChanged when it ends,
// also one that only snapped back.
//
// Pages are numbered 1..TotalPages; page p rests at x = -pageWidth * (p - 1).
// Finger movement is turned from pixels into the strip's canvas units, so
// the strip stays under the finger at any screen size.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"
#include "engine/ui/pointer_router.h"

namespace sb {
class RectTransform;
}

namespace game {

class PageSwiper : public sb::Component, public sb::PointerFilter {
 public:
  static constexpr float kDefaultPercentThreshold = 0.2f;
  static constexpr float kDefaultEasingDuration = 0.5f;

  // Raised when a move to a page has ended.
  sb::Event<> PageChanged;
  int TotalPages = 1;

  int CurrentPage() const { return currentPage; }
  // Out-of-range pages are ignored.
  virtual void ChangeCurrentPage(int page, bool smooth);
  // The rest position of the current page.
  sb::Vec3 PanelLocation() const { return panelLocation; }
  bool IsSwiping() const { return _isSwiping; }

  bool WantsPointer() const override { return true; }
  uint32_t PointerEvents() const override { return sb::kBeginDrag | sb::kDrag | sb::kEndDrag | sb::kPointerTap; }
  void OnDrag(const sb::PointerEvent& e) override;
  void OnEndDrag(const sb::PointerEvent& e) override;
  void OnPointerTap(const sb::PointerEvent& e) override;
  void OnCreate() override;

  // For strips made in code (tests).
  void SetPageWidth(float width) { pageWidth = width; }
  float PageWidth() const { return pageWidth; }

  static void Reflect(sb::TypeBuilder<PageSwiper>& t);

 protected:
  // The page a release lands on for a drag of f page widths (positive when
  // the finger moved left), or 0 when it snaps back.
  int TargetPageForDrag(float f) const;
  // The timed sequence of every smooth move. throwEvent: raise PageChanged at the end.
  sb::Routine SmoothMove(sb::Vec3 start, sb::Vec3 end, float seconds, bool throwEvent);
  void StartSmoothMove(sb::Vec3 end);
  // Where the strip is: the anchored position here, the world position in 3D.
  virtual sb::Vec3 StripPosition() const;
  virtual void SetStripPosition(sb::Vec3 position);
  // The UI strip skips a move that goes nowhere and marks the swipe done.
  virtual bool IsUiStrip() const { return true; }
  // Screen pixels to strip units along x.
  virtual float PixelsToStrip(float pixels) const;

  float percentThreshold = kDefaultPercentThreshold;
  float easingDuration = kDefaultEasingDuration;
  float pageWidth = 50;
  int currentPage = 1;
  sb::Vec3 panelLocation{0};
  sb::RoutineHandle _move;

 private:
  sb::Ref<sb::RectTransform> _rectTransform;
  float _center = 0;
  bool _isSwiping = false;
};

}  // namespace game
