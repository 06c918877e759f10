// Movies the program carries in itself (the preview's blank and dummy movies,
// the About box's logo), written from code rather than kept as bytes, so that
// what they hold reads in the source.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "swf/core/records.h"
#include "swf/core/tag_codes.h"

namespace quintra {

class SwfMatrix;
class CXForm;

struct Rgba {
  uint8_t R, G, B, A;
};

// An uncompressed movie: its header, then the tags as they are given.
class MovieDataWriter {
 public:
  // The stage from 0,0 to `width`, `height` twips; `rate` in 8.8 fixed point.
  MovieDataWriter(uint8_t version, int32_t width, int32_t height, uint16_t rate, uint16_t frames);
  MovieDataWriter& Tag(TagCode code, const std::vector<uint8_t>& body = {});
  // Ends the movie with its End tag and writes the length into the header.
  std::vector<uint8_t> Finish();

 private:
  ObjPtr<SwfStream> s_;
  ObjPtr<SwfHeader> header_;
};

// The body of a DefineShape (DefineShape3 with `alpha`) of one solid fill and
// no line, drawn as closed outlines. An outline that goes round clockwise on
// the screen has the fill on its right, so it is filled inside; one that goes
// round the other way within it leaves a hole.
class ShapeBodyWriter {
 public:
  // `edgeBits`: the least width of every edge's fields (each edge takes the
  // width its own values need, and at least 2).
  ShapeBodyWriter(uint16_t id, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, Rgba fill, bool alpha,
                  int edgeBits = 2);
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  void CurveTo(int32_t controlX, int32_t controlY, int32_t x, int32_t y);
  std::vector<uint8_t> Finish();

 private:
  ObjPtr<SwfStream> s_;
  int edgeBits_;
  int32_t x_ = 0, y_ = 0;
  bool styled_ = false;
};

// The body of a PlaceObject2 at `depth`: a new character when `id` is not 0,
// else a move of the one there; the matrix and the colour transform (with
// alpha) when given.
std::vector<uint8_t> PlaceObject2Body(uint16_t depth, uint16_t id, SwfMatrix* matrix, CXForm* cxform);

}  // namespace quintra
