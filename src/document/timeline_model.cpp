#include "document/timeline_model.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/options.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

void ttimelineinfo::SetFrameFlags(int32_t frame, uint8_t flags) {
  if (frame < 1 || frame > FrameCount) return;
  if (static_cast<size_t>(frame) > FrameFlags.size()) FrameFlags.resize(static_cast<size_t>(FrameCount), 0);
  FrameFlags[static_cast<size_t>(frame - 1)] = flags;
}

void ttimelineinfo::Clear() {
  Layers.clear();
  FrameFlags.clear();
  FrameCount = 0;
}

int CompareLayerDepth(const ttlLayer& a, const ttlLayer& b) {
  if (b.Depth < a.Depth) return -LayerOrder;
  if (b.Depth > a.Depth) return LayerOrder;
  return 0;
}

void SortLayers(ttimelineinfo& model) {
  auto before = [](const auto& a, const auto& b) { return CompareLayerDepth(*a, *b) < 0; };
  // Rows made in depth order (a movie placing each layer above the last)
  // are left as they are, which a stable sort would leave them too.
  if (std::is_sorted(model.Layers.begin(), model.Layers.end(), before)) return;
  std::stable_sort(model.Layers.begin(), model.Layers.end(), before);
}

namespace {

uint8_t FrameFlagsOf(const LayerList& list) {
  uint8_t flags = 0;
  if (list.Labels->Count > 0) flags |= kFrameLabel;
  if (list.Anchors->Count > 0) flags |= kFrameAnchor;
  if (list.DoActions->Count > 0) flags |= kFrameDoAction;
  if (list.Restarted) flags |= kFrameRestarted;
  flags |= static_cast<uint8_t>((list.SoundFlags >> 3) & 0xE0);
  return flags;
}

// Records one replayed frame. Rows are found through their depth; the n-th
// entry at a depth goes to the n-th row of that depth, so two objects sharing
// a depth keep a row each. Only the depths a placement or removal of this
// frame or of the frame before touched are looked at again (the marks of the
// frame before are gone now): the other rows keep the cell they have.
class Recorder {
 public:
  Recorder(ttimelineinfo& model, Dict* dict) : model_(model), dict_(dict), masked_(65536, 0), seenIn_(65536, 0) {}

  void Frame(int32_t f, LayerList& list) {
    const std::vector<uint16_t>& now = list.FrameDepths();
    for (uint16_t depth : before_) Revisit(depth, f, list);
    for (uint16_t depth : now) Revisit(depth, f, list);
    before_.assign(now.begin(), now.end());
    recorded_ = f;
    model_.SetFrameFlags(f, FrameFlagsOf(list));
  }

  void Finish() {
    for (auto& row : model_.Layers) {
      if (row->Depth >= 0 && row->Depth <= 0xFFFF && masked_[static_cast<size_t>(row->Depth)]) row->Masked = 1;
      int32_t end = recorded_ + 1;
      while (!row->Runs.empty() && row->Runs.back().Code == 0) {
        end = row->Runs.back().First;
        row->Runs.pop_back();
      }
      row->Count = row->Runs.empty() ? 0 : end - row->FirstFrame;
      row->Runs.shrink_to_fit();
    }
  }

 private:
  ttimelineinfo& model_;
  Dict* dict_;
  std::vector<uint8_t> masked_;  // one per depth 0 .. 65535
  std::vector<int32_t> seenIn_;  // per depth, the last frame it was looked at in
  // Rows of each depth, oldest first, by depth up to the deepest looked at.
  std::vector<std::vector<ttlLayer*>> rows_;
  std::vector<uint16_t> before_;  // depths the frame before touched
  int32_t recorded_ = 0;          // the last frame recorded

  void Revisit(uint16_t depth, int32_t f, LayerList& list) {
    if (seenIn_[depth] == f) return;
    seenIn_[depth] = f;
    const std::vector<Layer*>& entries = list.LayersAtDepth(depth);
    if (depth >= rows_.size()) rows_.resize(static_cast<size_t>(depth) + 1);
    std::vector<ttlLayer*>& rows = rows_[depth];
    for (size_t n = 0; n < entries.size(); ++n) {
      const Layer* entry = entries[n];
      if (n == rows.size()) {
        auto row = std::make_unique<ttlLayer>();
        row->Depth = depth;
        row->FirstFrame = f;
        rows.push_back(row.get());
        model_.AddLayer(std::move(row));
      }
      rows[n]->SetFrom(f, static_cast<uint16_t>(entry->GetChrKind(dict_) | (entry->Marks & 0xFF) | kCellPresent));
      if (entry->Has(kPlaceHasClipDepth)) MarkMasked(entry->Depth, entry->ClipDepth);
    }
    for (size_t n = entries.size(); n < rows.size(); ++n) rows[n]->SetFrom(f, 0);
  }

  void MarkMasked(int32_t depth, int32_t clipDepth) {
    int32_t lo = depth + 1, hi = clipDepth - 1;
    if (hi < lo) std::swap(lo, hi);
    lo = std::max(lo, 0);
    hi = std::min(hi, 0xFFFF);
    for (int32_t d = lo; d <= hi; ++d) masked_[static_cast<size_t>(d)] = 1;
  }
};

}  // namespace

void BuildTimelineInfo(Movie* movie, Dict* dict, ttimelineinfo* model) {
  if (!model) return;
  model->Clear();
  if (!movie) return;
  model->FrameCount = movie->Count;
  model->FrameFlags.assign(static_cast<size_t>(std::max(movie->Count, 0)), 0);
  Recorder recorder(*model, dict);
  auto finish = [&] {
    recorder.Finish();
    movie->ResetDisplayList();
    SortLayers(*model);
  };
  try {
    movie->ResetDisplayList();
    int lastPercent = -1;
    for (int32_t f = 1; f <= model->FrameCount; ++f) {
      movie->GotoFrame(f, dict);
      recorder.Frame(f, *movie->Layers);
      const int percent = static_cast<int>(static_cast<int64_t>(f) * 100 / model->FrameCount);
      if (percent != lastPercent) SetProgress(lastPercent = percent);
    }
  } catch (const MyException&) {
    finish();
    throw;
  }
  finish();
}

void BuildTimelineInfo(Flash* source, ttimelineinfo* model) {
  if (!model) return;
  if (!source) {
    model->Clear();
    return;
  }
  BuildTimelineInfo(source->MovieObj, source->DictObj, model);
}

}  // namespace quintra
