// Two render lists compared on everything a renderer reads of their items.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/RenderList.h"

namespace gf {

inline void ExpectSameItems(const RenderList& kept, const RenderList& fresh, const std::string& when) {
  ASSERT_EQ(kept.Size(), fresh.Size()) << when;
  for (size_t i = 0; i < kept.Size(); ++i) {
    const DrawItem& a = kept.Items()[i];
    const DrawItem& b = fresh.Items()[i];
    // Each kind carries only its own fields; the others may hold anything.
    const bool same =
        a.kind == b.kind && a.layer == b.layer && a.color == b.color &&
        (a.kind == DrawKind::Quad
             ? a.sprite == b.sprite && a.corners == b.corners && a.sortingOrder == b.sortingOrder &&
                   a.floats == b.floats && a.clip == b.clip
             : a.text == b.text && a.rect == b.rect && a.fontSize == b.fontSize && a.align == b.align);
    EXPECT_TRUE(same)
        << when << ": item " << i << " is " << a.sprite << a.text << ", a fresh list has "
        << b.sprite << b.text;
  }
}

}  // namespace gf
