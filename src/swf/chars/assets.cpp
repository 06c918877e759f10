// ImportAssets and ExportAssets, one asset per tag object.
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "swf/chars/raw_chr.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

// Reads and drops the assets after the first.
void SkipAssets(SwfStream& s, uint16_t count) {
  // Starts at 1 because the caller has already read the first asset, so a count of 0 or 1 reads
  // nothing; each dropped asset is a word ID followed by a string.
  for (uint32_t i = 1; i < count; ++i) {
    s.ReadWord();
    s.ReadString();
  }
}

// A tag read with several assets is written with its first one only.
uint16_t WrittenCount(uint16_t count) { return count > 1 ? 1 : count; }

}  // namespace

// ---- ExportAssetsTag ----

void ExportAssetsTag::Init() {
  Tag::Init();
  Code = TagCode::ExportAssets;
  LongHeader = 1;
}

void ExportAssetsTag::Clear() {
  Tag::Clear();
  Name = "?";
  ExportedID = kNoChrID;
  Count = 0;
}

void ExportAssetsTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Count = s.ReadWord();
  // The warning does not stop reading; a count of 0 leaves the ID and name that Clear set.
  if (Count != 1) Warning("ExportAssetsTag.ImportBodyFrom:AssetCount<>1");
  if (Count == 0) return;
  ExportedID = s.ReadWord();
  // RelatedChr is kept next to the read ID so that ExportBodyTo can hand both to RefChrID when it
  // writes the ID back.
  RelatedChr = DictRef ? DictRef->GetChr(ExportedID) : nullptr;
  Name = s.ReadString();
  SkipAssets(s, Count);
}

void ExportAssetsTag::ExportBodyTo(SwfStream& s) {
  // Only the first asset was kept, so a count above 1 is written as 1, which matches the single ID
  // and name that follow; a count of 0 writes no asset.
  s.WriteWord(WrittenCount(Count));
  if (Count == 0) return;
  s.WriteWord(RefChrID(DictRef, RelatedChr, ExportedID, "ExportAssetsTag.ExportBodyTo:recovering ChrID"));
  s.WriteString(Name);
}

void ExportAssetsTag::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && RelatedChr) DictRef->ExportNamedChrTo(RelatedChr, s);
}

// ---- ImportAssetsTag ----

void ImportAssetsTag::Init() {
  Tag::Init();
  Code = TagCode::ImportAssets;
  LongHeader = 1;
}

void ImportAssetsTag::Clear() {
  Tag::Clear();
  URL = "?";
  Name = "?";
  Count = 0;
}

void ImportAssetsTag::ImportBodyFrom(SwfStream& s, int32_t) {
  URL = s.ReadString();
  Count = s.ReadWord();
  if (Count != 1) Warning("ImportAssetsTag.ImportBodyFrom:AssetCount<>1");
  if (Count == 0) return;
  ChrID = s.ReadWord();
  Name = s.ReadString();
  SkipAssets(s, Count);
}

void ImportAssetsTag::ExportBodyTo(SwfStream& s) {
  // With RedirectImportAssets set, the URL becomes a file under AppDir and the name a fixed dummy,
  // in place of the ones read.
  s.WriteString(RedirectImportAssets ? AppDir + "/qtrdummy.tmp" : URL);
  s.WriteWord(WrittenCount(Count));
  if (Count > 0) {
    s.WriteWord(ChrID);
    s.WriteString(RedirectImportAssets ? std::string("qtr_dummy") : Name);
  }
  // Set after every write, redirected or not.
  ImportAssetsWritten = true;
}

// A fixed box from -1000 to 1000 on both axes, whatever the tag holds.
void ImportAssetsTag::GetBounds(SwfRect& rect) {
  rect.Xmin = -1000;
  rect.Xmax = 1000;
  rect.Ymin = -1000;
  rect.Ymax = 1000;
}

}  // namespace quintra
