// Paths shortened to a width for menus: either the middle of the folder part
// gives way to "..." while the last path part stays whole, or the end of the
// text does.
#pragma once

#include <functional>
#include <string>

class QFontMetrics;

namespace quintra {

enum class Ellipsis { Path, End };

// `measure` gives a text's width in the same unit as `width`.
std::string ShortenPath(const std::string& path, int width, Ellipsis mode,
                        const std::function<int(const std::string&)>& measure);
std::string ShortenPath(const std::string& path, int width, Ellipsis mode, const QFontMetrics& metrics);

}  // namespace quintra
