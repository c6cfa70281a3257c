/*
 * Turns presses, drags and releases on a strip of 3D items into page changes. Dragging offsets the
 * strip from panelLocation, the rest position of the current page, and release either hands a new
 * page to ChangeCurrentPage or moves the strip back to that rest position. Item clicks arrive at
 * ChangeCurrentPage too, using the numbers given out at creation.
 */
#include "game/menu/page_swiper_3d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/menu/page_item_3d.h"

namespace game {

void PageSwiper3D::OnCreate() {
  PageSwiper::OnCreate();
  _items.clear();
  int page = 1;
  for (sb::Transform* child : GetTransform().Children()) {
    PageItem3D* item = child->GetGameObject().GetComponent<PageItem3D>();
    if (!item) continue;
    // Children without a PageItem3D use up no number, so the items count 1, 2, 3 without gaps.
    item->SetIndex(page++);
    item->Clicked.Add(this, &PageSwiper3D::OnItemClicked);
    _items.emplace_back(item);
  }
}

sb::Vec3 PageSwiper3D::StripPosition() const { return GetTransform().Position(); }

void PageSwiper3D::SetStripPosition(sb::Vec3 position) { GetTransform().SetPosition(position); }

void PageSwiper3D::ChangeCurrentPage(int page, bool smooth) {
  // This check lets NextPage and PreviousPage step past either end without checking first.
  if (page < 1 || page > TotalPages) return;
  currentPage = page;
  if (_leftArrow && _rightArrow) {
    _rightArrow->SetEnabled(currentPage != TotalPages);
    _leftArrow->SetEnabled(currentPage != 1);
  }
  // Page 1 rests at x = 0 and later pages to the left: with pageWidth 10, page 3 rests at -20.
  panelLocation = sb::Vec3(-pageWidth * static_cast<float>(page - 1), panelLocation.y, panelLocation.z);
  if (smooth)
    StartSmoothMove(panelLocation);
  else
    SetStripPosition(panelLocation);
}

void PageSwiper3D::OnPointerDown(const sb::PointerEvent& e) { _mousePressPosition = sb::Vec3(e.position, 0); }

void PageSwiper3D::OnDrag(const sb::PointerEvent& e) {
  StopRoutine(_move);
  SetStripPosition(sb::Vec3((e.position.x - _mousePressPosition.x) * _sensivity + panelLocation.x, panelLocation.y,
                            panelLocation.z));
}

void PageSwiper3D::OnPointerUp(const sb::PointerEvent& e) {
  // Drag length in pages, positive to the left: 50 pixels left at 0.1 units per pixel and
  // pageWidth 10 gives 0.5.
  const float f = _sensivity * (_mousePressPosition.x - e.position.x) / pageWidth;
  const int target = TargetPageForDrag(f);
  if (target != 0)
    ChangeCurrentPage(target, true);
  else
    StartSmoothMove(panelLocation);
}

void PageSwiper3D::Reflect(sb::TypeBuilder<PageSwiper3D>& t) {
  t.Field("_leftArrow", &PageSwiper3D::_leftArrow)
      .Field("_rightArrow", &PageSwiper3D::_rightArrow)
      .Field("_sensivity", &PageSwiper3D::_sensivity)
      .Method("NextPage", &PageSwiper3D::NextPage)
      .Method("PreviousPage", &PageSwiper3D::PreviousPage);
}

}  // namespace game
