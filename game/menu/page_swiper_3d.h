#pragma once
// PageSwiper3D: a strip of 3D objects (children with PageItem3D and a
// collider) moved by its world position. Dragging on an item moves the strip
// by _sensivity world units per pixel; the release goes to the page reached
// or snaps back; a tap on an item goes to its page. The optional arrows show
// whether there is a page on either side. A jump that is not smooth raises no
// PageChanged.

#include <vector>

#include "game/menu/page_swiper.h"

namespace sb {
class Image;
}

namespace game {

class PageItem3D;

class PageSwiper3D : public PageSwiper {
 public:
  static constexpr float kDefaultSensivity = 0.1f;

  void NextPage() { ChangeCurrentPage(currentPage + 1, true); }
  void PreviousPage() { ChangeCurrentPage(currentPage - 1, true); }
  void ChangeCurrentPage(int page, bool smooth) override;
  void OnItemClicked(int index) { ChangeCurrentPage(index, true); }

  const std::vector<sb::Ref<PageItem3D>>& Items() const { return _items; }
  void SetSensivity(float s) { _sensivity = s; }

  uint32_t PointerEvents() const override { return sb::kPointerDown | sb::kPointerUp | sb::kBeginDrag | sb::kDrag; }
  void OnPointerDown(const sb::PointerEvent& e) override;
  void OnDrag(const sb::PointerEvent& e) override;
  void OnPointerUp(const sb::PointerEvent& e) override;
  void OnEndDrag(const sb::PointerEvent&) override {}
  void OnPointerTap(const sb::PointerEvent&) override {}
  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<PageSwiper3D>& t);

 protected:
  sb::Vec3 StripPosition() const override;
  void SetStripPosition(sb::Vec3 position) override;
  bool IsUiStrip() const override { return false; }
  float PixelsToStrip(float pixels) const override { return pixels * _sensivity; }

 private:
  sb::Ref<sb::Image> _leftArrow;
  sb::Ref<sb::Image> _rightArrow;
  float _sensivity = kDefaultSensivity;
  sb::Vec3 _mousePressPosition{0};
  std::vector<sb::Ref<PageItem3D>> _items;
};

}  // namespace game
