// One-frame movies: the whole display list of one frame of the main movie or
// of a sprite, or one placed layer.
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

class BaseObj;
class Dict;
class Flash;
class Frame;
class Layer;
class SwfRect;

// `owner` is the Flash whose main timeline holds `frame`, or the DefineSprite
// tag whose timeline holds it. Nothing happens when either is missing, when
// the owner is neither, or when the frame is not on the owner's timeline.
// With `allLayers` clear only the layers the frame touched are written. The
// stage is the movie's, or the sprite's own bounds.
void BuildFrameMovie(Flash& target, Frame* frame, BaseObj* owner, bool disableMasking, uint8_t scriptMode,
                     bool allLayers);
void SaveFrameAsSwf(Frame* frame, BaseObj* owner, const std::string& fileName, bool disableMasking,
                    uint8_t scriptMode, bool allLayers, bool overwrite);

// `dict` holds the layer's character; `bounds` becomes the stage. Nothing
// happens when any of the three is missing.
void BuildLayerMovie(Flash& target, Layer* layer, Dict* dict, const SwfRect* bounds, bool disableMasking,
                     uint8_t scriptMode);
void SaveLayerAsSwf(Layer* layer, Dict* dict, const SwfRect* bounds, const std::string& fileName,
                    bool disableMasking, uint8_t scriptMode, bool overwrite);

}  // namespace quintra
