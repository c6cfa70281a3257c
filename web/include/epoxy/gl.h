#pragma once
// In the browser the GL is WebGL 2, which emscripten offers as OpenGL ES
// 3.0 with its functions linked in: there is nothing to resolve at run time,
// and the two questions the renderer asks have fixed answers.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
