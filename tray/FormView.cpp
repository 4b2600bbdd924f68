/*
 * Lays out a form's slots, takes cells into them and shows praise at the end. Build replaces the
 * earlier slots, TryPlace hands a cell to the first slot that accepts it, and that slot's callback
 * has FormsManager check whether the form is complete.
 */
#include "tray/FormView.h"

#include <algorithm>

#include "board/Cell.h"
#include "platform/engine/Engine.h"
#include "tray/FormsManager.h"

namespace gf {

void FormView::Build(const SlotsForm& form) {
  Clear();
  const int rows = static_cast<int>(form.rows.size());
  size_t longest = 0;
  // The longest row sets the width, with holes counted, so shorter rows line up on the left.
  for (const SlotsRow& row : form.rows) longest = std::max(longest, row.slots.size());
  const int cols = static_cast<int>(longest);

  if (rows >= 1 && slotsContainer) {
    const float s = cellSpacing;
    for (int r = 0; r < rows; ++r) {
      const auto& row = form.rows[r].slots;
      for (int j = 0; j < static_cast<int>(row.size()); ++j) {
        if (row[j].colorId == gf::ColorId::None) continue;  // a hole keeps its place
        SlotView& slot = slotTemplate.Instantiate(*slotsContainer);
        // Centres the grid on the container: with spacing 1, three columns stand at x -1, 0 and 1,
        // and two rows at y 0.5 and -0.5, the first row on top.
        slot.Node().SetLocalPosition(
            {s * j - s * (cols - 1) / 2.0f, s * (rows - 1) / 2.0f - s * r, 0});
        slot.Init(row[j].colorId);
        slots.emplace_back(&slot);
      }
    }
  }
  UpdateBackgroundSize(cols, rows);
}

void FormView::UpdateBackgroundSize(int cols, int rows) {
  // kArtCells is a float, so the division keeps fractions: 6 columns by 2 rows give a scale of 2
  // by about 0.67.
  const Vec3 scale{cols / kArtCells, rows / kArtCells, 1};
  if (background) background->SetLocalScale(scale);
  if (cap) cap->SetLocalScale(scale);
}

void FormView::Clear() {
  slots.clear();
  SceneNode* container = slotsContainer.Get();
  if (!container) return;
  // The loop ends only because DestroyNow takes the child out at once; a destruction put off to
  // the end of the frame would leave the count unchanged.
  while (container->ChildCount() > 0)
    GetScene().DestroyNow(container->Child(container->ChildCount() - 1));
}

bool FormView::CanPlace(const Cell& cell) const {
  return std::any_of(slots.begin(), slots.end(), [&](const Ref<SlotView>& s) {
    return s && s->CanAccept(cell);
  });
}

int FormView::CountFree() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Ref<SlotView>& s) {
    return s && s->IsFree();
  }));
}

bool FormView::TryPlace(Cell& cell) {
  for (const Ref<SlotView>& ref : slots) {
    SlotView* slot = ref.Get();
    if (!slot || !slot->CanAccept(cell)) continue;
    // The callback holds a Ref, so a form destroyed before the slot reports back is not checked.
    Ref<FormView> self(this);
    slot->Place(cell, [self] {
      if (FormsManager* manager = FormsManager::Instance; manager && self)
        manager->CheckForm(*self);
    });
    return true;
  }
  return false;
}

// An occupied slot is not enough: each must also have closed, so a form is not completed while
// sand is still on its way. A slot that is gone keeps the form from being full.
bool FormView::IsFull() const {
  return std::all_of(slots.begin(), slots.end(), [](const Ref<SlotView>& s) {
    return s && !s->IsFree() && s->IsClosed();
  });
}

void FormView::PlayPraise() {
  SpriteView* praise = praiseRenderer.Get();
  if (praiseSprites.empty() || !praise) return;
  const int pick = Engine::Get().random.Range(0, static_cast<int>(praiseSprites.size()));
  praise->SetSprite(praiseSprites[pick]);

  SceneNode& node = praise->Node();
  node.SetActive(true);
  node.SetLocalScale({0, 0, 0});
  Rgba c = praise->Color();
  c.a = 0;
  praise->SetColor(c);

  Tweens& tweens = Engine::Get().tweens;
  // Fade-in and growth start together, then the sprite settles, holds and fades out: 0.25 + 0.15 +
  // 0.25 + 0.2 = 0.85 in all.
  TweenHandle sequence = tweens.Sequence();
  sequence.Append(tweens.FadeTo(*praise, 1, 0.15f));
  sequence.Join(tweens.ScaleTo(node, 1.3f, 0.25f).SetEase(Ease::OutBack));
  sequence.Append(tweens.ScaleTo(node, 1.0f, 0.15f));
  sequence.AppendInterval(0.25f);
  sequence.Append(tweens.FadeTo(*praise, 0, 0.2f));
  Ref<SceneNode> praiseNode(&node);
  sequence.OnComplete([praiseNode] {
    if (SceneNode* n = praiseNode.Get()) n->SetActive(false);
  });
}

}  // namespace gf
