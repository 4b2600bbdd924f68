// 2D physics queries over axis-aligned box colliders.
#pragma once
namespace gf {
class Physics {};
}  // namespace gf
