#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace sb::gl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace sb::gl
