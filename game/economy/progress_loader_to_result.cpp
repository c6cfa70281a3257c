/*
 * Replaces the row of markers on each enable: it removes the old ones, copies the platform list
 * from the scene's ReferencesHolder and makes new views for it. Without a holder it reports a
 * fault and the old row stays.
 */
#include "game/economy/progress_loader_to_result.h"

#include "engine/core/game_object.h"
#include "game/flow/references_holder.h"
#include "game/ui/platforms_pass_progress_presenter.h"
#include "game/world/platform.h"

namespace game {

void ProgressLoaderToResult::OnEnable() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  if (!refs) return ReportFault("the scene has no ReferencesHolder");
  // A second opening would otherwise add a second row beside the first.
  for (const sb::Ref<PlatformPassView>& v : _views) {
    if (!v) continue;
    // Switched off first, so the old marker is hidden even if its destruction comes later.
    v->GetGameObject().SetActive(false);
    sb::Destroy(&v->GetGameObject());
  }
  _platforms = refs->Platforms();
  // Made from the platform count because the loop below pairs views and platforms by index.
  _views = MakePlatformPassViews(GetScene(), *_viewPrefab, *_viewsContainer, _platforms.size());
  for (size_t i = 0; i < _platforms.size(); ++i)
    if (_platforms[i] && _platforms[i]->IsCompleted() && _views[i]) _views[i]->CompleteNoAnimation();
}

void ProgressLoaderToResult::Reflect(sb::TypeBuilder<ProgressLoaderToResult>& t) {
  t.Field("_viewPrefab", &ProgressLoaderToResult::_viewPrefab).Required()
      .Field("_viewsContainer", &ProgressLoaderToResult::_viewsContainer).Required();
}

}  // namespace game
