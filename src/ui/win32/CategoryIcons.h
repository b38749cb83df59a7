// The icons of the twenty scan categories, drawn by the program: a tile in
// the category's colour with a short mark of its name. Image i is the icon
// of the category with ordinal i, so a category row's `image` (ordinal + 1)
// shows as image `image - 1`.
#pragma once

#include <windows.h>

#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

// An image list of the twenty icons, `size` pixels square.
ImageListHandle CreateCategoryImages(int size);

// The image of a category row's `image` value; -1 for none.
int CategoryImageIndex(int image);

}  // namespace kelvara::ui::win32
