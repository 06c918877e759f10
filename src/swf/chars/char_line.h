// One line describing a character for tools and tests: its ID, type name,
// bounds and the characters it uses. The form is read by other tools, so it
// stays as it is: fields separated by one tab,
//   ID  TYPE  XMIN YMIN XMAX YMAX  USED...
// where the bounds are "-" for a character without an extent of its own (a
// sound) or whose body is not parsed, and the used characters are their IDs in
// ascending order, "-" for none.
#pragma once

#include <string>

namespace quintra {

class Tag;

std::string CharLine(Tag& chr);

}  // namespace quintra
