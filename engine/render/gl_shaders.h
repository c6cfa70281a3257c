#pragma once
// GLSL sources of the renderer's programs. The bodies are written in the
// common subset of GLSL 3.30 and GLSL ES 3.00; each profile puts its own
// version and precision header in front when the program is compiled.

namespace sb::gl {

enum class Profile { Core33, Es30 };

// The lines that go before every shader body of that profile.
const char* VersionHeader(Profile profile);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace sb::gl
