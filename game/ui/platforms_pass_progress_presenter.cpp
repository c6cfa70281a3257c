/*
 * Builds a row of markers and completes the one whose platform reports in. _platforms and _views
 * are parallel lists, so a platform's index in one picks its marker in the other, and both must
 * keep the same order. The platforms are copied from ReferencesHolder on the first frame, and the
 * views are made before the subscriptions, so a completion finds its marker ready.
 */
#include "game/ui/platforms_pass_progress_presenter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/flow/references_holder.h"
#include "game/world/platform.h"

namespace game {

std::vector<sb::Ref<PlatformPassView>> MakePlatformPassViews(sb::Scene& scene, const sb::Prefab& prefab,
                                                            sb::Transform& container, size_t count) {
  std::vector<sb::Ref<PlatformPassView>> views;
  views.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    sb::GameObject* marker = scene.Instantiate(prefab, &container, true);
    // An entry is added even when there is no marker or no view in it, so later markers keep their
    // platform's index.
    views.emplace_back(marker ? marker->GetComponentInChildren<PlatformPassView>(true) : nullptr);
  }
  return views;
}

void PlatformsPassProgressPresenter::OnFirstFrame() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  if (!refs) return ReportFault("the scene has no ReferencesHolder");
  _platforms = refs->Platforms();
  CreateViews();
  for (const sb::Ref<Platform>& p : _platforms)
    if (p) p->OnCompleted.Add(this, &PlatformsPassProgressPresenter::OnPlatformCompleted);
}

void PlatformsPassProgressPresenter::CreateViews() {
  _views = MakePlatformPassViews(GetScene(), *_viewPrefab, *_viewsContainer, _platforms.size());
}

void PlatformsPassProgressPresenter::OnPlatformCompleted(Platform* platform) {
  // Searches by pointer: with platforms A, B and C, a completion of C gives index 2 and completes
  // _views[2].
  auto it = std::find_if(_platforms.begin(), _platforms.end(),
                         [platform](const sb::Ref<Platform>& p) { return p.Get() == platform; });
  if (it == _platforms.end()) return;
  const size_t index = static_cast<size_t>(it - _platforms.begin());
  if (index < _views.size() && _views[index]) _views[index]->Complete();
}

void PlatformsPassProgressPresenter::Reflect(sb::TypeBuilder<PlatformsPassProgressPresenter>& t) {
  t.Field("_viewPrefab", &PlatformsPassProgressPresenter::_viewPrefab).Required()
      .Field("_viewsContainer", &PlatformsPassProgressPresenter::_viewsContainer).Required()
      .Method("CreateViews", &PlatformsPassProgressPresenter::CreateViews);
}

}  // namespace game
