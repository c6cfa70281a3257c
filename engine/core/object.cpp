/*
 * Numbers objects from 1 and makes each Ref read empty upon destruction.
 */
#include "engine/core/object.h"

namespace sb {

static uint32_t g_nextInstanceId = 1;

Object::Object() : _life(std::make_shared<LifeToken>()), _id(g_nextInstanceId++) {}

Object::~Object() { _life->alive = false; }

}  // namespace sb
