/*
 * Turns drags, taps and direct calls into a page number and a rest position, then moves the strip
 * there. The page and rest position change as soon as the target is known, while the strip itself
 * catches up in the SmoothMove routine. PageChanged therefore comes after CurrentPage already
 * holds the new value.
 */
#include "game/menu/page_swiper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace game {

void PageSwiper::OnCreate() {
  _rectTransform.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  _center = sb::Screen::Width() * 0.5f;
  panelLocation = StripPosition();
}

sb::Vec3 PageSwiper::StripPosition() const {
  return _rectTransform ? _rectTransform->AnchoredPosition3D() : GetTransform().Position();
}

void PageSwiper::SetStripPosition(sb::Vec3 position) {
  if (_rectTransform) _rectTransform->SetAnchoredPosition3D(position);
}

float PageSwiper::PixelsToStrip(float pixels) const {
  const sb::Canvas* canvas = GetComponentInParent<sb::Canvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // With a scale factor of 2, 100 pixels are 50 strip units. A scale of zero leaves the pixels
  // unconverted instead of dividing by it.
  return scale > 0 ? pixels / scale : pixels;
}

void PageSwiper::ChangeCurrentPage(int page, bool smooth) {
  if (page < 1 || page > TotalPages) return;
  currentPage = page;
  // With a page width of 50, page 3 rests at x = -100.
  panelLocation = sb::Vec3(-pageWidth * static_cast<float>(page - 1), panelLocation.y, 0);
  if (smooth) {
    StartSmoothMove(panelLocation);
  } else {
    SetStripPosition(panelLocation);
    PageChanged.Invoke();
  }
}

int PageSwiper::TargetPageForDrag(float f) const {
  if (std::abs(f) < percentThreshold) return 0;
  const int sign = f < 0 ? -1 : 1;
  // The cast drops the fraction and the sign adds the page begun. From page 2, f = 0.3 gives 1 + 0
  // + 2 = 3 and f = 1.4 gives 4. Past either end the clamp returns the nearest page, so 0 is left
  // to mean a snap back.
  const int target = sign + static_cast<int>(f) + currentPage;
  return std::clamp(target, 1, std::max(1, TotalPages));
}

void PageSwiper::StartSmoothMove(sb::Vec3 end) {
  // A new move replaces one still running: both would write the position.
  StopRoutine(_move);
  _move = StartRoutine(SmoothMove(StripPosition(), end, easingDuration, true));
}

void PageSwiper::OnDrag(const sb::PointerEvent& e) {
  _isSwiping = true;
  // The finger takes the strip from a move still settling.
  StopRoutine(_move);
  // Measured from the press against the rest position, not added up per event; panelLocation stays
  // put until release.
  const float dx = PixelsToStrip(e.pressPosition.x - e.position.x);
  SetStripPosition(sb::Vec3(panelLocation.x - dx, panelLocation.y, panelLocation.z));
}

void PageSwiper::OnEndDrag(const sb::PointerEvent& e) {
  const float f = PixelsToStrip(e.pressPosition.x - e.position.x) / pageWidth;
  const int target = TargetPageForDrag(f);
  if (target != 0) {
    panelLocation.x -= pageWidth * static_cast<float>(target - currentPage);
    currentPage = target;
  }
  StartSmoothMove(panelLocation);
}

void PageSwiper::OnPointerTap(const sb::PointerEvent& e) {
  // The flag stays set until the settling move ends, so a tap during a swipe doesn't also step a
  // page.
  if (_isSwiping) return;
  // The screen may have changed size since the strip was made (a window).
  _center = sb::Screen::Width() * 0.5f;
  const float x = e.position.x;
  // On a screen 1000 pixels wide the centre is 500, so taps below 250 step back and taps above 750
  // step forward.
  if (x < _center * 0.5f) ChangeCurrentPage(currentPage - 1, true);
  if (x > _center * 1.5f) ChangeCurrentPage(currentPage + 1, true);
}

sb::Routine PageSwiper::SmoothMove(sb::Vec3 start, sb::Vec3 end, float seconds, bool throwEvent) {
  const sb::Vec3 d = end - start;
  if (!IsUiStrip() || glm::dot(d, d) >= 1e-10f) {
    float t = 0;
    while (t <= 1) {
      // A duration of zero or less pushes t past 1 at once, so the strip lands in a single step.
      t += seconds > 0 ? sb::Time::DeltaTime() / seconds : 2.0f;
      const float u = sb::Clamp01(t);
      // Smoothstep eases both ends: a quarter of the time covers about 0.16 of the way, half
      // covers 0.5.
      const float s = sb::Clamp01(3 * u * u - 2 * u * u * u);
      SetStripPosition(start + d * s);
      co_await sb::Wait::Frame();
    }
  }
  // Cleared before the event, so listeners see the swipe as finished. A routine stopped midway
  // never gets here; the move that follows it clears the flag and raises the event.
  if (IsUiStrip()) _isSwiping = false;
  SetStripPosition(end);
  if (throwEvent) PageChanged.Invoke();
}

void PageSwiper::Reflect(sb::TypeBuilder<PageSwiper>& t) {
  t.Field("PageChanged", &PageSwiper::PageChanged)
      .Field("percentThreshold", &PageSwiper::percentThreshold)
      .Field("easingDuration", &PageSwiper::easingDuration)
      .Field("pageWidth", &PageSwiper::pageWidth)
      .Field("TotalPages", &PageSwiper::TotalPages);
}

}  // namespace game
